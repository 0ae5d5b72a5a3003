#include "printing/PrintBatchWindow.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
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

template <size_t N> int indexOf(const std::array<QRadioButton*, N>& buttons, const QObject* watched)
{
    const auto it = std::find(buttons.begin(), buttons.end(), watched);
    return it == buttons.end() ? -1 : int(it - buttons.begin());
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
    Form_Load();
}

void PrintBatchWindow::createControls()
{
    Frame2 = new QGroupBox(u"Search By"_s, this);
    const QString searchBy[] = {u"Stock Number"_s, u"VIN"_s, u"Not Printed"_s};
    for (size_t i = 0; i < Option1.size(); ++i)
        Option1[i] = new QRadioButton(searchBy[i], Frame2);
    Text1 = new QLineEdit(this);
    Command1 = new QPushButton(searchCaption, this);
    Command2 = new QPushButton(u"&Cancel"_s, this);
    // Enter in the search box must not press a button behind the user's back.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    Frame3 = new QGroupBox(u"Print  Car / Truck / Both"_s, this);
    Frame1 = new QGroupBox(u"Start Printing on Column"_s, this);
    const std::pair<QString, QGroupBox*> option2[] = {
        {u"Left"_s, Frame1}, {u"Right"_s, Frame1},  {u"Truck"_s, Frame3},
        {u"Car"_s, Frame3},  {u"Center"_s, Frame1}, {u"Both"_s, Frame3},
    };
    for (size_t i = 0; i < Option2.size(); ++i)
        Option2[i] = new QRadioButton(option2[i].first, option2[i].second);

    Label3 = new QLabel(u"  StockNum  Model      Last 8  MSRP      Total    Items"_s, this);
    Label3->setFont(ui::fixedPitchFont());
    List1 = new QListWidget(this);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setFont(ui::fixedPitchFont());
    Label2 = new QLabel(this);
    Label2->setAlignment(Qt::AlignCenter);
}

void PrintBatchWindow::arrangeControls()
{
    stackButtons(Frame2, {Option1[0], Option1[1], Option1[2]});
    stackButtons(Frame3, {Option2[3], Option2[2], Option2[5]});
    stackButtons(Frame1, {Option2[0], Option2[4], Option2[1]});

    auto* searchColumn = new QVBoxLayout;
    searchColumn->addWidget(Text1);
    searchColumn->addWidget(Command1);
    searchColumn->addWidget(Command2);
    searchColumn->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(Frame2);
    top->addLayout(searchColumn, 1);
    top->addWidget(Frame3);
    top->addWidget(Frame1);

    // Room for the whole line and a dozen entries, so nothing scrolls sideways.
    const QFontMetrics metrics(List1->font());
    const int frame = 2 * List1->frameWidth();
    const int scrollBar = List1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    List1->setMinimumSize(metrics.horizontalAdvance(QString(lineWidth + 2, u'M')) + frame +
                              scrollBar,
                          visibleLines * (metrics.lineSpacing() + 2) + frame);
    Label3->setIndent(List1->frameWidth() + 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label3);
    layout->addWidget(List1, 1);
    layout->addWidget(Label2);
}

void PrintBatchWindow::connectEvents()
{
    connect(Command1, &QPushButton::clicked, this, &PrintBatchWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &PrintBatchWindow::Command2_Click);
    // Enter in the search box searches; it never starts a print run.
    connect(Text1, &QLineEdit::returnPressed, this, [this] {
        if (Command1->text() == searchCaption)
            Command1_Click();
    });
    Text1->installEventFilter(this);
    Command1->installEventFilter(this);
    Command2->installEventFilter(this);
    // released comes after the button has taken its new state.
    for (int i = 0; i < int(Option1.size()); ++i) {
        connect(Option1[size_t(i)], &QRadioButton::released, this,
                [this, i] { Option1_MouseUp(i); });
        Option1[size_t(i)]->installEventFilter(this);
    }
    for (int i = 0; i < int(Option2.size()); ++i) {
        connect(Option2[size_t(i)], &QRadioButton::released, this,
                [this, i] { Option2_MouseUp(i); });
        Option2[size_t(i)]->installEventFilter(this);
    }
}

