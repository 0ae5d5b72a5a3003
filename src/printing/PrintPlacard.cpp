#include "printing/PrintPlacard.h"

#include "core/AppContext.h"
#include "printing/BatchView.h"
#include "printing/LoadLabels.h"
#include "printing/PrintHistory.h"
#include "printing/PrintText.h"
#include "printing/PrinterSystem.h"
#include "printing/SheetFit.h"
#include "printing/StickerComposer.h"
#include "ui/Prompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <cmath>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

// Which printer the setting names: the first whose name contains it, accepted
// only when the names are equal.
bool choosePrinter(const PrinterSystem& printers, const QString& wanted)
{
    const QStringList names = printers.printerNames();
    QString current = names.isEmpty() ? QString() : names.first();
    for (const QString& name : names) {
        if (name.contains(wanted)) {
            current = name;
            break;
        }
    }
    return !names.isEmpty() && current == wanted;
}

// The company's column distance; a company that has none prints at its
// stock's own. An absurd one fails the run rather than printing stickers over
// each other or off the sheet.
double columnDistance(const core::AppContext& context)
{
    const QVariant rcol = context.company.value(u"rcol"_s);
    if (!rcol.isNull())
        return checkedInches(rcol, u"rcol"_s, u"PrintPlacard"_s);
    if (const std::optional<double> own = ownColumnDistance(context.labelStock))
        return *own;
    throw core::PlacardError(94,
                             u"No column distance (R Col) is set and the label stock's sheet "
                             "size is not known: enter the column distance in Setup"_s,
                             u"PrintPlacard"_s);
}

// The elements a company prints: a switch other than 1 turns its element off;
// a null one does not, except for the logo's and the codes'.
ElementSwitches switchesOf(const core::ResultSet& company)
{
    ElementSwitches prints;
    for (int n = 0; n < core::layoutElementCount; ++n) {
        const QVariant t = company.value(u"t"_s + QString::number(n));
        prints[size_t(n)] = t.isNull() ? n != 1 && !core::isCodeElement(n) : t.toDouble() == 1;
    }
    return prints;
}

// The sheet columns that `stickers` stickers starting at sheetColumn go to.
SheetPlacement columnsUsed(qint16 sheetColumn, int stickers, int across)
{
    SheetPlacement placement;
    placement.firstColumn = std::max(1, int(sheetColumn));
    placement.lastColumn = placement.firstColumn + stickers - 1;
    if (placement.lastColumn > across) {
        placement.lastColumn = std::max(across, placement.firstColumn);
        placement.firstColumn = 1;
    }
    return placement;
}

// Every element of every sticker the run prints lies on the sheet, or the run
// fails before it claims a vehicle, saying what does not fit. Returns the
// column distance to print at.
double checkedPlacement(const core::AppContext& context, qint16 sheetColumn, int stickers)
{
    SheetPlacement placement =
        columnsUsed(sheetColumn, stickers, context.labelStock.columnsAcross());
    if (placement.lastColumn > 1)
        placement.columnDistance = columnDistance(context);
    placement.xAdj = context.xAdj;
    placement.yAdj = context.yAdj;
    const QString problem =
        offSheetProblem(context.layout, switchesOf(context.company), context.labelStock, placement);
    if (!problem.isEmpty())
        throw core::PlacardError(0, problem, u"PrintPlacard"_s);
    return placement.columnDistance;
}

// The selected entries' vehicles, in list order, with the print state each
// was listed in.
struct Selected {
    std::vector<QVariant> keys;
    std::vector<QVariant> statuses;
};

Selected selectedVehicles(core::ResultSet& vehicles, const BatchView& view)
{
    Selected selected;
    vehicles.moveFirst();
    for (int i = 0; i < view.entryCount() && !vehicles.eof(); ++i) {
        if (view.isSelected(i)) {
            selected.keys.push_back(vehicles.value(u"pkey"_s));
            selected.statuses.push_back(vehicles.value(u"status"_s));
        }
        vehicles.moveNext();
    }
    return selected;
}

