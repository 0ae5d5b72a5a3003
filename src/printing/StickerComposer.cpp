/*
 * Draws one sticker onto a Page and reads the item lines a print run needs. composeSticker runs a
 * Composer: it encodes both codes first, then draws the heading texts, MSRP, item lines, total,
 * logo and dealer texts, and last the code bars. stickerTotal sums the MSRP and line prices in
 * ten-thousandths so the total matches the lines. StickerItems must be given the run's vehicle
 * order through expect before contentOf is called. contentOf then fetches the lines of a vehicle
 * and up to 99 that follow it in one query, hands each vehicle's lines out once, and caches each
 * item's includes lines for the run.
 */
#include "printing/StickerComposer.h"

#include "core/Amount.h"
#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "printing/Page.h"
#include "printing/PrintText.h"
#include "printing/StickerCodes.h"

#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

// The item lines of up to itemChunk vehicles in one query: on a server each
// query is a round trip, and a sticker used to cost one for its items alone.
constexpr int itemChunk = 100;
// The IN list always has itemChunk placeholders; readFrom pads the unused ones with nulls, so
// every chunk runs the same SQL text. The company key is the last parameter.
const QString itemQuery =
    u"SELECT Details.id, Details.pos, Items.[desc], Items.amount, Items.icnt, Items.pkey "
    "FROM Details INNER JOIN Items ON Details.pn = Items.pn WHERE Details.id IN (%1) "
    "AND Items.CompID = ? AND Items.Status >= 1 ORDER BY Details.id, Details.pos, Items.[desc]"_s
        .arg(QStringList(itemChunk, u"?"_s).join(u", "_s));
const QString includesQuery = u"SELECT [desc] FROM ItemDetails WHERE pnkey = ? ORDER BY seq"_s;

// Reads an item's includes lines in seq order and finishes the query before returning, so the
// shared database query can be reused.
QVariantList includesLines(core::Database& db, const QVariant& itemKey)
{
    QVariantList lines;
    QSqlQuery& q = db.query(includesQuery, {itemKey});
    while (q.next())
        lines << q.value(0);
    q.finish();
    return lines;
}

// A null or non-numeric count converts to 0, so such an item prints no includes.
bool printsIncludes(const QVariant& includesCount)
{
    return includesCount.toDouble() >= 1;
}

// An amount in ten-thousandths, the unit the currency columns keep, so a sum is
// exact. Text that is no number counts 0, as it prints $0.00; an amount the
// sticker could not print stops the run like a price that is not a number.
qint64 currencyUnits(const QVariant& amount)
{
    // Example: 19.99 becomes 199900, so summing several prices adds integers with no
    // floating-point drift.
    bool numeric = false;
    const double value = amount.toDouble(&numeric);
    if (!numeric)
        return 0;
    if (!std::isfinite(value))
        throw UnprintableAmount(amount.toString());
    if (!core::isStorableAmount(value))
        throw core::PlacardError(6,
                                 u"Amount too large to print: "_s + QString::number(value, 'f', 2),
                                 u"PrintPlacard"_s);
    return std::llround(value * 10000);
}

class Composer {
public:
    Composer(const StickerSetup& setup, Page& page, double columnOffset)
        : m_setup(setup)
        , m_page(page)
        , m_offset(columnOffset)
    {
    }

    void compose(const StickerContent& content)
    {
        // A code that cannot scan fails the sticker before anything is drawn.
        const QList<QRectF> barcode = codeBars(core::vinBarcodeElement, content);
        const QList<QRectF> qrCode = codeBars(core::qrCodeElement, content);
        // Each pair is a layout element and the value it prints; these go out before the priced
        // elements, with no flags.
        const std::pair<qint16, QVariant> heading[] = {
            {7, company(7)},   {15, content.stockNumber},
            {8, company(8)},   {16, content.model},
            {9, company(9)},   {17, content.vin},
            {10, company(10)}, {18, content.serviceAgreement},
            {5, company(5)},
        };
        for (const auto& [element, field] : heading)
            single(element, field, 0);
        single(11, company(11), MarkFlag);
        single(19, content.msrp, PriceFlag);
        items(content.lines);
        single(12, company(12), 0);
        single(20, stickerTotal(content), PriceFlag);
        logo();
        for (qint16 element : {0, 2, 3, 4, 6, 14, 13})
            single(element, company(element), 0);
        // The code bars are filled last, over anything else drawn in the same area; an element
        // with no text adds nothing.
        for (const QList<QRectF>& bars : {barcode, qrCode}) {
            if (!bars.isEmpty())
                m_page.fillRects(bars);
        }
    }

private:
    const QVariant& company(int n) const { return m_setup.texts[size_t(n)]; }

