#include "printing/PrintText.h"

#include "core/AppContext.h"
#include "printing/Page.h"
#include "printing/SheetPage.h"
#include "printing/TextFormat.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

constexpr int maxLines = 31; // lines 0 to 30

struct Line {
    QString text;
    double width = 0;
};

// A page that only measures text, as every sheet page measures it.
class MeasuringPage final : public SheetPage {
public:
    int sheetsPerCommit() const override { return 1; }
    void commitOutput(const std::function<void()>&) override {}
    void discardOutput() override {}

protected:
    void sendSheet(const std::vector<Op>&) override {}
};

// Everything one call works out before it draws, in twips.
struct Fitted {
    std::vector<Line> lines;
    double x = 0;
    double xr = 0;
    double y = 0;
    double lineHeight = 0;
    double gap = 0;
};

// Inches to twips, free of the float noise that would make a line exactly as
// wide as its box look wider.
double toTwips(double inches)
{
    return std::round(inches * twipsPerInch * 1e4) / 1e4;
}

bool elementSwitchedOff(const StickerSetup& setup, qint16 element)
{
    if (element < 0 || element >= core::layoutElementCount)
        return false;
    const QVariant& value = setup.switches[size_t(element)];
    return !value.isNull() && value.toDouble() != 1;
}

void addLine(std::vector<Line>& lines, Page& page, const QString& text)
{
    if (int(lines.size()) == maxLines)
        throw core::PlacardError(9, u"Subscript out of range"_s, u"PrintText"_s);
    lines.push_back({text, page.textWidth(text)});
}

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

// Characters the walk changes: line breaks, tabs and other controls, and a
// half of a surrogate pair standing alone.
bool needsWalk(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.category() == QChar::Other_Control || isLineBreak(c.unicode()))
            return true;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

struct Piece {
    enum Kind { Printable, Blank, Break, Dropped } kind;
    QString text;
};

QString withoutLoneSurrogates(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
        } else if (!text[i].isSurrogate()) {
            out += text[i];
        }
    }
    return out;
}

// The text as the walk sees it: one piece per character as a reader counts
// them, so a surrogate pair or a letter with its accent is never cut. A tab
// counts as a blank so the words on either side stay apart.
std::vector<Piece> piecesOf(const QString& text)
{
    std::vector<Piece> pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QString piece = text.mid(start, end - start);
        start = end;
        const QChar first = piece[0];
        if (piece == u" "_s || first == u'\t')
            pieces.push_back({Piece::Blank, u" "_s});
        else if (isLineBreak(first.unicode()))
            pieces.push_back({Piece::Break, piece}); // CR LF is one piece
        else if (first.category() == QChar::Other_Control)
            pieces.push_back({Piece::Dropped, piece});
        else if (const QString kept = withoutLoneSurrogates(piece); kept.isEmpty())
            pieces.push_back({Piece::Dropped, piece});
        else
            pieces.push_back({Piece::Printable, kept});
    }
    return pieces;
}

// Breaks text into lines no wider than boxWidth, after the last blank of a line
// where there is one. A word wider than the box on its own is cut at the widest
// piece that fits, so the walk always ends.
std::vector<Line> wrapLines(Page& page, const QString& text, double boxWidth)
{
    const std::vector<Piece> pieces = piecesOf(text);
    std::vector<Line> lines;
    QString current;
    qsizetype blankAt = -1; // the current line's last blank, as a piece index
    qsizetype lengthAfterBlank = 0;
    const auto startLine = [&] {
        current.clear();
        blankAt = -1;
    };
    for (qsizetype i = 0; i < qsizetype(pieces.size()); ++i) {
        const Piece& piece = pieces[size_t(i)];
        if (piece.kind == Piece::Break) {
            addLine(lines, page, current);
            startLine();
            continue;
        }
        if (piece.kind == Piece::Dropped) {
            QCoreApplication::processEvents();
            continue;
        }
        current += piece.text;
        if (piece.kind == Piece::Blank) {
            blankAt = i;
            lengthAfterBlank = current.size();
        }
        if (page.textWidth(current) <= boxWidth)
            continue;
        if (piece.kind == Piece::Blank) {
            addLine(lines, page, trimBlanks(current));
        } else if (blankAt >= 0) {
            addLine(lines, page, current.left(lengthAfterBlank));
            i = blankAt;
        } else if (current.size() > piece.text.size()) {
            addLine(lines, page, current.chopped(piece.text.size()));
            --i;
        } else {
            addLine(lines, page, current);
        }
        startLine();
    }
    if (!current.isEmpty())
        addLine(lines, page, current);
    return lines;
}

