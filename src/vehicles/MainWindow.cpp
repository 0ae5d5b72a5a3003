#include "vehicles/MainWindow.h"

#include "catalogue/CatalogueWindow.h"
#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "import/DefinitionEditor.h"
#include "import/Engine.h"
#include "import/ReportImportCommand.h"
#include "import/ReportImportFeedback.h"
#include "printing/PrintBatchWindow.h"
#include "setup/CompanySetupWindow.h"
#include "setup/ModelList.h"
#include "ui/Prompts.h"
#include "ui/WindowKit.h"
#include "vehicles/AboutBox.h"
#include "vehicles/UserGuide.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vehicles {
namespace {

// What the columns behind the boxes hold (data/schema.sql): a longer text
// would be cut on save, and two stock numbers alike in what is kept would
// become one.
constexpr int stockNumberWidth = 50; // Data.stocknum
constexpr int vinWidth = 50;         // Data.vin
constexpr int modelWidth = 50;       // Data.model, Models.model
constexpr int msrpWidth = 20;        // what the save has always read of the box
constexpr int servAgreeWidth = 50;   // Data.servagree
constexpr int partNumberWidth = 25;  // Items.pn, Details.pn

} // namespace

MainWindow::MainWindow(core::AppContext& context, printing::PrinterSystem& printers,
                       QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_printers(printers)
{
    setWindowTitle(u"Placard "_s);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    createControls();
    createMenus();
    arrangeControls();
    connectEvents();
    Form_Load();
}

void MainWindow::createControls()
{
    const std::pair<int, QString> labels[] = {
        {0, u"&Stock Number :  "_s}, {1, u"&VIN :  "_s}, {2, u"M&odel :  "_s}, {4, u"MS&RP :  "_s}};
    for (const auto& [index, text] : labels) {
        Label1[size_t(index)] = new QLabel(text, this);
        Label1[size_t(index)]->setObjectName(u"Label1_%1"_s.arg(index));
    }
    for (size_t i = 0; i < Text1.size(); ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(u"Text1_%1"_s.arg(i));
    }
    Text1[0]->setMaxLength(stockNumberWidth);
    Text1[1]->setMaxLength(vinWidth);
    Text1[2]->setMaxLength(msrpWidth);
    Text1[3]->setMaxLength(servAgreeWidth);
    Label1[0]->setBuddy(Text1[0]);
    Label1[1]->setBuddy(Text1[1]);
    Label1[4]->setBuddy(Text1[2]);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(u"Combo2"_s);
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->lineEdit()->setMaxLength(modelWidth);
    Label1[2]->setBuddy(Combo2);
    Check1 = new QCheckBox(u"Service A&greement Available"_s, this);
    Check1->setObjectName(u"Check1"_s);
    Command1 = new QPushButton(u"&Add"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command2 = new QPushButton(u"E&xit"_s, this);
    Command2->setObjectName(u"Command2"_s);
    // Enter in a field moves on; it never saves behind the user's back.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    Label3 = new QLabel(u"  Part Num   Description              Amount   Pos Def"_s, this);
    Label3->setObjectName(u"Label3"_s);
    Label3->setFont(ui::fixedPitchFont());
    List1 = new QListWidget(this);
    List1->setObjectName(u"List1"_s);
    List1->setFont(ui::fixedPitchFont());
    List2 = new QListWidget(this);
    List2->setObjectName(u"List2"_s);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(u"VScroll1"_s);
    VScroll1->setRange(0, 0);
    // One place per step, whether by arrow or by a click beside the box.
    VScroll1->setPageStep(1);
    Label4 = new QLabel(u"Part &Number :  "_s, this);
    Label4->setObjectName(u"Label4"_s);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(u"Text2"_s);
    Text2->setMaxLength(partNumberWidth);
    Label4->setBuddy(Text2);
}

void MainWindow::createMenus()
{
    menuBar = new QMenuBar(this);
    File = menuBar->addMenu(u"&File"_s);
    File->setObjectName(u"File"_s);
    const auto entry = [this](QMenu* menu, const QString& text, const QString& name) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        return action;
    };
    Add = entry(File, u"&Add Items"_s, u"Add"_s);
    Setup = entry(File, u"&Setup"_s, u"Setup"_s);
    Import = entry(File, u"&Import Data"_s, u"Import"_s);
    QAction* importSettings = entry(File, u"Import Se&ttings..."_s, u"ImportSettings"_s);
    connect(importSettings, &QAction::triggered, this, [this] {
        importing::DefinitionEditor window(
            [](const importing::Definition& d) { importing::CheckData(d); }, this);
        ui::prompter().modal(window);
    });
    mnuDelete = entry(File, u"&Delete Record"_s, u"mnuDelete"_s);
    mnuDelete->setEnabled(false);
    exit = entry(File, u"E&xit"_s, u"exit"_s);
    // These three act at once, without a drop-down.
    print = menuBar->addAction(u"&Print"_s);
    print->setObjectName(u"print"_s);
    Help = menuBar->addAction(u"&Help"_s);
    Help->setObjectName(u"Help"_s);
    About = menuBar->addAction(u"&About"_s);
    About->setObjectName(u"About"_s);
}

void MainWindow::arrangeControls()
{
    auto* fields = new QGridLayout;
    fields->addWidget(Label1[0], 0, 0, Qt::AlignRight);
    fields->addWidget(Text1[0], 0, 1);
    fields->addWidget(Label1[1], 1, 0, Qt::AlignRight);
    fields->addWidget(Text1[1], 1, 1);
    fields->addWidget(Label1[2], 2, 0, Qt::AlignRight);
    fields->addWidget(Combo2, 2, 1);
    fields->addWidget(Label1[4], 3, 0, Qt::AlignRight);
    fields->addWidget(Text1[2], 3, 1);
    fields->addWidget(Check1, 4, 0);
    fields->addWidget(Text1[3], 4, 1);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);

    auto* search = new QHBoxLayout;
    search->addWidget(Label4);
    search->addWidget(Text2);
    search->addStretch();

    // Room for a whole catalogue line, so nothing scrolls sideways.
    const QFontMetrics metrics(List1->font());
    List1->setMinimumWidth(metrics.horizontalAdvance(QString(66, u'M')) + 2 * List1->frameWidth());
    List1->setMinimumHeight(12 * metrics.lineSpacing());
    // The header's two leading blanks stand over the tick boxes.
    Label3->setIndent(List1->frameWidth() + 22 - 2 * metrics.horizontalAdvance(u' '));
    auto* catalogue = new QVBoxLayout;
    catalogue->addWidget(Label3);
    catalogue->addWidget(List1, 1);

    auto* itemList = new QHBoxLayout;
    itemList->addWidget(List2, 1);
    itemList->addWidget(VScroll1);
    auto* itemColumn = new QVBoxLayout;
    itemColumn->addSpacing(Label3->sizeHint().height());
    itemColumn->addLayout(itemList, 1);
    List2->setMinimumWidth(QFontMetrics(List2->font()).horizontalAdvance(QString(14, u'M')));

    auto* lists = new QHBoxLayout;
    lists->addLayout(catalogue, 3);
    lists->addLayout(itemColumn, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(top);
    layout->addLayout(search);
    layout->addLayout(lists, 1);

    setTabOrder(Text1[0], Text1[1]);
    setTabOrder(Text1[1], Combo2);
    setTabOrder(Combo2, Text1[2]);
    setTabOrder(Text1[2], Check1);
    setTabOrder(Check1, Text1[3]);
    setTabOrder(Text1[3], Text2);
    setTabOrder(Text2, List1);
    setTabOrder(List1, List2);
    setTabOrder(List2, Command1);
    setTabOrder(Command1, Command2);
}

void MainWindow::connectEvents()
{
    connect(Command1, &QPushButton::clicked, this, &MainWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::Command2_Click);
    connect(Check1, &QCheckBox::clicked, this, &MainWindow::Check1_Click);
    connect(List1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { List1_ItemCheck(List1->row(item)); });
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, &MainWindow::VScroll1_Change);
    connect(Add, &QAction::triggered, this, &MainWindow::Add_Click);
    connect(Setup, &QAction::triggered, this, &MainWindow::Setup_Click);
    connect(Import, &QAction::triggered, this, &MainWindow::Import_Click);
    connect(mnuDelete, &QAction::triggered, this, &MainWindow::mnuDelete_Click);
    connect(exit, &QAction::triggered, this, &MainWindow::exit_Click);
    connect(print, &QAction::triggered, this, &MainWindow::print_Click);
    connect(Help, &QAction::triggered, this, &MainWindow::Help_Click);
    connect(About, &QAction::triggered, this, &MainWindow::About_Click);
    for (QWidget* w : {static_cast<QWidget*>(Text1[0]), static_cast<QWidget*>(Text1[1]),
                       static_cast<QWidget*>(Text1[2]), static_cast<QWidget*>(Text1[3]),
                       static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Text2),
                       static_cast<QWidget*>(List2), static_cast<QWidget*>(Command1),
                       static_cast<QWidget*>(Command2), static_cast<QWidget*>(Label1[2])})
        w->installEventFilter(this);
    List2->viewport()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Focus-loss handlers run after the focus has moved, never inside focus
    // handling, where a message box would disturb the change.
    const auto later = [this](auto handler) {
        QMetaObject::invokeMethod(this, handler, Qt::QueuedConnection);
    };
    const QEvent::Type type = event->type();
    if (watched == Text1[0] && ui::focusLeftWithinWindow(event)) {
        leaveCheckLater(LeaveCheck::StockNumber);
    } else if (watched == Text1[1] && ui::focusLeftWithinWindow(event)) {
        leaveCheckLater(LeaveCheck::Vin);
    } else if (watched == Combo2 && ui::focusLeftWithinWindow(event)) {
        leaveCheckLater(LeaveCheck::Model);
    } else if (watched == Text2 && ui::focusLeftWithinWindow(event)) {
        leaveCheckLater(LeaveCheck::PartNumber);
    } else if (watched == Text2 && type == QEvent::KeyRelease) {
        Text2_KeyUp();
    } else if (watched == List2 && type == QEvent::KeyRelease) {
        List2_KeyUp();
    } else if (watched == List2->viewport() && type == QEvent::MouseButtonRelease) {
        later([this] { List2_MouseUp(); });
    } else if (watched == Label1[2] && type == QEvent::MouseButtonDblClick) {
        Label1_DblClick(2);
    } else if ((watched == Command1 || watched == Command2) && ui::enterPressed(event)) {
        static_cast<QPushButton*>(watched)->click();
        return true;
    } else if (ui::enterPressed(event) && watched != List2) {
        // Enter in a field moves on to the next, as Tab does.
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MainWindow::leaveCheckLater(LeaveCheck check)
{
    m_pendingLeaveChecks.push_back(check);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A focus move made while a question is open is the asking
            // handler's own doing, not the user leaving a box.
            if (m_asking)
                m_pendingLeaveChecks.clear();
            else
                runLeaveChecks();
        },
        Qt::QueuedConnection);
}