int selectedCount(const BatchView& view)
{
    int count = 0;
    for (int i = 0; i < view.entryCount(); ++i)
        count += view.isSelected(i) ? 1 : 0;
    return count;
}

const QString unmarkedText = u"Sent to the printer but not marked printed: "_s;

// Marks a vehicle printed, which counts as a write of its row: a window
// holding an earlier reading may not save over it. In the "Not Printed"
// choice only one still unprinted, in a reprint of out-of-date stickers only
// one not written (so not printed) since it was listed and whose latest
// sticker is still the one listed; on a server only one no other run holds
// right now, so two workstations printing at once share the vehicles instead
// of waiting on each other's. A database file lets one run write at a time
// anyway.
enum class ClaimRule { Any, Unprinted, AsListed };

QString claimStatement(core::Engine engine, ClaimRule rule)
{
    const QString mark = u"SET status = 1, rowversion = rowversion + 1"_s;
    if (rule == ClaimRule::Any)
        return u"UPDATE Data %1 WHERE pkey = ?"_s.arg(mark);
    const QString condition =
        rule == ClaimRule::Unprinted
            ? u"(status = 0 OR status IS NULL)"_s
            : u"rowversion = ? AND (SELECT MAX(PrintHistory.pkey) FROM PrintHistory "
              "WHERE PrintHistory.vehicle = Data.pkey) = ?"_s;
    switch (engine) {
    case core::Engine::Postgres:
        return u"UPDATE Data %1 WHERE pkey = (SELECT pkey FROM Data WHERE pkey = ? "
               "AND %2 FOR UPDATE SKIP LOCKED)"_s.arg(mark, condition);
    case core::Engine::SqlServer:
        return u"UPDATE Data WITH (ROWLOCK, READPAST) %1 WHERE pkey = ? AND %2"_s.arg(mark,
                                                                                      condition);
    case core::Engine::Sqlite:
        break;
    }
    return u"UPDATE Data %1 WHERE pkey = ? AND %2"_s.arg(mark, condition);
}

// Claims many vehicles in one statement, which returns the keys it claimed:
// a server is asked once for a run of stickers rather than once a sticker.
QString groupClaimStatement(core::Engine engine, ClaimRule rule, int count)
{
    const QString mark = u"SET status = 1, rowversion = rowversion + 1"_s;
    const QString keys = QStringList(count, u"?"_s).join(u", "_s);
    const QString condition =
        rule == ClaimRule::Unprinted ? u" AND (status = 0 OR status IS NULL)"_s : QString();
    switch (engine) {
    case core::Engine::Postgres:
        return u"UPDATE Data %1 WHERE pkey IN (SELECT pkey FROM Data WHERE pkey IN (%2)%3 "
               "FOR UPDATE SKIP LOCKED) RETURNING pkey"_s.arg(mark, keys, condition);
    case core::Engine::SqlServer:
        return u"UPDATE Data WITH (ROWLOCK, READPAST) %1 OUTPUT INSERTED.pkey WHERE pkey IN "
               "(%2)%3"_s.arg(mark, keys, condition);
    case core::Engine::Sqlite:
        break;
    }
    return u"UPDATE Data %1 WHERE pkey IN (%2)%3 RETURNING pkey"_s.arg(mark, keys, condition);
}

// At most this many vehicles are claimed at once.
constexpr int claimGroup = 256;

ClaimRule claimRuleOf(const BatchView& view)
{
    if (view.listedPrints())
        return ClaimRule::AsListed;
    return view.notPrintedChosen() ? ClaimRule::Unprinted : ClaimRule::Any;
}

// A vehicle taken for the sheet being composed, with the print state it had.
struct Claim {
    QVariant key;
    QVariant previousStatus;
    QString stockNumber;
    StickerRecord record;
};

