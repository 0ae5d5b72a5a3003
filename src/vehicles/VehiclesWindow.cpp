/*
 * Turns the current company's vehicles into a dialog for finding, previewing, opening and printing
 * them. The search box and the filter box hand their values to the paged VehicleTableModel, and
 * the table's current row drives the sticker preview while its selection enables Open and Print.
 * Open stores the chosen row's stock number and accepts the dialog; both print buttons collect
 * vehicle keys and pass them to one print routine. That routine locks every control but Close for
 * the length of the run, and reject turns Close into a request to stop the run.
 */
#include "vehicles/VehiclesWindow.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "printing/PrintBatchWindow.h"
#include "printing/StickerComposer.h"
#include "printing/StickerPreview.h"
#include "printing/StickerView.h"
#include "ui/Prompts.h"
#include "vehicles/VehicleBatch.h"
#include "vehicles/VehicleTableModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vehicles {
namespace {

// The filter box's entries, in order.
const std::pair<QString, StatusFilter> filterChoices[] = {
    {u"All"_s, StatusFilter::All},
    {u"Not printed"_s, StatusFilter::NotPrinted},
    {u"Printed"_s, StatusFilter::Printed},
    {u"Imported"_s, StatusFilter::Imported},
    {u"Out of date"_s, StatusFilter::OutOfDate}};

} // namespace