// Runs the checks still waiting, oldest first. True when one of them asked
// the user something or loaded a vehicle: the window changed under a click
// that may be waiting, so that click must not go on.
bool MainWindow::runLeaveChecks()
{
    const QScopedValueRollback asking(m_asking, true);
    bool changed = false;
    while (!m_pendingLeaveChecks.empty() && !changed) {
        const LeaveCheck check = m_pendingLeaveChecks.front();
        m_pendingLeaveChecks.erase(m_pendingLeaveChecks.begin());
        changed = runLeaveCheck(check);
    }
    m_pendingLeaveChecks.clear();
    return changed;
}

bool MainWindow::runLeaveCheck(LeaveCheck check)
{
    switch (check) {
    case LeaveCheck::StockNumber:
    case LeaveCheck::Vin: {
        const bool wasLoaded = recordLoaded();
        Text1_LostFocus(check == LeaveCheck::StockNumber ? 0 : 1);
        return !wasLoaded && recordLoaded();
    }
    case LeaveCheck::Model:
        return checkModelBox() == setup::ModelFocus::ModelBox;
    case LeaveCheck::PartNumber:
        return offerMissingPartNumber();
    }
    return false;
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape must not close the program's main window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    Q_EMIT exitRequested();
}

void MainWindow::Form_Load()
{
    m_servAgreeDefault = core::setting(u"ServAgreeTxt"_s);
    Text1[3]->setEnabled(Check1->isChecked());
    FillItemList();
}