// Walks the selected entries. Each vehicle is claimed (marked printed) inside
// a database transaction before its sticker is composed; the transaction
// commits only once the sheets holding those stickers are final on the page,
// so a failure, a stop or a killed process never leaves a vehicle marked
// without its sticker. The page bounds how many sheets one commit covers,
// which keeps other workstations from waiting long on the claims.
class Run {
public:
    Run(core::AppContext& context, BatchView& view, Page& page, const QString& printerName,
        qint16& sheetColumn, double columnDistance)
        : m_context(context)
        , m_view(view)
        , m_page(page)
        , m_printerName(printerName)
        , m_columns(sheetColumn, context.labelStock.columnsAcross(), columnDistance)
        , m_setup(stickerSetupOf(context))
        , m_recorder(m_setup)
        , m_items(context.db, context.CompID)
        , m_rule(claimRuleOf(view))
        , m_claim(claimStatement(context.db.dialect().engine, m_rule))
    {
        m_sinceTurn.start();
    }

    // Prints what can be printed; on an error keeps what came out before it.
    PrintOutcome execute()
    {
        PrintOutcome outcome;
        try {
            settleEarlierOutput();
            printSelected();
        } catch (const std::exception& e) {
            outcome.failed = true;
            outcome.reason = reasonOf(e);
            core::LogError(u"PrintPlacard"_s);
            abandon();
        }
        outcome.printed = m_printed;
        outcome.marked = m_marked;
        outcome.skipped = int(m_skipped.size());
        if (!m_unmarked.isEmpty())
            outcome.reason += u"; "_s + unmarkedText + m_unmarked.join(u", "_s);
        if (!m_skipped.isEmpty())
            core::LogText(u"Printed by another workstation meanwhile, skipped: "_s +
                          m_skipped.join(u", "_s));
        return outcome;
    }

    bool stopped() const { return m_stopped; }

private:
    void printSelected()
    {
        core::ResultSet& vehicles = m_context.vehicles;
        m_selected = selectedVehicles(m_context.vehicles, m_view);
        m_items.expect(m_selected.keys);
        vehicles.moveFirst();
        const int entries = m_view.entryCount();
        for (int i = 0; i < entries && !m_stopped; ++i) {
            if (m_view.isSelected(i))
                printSticker();
            vehicles.moveNext();
        }
        if (m_stopped) {
            m_page.killDoc();
            releaseSheetClaims();
        } else if (!m_sheetClaims.empty()) {
            sendSheet();
        }
        commitBatch();
    }

    void printSticker()
    {
        const double offset = m_columns.offset();
        // Lets a press of the window's cancel button through between stickers.
        QCoreApplication::processEvents();
        if (m_context.StopFlag != 0) {
            m_stopped = true;
            return;
        }
        if (!claimVehicle())
            return;
        m_view.setStatusText(u"P r i n t i n g "_s + QString::number(stickersSoFar()));
        try {
            const qint64 drawnBefore = m_page.drawnCount();
            const StickerContent content = m_items.contentOf(m_context.vehicles);
            composeSticker(m_setup, m_page, offset, content);
            m_sheetClaims.back().record = m_recorder.recordOf(content);
            // A blank sticker must not pass for a printed one.
            if (m_page.drawnCount() == drawnBefore)
                throw core::PlacardError(
                    94, u"nothing could be printed on the sticker; see the error log"_s,
                    u"PrintPlacard"_s);
        } catch (const core::PlacardError& e) {
            throw core::PlacardError(e.number(),
                                     u"Stock # "_s + m_sheetClaims.back().stockNumber + u": "_s +
                                         e.description(),
                                     e.source());
        }
        if (m_columns.advance()) {
            sendSheet();
            setUpPage(m_page, m_context.labelStock);
        }
    }

    int stickersSoFar() const
    {
        return m_printed + int(m_batchClaims.size() + m_sheetClaims.size());
    }