// One line shrunk by whole points until it fits; empty when even that fails.
std::vector<Line> shrinkToOneLine(Page& page, const QString& text, double fontsize, double boxWidth)
{
    const double size = oneLineFontSize(fontsize, boxWidth, [&](double points) {
        page.setFontSize(points);
        return page.textWidth(text);
    });
    page.setFontSize(size);
    if (!(size >= 1))
        return {};
    return {{text, page.textWidth(text)}};
}

// A number, or text that reads as one ("1,234.50" included); none for text
// that is no number at all. Text too large for a double reads as infinity.
std::optional<double> amountOf(const QVariant& field, const QString& fieldText)
{
    bool numeric = false;
    double value = field.toDouble(&numeric);
    if (!numeric && field.typeId() == QMetaType::QString)
        value = QString(field.toString()).remove(u',').toDouble(&numeric);
    if (!std::isfinite(value))
        throw UnprintableAmount(fieldText);
    if (!numeric)
        return std::nullopt;
    return value;
}

// Line breaks and other control characters cannot stand in one line.
QString withoutControls(const QString& text)
{
    QString out = text;
    out.replace(u"\r\n"_s, u" "_s);
    for (QChar& c : out) {
        if (c < u' ')
            c = u' ';
    }
    return out;
}

QString shapedText(const core::PrintInfoRecord& record, const QVariant& field, qint16 flags,
                   QString text)
{
    if (flags & PriceFlag) {
        const std::optional<double> value = amountOf(field, text);
        text = value ? u"$"_s + formatCurrency(*value) : u"$0.00"_s;
    } else if (flags & IncludesHeadingFlag) {
        text = u"Includes:"_s;
    }
    if (record.caps == 1)
        text = InitCaps(text);
    else if (record.caps == 2)
        text = text.toUpper();
    return text;
}

double indentOf(qint16 flags)
{
    if (flags & PriceFlag)
        return 0;
    if (flags & IncludesHeadingFlag)
        return 0.1;
    if (flags & IncludesLineFlag)
        return 0.2;
    return 0;
}

bool smallerFont(qint16 flags)
{
    return !(flags & (PriceFlag | IncludesHeadingFlag)) && (flags & IncludesLineFlag);
}

void setElementFont(Page& page, const core::PrintInfoRecord& record, qint16 flags)
{
    page.setFont(record.font, record.fontsize, record.bold != 0, record.underline != 0);
    if (smallerFont(flags))
        page.setFontSize(record.fontsize - 1);
}

// The lines of a text element in a box boxWidth wide, in the page's font. A
// one-line element that cannot shrink to fit has none; a wrapped one that
// needs more than maxLines throws.
std::vector<Line> fitLines(Page& page, const core::PrintInfoRecord& record, const QString& text,
                           double boxWidth)
{
    if (record.type == 0)
        return shrinkToOneLine(page, withoutControls(text), record.fontsize, boxWidth);
    if (record.type != 1)
        return {};
    // A text with line breaks or controls goes through the walk even when it
    // would fit, so its breaks are kept and its controls dropped.
    const double width = page.textWidth(text);
    return width <= boxWidth && !needsWalk(text) ? std::vector<Line>{{text, width}}
                                                 : wrapLines(page, text, boxWidth);
}

