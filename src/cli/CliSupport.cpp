/*
 * Runs sticker printing from the command line without a window. printStickers installs a
 * CliPrompter for the run and starts the program context. It then opens the vehicles through a
 * search or the out-of-date list, and lets CliBatchView stand in for the batch list when
 * PrintPlacard runs. Results go to io.out, reasons for failure go to io.err, and the returned
 * value is the exit status.
 */
#include "cli/CliSupport.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "printing/QtPrinterSystem.h"
#include "printing/StaleStickers.h"
#include "startup/Startup.h"

using namespace Qt::StringLiterals;

namespace cli {

CliPrompter::CliPrompter(QTextStream& err)
    : m_err(err)
{
    // The prompter is global while this object lives; printStickers makes it first so every prompt
    // of the run comes here.
    ui::setPrompter(this);
}

CliPrompter::~CliPrompter()
{
    ui::setPrompter(nullptr);
}

ui::Answer CliPrompter::message(const QString& text, const QString&, ui::Buttons buttons,
                                ui::Answer)
{
    // A Yes/No question is answered Yes without its text being shown.
    if (buttons == ui::Buttons::YesNo)
        return ui::Answer::Yes;
    QString shown = text;
    // Carriage returns become newlines for the terminal, so a "\r\n" pair gives a blank line.
    shown.replace(u'\r', u'\n');
    m_err << shown << '\n';
    m_err.flush();
    return ui::Answer::Ok;
}

CliBatchView::CliBatchView(core::AppContext& context, printing::CarTruckChoice choice,
                           printing::SearchMode mode)
    : m_context(context)
    , m_choice(choice)
    , m_mode(mode)
{
}

void CliBatchView::refillList()
{
    m_selected.clear();
    core::ResultSet& vehicles = m_context.vehicles;
    // Walks from wherever the set stands to its end and leaves it at eof. Each row gives one
    // entry, chosen when its car/truck value fits the choice and, after listOnly, its pkey is
    // among the listed keys.
    for (; !vehicles.eof(); vehicles.moveNext())
        m_selected.push_back(
            printing::preselected(vehicles.value(u"cartruck"_s).toInt(), m_choice) &&
            (!m_listed || m_listed->contains(vehicles.value(u"pkey"_s).toLongLong())));
}

int CliBatchView::selectedCount() const
{
    return int(std::count(m_selected.begin(), m_selected.end(), true));
}

namespace {

QString searchDescription(const PrintRequest& request)
{
    switch (request.mode) {
    case printing::SearchMode::StockNumber:
        return u"no vehicle with stock number "_s + request.searchText;
    case printing::SearchMode::Vin:
        return u"no vehicle with VIN "_s + request.searchText;
    // Falls out of the switch to the message for the not-printed search.
    case printing::SearchMode::NotPrinted:
        break;
    }
    return u"no vehicle waits for its sticker"_s;
}

QString nothingToPrint(const PrintRequest& request, const CliBatchView& view)
{
    // When stale, listedPrints() is never null, since printStickers calls listOnly. Otherwise no
    // rows means the search found nothing, while rows with none chosen means none fit the
    // car/truck choice.
    if (request.stale && view.listedPrints()->isEmpty())
        return u"no printed sticker is out of date"_s;
    return view.entryCount() == 0 ? searchDescription(request) : u"no vehicle of the chosen kind"_s;
}

} // namespace

bool startContext(core::AppContext& context, Streams& io)
{
    // The reason goes to the screen too, as the log may not be writable.
    QString reason;
    // The company setup step is given a callback that does nothing.
    const auto noCompanySetup = [] {};
    if (startup::loadProgramContext(context, noCompanySetup, &reason))
        return true;
    io.err << "placard-cli: cannot start" << (reason.isEmpty() ? QString() : u": "_s + reason)
           << "; see " << core::errorLogPath() << '\n';
    return false;
}

int printStickers(const PrintRequest& request, Streams& io)
{
    CliPrompter prompter(io.err);
    core::AppContext context;
    if (!startContext(context, io))
        return Failure;
    CliBatchView view(context, request.choice, request.mode);
    try {
        // The view keeps the out-of-date keys, and refillList then selects only rows whose pkey
        // they hold.
        if (request.stale)
            view.listOnly(printing::openStaleVehicles(context));
        else
            printing::openVehicleSearch(context, request.mode, request.searchText);
        view.refillList();
    } catch (const core::PlacardError& e) {
        core::LogError(u"placard-cli print"_s);
        io.err << "placard-cli: " << e.description() << '\n';
        return Failure;
    }
    if (view.selectedCount() == 0) {
        io.err << "placard-cli: nothing to print: " << nothingToPrint(request, view) << '\n';
        return Failure;
    }
    printing::QtPrinterSystem printers;
    const QString printer =
        request.printer.isEmpty() ? core::setting(u"Printer"_s) : request.printer;
    qint16 column = printing::startingColumn(request.column, context.labelStock.columnsAcross());
    const printing::PrintOutcome outcome =
        printing::PrintPlacard(context, view, printers, printer, column);
    io.out << outcome.printed << " Placards Printed\n";
    if (request.stale) {
        // For a stale reprint, the stock numbers PrintPlacard marked are listed one per line.
        for (const QString& stock : outcome.marked)
            io.out << stock << '\n';
    }
    if (outcome.skipped > 0)
        io.err << "placard-cli: " << outcome.skipped
               << " skipped: printed by another workstation meanwhile\n";
    // Any files the printer system reports as written are listed on io.out.
    for (const QString& file : printers.writtenFiles())
        io.out << file << '\n';
    if (outcome.failed) {
        io.err << "placard-cli: Error Printing: "
               << (outcome.reason.isEmpty() ? u"see "_s + core::errorLogPath() : outcome.reason)
               << '\n';
        return Failure;
    }
    // Without a failure, printing nothing still exits with Failure; for example, every chosen
    // sticker being skipped gives Failure.
    return outcome.printed > 0 ? Success : Failure;
}

} // namespace cli