    // False when another run printed the vehicle since it was listed, holds it
    // now, or it was deleted: it is skipped.
    bool claimVehicle()
    {
        const core::ResultSet& vehicles = m_context.vehicles;
        if (!m_inTransaction) {
            giveOthersTheirTurn();
            m_context.db.beginTransaction();
            m_inTransaction = true;
        }
        const QVariant key = vehicles.value(u"pkey"_s);
        const QString stock = vehicles.value(u"stocknum"_s).toString();
        if (!claimed(key)) {
            m_skipped << stock;
            return false;
        }
        m_sheetClaims.push_back({key, vehicles.value(u"status"_s), stock, {}});
        return true;
    }

    // A reprint of out-of-date stickers claims each vehicle by what was
    // listed of it; other runs claim the vehicles ahead in groups that end
    // where the claims are committed.
    bool claimed(const QVariant& key)
    {
        const size_t at = m_nextSelected++;
        if (m_rule == ClaimRule::AsListed || at >= m_selected.keys.size())
            return m_context.db.execute(m_claim, claimParameters(key)) == 1;
        if (at >= m_claimedUpTo)
            claimAhead(at);
        return m_claimedAhead.remove(key.toLongLong());
    }

    void claimAhead(size_t from)
    {
        const int slots = m_columns.left() + (m_page.sheetsPerCommit() - m_sheetsInBatch - 1) *
                                                 m_context.labelStock.columnsAcross();
        // The current sheet has a column left, and `from` is within the list.
        const int count = std::min({slots, claimGroup, int(m_selected.keys.size() - from)});
        const QVariantList keys(m_selected.keys.begin() + qsizetype(from),
                                m_selected.keys.begin() + qsizetype(from) + count);
        QSqlQuery& q = m_context.db.query(
            groupClaimStatement(m_context.db.dialect().engine, m_rule, count), keys);
        while (q.next())
            m_claimedAhead.insert(q.value(0).toLongLong());
        q.finish();
        m_claimedUpTo = from + size_t(count);
    }

    QVariantList claimParameters(const QVariant& key) const
    {
        const QHash<qlonglong, qlonglong>* listed = m_view.listedPrints();
        if (!listed)
            return {key};
        const auto found = listed->constFind(key.toLongLong());
        return {key, m_context.vehicles.value(core::rowVersionColumn),
                found == listed->cend() ? QVariant() : QVariant(*found)};
    }

    // The stickers of an abandoned sheet never came out, nor did those of
    // the vehicles claimed ahead of it.
    void releaseSheetClaims()
    {
        for (const Claim& claim : m_sheetClaims)
            release(claim.key, claim.previousStatus);
        m_sheetClaims.clear();
        for (size_t at = m_nextSelected; at < m_claimedUpTo; ++at) {
            if (m_claimedAhead.remove(m_selected.keys[at].toLongLong()))
                release(m_selected.keys[at], m_selected.statuses[at]);
        }
    }

    void release(const QVariant& key, const QVariant& previousStatus)
    {
        m_context.db.execute(u"UPDATE Data SET status = ? WHERE pkey = ?"_s, {previousStatus, key});
    }

    void sendSheet()
    {
        m_page.endDoc();
        m_batchClaims.insert(m_batchClaims.end(), m_sheetClaims.begin(), m_sheetClaims.end());
        m_sheetClaims.clear();
        if (++m_sheetsInBatch >= m_page.sheetsPerCommit())
            commitBatch();
    }

    // The stickers that went out are recorded with their claims, in the
    // transaction that commits them.
    void commitBatch()
    {
        if (!m_inTransaction)
            return;
        recordBatchStickers();
        m_page.commitOutput([this] {
            // Read once the output has its final name.
            OutputRecord output = m_page.pendingOutput();
            if (output.runId.isEmpty())
                output.runId = newRunId();
            if (!m_batchClaims.empty())
                recordOutput(m_context.db, output, int(m_batchClaims.size()), m_context.logonUser);
            commitClaims(output);
        });
        m_printed += int(m_batchClaims.size());
        for (const Claim& claim : m_batchClaims)
            m_marked << claim.stockNumber;
        m_batchClaims.clear();
        m_sheetsInBatch = 0;
        m_committed = true;
    }

