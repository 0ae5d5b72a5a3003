/*
 * Builds and runs the SQL behind the vehicles window's paged list. VehiclePages keeps the current
 * VehicleQuery and turns it into WHERE, ORDER BY and paging clauses for the database engine, then
 * reads one page of Data rows at a time. Each page is then marked for stale stickers through the
 * StaleCheck and given its latest print from the print history. The "Out of date" filter takes its
 * vehicles from the check when setQuery runs. Up to maxListedKeys it names them in the statement;
 * above that it scans printed rows, resuming where the last page stopped.
 */
#include "vehicles/VehicleQuery.h"

#include "core/AppContext.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <QStringList>
#include <unordered_map>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace vehicles {
namespace {

// The print history: one row per sticker that went out. Named here alone, so
// the columns are read in one place.
const QString historyTable = u"PrintHistory"_s;
const QString historyVehicle = u"vehicle"_s;
const QString historyTime = u"lupdate"_s;
const QString historyUser = u"luser"_s;

// Lists of keys are padded to a multiple of this, so a handful of prepared
// statements serve every page.
constexpr size_t keyListStep = 50;

// Escapes the LIKE wildcards and the escape character itself, then wraps the text for a
// contains-match. The backslash goes first so the escapes added for % and _ are not doubled: 50%_a
// becomes %50\%\_a%, matched with ESCAPE '\'.
QString likeEscaped(QString text)
{
    text.replace(u"\\"_s, u"\\\\"_s);
    text.replace(u"%"_s, u"\\%"_s);
    text.replace(u"_"_s, u"\\_"_s);
    return u'%' + text + u'%';
}

// "?, ?, ?" for the keys, which are appended to params, padded with the first.
QString keyList(const std::vector<int>& keys, QVariantList& params)
{
    // Rounds the count up to the next multiple of keyListStep: 3 keys give 50 marks, with keys[0]
    // repeated 47 times, and 120 keys give 150. keys must not be empty, as front() fills the
    // padding; every caller checks this first.
    const size_t size = (keys.size() + keyListStep - 1) / keyListStep * keyListStep;
    QStringList marks;
    for (size_t i = 0; i < size; ++i) {
        params << (i < keys.size() ? keys[i] : keys.front());
        marks << u"?"_s;
    }
    return marks.join(u", "_s);
}

QString statusCondition(StatusFilter filter)
{
    switch (filter) {
    case StatusFilter::All:
        return {};
    case StatusFilter::NotPrinted:
        return u" AND (status = 0 OR status IS NULL)"_s;
    case StatusFilter::Printed:
    // Printed and OutOfDate share the status test; out-of-date rows are narrowed further by the
    // key list in whereClause or by the set in staleRowsFrom.
    case StatusFilter::OutOfDate:
        return u" AND status > 0"_s;
    case StatusFilter::Imported:
        return u" AND status < 0"_s;
    }
    return {};
}

QString printedText(const QVariant& time, const QVariant& user)
{
    // A QDateTime value is shown as yyyy-MM-dd hh:mm; any other type is shown through
    // QVariant::toString.
    const QString when = time.typeId() == QMetaType::QDateTime
                             ? time.toDateTime().toString(u"yyyy-MM-dd hh:mm"_s)
                             : time.toString();
    // "by" and the user are added only when the history row names one.
    return user.toString().isEmpty() ? when : when + u" by "_s + user.toString();
}

} // namespace

QString statusText(const VehicleRow& row)
{
    // A null status reads as 0 here, so it counts as not printed, as the NotPrinted filter's IS
    // NULL test also does.
    const int status = row.status.toInt();
    if (status < 0)
        return u"Imported, not completed"_s;
    if (status == 0)
        return u"Not printed"_s;
    // stale is only set after markStale has run on the row.
    return row.stale ? u"Sticker out of date"_s : u"Printed"_s;
}

VehiclePages::VehiclePages(core::AppContext& context, StaleCheck staleCheck)
    : m_context(context)
    , m_staleCheck(std::move(staleCheck))
{
}

void VehiclePages::setQuery(const VehicleQuery& query)
{
    // Every new query drops the stale list, its set and the scan position, so nothing of the
    // previous filter carries over.
    m_query = query;
    m_staleKeys.clear();
    m_staleSet.clear();
    m_scan = {};
    if (query.filter != StatusFilter::OutOfDate)
        return;
    // An empty key list asks the check for all printed vehicles; this runs once per query, not
    // once per page.
    for (const printing::StaleSticker& stale : m_staleCheck({}))
        m_staleKeys.push_back(stale.vehicleKey);
    // The set is needed only on the scan path; at or below maxListedKeys the keys go into the
    // statement and the vector alone is used.
    if (m_staleKeys.size() > maxListedKeys)
        m_staleSet.insert(m_staleKeys.begin(), m_staleKeys.end());
}