    // Each single element starts from a running offset of 0, independent of every other element.
    void single(qint16 element, const QVariant& field, qint16 flags)
    {
        qint32 running = 0;
        PrintText(m_setup, m_page, element, field, m_offset, running, flags);
    }

    void items(const std::vector<StickerLine>& lines)
    {
        // Prices and descriptions keep separate running offsets across the list, passed to
        // PrintText for each line.
        qint32 descOffset = 0;
        qint32 priceOffset = 0;
        for (const StickerLine& line : lines) {
            PrintText(m_setup, m_page, 22, line.amount, m_offset, priceOffset, PriceFlag);
            PrintText(m_setup, m_page, itemElement, line.desc, m_offset, descOffset, MarkFlag);
            if (line.hasIncludes) {
                PrintText(m_setup, m_page, itemElement, line.desc, m_offset, descOffset,
                          IncludesHeadingFlag);
                for (const QVariant& include : line.includes)
                    PrintText(m_setup, m_page, itemElement, include, m_offset, descOffset,
                              IncludesLineFlag);
            }
            // After each item, including its includes lines, the price offset takes the
            // description offset, so the next price starts level with the next description.
            priceOffset = descOffset;
        }
    }

    // Empty text means the element is off or has nothing to carry. Otherwise the symbol is fitted
    // to the element's box, shifted by the column offset plus the setup's x and y adjustments.
    QList<QRectF> codeBars(int element, const StickerContent& content) const
    {
        const QString text = codeText(m_setup, element, content);
        if (text.isEmpty())
            return {};
        const Symbology symbology =
            element == core::vinBarcodeElement ? Symbology::Code39 : Symbology::QrCode;
        return fittedBars(encodeSymbol(symbology, text), m_setup.layout[size_t(element)],
                          m_offset + m_setup.xAdj, m_setup.yAdj);
    }

    // The logo is element 1. It draws only when its switch is exactly 1 and its text names an
    // existing file; the box is that element's layout rectangle converted to twips.
    void logo()
    {
        const QVariant& on = m_setup.switches[1];
        const QVariant& path = m_setup.texts[1];
        if (on.isNull() || on.toDouble() != 1 || path.isNull() ||
            !QFileInfo(path.toString()).isFile())
            return;
        const core::PrintInfoRecord& r = m_setup.layout[1];
        const QRectF box((r.xl + m_offset + m_setup.xAdj) * twipsPerInch,
                         (r.yt + m_setup.yAdj) * twipsPerInch, (r.xr - r.xl) * twipsPerInch,
                         (r.yb - r.yt) * twipsPerInch);
        // A damaged picture costs the logo, not the run.
        if (!m_page.drawPicture(path.toString(), box))
            core::LogError(u"Error loading logo picture: "_s + path.toString());
    }

    const StickerSetup& m_setup;
    Page& m_page;
    double m_offset;
};

} // namespace

// A stock width of 0 means its height holds a paper size code instead of a custom size in inches.
// A paper source is set only when the tray number is positive.
void setUpPage(Page& page, const core::LabelStock& stock)
{
    page.setOrientation(stock.orientation);
    if (stock.tray > 0)
        page.setPaperSource(stock.tray);
    if (stock.width != 0) {
        page.setPageSizeTwips(int(std::lround(stock.width * twipsPerInch)),
                              int(std::lround(stock.height * twipsPerInch)));
    } else {
        page.setPaperSizeCode(int(std::lround(stock.height)));
    }
    page.setFont(u"Arial"_s, 8, true, false);
}

