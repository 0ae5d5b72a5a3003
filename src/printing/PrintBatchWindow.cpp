#include "printing/PrintBatchWindow.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "printing/SheetPreviewDialog.h"
#include "ui/Prompts.h"
#include "ui/WindowKit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

const QString searchCaption = u"&Search"_s;
const QString printCaption = u"&Print"_s;
const QString exitTitle = u"Exit Print Options"_s;

constexpr int visibleLines = 12;
constexpr int lineWidth = 62;

void stackButtons(QGroupBox* frame, std::initializer_list<QRadioButton*> buttons)
{
    auto* layout = new QVBoxLayout(frame);
    for (QRadioButton* button : buttons)
        layout->addWidget(button);
    layout->addStretch();
}

// Only keys that can move an option button's choice count; the release of a
// shortcut such as Alt+S must not undo the search it started.
bool choiceKeyReleased(QEvent* event)
{
    if (event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat())
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

bool isOneOf(const std::array<QRadioButton*, 3>& buttons, const QObject* watched)
{
    return std::find(buttons.begin(), buttons.end(), watched) != buttons.end();
}

} // namespace

PrintBatchWindow::PrintBatchWindow(core::AppContext& context, PrinterSystem& printers,
                                   QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_printers(printers)
{
    setWindowTitle(u"Print Placards"_s);
    createControls();
    arrangeControls();
    connectEvents();
    load();
}

void PrintBatchWindow::createControls()
{
    searchByGroup = new QGroupBox(u"Search By"_s, this);
    stockNumberButton = new QRadioButton(u"Stock Number"_s, searchByGroup);
    vinButton = new QRadioButton(u"VIN"_s, searchByGroup);
    notPrintedButton = new QRadioButton(u"Not Printed"_s, searchByGroup);
    searchEdit = new QLineEdit(this);
    searchOrPrintButton = new QPushButton(searchCaption, this);
    previewButton = new QPushButton(u"Pre&view"_s, this);
    cancelButton = new QPushButton(u"&Cancel"_s, this);
    // Enter in the search box must not press a button behind the user's back.
    searchOrPrintButton->setAutoDefault(false);
    previewButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    carTruckGroup = new QGroupBox(u"Print  Car / Truck / Both"_s, this);
    startColumnGroup = new QGroupBox(u"Start Printing on Column"_s, this);
    // Created in the order Tab has always taken through them.
    leftColumnButton = new QRadioButton(u"Left"_s, startColumnGroup);
    rightColumnButton = new QRadioButton(u"Right"_s, startColumnGroup);
    truckButton = new QRadioButton(u"Truck"_s, carTruckGroup);
    carButton = new QRadioButton(u"Car"_s, carTruckGroup);
    centerColumnButton = new QRadioButton(u"Center"_s, startColumnGroup);
    bothButton = new QRadioButton(u"Both"_s, carTruckGroup);

    vehicleListHeading =
        new QLabel(u"  StockNum  Model      Last 8  MSRP      Total    Items"_s, this);
    vehicleListHeading->setFont(ui::fixedPitchFont());
    vehicleList = new QListWidget(this);
    vehicleList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vehicleList->setFont(ui::fixedPitchFont());
    statusLabel = new QLabel(this);
    statusLabel->setAlignment(Qt::AlignCenter);
}

void PrintBatchWindow::arrangeControls()
{
    stackButtons(searchByGroup, {stockNumberButton, vinButton, notPrintedButton});
    stackButtons(carTruckGroup, {carButton, truckButton, bothButton});
    stackButtons(startColumnGroup, {leftColumnButton, centerColumnButton, rightColumnButton});

    auto* searchColumn = new QVBoxLayout;
    searchColumn->addWidget(searchEdit);
    searchColumn->addWidget(searchOrPrintButton);
    searchColumn->addWidget(previewButton);
    searchColumn->addWidget(cancelButton);
    searchColumn->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(searchByGroup);
    top->addLayout(searchColumn, 1);
    top->addWidget(carTruckGroup);
    top->addWidget(startColumnGroup);

    // Room for the whole line and a dozen entries, so nothing scrolls sideways.
    const QFontMetrics metrics(vehicleList->font());
    const int frame = 2 * vehicleList->frameWidth();
    const int scrollBar = vehicleList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    vehicleList->setMinimumSize(metrics.horizontalAdvance(QString(lineWidth + 2, u'M')) + frame +
                                    scrollBar,
                                visibleLines * (metrics.lineSpacing() + 2) + frame);
    vehicleListHeading->setIndent(vehicleList->frameWidth() + 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(vehicleListHeading);
    layout->addWidget(vehicleList, 1);
    layout->addWidget(statusLabel);
}

void PrintBatchWindow::connectEvents()
{
    connect(searchOrPrintButton, &QPushButton::clicked, this, &PrintBatchWindow::searchOrPrint);
    connect(previewButton, &QPushButton::clicked, this, &PrintBatchWindow::preview);
    connect(cancelButton, &QPushButton::clicked, this, &PrintBatchWindow::cancel);
    // Enter in the search box searches; it never starts a print run.
    connect(searchEdit, &QLineEdit::returnPressed, this, [this] {
        if (searchOrPrintButton->text() == searchCaption)
            searchOrPrint();
    });
    searchEdit->installEventFilter(this);
    searchOrPrintButton->installEventFilter(this);
    cancelButton->installEventFilter(this);
    // released comes after the button has taken its new state.
    for (QRadioButton* button : searchByButtons()) {
        connect(button, &QRadioButton::released, this, &PrintBatchWindow::onSearchByChosen);
        button->installEventFilter(this);
    }
    // The column buttons are only read when printing starts.
    for (QRadioButton* button : carTruckButtons()) {
        connect(button, &QRadioButton::released, this, &PrintBatchWindow::selectCarsOrTrucks);
        button->installEventFilter(this);
    }
}

bool PrintBatchWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Handlers run after the control has dealt with the event, and never inside
    // focus handling, where a message box would disturb the focus change.
    const auto later = [this](auto handler) {
        QMetaObject::invokeMethod(this, handler, Qt::QueuedConnection);
    };
    const bool searchBy = isOneOf(searchByButtons(), watched);
    const bool carTruck = isOneOf(carTruckButtons(), watched);
    if (watched == searchEdit && ui::focusLeftWithinWindow(event))
        later([this] {
            // Focus taken by the Search button leaves the search to its click,
            // so one press never searches and then starts printing.
            if (QApplication::focusWidget() != searchOrPrintButton ||
                searchOrPrintButton->text() != searchCaption)
                onSearchEditFocusLost();
        });
    else if (searchBy && choiceKeyReleased(event))
        later([this] { onSearchByChosen(); });
    else if (searchBy && ui::focusLeftWithinWindow(event))
        updateSearchEditEnabled();
    else if (carTruck && choiceKeyReleased(event))
        later([this] { selectCarsOrTrucks(); });
    else if ((watched == searchOrPrintButton || watched == cancelButton) &&
             ui::enterPressed(event)) {
        // The buttons are not auto-default (Enter in the search box must not
        // press them), so Enter on a focused button clicks it here.
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PrintBatchWindow::load()
{
    notPrintedButton->setChecked(true);
    bothButton->setChecked(true);
    leftColumnButton->setChecked(true);
    // Only a sheet of three or more across has a centre column.
    centerColumnButton->setEnabled(m_context.labelStock.columnsAcross() >= 3);
    updateSearchEditEnabled();
}

void PrintBatchWindow::searchOrPrint()
{
    try {
        if (searchOrPrintButton->text() == searchCaption)
            search();
        else if (searchOrPrintButton->text() == printCaption)
            print();
    } catch (...) {
        core::LogError(u"Form5 Command1"_s);
        setRunning(false);
    }
}

void PrintBatchWindow::preview()
{
    try {
        // The sheets shown are those of the list the box names now.
        if (searchOrPrintButton->text() == searchCaption ||
            (searchMode() != SearchMode::NotPrinted && searchEdit->text() != m_listedText))
            search();
        if (searchOrPrintButton->text() != printCaption)
            return;
        const qint16 column =
            startingColumn(startColumnChoice(), m_context.labelStock.columnsAcross());
        BatchPreview sheets = previewBatch(m_context, *this, column);
        if (!sheets.page) {
            ui::msgBox(sheets.problem);
            return;
        }
        SheetPreviewDialog dialog(std::move(sheets.page), this);
        if (ui::prompter().modal(dialog) == QDialog::Accepted)
            print();
    } catch (...) {
        core::LogError(u"Print preview"_s);
        setRunning(false);
    }
}

void PrintBatchWindow::cancel()
{
    try {
        const QString mode = searchOrPrintButton->text();
        if (mode == searchCaption) {
            if (vehicleList->count() == 0 ||
                ui::askYesNo(u"Are you sure you want to exit?"_s, exitTitle))
                closeWindow();
        } else if (mode == printCaption &&
                   ui::askYesNo(u"Are you sure you want to Cancel Printing?"_s, exitTitle)) {
            // Search/Print disabled means a run is going: ask it to stop, stay for its end.
            if (searchOrPrintButton->isEnabled())
                closeWindow();
            else
                m_context.StopFlag = 255;
        }
    } catch (...) {
        core::LogError(u"Error in Form5 Command2"_s);
    }
}

void PrintBatchWindow::onSearchEditFocusLost()
{
    // A run walks the shared vehicle set; a search now would pull it away.
    if (!searchOrPrintButton->isEnabled())
        return;
    try {
        if (searchEdit->text().size() >= 4)
            search();
    } catch (...) {
        core::LogError(u"Error in Text1_LostFocus, PlacardPrint"_s);
    }
}

void PrintBatchWindow::onSearchByChosen()
{
    updateSearchEditEnabled();
    searchOrPrintButton->setText(searchCaption);
    vehicleList->clear();
}

void PrintBatchWindow::refillList()
{
    vehicleList->clear();
    core::ResultSet& vehicles = m_context.vehicles;
    for (; !vehicles.eof(); vehicles.moveNext()) {
        auto* entry = new QListWidgetItem(vehicleListLine(vehicles), vehicleList);
        entry->setData(Qt::UserRole, qint32(vehicles.value(u"cartruck"_s).toInt()));
    }
    selectCarsOrTrucks();
}

void PrintBatchWindow::selectCarsOrTrucks()
{
    const CarTruckChoice choice = carTruckChoice();
    for (int i = 0; i < vehicleList->count(); ++i) {
        QListWidgetItem* entry = vehicleList->item(i);
        entry->setSelected(preselected(entry->data(Qt::UserRole).toInt(), choice));
    }
}

void PrintBatchWindow::updateSearchEditEnabled()
{
    searchEdit->setEnabled(!notPrintedButton->isChecked());
}

void PrintBatchWindow::reject()
{
    cancel();
}

std::array<QRadioButton*, 3> PrintBatchWindow::searchByButtons() const
{
    return {stockNumberButton, vinButton, notPrintedButton};
}

std::array<QRadioButton*, 3> PrintBatchWindow::carTruckButtons() const
{
    return {carButton, truckButton, bothButton};
}

SearchMode PrintBatchWindow::searchMode() const
{
    if (stockNumberButton->isChecked())
        return SearchMode::StockNumber;
    return vinButton->isChecked() ? SearchMode::Vin : SearchMode::NotPrinted;
}

CarTruckChoice PrintBatchWindow::carTruckChoice() const
{
    if (bothButton->isChecked())
        return CarTruckChoice::Both;
    return truckButton->isChecked() ? CarTruckChoice::Truck : CarTruckChoice::Car;
}

StartColumn PrintBatchWindow::startColumnChoice() const
{
    if (leftColumnButton->isChecked())
        return StartColumn::Left;
    return rightColumnButton->isChecked() ? StartColumn::Right : StartColumn::Center;
}

void PrintBatchWindow::search()
{
    const QString text = searchEdit->text();
    const SearchMode mode = searchMode();
    const QString refusal = searchTextProblem(mode, text);
    if (!refusal.isEmpty()) {
        ui::msgBox(refusal);
        searchEdit->setFocus();
        return;
    }

    openVehicleSearch(m_context, mode, text);
    if (m_context.vehicles.bof() && m_context.vehicles.eof()) {
        ui::msgBox(u"Could not Find Vehicle Record "_s + text);
        core::CloseResultSet(m_context.vehicles);
        // The closed set can no longer back a list, so none is left to print.
        vehicleList->clear();
        searchOrPrintButton->setText(searchCaption);
        cancelButton->setFocus();
        return;
    }
    refillList();
    m_listedText = text;
    searchOrPrintButton->setText(printCaption);
}

void PrintBatchWindow::print()
{
    // The list must be the one the box names now, however the focus-loss search was timed.
    if (searchMode() != SearchMode::NotPrinted && searchEdit->text() != m_listedText) {
        search();
        if (searchOrPrintButton->text() != printCaption)
            return;
    }
    m_context.StopFlag = 0;
    setRunning(true);
    qint16 column = startingColumn(startColumnChoice(), m_context.labelStock.columnsAcross());
    const PrintOutcome outcome =
        PrintPlacard(m_context, *this, m_printers, core::setting(u"Printer"_s), column);
    showOutcome(outcome, *statusLabel);
    searchOrPrintButton->setText(vehicleList->count() > 0 ? printCaption : searchCaption);
    setRunning(false);
}

// While a run is going only Cancel stays live: the run reads the list, the
// car/truck choice and the shared vehicle set as it goes.
void PrintBatchWindow::setRunning(bool running)
{
    searchOrPrintButton->setEnabled(!running);
    previewButton->setEnabled(!running);
    for (QWidget* control : std::initializer_list<QWidget*>{searchByGroup, carTruckGroup,
                                                            startColumnGroup, vehicleList})
        control->setEnabled(!running);
    if (running)
        searchEdit->setEnabled(false);
    else
        updateSearchEditEnabled();
}

void PrintBatchWindow::closeWindow()
{
    QDialog::reject();
}

void showOutcome(const PrintOutcome& outcome, QLabel& statusLabel)
{
    const QString printed = QString::number(outcome.printed) + u" Placards Printed"_s;
    if (outcome.failed) {
        if (outcome.printed > 0)
            statusLabel.setText(printed + u" - Error Printing"_s);
        ui::msgBox(outcome.reason.isEmpty() ? u"Error Printing"_s
                                            : u"Error Printing\r"_s + outcome.reason);
    } else {
        statusLabel.setText(printed);
    }
}

} // namespace printing