// Prints a justified line word by word; returns false when it should be
// printed left-aligned instead.
bool printJustified(Page& page, const Line& line, double x, double top, double boxWidth)
{
    if (line.width <= boxWidth * 0.75)
        return false;
    QStringList words = line.text.split(u' ');
    if (line.text.endsWith(u' '))
        words.removeLast();
    const qsizetype gaps = words.size() - 1;
    if (gaps <= 1)
        return false;
    std::vector<double> widths;
    double summed = 0;
    for (const QString& word : words) {
        widths.push_back(page.textWidth(word));
        summed = std::round(summed + widths.back());
    }
    const qint64 spare = qint64(std::trunc(boxWidth - summed));
    const qint64 share = spare / gaps;
    qint64 remainder = spare - share * gaps;
    const double rowTop = std::round(top);
    for (qsizetype k = 0; k < words.size(); ++k) {
        if (!words[k].isEmpty() && rowTop < page.pageHeight()) {
            page.setCurrentX(x);
            page.setCurrentY(rowTop);
            page.print(words[k]);
        }
        if (k + 1 < words.size()) {
            x += widths[size_t(k)] + double(share) + (remainder > 0 ? 1 : 0);
            --remainder;
        }
    }
    return true;
}

// Places the lines by alignment and advances the running offset; returns the
// start of the last line placed.
double placeLines(Page& page, const core::PrintInfoRecord& record, const Fitted& f,
                  qint32& runningOffset)
{
    const double boxWidth = f.xr - f.x;
    double lastStart = f.x;
    for (size_t j = 0; j < f.lines.size(); ++j) {
        const Line& line = f.lines[j];
        if (f.xr < f.x || line.width > boxWidth) {
            core::LogError(u"Error in PrintText: Either jXr < jX or jW(jSp) > (jXr - jX)"_s);
            continue;
        }
        const double top = runningOffset + f.y - f.lineHeight;
        double start = f.x;
        bool placed = true;
        switch (record.alignment) {
        case 0:
            break;
        case 1:
            start = f.xr - line.width;
            break;
        case 2:
            start = f.x + (boxWidth - line.width) / 2;
            break;
        case 3:
            placed = !printJustified(page, line, f.x, top, boxWidth);
            break;
        default:
            placed = false;
        }
        if (placed && top < page.pageHeight()) {
            page.setCurrentX(start);
            page.setCurrentY(top);
            page.print(line.text);
        }
        if (record.alignment >= 0 && record.alignment <= 3)
            lastStart = start;
        const bool last = j + 1 == f.lines.size();
        runningOffset =
            qint32(std::lround(runningOffset + f.lineHeight + (last ? f.gap : f.gap / 10)));
    }
    return lastStart;
}

void printMark(Page& page, const core::PrintInfoRecord& record, double x, double lastStart,
               double t0)
{
    page.setUnderline(false);
    const bool fromLine = record.alignment == 1 || record.alignment == 2;
    page.setCurrentX((fromLine ? lastStart : x) - 216);
    page.setCurrentY(t0);
    if (t0 < page.pageHeight())
        page.print(u"*"_s);
}

void drawBorder(const StickerSetup& setup, Page& page, const core::PrintInfoRecord& record,
                double columnOffset, double t0)
{
    page.setTransparentFill();
    page.setPenWidth(record.borderwidth);
    page.setSolidPen();
    const double top = record.yt > 0 ? std::round((record.yt + setup.yAdj) * twipsPerInch) : t0;
    if (record.yb * twipsPerInch < page.pageHeight()) {
        page.drawRectOutline(
            QRectF(QPointF((record.xl + columnOffset + setup.xAdj) * twipsPerInch, top),
                   QPointF((record.xr + columnOffset + setup.xAdj) * twipsPerInch,
                           (record.yb + setup.yAdj) * twipsPerInch)));
    }
}

} // namespace

