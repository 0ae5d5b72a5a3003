/*
 * Composes one sheet at a time as a list of twip-based drawing operations, then hands the list to
 * sendSheet() in endDoc(). paintSheet() replays such a list on a painter. Text goes through
 * FontState objects, which applyFont() picks or creates, and each one caches widths and shaped
 * glyph runs up to a byte budget. The page setup setters change m_layout or the tray and then call
 * layoutChanged(), so a subclass can follow the new setup. The constructor calls applyFont(), so
 * m_state is set before any text is measured.
 */
#include "printing/SheetPage.h"

#include "core/ErrorLog.h"

#include <QFileInfo>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace printing {
namespace {
// Measurements and shaped texts are kept per font and text, bounded by the
// bytes they take so a long run stays flat: texts of one vehicle each fill
// them and are dropped, while those of every sticker are soon back.
constexpr qsizetype maxWidthBytes = 256 * 1024;
constexpr qsizetype maxShapeBytes = 512 * 1024;

// A rough cost of one cache entry: 64 bytes of overhead plus two bytes per UTF-16 unit, so a
// 10-character text counts as 84.
qsizetype keyBytes(const QString& text)
{
    return 64 + 2 * text.size();
}

// Each glyph run adds 256 bytes, plus one glyph index and one position per glyph.
qsizetype shapeBytes(const QString& text, const QList<QGlyphRun>& runs)
{
    qsizetype bytes = keyBytes(text);
    for (const QGlyphRun& run : runs)
        bytes += 256 + run.glyphIndexes().size() * qsizetype(sizeof(quint32) + sizeof(QPointF));
    return bytes;
}
// When this many font states exist, applyFont() drops them all. Ops already queued keep their
// glyphs alive through their shared pointers.
constexpr size_t maxCachedFonts = 256;
const QString defaultFontName = u"Arial"_s;
} // namespace

// A linear search of the table; several codes give the same size. A code that is not listed
// returns a default QPageSize, which is invalid.
QPageSize pageSizeForCode(int code)
{
    struct Known {
        int code;
        QPageSize::PageSizeId id;
    };
    static const Known known[] = {
        {1, QPageSize::Letter}, {2, QPageSize::Letter},   {3, QPageSize::Tabloid},
        {4, QPageSize::Ledger}, {5, QPageSize::Legal},    {7, QPageSize::Executive},
        {8, QPageSize::A3},     {9, QPageSize::A4},       {10, QPageSize::A4},
        {11, QPageSize::A5},    {12, QPageSize::B4},      {13, QPageSize::B5},
        {14, QPageSize::Folio}, {20, QPageSize::Comm10E}, {27, QPageSize::DLE},
        {28, QPageSize::C5E},   {34, QPageSize::B5},      {37, QPageSize::EnvelopeMonarch},
    };
    for (const Known& k : known) {
        if (k.code == code)
            return QPageSize(k.id);
    }
    return {};
}

SheetPage::SheetPage()
    : m_layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF())
{
    applyFont();
}

void SheetPage::setFont(const QString& name, double points, bool bold, bool underline)
{
    m_fontName = name;
    m_points = points;
    m_bold = bold;
    m_underline = underline;
    applyFont();
}

void SheetPage::setFontSize(double points)
{
    m_points = points;
    applyFont();
}

void SheetPage::setUnderline(bool underline)
{
    m_underline = underline;
}

void SheetPage::applyFont()
{
    const QString& name = m_fontName.isEmpty() ? defaultFontName : m_fontName;
    // The pixel size is the point size times twipsPerPoint, rounded, so one font pixel is one
    // twip; it is at least 1 so that a zero or tiny size still makes a font.
    const int pixels = std::max(1, int(std::lround(m_points * twipsPerPoint)));
    const auto same = [&](const FontState& state) {
        return state.pixels == pixels && state.bold == m_bold && state.name == name;
    };
    // A sticker switches among a few fonts, most often to the one it has.
    if (m_state && same(*m_state))
        return;
    const auto found = std::find_if(m_fonts.begin(), m_fonts.end(),
                                    [&](const auto& state) { return same(*state); });
    if (found != m_fonts.end()) {
        m_state = found->get();
        return;
    }
    // Clearing before the push means the new state is never dropped the moment it is made.
    if (m_fonts.size() >= maxCachedFonts)
        m_fonts.clear();
    QFont font(name);
    font.setPixelSize(pixels);
    font.setBold(m_bold);
    // Without hinting, advances follow the glyph outlines, so widths do not depend on the device.
    font.setHintingPreference(QFont::PreferNoHinting);
    m_fonts.push_back(std::make_unique<FontState>(font, name, pixels, m_bold));
    m_state = m_fonts.back().get();
}

