// Speed of the window program on a dealer-sized database: start-up to the main
// window shown (in-process and whole process), a stock-number look-up, the
// save of the looked-up vehicle, and the vehicles window's opening, search,
// status filter and sort. Prints min/median/max per figure; it checks
// that every save really went through, never how long anything took.
//
// Usage: window_bench HOME [RUNS]   (HOME from make_bench_data)
#include "core/AppContext.h"
#include "printing/QtPrinterSystem.h"
#include "printing/StaleStickers.h"
#include "printing/StickerView.h"
#include "printing/TextFormat.h"
#include "setup/ModelList.h"
#include "startup/Startup.h"
#include "ui/Prompts.h"
#include "vehicles/MainWindow.h"
#include "vehicles/VehicleRecords.h"
#include "vehicles/VehicleTableModel.h"
#include "vehicles/VehiclesWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// main re-runs this same executable with this flag to time one whole-process start-up.
const char* const childFlag = "--startup-child";

// CLOCK_MONOTONIC is one clock for all processes, so a child's instants can be
// set against the moment its parent started it.
qint64 nowNs()
{
    // The seconds are scaled to nanoseconds and added to tv_nsec, giving one 64-bit instant.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "window_bench: %s\n", qPrintable(why));
    // Ends the process with code 1, so a child run that fails is seen by the parent as a non-zero
    // exit.
    std::exit(1);
}

// Says Yes to every question and keeps what was put, so a save that stopped at
// a message is caught instead of measured.
class BenchPrompter final : public ui::Prompter {
public:
    struct Shown {
        QString text;
        QString title;
        bool question = false;
    };

    // Every call is recorded. A Yes/No question is answered Yes, an Ok-only message Ok, and any
    // other button set Cancel.
    ui::Answer message(const QString& text, const QString& title, ui::Buttons buttons,
                       ui::Answer) override
    {
        const bool question = buttons == ui::Buttons::YesNo;
        m_shown.push_back({text, title, question});
        if (question)
            return ui::Answer::Yes;
        return buttons == ui::Buttons::Ok ? ui::Answer::Ok : ui::Answer::Cancel;
    }
    // Declines the input, and openFile below returns an empty name and modal 0; each is recorded,
    // so take() shows it.
    std::optional<QString> input(const QString& text, const QString& title, const QString&) override
    {
        m_shown.push_back({text, title, false});
        return std::nullopt;
    }
    QString openFile(const QString& title, const QString&, const QString&) override
    {
        m_shown.push_back({QString(), title, false});
        return {};
    }
    int modal(QWidget& window) override
    {
        m_shown.push_back({QString(), window.windowTitle(), false});
        return 0;
    }

    // Returns what was recorded and leaves the list empty, so each check sees only prompts from
    // its own step.
    std::vector<Shown> take() { return std::exchange(m_shown, {}); }

private:
    std::vector<Shown> m_shown;
};

// Start-up as the window program does it, up to the window shown and painted.
struct StartupTimes {
    // Absolute CLOCK_MONOTONIC instants in nanoseconds, compared only with one another or with the
    // parent's clock.
    qint64 beforeLoad = 0;
    qint64 loaded = 0;
    qint64 constructed = 0;
    qint64 modelsFilled = 0;
    qint64 shown = 0;
};

// Steps in the window program's order: load, construct, fill the model list, show and process
// events. An instant is taken between each step. A missing company setup or failed load ends the
// process.
StartupTimes startWindow(core::AppContext& context, printing::QtPrinterSystem& printers,
                         std::unique_ptr<vehicles::MainWindow>& window)
{
    StartupTimes t;
    t.beforeLoad = nowNs();
    QString reason;
    const auto noCompanySetup = [] { fail(u"the company or its layout is missing"_s); };
    if (!startup::loadProgramContext(context, noCompanySetup, &reason))
        fail(u"start-up failed: "_s + reason);
    t.loaded = nowNs();
    window = std::make_unique<vehicles::MainWindow>(context, printers);
    t.constructed = nowNs();
    setup::fillModelList(context, *window->modelBox, QString());
    t.modelsFilled = nowNs();
    window->show();
    // One processEvents pass so that the show and first paint fall inside the measured span.
    QCoreApplication::processEvents();
    t.shown = nowNs();
    return t;
}

// Kept open after start-up by setQuitOnLastWindowClosed(false). Any prompt during start-up fails
// the run.
int runStartupChild(int argc, char** argv, qint64 mainEntry)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Placard"_s);
    QApplication::setQuitOnLastWindowClosed(false);
    BenchPrompter prompter;
    ui::setPrompter(&prompter);
    core::AppContext context;
    printing::QtPrinterSystem printers;
    std::unique_ptr<vehicles::MainWindow> window;
    const StartupTimes t = startWindow(context, printers, window);
    if (!prompter.take().empty())
        fail(u"start-up put a message or question"_s);
    // Six space-separated numbers on one line; measureStartups rejects any other field count.
    std::printf("%lld %lld %lld %lld %lld %lld\n", mainEntry, t.beforeLoad, t.loaded, t.constructed,
                t.modelsFilled, t.shown);
    return 0;
}