bool PrintBatchWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Handlers run after the control has dealt with the event, and never inside
    // focus handling, where a message box would disturb the focus change.
    const auto later = [this](auto handler) {
        QMetaObject::invokeMethod(this, handler, Qt::QueuedConnection);
    };
    const int option1 = indexOf(Option1, watched);
    const int option2 = indexOf(Option2, watched);
    if (watched == Text1 && ui::focusLeftWithinWindow(event))
        later([this] {
            // Focus taken by the Search button leaves the search to its click,
            // so one press never searches and then starts printing.
            if (QApplication::focusWidget() != Command1 || Command1->text() != searchCaption)
                Text1_LostFocus();
        });
    else if (option1 >= 0 && choiceKeyReleased(event))
        later([this, option1] { Option1_KeyUp(option1); });
    else if (option1 >= 0 && ui::focusLeftWithinWindow(event))
        Option1_LostFocus(option1);
    else if (option2 >= 0 && choiceKeyReleased(event))
        later([this, option2] { Option2_KeyUp(option2); });
    else if ((watched == Command1 || watched == Command2) && ui::enterPressed(event)) {
        // The buttons are not auto-default (Enter in the search box must not
        // press them), so Enter on a focused button clicks it here.
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PrintBatchWindow::Form_Load()
{
    Option1[2]->setChecked(true);
    Option2[5]->setChecked(true);
    Option2[0]->setChecked(true);
    // Only a sheet of three or more across has a centre column.
    Option2[4]->setEnabled(m_context.labelStock.columnsAcross() >= 3);
    CheckOptions();
}

void PrintBatchWindow::Command1_Click()
{
    try {
        if (Command1->text() == searchCaption)
            search();
        else if (Command1->text() == printCaption)
            print();
    } catch (...) {
        core::LogError(u"Form5 Command1"_s);
        setRunning(false);
    }
}

void PrintBatchWindow::Command2_Click()
{
    try {
        const QString mode = Command1->text();
        if (mode == searchCaption) {
            if (List1->count() == 0 || ui::askYesNo(u"Are you sure you want to exit?"_s, exitTitle))
                closeWindow();
        } else if (mode == printCaption &&
                   ui::askYesNo(u"Are you sure you want to Cancel Printing?"_s, exitTitle)) {
            // A disabled Command1 means a run is going: ask it to stop, stay for its end.
            if (Command1->isEnabled())
                closeWindow();
            else
                m_context.StopFlag = 255;
        }
    } catch (...) {
        core::LogError(u"Error in Form5 Command2"_s);
    }
}

void PrintBatchWindow::Text1_LostFocus()
{
    // A run walks the shared vehicle set; a search now would pull it away.
    if (!Command1->isEnabled())
        return;
    try {
        if (Text1->text().size() >= 4)
            search();
    } catch (...) {
        core::LogError(u"Error in Text1_LostFocus, PlacardPrint"_s);
    }
}

void PrintBatchWindow::Option1_MouseUp(int)
{
    CheckOptions();
    Command1->setText(searchCaption);
    List1->clear();
}

void PrintBatchWindow::Option1_LostFocus(int)
{
    CheckOptions();
}

void PrintBatchWindow::Option2_MouseUp(int index)
{
    // The column buttons are read when printing starts.
    if (index == 2 || index == 3 || index == 5)
        SelectCarTruck();
}

void PrintBatchWindow::Updatelist5()
{
    List1->clear();
    core::ResultSet& vehicles = m_context.vehicles;
    for (; !vehicles.eof(); vehicles.moveNext()) {
        auto* entry = new QListWidgetItem(vehicleListLine(vehicles), List1);
        entry->setData(Qt::UserRole, qint32(vehicles.value(u"cartruck"_s).toInt()));
    }
    SelectCarTruck();
}

void PrintBatchWindow::SelectCarTruck()
{
    const CarTruckChoice choice = carTruckChoice();
    for (int i = 0; i < List1->count(); ++i) {
        QListWidgetItem* entry = List1->item(i);
        entry->setSelected(preselected(entry->data(Qt::UserRole).toInt(), choice));
    }
}

void PrintBatchWindow::CheckOptions()
{
    Text1->setEnabled(!Option1[2]->isChecked());
}

void PrintBatchWindow::reject()
{
    Command2_Click();
}

SearchMode PrintBatchWindow::searchMode() const
{
    if (Option1[0]->isChecked())
        return SearchMode::StockNumber;
    return Option1[1]->isChecked() ? SearchMode::Vin : SearchMode::NotPrinted;
}

CarTruckChoice PrintBatchWindow::carTruckChoice() const
{
    if (Option2[5]->isChecked())
        return CarTruckChoice::Both;
    return Option2[2]->isChecked() ? CarTruckChoice::Truck : CarTruckChoice::Car;
}

StartColumn PrintBatchWindow::startColumnChoice() const
{
    if (Option2[0]->isChecked())
        return StartColumn::Left;
    return Option2[1]->isChecked() ? StartColumn::Right : StartColumn::Center;
}

void PrintBatchWindow::search()
{
    const QString text = Text1->text();
    const SearchMode mode = searchMode();
    const QString refusal = searchTextProblem(mode, text);
    if (!refusal.isEmpty()) {
        ui::msgBox(refusal);
        Text1->setFocus();
        return;
    }

    openVehicleSearch(m_context, mode, text);
    if (m_context.vehicles.bof() && m_context.vehicles.eof()) {
        ui::msgBox(u"Could not Find Vehicle Record "_s + text);
        core::CloseResultSet(m_context.vehicles);
        // The closed set can no longer back a list, so none is left to print.
        List1->clear();
        Command1->setText(searchCaption);
        Command2->setFocus();
        return;
    }
    Updatelist5();
    m_listedText = text;
    Command1->setText(printCaption);
}

void PrintBatchWindow::print()
{
    // The list must be the one the box names now, however the focus-loss search was timed.
    if (searchMode() != SearchMode::NotPrinted && Text1->text() != m_listedText) {
        search();
        if (Command1->text() != printCaption)
            return;
    }
    m_context.StopFlag = 0;
    setRunning(true);
    qint16 column = startingColumn(startColumnChoice(), m_context.labelStock.columnsAcross());
    const PrintOutcome outcome =
        PrintPlacard(m_context, *this, m_printers, core::setting(u"Printer"_s), column);
    const QString printed = QString::number(outcome.printed) + u" Placards Printed"_s;
    if (outcome.failed) {
        if (outcome.printed > 0)
            Label2->setText(printed + u" - Error Printing"_s);
        ui::msgBox(outcome.reason.isEmpty() ? u"Error Printing"_s
                                            : u"Error Printing\r"_s + outcome.reason);
    } else {
        Label2->setText(printed);
    }
    Command1->setText(List1->count() > 0 ? printCaption : searchCaption);
    setRunning(false);
}

// While a run is going only Cancel stays live: the run reads the list, the
// car/truck choice and the shared vehicle set as it goes.
void PrintBatchWindow::setRunning(bool running)
{
    Command1->setEnabled(!running);
    for (QWidget* control : std::initializer_list<QWidget*>{Frame2, Frame3, Frame1, List1})
        control->setEnabled(!running);
    if (running)
        Text1->setEnabled(false);
    else
        CheckOptions();
}

void PrintBatchWindow::closeWindow()
{
    QDialog::reject();
}

} // namespace printing