// Example: MSRP 20000 plus lines of 499.99 and "abc" gives 204999900 units, which is 20499.99; the
// text line counts 0. The result is null only when the MSRP and every line amount are null.
QVariant stickerTotal(const StickerContent& content)
{
    bool any = !content.msrp.isNull();
    qint64 units = currencyUnits(content.msrp);
    for (const StickerLine& line : content.lines) {
        any = any || !line.amount.isNull();
        units += currencyUnits(line.amount);
    }
    return any ? QVariant(double(units) / 10000) : QVariant();
}

void composeSticker(const StickerSetup& setup, Page& page, double columnOffset,
                    const StickerContent& content)
{
    Composer(setup, page, columnOffset).compose(content);
}

// When the item no longer exists, the default line comes back with no description and no item key.
// Otherwise the first query is finished before any includes are read.
StickerLine catalogueLine(core::Database& db, const QVariant& itemKey)
{
    QSqlQuery& q = db.query(u"SELECT [desc], amount, icnt FROM Items WHERE pkey = ?"_s, {itemKey});
    if (!q.next()) {
        q.finish();
        return {};
    }
    StickerLine line{q.value(1), q.value(0), printsIncludes(q.value(2)), {}, itemKey};
    q.finish();
    if (line.hasIncludes)
        line.includes = includesLines(db, itemKey);
    return line;
}

StickerItems::StickerItems(core::Database& db, QVariant company)
    : m_db(db)
    , m_company(std::move(company))
{
}

// Starts a run: the cursor returns to the first vehicle and any lines read but not yet handed out
// are dropped.
void StickerItems::expect(std::vector<QVariant> vehicleKeys)
{
    m_keys = std::move(vehicleKeys);
    m_next = 0;
    m_lines.clear();
}

// Looks up the vehicle's lines, reading a chunk only when they are not already held; each item's
// includes are added only when its count is at least 1.
StickerContent StickerItems::contentOf(const core::ResultSet& vehicle)
{
    StickerContent content{vehicle.value(u"stocknum"_s), vehicle.value(u"model"_s),
                           vehicle.value(u"vin"_s),      vehicle.value(u"ServAgree"_s),
                           vehicle.value(u"msrp"_s),     {}};
    const QVariant vehicleKey = vehicle.value(u"pkey"_s);
    const qlonglong key = vehicleKey.toLongLong();
    if (!m_lines.contains(key))
        readFrom(vehicleKey);
    // take removes the vehicle's lines, so asking for the same vehicle again reads its lines from
    // the database anew.
    for (const ItemLine& line : m_lines.take(key)) {
        const bool hasIncludes = printsIncludes(line.includesCount);
        content.lines.push_back({line.amount, line.desc, hasIncludes,
                                 hasIncludes ? includesOf(line.itemKey) : QVariantList(),
                                 line.itemKey});
    }
    return content;
}

// Caches includes lines by item key, so an item on many stickers in a run costs one query.
const QVariantList& StickerItems::includesOf(const QVariant& itemKey)
{
    const qlonglong key = itemKey.toLongLong();
    if (const auto found = m_includes.constFind(key); found != m_includes.cend())
        return *found;
    return *m_includes.insert(key, includesLines(m_db, itemKey));
}

// Reads the lines of this vehicle and of those printed after it.
void StickerItems::readFrom(const QVariant& vehicleKey)
{
    // The cursor only moves forward. A key not found after it leaves the cursor at the end, so
    // that read fetches this vehicle alone.
    while (m_next < m_keys.size() && m_keys[m_next] != vehicleKey)
        ++m_next;
    QVariantList params;
    params << vehicleKey;
    // Each requested vehicle gets an entry even when it has no items, so contentOf finds it held
    // and does not query again.
    m_lines[vehicleKey.toLongLong()];
    for (size_t at = m_next + 1; at < m_keys.size() && params.size() < itemChunk; ++at) {
        params << m_keys[at];
        m_lines[m_keys[at].toLongLong()];
    }
    // Unused placeholders are bound to null, which no Details.id equals.
    while (params.size() < itemChunk)
        params << QVariant();
    params << m_company;
    QSqlQuery& q = m_db.query(itemQuery, params);
    while (q.next())
        m_lines[q.value(0).toLongLong()].push_back(
            {q.value(3), q.value(2), q.value(4), q.value(5)});
    q.finish();
}

} // namespace printing