double SheetPage::textWidth(const QString& text)
{
    // On a miss the entry's cost is added first; if that passes the budget, the whole hash is
    // emptied and the count starts again with this one entry.
    QHash<QString, double>& widths = m_state->widths;
    const auto it = widths.constFind(text);
    if (it != widths.cend())
        return *it;
    m_state->widthBytes += keyBytes(text);
    if (m_state->widthBytes > maxWidthBytes) {
        widths.clear();
        m_state->widthBytes = keyBytes(text);
    }
    const double width = m_state->metrics.horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

// The text is ignored: every line is as high as the current font's line spacing.
double SheetPage::textHeight(const QString&)
{
    return m_state->metrics.lineSpacing();
}

SheetPage::GlyphRuns SheetPage::shaped(const QString& text)
{
    // Underline does not pick the font state, so setUnderline() needs no applyFont(); it only
    // picks which of the two caches and fonts is used.
    QHash<QString, GlyphRuns>& cache = m_state->shaped[m_underline ? 1 : 0];
    const auto it = cache.constFind(text);
    if (it != cache.cend())
        return *it;
    // A single line with no width set keeps the whole text on one line.
    QTextLayout layout(text, m_state->fonts[m_underline ? 1 : 0]);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    auto runs = std::make_shared<const QList<QGlyphRun>>(layout.glyphRuns());
    qsizetype& bytes = m_state->shapeBytes[m_underline ? 1 : 0];
    bytes += shapeBytes(text, *runs);
    if (bytes > maxShapeBytes) {
        cache.clear();
        bytes = shapeBytes(text, *runs);
    }
    cache.insert(text, runs);
    return runs;
}

// After queueing the text at the current position, y moves down one line and x goes back to 0, so
// the next print() starts at the left edge unless setCurrentX() is called.
void SheetPage::print(const QString& text)
{
    m_ops.push_back(TextOp{shaped(text), QPointF(m_x, m_y)});
    ++m_drawn;
    m_y += m_state->metrics.lineSpacing();
    m_x = 0;
}

// Margins are zero here, so this is the full sheet height; a device with margins overrides it.
double SheetPage::printableHeight() const
{
    return m_layout.fullRect(QPageLayout::Inch).height() * twipsPerInch;
}

double SheetPage::pageHeight() const
{
    return printableHeight();
}

void SheetPage::drawRectOutline(const QRectF& twips)
{
    // Normalizing lets a rectangle given with a negative width or height draw the same as its
    // positive form.
    m_ops.push_back(RectOp{twips.normalized(), m_penWidth});
    ++m_drawn;
}

void SheetPage::fillRects(const QList<QRectF>& twips)
{
    m_ops.push_back(BarsOp{twips});
    ++m_drawn;
}

bool SheetPage::drawPicture(const QString& path, const QRectF& twips)
{
    auto it = m_pictures.find(path);
    // A file that fails to load is not cached, so each later call tries it again and returns
    // false.
    if (it == m_pictures.end()) {
        QImage image(path);
        if (image.isNull())
            return false;
        // One image object per file, so a PDF embeds it once however often it is drawn.
        it = m_pictures.insert(path, image);
    }
    m_ops.push_back(PictureOp{*it, twips});
    ++m_drawn;
    return true;
}

void SheetPage::setOrientation(int orientation)
{
    // Only 1 means portrait; any other value gives landscape.
    m_layout.setOrientation(orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    layoutChanged();
}

void SheetPage::setPaperSource(int tray)
{
    m_tray = tray;
    layoutChanged();
}

void SheetPage::setPageSizeTwips(int width, int height)
{
    // With FuzzyMatch, a size close to a standard one takes that standard size.
    m_layout.setPageSize(QPageSize(QSizeF(width / twipsPerInch, height / twipsPerInch),
                                   QPageSize::Inch, QString(), QPageSize::FuzzyMatch));
    layoutChanged();
}

void SheetPage::setPaperSizeCode(int code)
{
    const QPageSize size = pageSizeForCode(code);
    // An unknown code keeps the previous page size and skips layoutChanged().
    if (!size.isValid()) {
        // Once per run, not once per sheet.
        if (code != m_reportedPaperCode)
            core::LogError(u"Unknown paper size code: "_s + QString::number(code) +
                           u", using the printer's default size"_s);
        m_reportedPaperCode = code;
        return;
    }
    m_layout.setPageSize(size);
    layoutChanged();
}

void SheetPage::endDoc()
{
    if (m_ops.empty())
        return;
    // Swapping empties m_ops before sendSheet() runs, so the next sheet starts empty. A document
    // with no ops sends nothing.
    std::vector<Op> sheet;
    sheet.swap(m_ops);
    sendSheet(sheet);
}

void SheetPage::paintSheet(QPainter& painter, const std::vector<Op>& ops)
{
    painter.setBrush(Qt::NoBrush);
    for (const Op& op : ops) {
        if (const auto* text = std::get_if<TextOp>(&op)) {
            painter.setPen(Qt::black);
            for (const QGlyphRun& run : *text->glyphs)
                painter.drawGlyphRun(text->topLeft, run);
        } else if (const auto* rect = std::get_if<RectOp>(&op)) {
            // The painter works in twips, so the pen is at least one twip wide; square caps and
            // miter joins keep the corners sharp.
            painter.setPen(QPen(Qt::black, std::max(1.0, penWidthTwips(rect->penWidth)),
                                Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawRect(rect->rect);
        } else if (const auto* picture = std::get_if<PictureOp>(&op)) {
            painter.drawImage(picture->rect, picture->image);
        } else if (const auto* bars = std::get_if<BarsOp>(&op)) {
            // With no pen, the bars are exactly the size of their rectangles; the brush is reset
            // so that later outlines stay unfilled.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawRects(bars->rects);
            painter.setBrush(Qt::NoBrush);
        }
    }
}

} // namespace printing