std::vector<VehicleRow> VehiclePages::page(int offset, int count)
{
    const bool outOfDate = m_query.filter == StatusFilter::OutOfDate;
    // No out-of-date vehicle means no rows, and it also keeps keyList from being called with no
    // keys.
    if (outOfDate && m_staleKeys.empty())
        return {};
    // The same size test as in whereClause, which leaves out the IN list exactly when the scan is
    // used.
    std::vector<VehicleRow> rows = outOfDate && m_staleKeys.size() > maxListedKeys
                                       ? staleRowsFrom(offset, count)
                                       : readRows(offset, count);
    markStale(rows);
    addPrintHistory(rows);
    return rows;
}

std::vector<VehicleRow> VehiclePages::readRows(int offset, int count) const
{
    QVariantList params;
    const QString where = whereClause(params);
    QString sql = u"SELECT pkey, stocknum, vin, yr, model, msrp, total, status FROM Data WHERE "_s +
                  where + orderClause() + pageClause();
    // Parameters bind by position, so the paging values follow the WHERE ones in the order
    // pageClause writes its marks: OFFSET then FETCH for SQL Server, LIMIT then OFFSET elsewhere.
    if (m_context.db.dialect().engine == core::Engine::SqlServer)
        params << offset << count;
    else
        params << count << offset;
    std::vector<VehicleRow> rows;
    // Columns are read by index and must follow the SELECT list above.
    QSqlQuery& q = m_context.db.query(sql, params);
    while (q.next()) {
        VehicleRow row;
        row.key = q.value(0).toInt();
        row.stockNumber = q.value(1).toString();
        row.vin = q.value(2).toString();
        row.year = q.value(3).toString();
        row.model = q.value(4).toString();
        row.msrp = q.value(5);
        row.total = q.value(6);
        row.status = q.value(7);
        rows.push_back(std::move(row));
    }
    q.finish();
    return rows;
}

// Too many out-of-date vehicles to name in one statement: the printed ones are
// read in order and the out-of-date ones kept. The scan goes on where the
// previous page stopped, so scrolling down reads each vehicle once.
std::vector<VehicleRow> VehiclePages::staleRowsFrom(int offset, int count)
{
    constexpr int scanStep = 1000;
    // Asking for a page before the scan's position, as after scrolling back up, restarts the scan
    // from the first printed vehicle.
    if (offset < m_scan.listed)
        m_scan = {};
    std::vector<VehicleRow> rows;
    // With count 100, printed rows are read 1000 at a time until 100 out-of-date ones are kept. If
    // the 100th was the 640th row read, the scan stands at read 640 and listed 100, so the next
    // page, offset 100, reads on from offset 640.
    while (m_scan.listed < offset + count) {
        // readRows applies status > 0 and the search but no key list here, so the batch holds all
        // matching printed vehicles in the query's sort order.
        const std::vector<VehicleRow> batch = readRows(m_scan.read, scanStep);
        for (const VehicleRow& row : batch) {
            ++m_scan.read;
            if (!m_staleSet.contains(row.key))
                continue;
            // Out-of-date rows before offset are counted but not returned, so a jump ahead skips
            // them while listed stays exact.
            if (m_scan.listed++ >= offset)
                rows.push_back(row);
            // Stopping mid-batch leaves read just after the last row kept, so the next page reads
            // the rest of this batch again.
            if (m_scan.listed == offset + count)
                break;
        }
        // A short batch means the printed rows have run out; the page then holds fewer rows than
        // count.
        if (int(batch.size()) < scanStep)
            break;
    }
    return rows;
}

QString VehiclePages::whereClause(QVariantList& params) const
{
    // Parameters must be appended in the order their marks appear: company, key list, four search
    // texts, then the two amount texts.
    params << m_context.CompID;
    QString where = u"compid = ?"_s + statusCondition(m_query.filter);
    // At most maxListedKeys keys are named, and padding cannot push the list past 1000, since 1000
    // is a multiple of keyListStep.
    if (m_query.filter == StatusFilter::OutOfDate && m_staleKeys.size() <= maxListedKeys)
        where += u" AND pkey IN ("_s + keyList(m_staleKeys, params) + u')';
    const QString search = m_query.search.trimmed();
    if (search.isEmpty())
        return where;
    const QString text = likeEscaped(search);
    params << text << text << text << text;
    QString matches = u"stocknum LIKE ? ESCAPE '\\' OR vin LIKE ? ESCAPE '\\' OR yr LIKE ? "
                      "ESCAPE '\\' OR model LIKE ? ESCAPE '\\'"_s;
    // Amounts are stored as numbers: "$31,250" finds 31250, and a text that is
    // no number is not looked for in them, which spares a conversion per row.
    QString amount = search;
    // 1,200.50 becomes 1200.50 and is also searched in msrp and total; A4 is not.
    amount.remove(u'$').remove(u',');
    static const QRegularExpression number(u"^[0-9.]+$"_s);
    if (number.match(amount).hasMatch()) {
        params << likeEscaped(amount) << likeEscaped(amount);
        matches += u" OR CAST(msrp AS VARCHAR(40)) LIKE ? ESCAPE '\\' OR CAST(total AS "
                   "VARCHAR(40)) LIKE ? ESCAPE '\\'"_s;
    }
    return where + u" AND ("_s + matches + u')';
}