VehiclesWindow::VehiclesWindow(core::AppContext& context, printing::PrinterSystem& printers,
                               StaleCheck staleCheck, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_printers(printers)
    , m_staleCheck(std::move(staleCheck))
{
    setWindowTitle(u"Vehicles"_s);
    // Adds minimise and maximise buttons to the dialog, so the wide table can be given more room.
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    // The order matters: arrangeControls and connectEvents use the widgets and the model that
    // createControls makes.
    createControls();
    arrangeControls();
    connectEvents();
    // With no row chosen yet, the preview shows its prompt, and updateButtons disables Open and
    // Print because nothing is selected.
    showPreview(-1);
    updateButtons();
}

void VehiclesWindow::createControls()
{
    model = new VehicleTableModel(m_context, m_staleCheck, this);
    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName(u"searchEdit"_s);
    searchEdit->setPlaceholderText(u"Stock number, VIN, year, model or price"_s);
    searchEdit->setClearButtonEnabled(true);
    statusFilterBox = new QComboBox(this);
    statusFilterBox->setObjectName(u"statusFilterBox"_s);
    // Each entry carries its StatusFilter as an int in the item data; the handler in connectEvents
    // reads that data, not the entry's position.
    for (const auto& [text, filter] : filterChoices)
        statusFilterBox->addItem(text, int(filter));
    table = new QTableView(this);
    table->setObjectName(u"vehicleTable"_s);
    // The model must be set before connectEvents runs, because the selection model it connects to
    // belongs to this model.
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets several rows be picked at once for Print Selected.
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    // The model sorts in the database; the header only asks it to. Turning
    // sorting on sorts by the indicator, which reads the first page.
    table->horizontalHeader()->setSortIndicator(int(VehicleColumn::StockNumber),
                                                Qt::AscendingOrder);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setStretchLastSection(true);
    openButton = new QPushButton(u"&Open"_s, this);
    printButton = new QPushButton(u"&Print Selected"_s, this);
    reprintButton = new QPushButton(u"&Reprint Out-of-Date"_s, this);
    closeButton = new QPushButton(u"&Close"_s, this);
    // Enter in the search box must not press a button behind the user's back.
    for (QPushButton* button : {openButton, printButton, reprintButton, closeButton})
        button->setAutoDefault(false);
    statusLabel = new QLabel(this);
    stickerView = new printing::StickerView(this);
    stickerView->setObjectName(u"stickerView"_s);
}

void VehiclesWindow::arrangeControls()
{
    auto* filters = new QHBoxLayout;
    auto* searchLabel = new QLabel(u"&Search:"_s, this);
    searchLabel->setBuddy(searchEdit);
    auto* filterLabel = new QLabel(u"S&how:"_s, this);
    filterLabel->setBuddy(statusFilterBox);
    filters->addWidget(searchLabel);
    filters->addWidget(searchEdit, 1);
    filters->addWidget(filterLabel);
    filters->addWidget(statusFilterBox);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {openButton, printButton, reprintButton})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(statusLabel);
    buttons->addWidget(closeButton);

    // Widths from typical values rather than from the rows, which come a page at a time.
    const QFontMetrics metrics(table->font());
    // There is one sample per column, in column order. The loop indexes this array by column, so
    // it needs an entry for every column up to vehicleColumnCount.
    const QString samples[] = {u"ABC1234567"_s,
                               u"1FTFW1E50MFA00001"_s,
                               u"2024"_s,
                               u"Aurora LX Sedan"_s,
                               u"999,999.00"_s,
                               u"999,999.00"_s,
                               u"Imported, not completed"_s,
                               u"2026-12-01 14:30 by someone"_s};
    int total = 0;
    for (int column = 0; column < vehicleColumnCount; ++column) {
        // Each column takes the larger of the header's hint and the sample's width plus two
        // average characters of padding. For example, a 90 px sample with 7 px characters gives
        // 104 px, which beats a 60 px header hint.
        const int width =
            std::max(table->horizontalHeader()->sectionSizeHint(column),
                     metrics.horizontalAdvance(samples[column]) + metrics.averageCharWidth() * 2);
        table->setColumnWidth(column, width);
        total += width;
    }
    // Every column in sight, so nothing scrolls sideways.
    table->setMinimumWidth(total + 2 * table->frameWidth() +
                           table->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Sixteen lines of text is the table's minimum height.
    table->setMinimumHeight(16 * metrics.lineSpacing());

    auto* list = new QVBoxLayout;
    list->addLayout(filters);
    list->addWidget(table, 1);
    list->addLayout(buttons);

    // The list sits on the left with stretch 1, so any extra width goes to the table and not to
    // the sticker view.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(list, 1);
    layout->addWidget(stickerView);
}

void VehiclesWindow::connectEvents()
{
    // Every change to the text, each keystroke included, is passed on to the model.
    connect(searchEdit, &QLineEdit::textChanged, model, &VehicleTableModel::setSearchText);
    connect(statusFilterBox, &QComboBox::currentIndexChanged, this, [this] {
        model->setStatusFilter(StatusFilter(statusFilterBox->currentData().toInt()));
    });
    // The preview follows the current row, not the selection, so with several rows selected it
    // shows the row under the cursor.
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showPreview(current.row()); });
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VehiclesWindow::updateButtons);
    // A reset replaces the rows, so the preview and the buttons are worked out again from nothing.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        showPreview(-1);
        updateButtons();
    });
    // A double click or Enter on a row opens it.
    connect(table, &QTableView::activated, this, &VehiclesWindow::openSelected);
    connect(openButton, &QPushButton::clicked, this, &VehiclesWindow::openSelected);
    connect(printButton, &QPushButton::clicked, this, &VehiclesWindow::printSelected);
    connect(reprintButton, &QPushButton::clicked, this, &VehiclesWindow::reprintOutOfDate);
    // Close goes through reject, so that during a print run it asks before stopping the run.
    connect(closeButton, &QPushButton::clicked, this, &VehiclesWindow::reject);
}

std::vector<int> VehiclesWindow::selectedKeys() const
{
    // selectedRows returns rows in the order they were selected. Sorting them by row number gives
    // table order, for example rows picked as 7, 2, 5 come out as 2, 5, 7.
    QModelIndexList rows = table->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> keys;
    for (const QModelIndex& index : rows)
        keys.push_back(model->vehicle(index.row()).key);
    return keys;
}

void VehiclesWindow::openSelected()
{
    const QModelIndex current = table->currentIndex();
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    // The row under the cursor when it is among the selected, else the first selected.
    const int row = current.isValid() && table->selectionModel()->isRowSelected(current.row())
                        ? current.row()
                        : (rows.isEmpty() ? -1 : rows.first().row());
    // Nothing is selected and there is no current row, so nothing opens.
    if (row < 0)
        return;
    m_chosenStockNumber = model->vehicle(row).stockNumber;
    // Accepting closes the dialog with an accepted result; the caller then reads
    // chosenStockNumber.
    accept();
}

void VehiclesWindow::printSelected()
{
    print(selectedKeys());
}

