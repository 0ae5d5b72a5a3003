#include "printing/StaleStickers.h"

#include "core/AppContext.h"
#include "printing/PrintHistory.h"
#include "printing/PrintText.h"
#include "printing/StickerComposer.h"
#include "printing/VehicleList.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

// Each printed vehicle with its latest history row's key and fingerprint. A
// vehicle printed before the history was kept has no row: whether its sticker
// is current cannot be told, so it is left out rather than guessed at.
const QString printedQuery =
    u"SELECT Data.*, PrintHistory.pkey AS historykey, PrintHistory.fingerprint AS printedas "
    "FROM Data INNER JOIN PrintHistory ON PrintHistory.vehicle = Data.pkey "
    "WHERE Data.compid = ? AND Data.status = 1 AND PrintHistory.pkey = "
    "(SELECT MAX(pkey) FROM PrintHistory WHERE vehicle = Data.pkey)%1 ORDER BY Data.stocknum"_s;

// A window asks about the vehicles it shows, a page at a time: they are named
// in the statement, this many at once, so the others are never read.
constexpr int keyChunk = 200;
const QString printedAmongQuery =
    printedQuery.arg(u" AND Data.pkey IN (%1)"_s.arg(QStringList(keyChunk, u"?"_s).join(u", "_s)));

// The recorded contents are read only for the stickers that differ, this many at once.
constexpr int contentChunk = 100;
const QString contentQuery = u"SELECT pkey, content FROM PrintHistory WHERE pkey IN (%1)"_s.arg(
    QStringList(contentChunk, u"?"_s).join(u", "_s));

struct Differing {
    StaleSticker sticker;
    QString now;
};

// Names the changes of up to contentChunk differing stickers and moves them
// to stale, so no more than that many compositions are held at once.
void moveWithChanges(core::Database& db, std::vector<Differing>& differing,
                     std::vector<StaleSticker>& stale)
{
    QVariantList params;
    QHash<qlonglong, Differing*> byHistory;
    for (Differing& d : differing) {
        params << d.sticker.historyKey;
        byHistory.insert(d.sticker.historyKey, &d);
    }
    while (params.size() < contentChunk)
        params << QVariant();
    QSqlQuery& q = db.query(contentQuery, params);
    while (q.next()) {
        Differing* d = byHistory.value(q.value(0).toLongLong());
        d->sticker.changes = stickerChanges(q.value(1).toString(), d->now);
    }
    q.finish();
    for (Differing& d : differing)
        stale.push_back(std::move(d.sticker));
    differing.clear();
}

} // namespace

namespace {

// The stale stickers among the printed vehicles the statement reads.
void collectStale(core::AppContext& context, const StickerRecorder& recorder, const QString& query,
                  const QVariantList& params, std::vector<StaleSticker>& stale)
{
    core::ResultSet vehicles(context.db);
    vehicles.open(query, params);
    std::vector<QVariant> keys;
    for (; !vehicles.eof(); vehicles.moveNext())
        keys.push_back(vehicles.value(u"pkey"_s));
    StickerItems items(context.db, context.CompID);
    items.expect(keys);
    std::vector<Differing> differing;
    for (vehicles.moveFirst(); !vehicles.eof(); vehicles.moveNext()) {
        StickerRecord now = recorder.recordOf(items.contentOf(vehicles));
        if (now.fingerprint == vehicles.value(u"printedas"_s).toString())
            continue;
        differing.push_back({{vehicles.value(u"pkey"_s).toInt(),
                              vehicles.value(u"stocknum"_s).toString(),
                              {},
                              vehicles.value(u"historykey"_s).toLongLong()},
                             std::move(now.content)});
        if (differing.size() == contentChunk)
            moveWithChanges(context.db, differing, stale);
    }
    if (!differing.empty())
        moveWithChanges(context.db, differing, stale);
}

} // namespace

std::vector<StaleSticker> staleStickers(core::AppContext& context,
                                        const std::vector<int>& vehicleKeys)
{
    const StickerSetup setup = stickerSetupOf(context);
    const StickerRecorder recorder(setup);
    std::vector<StaleSticker> stale;
    if (vehicleKeys.empty()) {
        collectStale(context, recorder, printedQuery.arg(QString()), {context.CompID}, stale);
        return stale;
    }
    for (size_t from = 0; from < vehicleKeys.size(); from += keyChunk) {
        QVariantList params{context.CompID};
        for (size_t at = from; at < from + keyChunk; ++at)
            params << (at < vehicleKeys.size() ? QVariant(vehicleKeys[at]) : QVariant());
        collectStale(context, recorder, printedAmongQuery, params, stale);
    }
    // Chunk by chunk each is in stock-number order; so is the whole.
    std::stable_sort(stale.begin(), stale.end(), [](const auto& a, const auto& b) {
        return a.stockNumber.compare(b.stockNumber, Qt::CaseInsensitive) < 0;
    });
    return stale;
}

QHash<qlonglong, qlonglong> openStaleVehicles(core::AppContext& context)
{
    QHash<qlonglong, qlonglong> listed;
    for (const StaleSticker& sticker : staleStickers(context))
        listed.insert(sticker.vehicleKey, sticker.historyKey);
    core::CloseResultSet(context.vehicles);
    context.vehicles.open(printListQuery(u"status = 1 ORDER BY stocknum"_s), {context.CompID},
                          u"Data"_s);
    return listed;
}

} // namespace printing