    void recordBatchStickers()
    {
        std::vector<PrintedSticker> stickers;
        stickers.reserve(m_batchClaims.size());
        for (const Claim& claim : m_batchClaims)
            stickers.push_back({claim.key, claim.record});
        if (!stickers.empty())
            recordPrintedStickers(m_context.db, stickers, m_context.logonUser, m_printerName);
    }

    // An error at commit does not say the commit failed: its reply may have
    // been lost after the database stored it. The output's record tells.
    void commitClaims(const OutputRecord& output)
    {
        try {
            m_context.db.commit();
            m_inTransaction = false;
            return;
        } catch (const core::PlacardError& e) {
            m_inTransaction = false;
            endFailedTransaction(m_context.db);
            if (m_batchClaims.empty() || !recordedAfterAll(output, e))
                throw;
            core::LogError(u"The commit reported an error, but its record shows it stored: "_s +
                           output.name);
        }
    }

    bool recordedAfterAll(const OutputRecord& output, const core::PlacardError& commitError)
    {
        try {
            return outputWasRecorded(m_context.db, output, m_context.logonUser);
        } catch (const core::PlacardError&) {
            core::LogError(u"PrintPlacard"_s);
            // A printer's sheet is named as not marked; a file waits for the next run.
            const QString after = m_page.sheetsPerCommit() == 1
                                      ? QString()
                                      : u": the next print run keeps or removes the file"_s;
            throw OutcomeUnknown(commitError.number(),
                                 commitError.description() +
                                     u"; the database could not say whether the vehicles of "_s +
                                     output.name + u" were marked printed"_s + after,
                                 commitError.source());
        }
    }

    // What earlier runs left unsettled, before this run claims anything.
    void settleEarlierOutput()
    {
        m_page.settleEarlierOutput([this](const QString& runId) {
            return outputWasRecorded(m_context.db, {runId, {}}, m_context.logonUser);
        });
    }

    // A workstation waiting for a database file polls it every tenth of a
    // second at most, so a pause that long between two transactions, once a
    // second, lets it have its turn well inside its time-out. A server queues
    // waiting workstations itself.
    void giveOthersTheirTurn()
    {
        if (m_context.db.dialect().engine != core::Engine::Sqlite || !m_committed ||
            m_sinceTurn.elapsed() < 1000)
            return;
        QThread::msleep(100);
        m_sinceTurn.restart();
    }

    // Drops the sheets and claims since the last commit; a sheet a printer
    // took came out all the same, so it counts, and the clerk is told which
    // vehicles to mark.
    void abandon()
    {
        m_page.killDoc();
        m_page.discardOutput();
        if (m_inTransaction)
            m_context.db.rollback();
        m_inTransaction = false;
        if (!m_batchClaims.empty() && m_page.sheetsPerCommit() == 1) {
            // The printer took the sheet: its stickers came out, marked or not.
            for (const Claim& claim : m_batchClaims)
                m_unmarked << claim.stockNumber;
            m_printed += int(m_batchClaims.size());
            core::LogError(unmarkedText + m_unmarked.join(u", "_s));
        }
        m_batchClaims.clear();
        m_sheetClaims.clear();
    }

    static QString reasonOf(const std::exception& e)
    {
        if (const auto* error = dynamic_cast<const core::PlacardError*>(&e))
            return error->description();
        return QString::fromLocal8Bit(e.what());
    }

    core::AppContext& m_context;
    BatchView& m_view;
    Page& m_page;
    const QString m_printerName;
    SheetColumns m_columns;
    const StickerSetup m_setup;
    const StickerRecorder m_recorder;
    StickerItems m_items;
    const ClaimRule m_rule;
    const QString m_claim;
    Selected m_selected;
    // The selected vehicles up to m_claimedUpTo were claimed or tried; those
    // claimed and not yet reached wait here by key.
    size_t m_nextSelected = 0;
    size_t m_claimedUpTo = 0;
    QSet<qlonglong> m_claimedAhead;
    bool m_inTransaction = false;
    bool m_stopped = false;
    bool m_committed = false;
    QElapsedTimer m_sinceTurn;
    QStringList m_skipped;
    QStringList m_unmarked;
    QStringList m_marked;
    std::vector<Claim> m_sheetClaims;
    std::vector<Claim> m_batchClaims;
    int m_sheetsInBatch = 0;
    int m_printed = 0;
};

