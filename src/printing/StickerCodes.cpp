/*
 * Turns a sticker's text into scannable symbol geometry. codeText picks what each code element
 * carries: the trimmed, upper-cased VIN, or the QR template filled in by filledTemplate.
 * encodeSymbol encodes that text with zint and renders it as vector rectangles, then rescales them
 * into module units with the quiet zone included. fittedBars stretches those modules into the
 * element's layout box and returns rectangles in twips. It throws core::PlacardError when a box is
 * too small for a symbol to scan at the minimum sizes below.
 */
#include "printing/StickerCodes.h"

#include "core/ErrorLog.h"
#include "printing/Page.h"
#include "printing/PrintText.h"
#include "printing/StickerComposer.h"

#include <QRegularExpression>
#include <QUrl>

#include <zint.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

// Narrowest bar and smallest QR module a sticker printer and a handheld
// scanner or phone still resolve, in inches.
constexpr double minBarModule = 0.0075;
constexpr double minQrModule = 0.01;
constexpr double minBarHeight = 0.25;

// Quiet zones the symbologies ask for, in modules.
constexpr int code39QuietZone = 10;
constexpr int qrQuietZone = 4;

// Symbol owns the zint symbol and frees it through ZBarcode_Delete, so the throws that follow
// ZBarcode_Create cannot leak it.
struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

QString codeName(Symbology symbology)
{
    return symbology == Symbology::Code39 ? u"the VIN barcode"_s : u"the QR code"_s;
}

core::PlacardError codeError(const QString& description)
{
    return core::PlacardError(0, description, u"PrintPlacard"_s);
}

// No human-readable text is drawn under the symbol. The quiet zone goes in as whitespace, at the
// sides for Code 39 and on all four sides for QR, so the rendered vector's size already includes
// it.
Symbol configured(Symbology symbology)
{
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        throw codeError(u"out of memory for a code"_s);
    symbol->show_hrt = 0;
    if (symbology == Symbology::Code39) {
        symbol->symbology = BARCODE_CODE39;
        symbol->whitespace_width = code39QuietZone;
        symbol->height = 50;
    } else {
        symbol->symbology = BARCODE_QRCODE;
        symbol->option_1 = 2; // error correction M: survives a scuffed sticker
        symbol->whitespace_width = qrQuietZone;
        symbol->whitespace_height = qrQuietZone;
    }
    return symbol;
}