void MainWindow::Check1_Click()
{
    Text1[3]->setEnabled(Check1->isChecked());
}

// "&Cancel" drops the loaded vehicle unsaved; ending the program from a
// button that reads Cancel would throw away what was typed.
void MainWindow::Command2_Click()
{
    if (Command2->text() == u"&Cancel"_s) {
        resetWindow();
        return;
    }
    Q_EMIT exitRequested();
}

void MainWindow::exit_Click()
{
    Q_EMIT exitRequested();
}

void MainWindow::Combo2_LostFocus()
{
    checkModelBox();
}

setup::ModelFocus MainWindow::checkModelBox()
{
    const setup::ModelFocus focus = setup::checkTypedModel(m_context, *Combo2, this);
    switch (focus) {
    case setup::ModelFocus::ModelBox:
        Combo2->setFocus();
        break;
    case setup::ModelFocus::Msrp:
        Text1[2]->setFocus();
        break;
    case setup::ModelFocus::Unchanged:
        break;
    }
    return focus;
}

void MainWindow::Label1_DblClick(int index)
{
    if (index == 2)
        setup::deleteModel(m_context, *Combo2);
}

void MainWindow::companyChanged()
{
    setup::fillModelList(m_context, *Combo2, QString());
    setWindowTitle(u"Placard, "_s + m_context.company.value(u"s0"_s).toString());
}