// After a run the list shows what is left to print.
void refreshList(core::AppContext& context, BatchView& view)
{
    try {
        if (view.notPrintedChosen())
            context.vehicles.requery();
        else
            view.clearSearchText();
        view.refillList();
    } catch (...) {
        core::LogError(u"PrintPlacard"_s);
    }
}

} // namespace

BatchPreview previewBatch(core::AppContext& context, const BatchView& view, qint16 sheetColumn)
{
    BatchPreview preview;
    try {
        const int stickers = selectedCount(view);
        if (stickers == 0) {
            preview.problem = u"Select the vehicles to print first."_s;
            return preview;
        }
        SheetColumns columns(sheetColumn, context.labelStock.columnsAcross(),
                             checkedPlacement(context, sheetColumn, stickers));
        const StickerSetup setup = stickerSetupOf(context);
        auto page = std::make_unique<PreviewPage>();
        setUpPage(*page, context.labelStock);
        StickerItems items(context.db, context.CompID);
        core::ResultSet& vehicles = context.vehicles;
        items.expect(selectedVehicles(vehicles, view).keys);
        vehicles.moveFirst();
        for (int i = 0; i < view.entryCount() && !vehicles.eof(); ++i, vehicles.moveNext()) {
            if (!view.isSelected(i))
                continue;
            composeSticker(setup, *page, columns.offset(), items.contentOf(vehicles));
            if (columns.advance()) {
                page->endDoc();
                setUpPage(*page, context.labelStock);
            }
        }
        page->endDoc();
        if (page->sheetCount() == 0)
            preview.problem = u"Nothing on these stickers prints."_s;
        else
            preview.page = std::move(page);
    } catch (const core::PlacardError& e) {
        core::LogError(u"Print preview"_s);
        preview.problem = e.description();
    }
    return preview;
}

qint16 startingColumn(StartColumn choice, int across)
{
    switch (choice) {
    case StartColumn::Left:
        return 1;
    case StartColumn::Center:
        return qint16(std::min(2, across));
    case StartColumn::Right:
        return qint16(across);
    }
    return 1;
}

PrintOutcome PrintPlacard(core::AppContext& context, BatchView& view, PrinterSystem& printers,
                          const QString& printerName, qint16& sheetColumn)
{
    if (view.entryCount() == 0)
        return {};
    if (!choosePrinter(printers, printerName)) {
        ui::msgBox(u"Must Select a Valid Printer!\rPlease go to Setup"_s);
        return {};
    }
    std::unique_ptr<Page> page;
    double distance = 0;
    try {
        distance = checkedPlacement(context, sheetColumn, selectedCount(view));
        page = printers.openPage(printerName);
        if (!page)
            throw core::PlacardError(482, u"Printer error: "_s + printerName, u"Printer"_s);
        setUpPage(*page, context.labelStock);
    } catch (const core::PlacardError& e) {
        core::LogError(u"PrintPlacard"_s);
        view.setStatusText(u"Error Printing"_s);
        return {.failed = true, .reason = e.description(), .marked = {}};
    }
    const QString word = view.truckChosen() ? u"Truck"_s : u"Car"_s;
    if (!ui::askYesNo(u"Make sure the Printer is turned on and the "_s + word +
                          u" Placard Stickers are Loaded"_s,
                      u"Load Printer"_s))
        return {};
    Run run(context, view, *page, printerName, sheetColumn, distance);
    const PrintOutcome outcome = run.execute();
    refreshList(context, view);
    if (outcome.failed)
        view.setStatusText(u"Error Printing"_s);
    else if (!run.stopped())
        view.setStatusText(u"C O M P L E T E D"_s);
    return outcome;
}

} // namespace printing