QString inches(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

CodeSymbol encodeSymbol(Symbology symbology, const QString& text)
{
    const Symbol symbol = configured(symbology);
    const QByteArray data = text.toUtf8();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    // Encoding, rendering to a vector, or getting no vector back all fail the same way; zint's
    // errtxt becomes the reason in the message.
    if (ZBarcode_Encode(symbol.get(), bytes, int(data.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        throw codeError(u"%1 cannot hold \"%2\": %3"_s.arg(codeName(symbology), text,
                                                           QString::fromUtf8(symbol->errtxt)));
    // The vector's unit is the library's; the symbol's width says how many
    // modules it spans.
    CodeSymbol out;
    out.symbology = symbology;
    const zint_vector& vector = *symbol->vector;
    // Example: a symbol 100 modules wide with a 10-module quiet zone spans 120 modules. If the
    // vector is 240 units wide, one module is 2 units, so a rectangle at x = 20 lands at module
    // 10.
    const double across = symbol->width + 2.0 * symbol->whitespace_width;
    const double unit = vector.width / across;
    out.size = QSizeF(across, vector.height / unit);
    for (const zint_vector_rect* r = vector.rectangles; r; r = r->next) {
        // Only rectangles whose colour is -1 are kept as modules, rescaled from library units in
        // the same way as the size.
        if (r->colour == -1)
            out.modules << QRectF(r->x / unit, r->y / unit, r->width / unit, r->height / unit);
    }
    return out;
}

QList<QRectF> fittedBars(const CodeSymbol& symbol, const core::PrintInfoRecord& box, double dx,
                         double dy)
{
    // The box may be stored with xl and xr in either order; abs and min normalise it before it is
    // shifted by dx and dy.
    const double width = std::abs(box.xr - box.xl);
    const double height = box.yb - box.yt;
    const double left = std::min(box.xl, box.xr) + dx;
    const double top = box.yt + dy;
    double moduleX = 0;
    double moduleY = 0;
    double x0 = left;
    if (symbol.symbology == Symbology::Code39) {
        // Code 39 stretches independently across and down. Example: 120 modules into a 2-inch box
        // gives about 0.0167 inches per module, above the 0.0075 minimum.
        moduleX = width / symbol.size.width();
        moduleY = height / symbol.size.height();
        // The +0.005 keeps the two-decimal minimum width in the message from being rounded below
        // the real minimum.
        if (moduleX < minBarModule)
            throw codeError(u"the VIN barcode needs a box at least %1 inches wide to scan; its "
                            "box is %2 inches wide"_s.arg(
                                inches(minBarModule * symbol.size.width() + 0.005), inches(width)));
        if (height < minBarHeight)
            throw codeError(u"the VIN barcode needs a box at least %1 inches high to scan; its box "
                            "is %2 inches high"_s.arg(inches(minBarHeight), inches(height)));
    } else {
        // QR modules stay square, sized by whichever side is tighter. Example: 29 modules in a 1
        // by 0.8 inch box gives min(0.0345, 0.0276) = 0.0276 inches.
        moduleX = moduleY = std::min(width / symbol.size.width(), height / symbol.size.height());
        // The negated test also rejects a NaN module size, which a plain less-than comparison
        // would let through.
        if (!(moduleX >= minQrModule))
            throw codeError(u"the QR code's text is too long for its box: it needs a box at least "
                            "%1 inches square to scan; the box is %2 by %3 inches"_s.arg(
                                inches(minQrModule * symbol.size.width() + 0.005), inches(width),
                                inches(height)));
        const double spare = width - moduleX * symbol.size.width();
        // Alignment 1 pushes the square to the box's right edge and 2 centres it; any other value
        // leaves it at the left. The vertical position stays at the top.
        x0 += box.alignment == 1 ? spare : box.alignment == 2 ? spare / 2 : 0;
    }
    QList<QRectF> bars;
    bars.reserve(symbol.modules.size());
    // Module positions are scaled to inches, offset by the box origin, then converted to twips for
    // the page.
    for (const QRectF& m : symbol.modules)
        bars << QRectF((x0 + m.x() * moduleX) * twipsPerInch,
                       (top + m.y() * moduleY) * twipsPerInch, m.width() * moduleX * twipsPerInch,
                       m.height() * moduleY * twipsPerInch);
    return bars;
}

QString filledTemplate(const QString& pattern, const StickerContent& content)
{
    static const QRegularExpression field(u"\\{(vin|stock|msrp|total)\\}"_s);
    // A pattern holding "://" is treated as a web address, so the VIN and stock number are
    // percent-encoded into it.
    const bool address = pattern.contains(u"://"_s);
    const auto text = [address](const QVariant& v) {
        const QString plain = v.toString().trimmed();
        return address ? QString::fromLatin1(QUrl::toPercentEncoding(plain)) : plain;
    };
    const auto amount = [](const QVariant& v) {
        return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
    };
    // One pass, so a value that happens to hold a field name stays as it is.
    QString filled;
    qsizetype from = 0;
    // The regex matches only these four names, so other braces in the pattern are copied through
    // unchanged with the text around them. A null amount fills in as empty, and {total} can throw
    // through stickerTotal.
    for (const QRegularExpressionMatch& m : field.globalMatch(pattern)) {
        filled += pattern.mid(from, m.capturedStart() - from);
        const QStringView name = m.capturedView(1);
        if (name == u"vin")
            filled += text(content.vin);
        else if (name == u"stock")
            filled += text(content.stockNumber);
        else if (name == u"msrp")
            filled += amount(content.msrp);
        else
            filled += amount(stickerTotal(content));
        from = m.capturedEnd();
    }
    return filled + pattern.mid(from);
}

QString codeText(const StickerSetup& setup, int element, const StickerContent& content)
{
    // The element prints only when its switch is exactly 1; a null switch or any other value gives
    // no code.
    const QVariant& on = setup.switches[size_t(element)];
    if (on.isNull() || on.toDouble() != 1)
        return {};
    if (element == core::vinBarcodeElement)
        return content.vin.toString().trimmed().toUpper();
    const QString pattern = setup.qrTemplate.toString().trimmed();
    // A blank template gives no QR code at all rather than a symbol holding empty text.
    return pattern.isEmpty() ? QString() : filledTemplate(pattern, content);
}

} // namespace printing