struct Series {
    QString label;
    QString goal;
    std::vector<qint64> ns;

    void report() const
    {
        // Sorts a copy so that ns keeps its run order. With 20 runs the median is the mean of
        // sorted[9] and sorted[10]. The goal is printed only when one is set.
        std::vector<qint64> sorted = ns;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        const double median =
            n % 2 ? ms(sorted[n / 2]) : (ms(sorted[n / 2 - 1]) + ms(sorted[n / 2])) / 2;
        std::printf("%-40s min %8.2f ms  median %8.2f ms  max %8.2f ms  (%zu runs%s)\n",
                    qPrintable(label + u':'), ms(sorted.front()), median, ms(sorted.back()), n,
                    qPrintable(goal.isEmpty() ? QString() : u", goal "_s + goal));
    }
};

void measureStartups(int runs, const QString& self)
{
    Series process{u"process: exec to window shown"_s, {}, {}};
    Series fromMain{u"process: main() to window shown"_s, {}, {}};
    // Only the in-process figure carries a goal; the other series have none.
    Series inProcess{u"start-up: load to window shown"_s, u"300 ms"_s, {}};
    Series load{u"  loadProgramContext"_s, {}, {}};
    Series construct{u"  MainWindow constructor"_s, {}, {}};
    Series models{u"  fillModelList"_s, {}, {}};
    Series show{u"  show + processEvents"_s, {}, {}};
    for (int r = 0; r < runs; ++r) {
        QProcess child;
        const qint64 started = nowNs();
        // started is taken just before start, so the process figure also includes creating the
        // process and loading the executable. The child inherits PLACARD_HOME from this process's
        // environment.
        child.start(self, {QString::fromLatin1(childFlag)});
        // The offscreen platform's warnings are noise; they matter only on failure.
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0)
            fail(u"the start-up run failed: "_s +
                 QString::fromLocal8Bit(child.readAllStandardError()));
        const QStringList f =
            QString::fromLatin1(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
        if (f.size() != 6)
            fail(u"the start-up run printed no times"_s);
        std::vector<qint64> t;
        for (const QString& v : f)
            t.push_back(v.toLongLong());
        // t[0] is the child's main() entry, t[1] before load, then loaded, constructed, models
        // filled and shown in t[2] to t[5].
        process.ns.push_back(t[5] - started);
        fromMain.ns.push_back(t[5] - t[0]);
        inProcess.ns.push_back(t[5] - t[1]);
        load.ns.push_back(t[2] - t[1]);
        construct.ns.push_back(t[3] - t[2]);
        models.ns.push_back(t[4] - t[3]);
        show.ns.push_back(t[5] - t[4]);
    }
    for (const Series* s : {&inProcess, &load, &construct, &models, &show, &fromMain, &process})
        s->report();
}