QString VehiclePages::orderClause() const
{
    QString column;
    switch (m_query.sortColumn) {
    case VehicleColumn::StockNumber:
        column = u"stocknum"_s;
        break;
    case VehicleColumn::Vin:
        column = u"vin"_s;
        break;
    case VehicleColumn::Year:
        column = u"yr"_s;
        break;
    case VehicleColumn::Model:
        column = u"model"_s;
        break;
    case VehicleColumn::Msrp:
        column = u"msrp"_s;
        break;
    case VehicleColumn::Total:
        column = u"total"_s;
        break;
    case VehicleColumn::Status:
        // A null status sorts as 0, among the not-printed rows.
        column = u"COALESCE(status, 0)"_s;
        break;
    case VehicleColumn::Printed:
        // Rows are written in the order stickers go out.
        column = u"(SELECT MAX(h.pkey) FROM %1 h WHERE h.%2 = Data.pkey)"_s.arg(historyTable,
                                                                                historyVehicle);
        break;
    }
    const QString direction = m_query.descending ? u" DESC"_s : u" ASC"_s;
    // pkey in the same direction breaks ties, so rows with equal sort values keep one order from
    // page to page and OFFSET neither repeats nor skips rows.
    return u" ORDER BY "_s + column + direction + nullsPlacement(m_query.descending) + u", pkey"_s +
           direction;
}

// Empty values come first going up, as SQLite and SQL Server place them.
QString VehiclePages::nullsPlacement(bool descending) const
{
    if (m_context.db.dialect().engine != core::Engine::Postgres)
        return {};
    return descending ? u" NULLS LAST"_s : u" NULLS FIRST"_s;
}

QString VehiclePages::pageClause() const
{
    if (m_context.db.dialect().engine == core::Engine::SqlServer)
        return u" OFFSET ? ROWS FETCH NEXT ? ROWS ONLY"_s;
    return u" LIMIT ? OFFSET ?"_s;
}

// Only the page's printed vehicles are checked, so a page stays quick.
void VehiclePages::markStale(std::vector<VehicleRow>& rows) const
{
    if (m_query.filter == StatusFilter::OutOfDate) {
        // Rows under this filter come only from the stale list or set, so each is out of date
        // without asking the check again.
        for (VehicleRow& row : rows)
            row.stale = true;
        return;
    }
    std::vector<int> printed;
    for (const VehicleRow& row : rows) {
        // Imported and not-printed rows cannot have a stale sticker and keep stale false.
        if (row.status.toInt() > 0)
            printed.push_back(row.key);
    }
    if (printed.empty())
        return;
    std::unordered_set<int> stale;
    for (const printing::StaleSticker& sticker : m_staleCheck(printed))
        stale.insert(sticker.vehicleKey);
    for (VehicleRow& row : rows)
        row.stale = stale.count(row.key) > 0;
}

void VehiclePages::addPrintHistory(std::vector<VehicleRow>& rows) const
{
    if (rows.empty())
        return;
    std::vector<int> keys;
    for (const VehicleRow& row : rows)
        keys.push_back(row.key);
    QVariantList params;
    const QString sql = u"SELECT %1, %2, %3 FROM %4 WHERE %1 IN ("_s.arg(
                            historyVehicle, historyTime, historyUser, historyTable) +
                        keyList(keys, params) + u") ORDER BY pkey"_s;
    // Read in the order written, the latest print of each vehicle is the one left.
    std::unordered_map<int, QString> latest;
    QSqlQuery& q = m_context.db.query(sql, params);
    while (q.next())
        latest[q.value(0).toInt()] = printedText(q.value(1), q.value(2));
    q.finish();
    // A vehicle with no history row keeps an empty printed text.
    for (VehicleRow& row : rows) {
        if (const auto found = latest.find(row.key); found != latest.end())
            row.printed = found->second;
    }
}

} // namespace vehicles