// Fitted lines by what fitting depends on: the text before it is shaped, the
// flags, the box's width and the element's type and font. Kept for one page,
// as pages may measure differently, and bounded by the bytes of its texts.
class FitMemo {
public:
    struct Fit {
        QString text; // as shaped, before fitting
        std::vector<Line> lines;
        double points = 0; // the size a one-line text prints at
    };

    // Leaves the page in the font the lines print in.
    const Fit& fit(Page& page, const core::PrintInfoRecord& record, const QVariant& field,
                   qint16 flags, const QString& raw, double boxWidth)
    {
        if (&page != m_page) {
            forget();
            m_page = &page;
        }
        Key key{raw,         record.font, record.fontsize, boxWidth,
                record.type, flags,       record.bold,     record.caps};
        if (const auto it = m_fits.constFind(key); it != m_fits.cend()) {
            if (record.type == 0)
                page.setFontSize(it->points);
            return *it;
        }
        Fit fit;
        fit.text = shapedText(record, field, flags, raw);
        fit.lines = fitLines(page, record, fit.text, boxWidth);
        fit.points = page.fontSize();
        m_bytes += bytesOf(key, fit);
        if (m_bytes > maxBytes)
            forget();
        return *m_fits.insert(std::move(key), std::move(fit));
    }

private:
    static constexpr qsizetype maxBytes = 1 << 20;

    struct Key {
        QString raw;
        QString font;
        double fontsize;
        double boxWidth;
        qint16 type;
        qint16 flags;
        qint16 bold;
        qint16 caps;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& k, size_t seed = 0)
    {
        return qHashMulti(seed, k.raw, k.fontsize, k.boxWidth, k.type, k.flags);
    }

    static qsizetype bytesOf(const Key& key, const Fit& fit)
    {
        qsizetype bytes = 128 + 2 * (key.raw.size() + fit.text.size());
        for (const Line& line : fit.lines)
            bytes += 48 + 2 * line.text.size();
        return bytes;
    }

    void forget()
    {
        m_fits.clear();
        m_bytes = 0;
    }

    const Page* m_page = nullptr;
    QHash<Key, Fit> m_fits;
    qsizetype m_bytes = 0;
};

std::shared_ptr<FitMemo> newFitMemo()
{
    return std::make_shared<FitMemo>();
}

namespace {

void printElement(const StickerSetup& setup, Page& page, qint16 element, const QVariant& field,
                  double columnOffset, qint32& runningOffset, qint16 flags)
{
    if (elementSwitchedOff(setup, element))
        return;
    const QString raw = field.isNull() ? QString() : trimBlanks(field.toString());
    if (raw.isEmpty())
        return;
    const core::PrintInfoRecord& record = setup.layout.at(size_t(element));
    if (setup.offsetsMissing)
        throw core::PlacardError(94, u"Invalid use of Null"_s, u"PrintText"_s);

    setElementFont(page, record, flags);
    Fitted f;
    f.x = toTwips(record.xl + columnOffset + setup.xAdj + indentOf(flags));
    f.xr = toTwips(record.xr + columnOffset + setup.xAdj);
    f.y = toTwips(record.yb + setup.yAdj);
    const FitMemo::Fit& fit = setup.fitMemo->fit(page, record, field, flags, raw, f.xr - f.x);
    f.lines = fit.lines;
    if (record.type == 0 && f.lines.empty()) {
        core::LogError(u"Could not create small enough font in jPrintText: "_s +
                       withoutControls(fit.text) + u" : "_s + QString::number(record.fontsize));
        return;
    }
    f.lineHeight = page.textHeight(u"TempText"_s);
    f.gap = std::round(f.lineHeight / 2);

    const double t0 = std::round(runningOffset + f.y - f.lineHeight);
    if (flags & (IncludesHeadingFlag | IncludesLineFlag)) {
        f.y -= f.lineHeight / 2;
        f.gap = std::round(f.lineHeight * 0.025);
    }
    if (int(f.lines.size()) == maxLines) {
        core::LogError(u"To many lines in PrintText: "_s + QString::number(maxLines - 1) +
                       u" Max: 30"_s);
        return;
    }
    const double lastStart = placeLines(page, record, f, runningOffset);
    if (flags & MarkFlag)
        printMark(page, record, f.x, lastStart, t0);
    if (record.border != 0)
        drawBorder(setup, page, record, columnOffset, t0);
}

} // namespace