void MainWindow::showModal(QWidget& window)
{
    hide();
    ui::prompter().modal(window);
    show();
}

void MainWindow::Add_Click()
{
    catalogue::CatalogueWindow window(m_context, QString(), this);
    showModal(window);
    FillItemList();
}

void MainWindow::Setup_Click()
{
    setup::CompanySetupWindow window(m_context, m_printers, this);
    connect(&window, &setup::CompanySetupWindow::companySaved, this, &MainWindow::companyChanged);
    showModal(window);
}

namespace {

// The busy pointer for the whole run, and a progress bar once a report is
// long enough to be waited for.
class WindowImportFeedback final : public importing::ImportFeedback {
public:
    explicit WindowImportFeedback(QWidget* parent)
        : m_parent(parent)
    {
    }
    ~WindowImportFeedback() override { finished(); }

    void started(qint64 totalBytes) override
    {
        if (!m_busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_busy = true;
        m_total = totalBytes;
        if (totalBytes > 256 * 1024) {
            m_bar =
                std::make_unique<QProgressDialog>(u"Importing..."_s, QString(), 0, 1000, m_parent);
            m_bar->setWindowModality(Qt::WindowModal);
            m_bar->setMinimumDuration(500);
        }
    }
    void lineRead(qint64 bytesRead, int, int) override
    {
        if (m_bar && m_total > 0)
            m_bar->setValue(int(bytesRead * 1000 / m_total));
        QCoreApplication::processEvents();
    }
    void finished() override
    {
        m_bar.reset();
        if (m_busy)
            QGuiApplication::restoreOverrideCursor();
        m_busy = false;
    }

private:
    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_bar;
    qint64 m_total = 0;
    bool m_busy = false;
};

} // namespace

void MainWindow::Import_Click()
{
    WindowImportFeedback feedback(this);
    importing::ImportCommand(m_context, feedback);
}

void MainWindow::print_Click()
{
    printing::PrintBatchWindow window(m_context, m_printers, this);
    showModal(window);
}

void MainWindow::Help_Click()
{
    ui::msgBox(userGuideMessage(userGuideFolders()));
}

void MainWindow::About_Click()
{
    AboutBox window(this);
    ui::prompter().modal(window);
}

} // namespace vehicles