void VehiclesWindow::reprintOutOfDate()
{
    std::vector<int> keys;
    try {
        // The stale check is called with an empty argument, and only the vehicle key of each stale
        // sticker is kept.
        for (const printing::StaleSticker& stale : m_staleCheck({}))
            keys.push_back(stale.vehicleKey);
    } catch (const core::PlacardError& e) {
        // A failed check is logged and reported, and nothing is printed.
        core::LogError(u"Vehicles window"_s);
        ui::msgBox(u"The stickers could not be checked: "_s + e.description());
        return;
    }
    // This gets its own message, so an empty result is not reported as "select the vehicles" by
    // print.
    if (keys.empty()) {
        ui::msgBox(u"No printed sticker is out of date."_s);
        return;
    }
    print(keys);
}

void VehiclesWindow::print(const std::vector<int>& keys)
{
    if (keys.empty()) {
        ui::msgBox(u"Select the vehicles to print first."_s);
        return;
    }
    // Controls are locked before printVehicles starts. Its two callbacks write progress to the
    // status label and read the model's first page again.
    setRunning(true);
    printing::PrintOutcome outcome;
    try {
        outcome = printVehicles(
            m_context, m_printers, keys,
            [this](const QString& text) { statusLabel->setText(text); },
            [this] { model->refresh(); });
    } catch (const core::PlacardError& e) {
        core::LogError(u"Vehicles window"_s);
        // An error becomes a failed outcome, so setRunning(false) still runs and showOutcome
        // reports it the same way it reports any other result.
        outcome = {.failed = true, .reason = e.description(), .marked = {}};
    }
    setRunning(false);
    printing::showOutcome(outcome, *statusLabel);
}

// The sticker of the vehicle as stored, read beside the shared vehicle set so
// the main window's vehicle stays where it is.
void VehiclesWindow::showPreview(int row)
{
    // This covers -1 from the constructor or a reset, and any row past the rows loaded so far.
    if (row < 0 || row >= model->rowCount()) {
        stickerView->setPreview({nullptr, {}, u"Select a vehicle to see its sticker."_s});
        return;
    }
    try {
        // The query binds the key as a parameter and reads every column of that one row.
        core::ResultSet vehicle(m_context.db);
        const int key = model->vehicle(row).key;
        vehicle.open(u"SELECT * FROM data WHERE pkey = ?"_s, {key});
        // The row in the table was read earlier; the vehicle may have been deleted since then.
        if (vehicle.eof()) {
            stickerView->setPreview({nullptr, {}, u"The vehicle was deleted."_s});
            return;
        }
        printing::StickerItems items(m_context.db, m_context.CompID);
        // The items are read for this key only, before the row is turned into sticker content.
        items.expect({key});
        stickerView->setPreview(printing::previewSticker(m_context, items.contentOf(vehicle)));
    } catch (const core::PlacardError& e) {
        core::LogError(u"Sticker preview"_s);
        stickerView->setPreview(
            {nullptr, {}, u"The sticker cannot be drawn: "_s + e.description()});
    }
}

// While a run is going only Close stays live, to stop it: the run reads the
// shared vehicle set as it goes.
void VehiclesWindow::setRunning(bool running)
{
    // reject reads this flag to decide between closing the dialog and asking to stop the run.
    m_running = running;
    // closeButton is left out of this list so that it stays live and can stop a run.
    for (QWidget* control : std::initializer_list<QWidget*>{searchEdit, statusFilterBox, table,
                                                            openButton, printButton, reprintButton})
        control->setEnabled(!running);
    // When a run ends, Open and Print must follow the selection again rather than become enabled
    // with everything else.
    if (!running)
        updateButtons();
}

void VehiclesWindow::reject()
{
    // When no run is going, Close behaves as a normal dialog close.
    if (!m_running) {
        QDialog::reject();
        return;
    }
    // If the user answers yes, the stop flag is set in the shared context, and the dialog stays
    // open until the run ends.
    if (ui::askYesNo(u"Are you sure you want to Cancel Printing?"_s, u"Exit Print Options"_s))
        m_context.StopFlag = 255;
}

void VehiclesWindow::updateButtons()
{
    // Reprint is not tied to the selection, so it stays as setRunning left it.
    const bool selected = table->selectionModel()->hasSelection();
    openButton->setEnabled(selected);
    printButton->setEnabled(selected);
}

} // namespace vehicles