bool printsWhole(Page& page, const core::PrintInfoRecord& record, const QString& text, qint16 flags)
{
    const QString raw = trimBlanks(text);
    if (raw.isEmpty() || (record.type != 0 && record.type != 1))
        return true;
    setElementFont(page, record, flags);
    const double boxWidth = toTwips(record.xr) - toTwips(record.xl + indentOf(flags));
    try {
        const std::vector<Line> lines =
            fitLines(page, record, shapedText(record, text, flags, raw), boxWidth);
        return record.type == 1 ? int(lines.size()) < maxLines : !lines.empty();
    } catch (const core::PlacardError&) {
        return false; // more lines than an element holds
    }
}

QString printedText(const StickerSetup& setup, qint16 element, const QVariant& field, qint16 flags)
{
    if (elementSwitchedOff(setup, element))
        return {};
    const QString raw = field.isNull() ? QString() : trimBlanks(field.toString());
    if (raw.isEmpty())
        return {};
    return shapedText(setup.layout.at(size_t(element)), field, flags, raw);
}

bool includesLinePrints(const core::AppContext& context, const QString& line)
{
    MeasuringPage page;
    return printsWhole(page, context.layout.at(size_t(itemElement)), line, IncludesLineFlag);
}

UnprintableAmount::UnprintableAmount(const QString& fieldText)
    : core::PlacardError(6, u"Amount is not a number: "_s + fieldText, u"PrintText"_s)
{
}

double oneLineFontSize(double fontsize, double boxWidth,
                       const std::function<double(double)>& widthAt)
{
    if (std::isinf(fontsize))
        return 0;
    // Size fontsize - last is the first not above 1 point. Beyond 2^53 points
    // whole steps no longer exist; no page comes near that.
    const qint64 last =
        fontsize > 1 ? qint64(std::min(std::ceil(fontsize - 1), 9007199254740992.0)) : 0;
    // Most texts fit at their own size, and one measure says so.
    if (widthAt(fontsize) <= boxWidth)
        return fontsize;
    // Binary search for the first step that fits; widths shrink with the size,
    // so every earlier step is too wide.
    qint64 low = std::min<qint64>(1, last);
    qint64 high = last;
    while (low < high) {
        const qint64 mid = low + (high - low) / 2;
        if (widthAt(fontsize - double(mid)) <= boxWidth)
            high = mid;
        else
            low = mid + 1;
    }
    return fontsize - double(low);
}

StickerSetup stickerSetupOf(const core::AppContext& context)
{
    StickerSetup setup;
    setup.layout = context.layout;
    const core::ResultSet& company = context.company;
    for (int n = 0; n < core::layoutElementCount; ++n)
        setup.switches[size_t(n)] = company.value(u"t"_s + QString::number(n));
    for (size_t n = 0; n < setup.texts.size(); ++n)
        setup.texts[n] = company.value(u"s"_s + QString::number(n));
    setup.qrTemplate = company.value(u"qrtext"_s);
    setup.offsetsMissing = company.isNull(u"xadj"_s);
    setup.xAdj = context.xAdj;
    setup.yAdj = context.yAdj;
    return setup;
}

void PrintText(const StickerSetup& setup, Page& page, qint16 element, const QVariant& field,
               double columnOffset, qint32& runningOffset, qint16 flags)
{
    try {
        printElement(setup, page, element, field, columnOffset, runningOffset, flags);
    } catch (const UnprintableAmount&) {
        throw;
    } catch (...) {
        core::LogError(u"PrintText"_s);
    }
}

} // namespace printing