int countOf(core::Database& db, const QString& sql, const QVariantList& params = {})
{
    // Gives 0 when the query returns no row. finish() ends the query before the next call.
    QSqlQuery& q = db.query(sql, params);
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

QVariant columnOf(core::Database& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = db.query(sql, params);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

// Stock numbers spread over the whole table, so no two runs read the same rows.
QStringList spreadStockNumbers(core::AppContext& context, int runs)
{
    const int vehicles =
        countOf(context.db, u"SELECT COUNT(*) FROM Data WHERE compid = ?"_s, {context.CompID});
    if (vehicles < runs)
        fail(u"fewer vehicles than runs"_s);
    QStringList stocks;
    for (int r = 0; r < runs; ++r) {
        // qint64 keeps r × vehicles from overflowing. With 1000 vehicles and 20 runs, r = 3 gives
        // key 1 + 150 + 3 = 154. This relies on pkeys numbered from 1, as make_bench_data writes
        // them.
        const int key = 1 + int(qint64(r) * vehicles / runs) + r % 7;
        stocks << columnOf(context.db, u"SELECT stocknum FROM Data WHERE pkey = ?"_s, {key})
                      .toString();
    }
    std::printf(
        "database: %d vehicles, %d item lines, %d catalogue items, %d models\n", vehicles,
        countOf(context.db, u"SELECT COUNT(*) FROM Details"_s),
        countOf(context.db, u"SELECT COUNT(*) FROM Items WHERE compid = ?"_s, {context.CompID}),
        countOf(context.db, u"SELECT COUNT(*) FROM Models WHERE compid = ?"_s, {context.CompID}));
    return stocks;
}

// The only prompt an Update may put is the replace question.
void requireCleanSave(BenchPrompter& prompter, vehicles::MainWindow& window,
                      core::AppContext& context, const QString& stock, double msrp, int itemLines)
{
    // Anything other than a Yes/No question whose title starts with "Found Stock Number" fails the
    // run.
    for (const auto& shown : prompter.take()) {
        if (!shown.question || !shown.title.startsWith(u"Found Stock Number"_s))
            fail(u"the save of "_s + stock + u" stopped at: "_s + shown.title + u" / "_s +
                 shown.text);
    }
    const double stored =
        columnOf(context.db, u"SELECT msrp FROM Data WHERE compid = ? AND stocknum = ?"_s,
                 {context.CompID, stock})
            .toDouble();
    // After a completed save no record is loaded, and the stored MSRP must match to within half a
    // cent.
    if (window.recordLoaded() || std::abs(stored - msrp) > 0.005)
        fail(u"the save of "_s + stock + u" did not write the new MSRP"_s);
    // The number of item lines must equal what the item list showed before the save, so a save
    // that drops or duplicates lines fails.
    const int storedLines = countOf(
        context.db,
        u"SELECT COUNT(*) FROM Details WHERE id IN (SELECT pkey FROM Data WHERE compid = ? AND "
        "stocknum = ?)"_s,
        {context.CompID, stock});
    if (storedLines != itemLines)
        fail(u"the save of "_s + stock + u" left "_s + QString::number(storedLines) +
             u" item lines instead of "_s + QString::number(itemLines));
}

// Look-ups and saves as a user does them: type the stock number, leave the
// field, change the MSRP, press Update.
void measureLookupsAndSaves(int runs)
{
    BenchPrompter prompter;
    ui::setPrompter(&prompter);
    core::AppContext context;
    printing::QtPrinterSystem printers;
    std::unique_ptr<vehicles::MainWindow> window;
    startWindow(context, printers, window);
    const QStringList stocks = spreadStockNumbers(context, runs);

    Series lookups{u"look-up: lookUpStockNumber()"_s, u"20 ms"_s, {}};
    Series saves{u"save: save() (&Update)"_s, u"20 ms"_s, {}};
    Series previews{u"preview: keystroke to sticker drawn"_s, u"50 ms"_s, {}};
    for (const QString& stock : stocks) {
        window->stockNumberEdit->setText(stock);
        qint64 t0 = nowNs();
        // Only lookUpStockNumber is timed; setting the text comes before t0.
        window->lookUpStockNumber();
        lookups.ns.push_back(nowNs() - t0);
        // A found vehicle leaves the save button reading &Update, the state save() is then tested
        // in.
        if (!window->recordLoaded() || window->saveButton->text() != u"&Update"_s)
            fail(u"the look-up of "_s + stock + u" found nothing"_s);
        if (!prompter.take().empty())
            fail(u"the look-up of "_s + stock + u" put a prompt"_s);

        const int itemLines = window->itemList->count();
        // Adding 1 makes every save change the stored value, which requireCleanSave can then tell
        // apart; an unreadable MSRP becomes 0 + 1.
        const double msrp = vehicles::msrpAmount(window->msrpEdit->text()).value_or(0) + 1;
        t0 = nowNs();
        window->msrpEdit->setText(printing::formatCurrency(msrp));
        // processEvents followed by a forced repaint, so the figure runs up to the sticker
        // actually drawn.
        QCoreApplication::processEvents();
        window->stickerView->repaint();
        previews.ns.push_back(nowNs() - t0);
        // A preview with no page fails the run with the preview's own problem text.
        if (!window->stickerView->preview().page)
            fail(u"the preview of "_s + stock + u" shows nothing: "_s +
                 window->stickerView->preview().problem);
        t0 = nowNs();
        window->save();
        saves.ns.push_back(nowNs() - t0);
        requireCleanSave(prompter, *window, context, stock, msrp, itemLines);
    }
    lookups.report();
    saves.report();
    previews.report();
    // Cleared because prompter is destroyed when this function returns.
    ui::setPrompter(nullptr);
}

// The window as a user meets it: opened on the whole company, then a search
// typed, a status chosen and a column header clicked, each up to the table
// drawn. A third of the vehicles count as printed, so the stale check is asked.
void measureVehiclesWindow(int runs)
{
    BenchPrompter prompter;
    ui::setPrompter(&prompter);
    core::AppContext context;
    printing::QtPrinterSystem printers;
    std::unique_ptr<vehicles::MainWindow> main;
    startWindow(context, printers, main);
    // Every vehicle whose pkey is a multiple of 3 is marked printed. The lambda holds context by
    // reference and is used only while context lives in this function.
    context.db.execute(u"UPDATE Data SET status = 1 WHERE compid = ? AND pkey % 3 = 0"_s,
                       {context.CompID});
    const vehicles::StaleCheck staleCheck = [&context](const std::vector<int>& keys) {
        return printing::staleStickers(context, keys);
    };

    Series opens{u"vehicles window: open to table drawn"_s, u"100 ms"_s, {}};
    Series searches{u"  search, few match (\"B0499\")"_s, u"100 ms"_s, {}};
    Series misses{u"  search, none match (\"XQZ\")"_s, u"100 ms"_s, {}};
    Series amounts{u"  search, an amount (\"$30,000\")"_s, u"100 ms"_s, {}};
    Series common{u"  search, all match (\"aurora\")"_s, u"100 ms"_s, {}};
    Series filters{u"  status filter \"Printed\""_s, u"100 ms"_s, {}};
    Series sorts{u"  sort by Total, descending"_s, u"100 ms"_s, {}};
    Series pages{u"  next page (fetchMore)"_s, u"100 ms"_s, {}};
    // Each step is followed by processEvents inside the measured span, so queued updates and
    // redraws count.
    const auto timed = [](Series& series, const auto& step) {
        const qint64 t0 = nowNs();
        step();
        QCoreApplication::processEvents();
        series.ns.push_back(nowNs() - t0);
    };
    for (int r = 0; r < runs; ++r) {
        std::unique_ptr<vehicles::VehiclesWindow> window;
        timed(opens, [&] {
            window = std::make_unique<vehicles::VehiclesWindow>(context, printers, staleCheck);
            window->show();
        });
        vehicles::VehicleTableModel& model = *window->model;
        // A new window lists exactly one page; fetchMore must add exactly one more.
        if (model.rowCount() != vehicles::VehicleTableModel::pageSize)
            fail(u"the vehicles window did not list a first page"_s);
        timed(pages, [&] { model.fetchMore({}); });
        if (model.rowCount() != 2 * vehicles::VehicleTableModel::pageSize)
            fail(u"the vehicles window did not read a second page"_s);
        timed(searches, [&] { window->searchEdit->setText(u"B0499"_s); });
        // Under make_bench_data's numbering, B0499 matches stocks B049900 to B049999: 100 vehicles
        // when there are at least 50,000.
        if (model.rowCount() != 100)
            fail(u"the search for B0499 listed "_s + QString::number(model.rowCount()));
        timed(misses, [&] { window->searchEdit->setText(u"XQZ"_s); });
        if (model.rowCount() != 0)
            fail(u"the search for XQZ listed vehicles"_s);
        timed(amounts, [&] { window->searchEdit->setText(u"$30,000"_s); });
        if (model.rowCount() == 0)
            fail(u"the search for $30,000 listed nothing"_s);
        timed(common, [&] { window->searchEdit->setText(u"aurora"_s); });
        timed(filters, [&] { window->statusFilterBox->setCurrentIndex(2); });
        timed(sorts, [&] {
            window->table->horizontalHeader()->setSortIndicator(int(vehicles::VehicleColumn::Total),
                                                                Qt::DescendingOrder);
        });
        // After "aurora", which every bench vehicle's model matches, the printed filter and the
        // sort must still fill a whole page, starting with a status-1 vehicle.
        if (model.rowCount() != vehicles::VehicleTableModel::pageSize ||
            model.vehicle(0).status.toInt() != 1)
            fail(u"the printed vehicles were not listed"_s);
        if (!prompter.take().empty())
            fail(u"the vehicles window put a prompt"_s);
    }
    for (const Series* s :
         {&opens, &pages, &searches, &misses, &amounts, &common, &filters, &sorts})
        s->report();
    ui::setPrompter(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    // Taken first, before any Qt setup, so the child's main()-to-shown figure covers everything.
    const qint64 mainEntry = nowNs();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Checked before the usage test, because the child gets exactly this one argument.
    if (argc == 2 && qstrcmp(argv[1], childFlag) == 0)
        return runStartupChild(argc, argv, mainEntry);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: window_bench HOME [RUNS]\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, and max raises that to 1; with no RUNS, 20 runs
    // are made.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    // Set before QApplication starts; each child process inherits it.
    qputenv("PLACARD_HOME", QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Placard"_s);
    // Keeps the application running while the measured windows are closed and recreated.
    QApplication::setQuitOnLastWindowClosed(false);
    measureStartups(runs, QCoreApplication::applicationFilePath());
    measureLookupsAndSaves(runs);
    measureVehiclesWindow(runs);
    return 0;
}
