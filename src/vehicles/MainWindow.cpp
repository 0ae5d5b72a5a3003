/*
 * Builds the main entry window and wires its widgets to the handlers that look up, save and list a
 * vehicle. The constructor creates the boxes, lists and menus, lays them out, connects signals,
 * and finally loads the service-agreement default and fills the item list. Keys, clicks and focus
 * moves of the watched widgets pass through eventFilter. Focus-leave checks from it are queued and
 * drained by runLeaveChecks after the focus has settled, and save drains them the same way before
 * acting. Menu commands open other windows modally with this one hidden, and an import shows a
 * wait cursor and, for a large report, a progress bar.
 */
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
#include "printing/StaleStickers.h"
#include "printing/StickerView.h"
#include "setup/CompanySetupWindow.h"
#include "setup/ModelList.h"
#include "ui/Prompts.h"
#include "ui/WindowKit.h"
#include "vehicles/AboutBox.h"
#include "vehicles/UserGuide.h"
#include "vehicles/VehiclesWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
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
    // arrangeControls places stickerView in the layout, so the preview is created before the
    // layout is built.
    createPreview();
    arrangeControls();
    connectEvents();
    connectPreview();
    // Runs last, once every widget exists and is connected, because it reads the service-agreement
    // default and fills the item list.
    load();
}

void MainWindow::createControls()
{
    // Helpers that create a child of this window with an object name; the line-edit one also caps
    // the typed length.
    const auto label = [this](const QString& text, const QString& name) {
        auto* created = new QLabel(text, this);
        created->setObjectName(name);
        return created;
    };
    const auto lineEdit = [this](const QString& name, int maxLength) {
        auto* created = new QLineEdit(this);
        created->setObjectName(name);
        created->setMaxLength(maxLength);
        return created;
    };
    stockNumberLabel = label(u"&Stock Number :  "_s, u"stockNumberLabel"_s);
    vinLabel = label(u"&VIN :  "_s, u"vinLabel"_s);
    modelLabel = label(u"M&odel :  "_s, u"modelLabel"_s);
    msrpLabel = label(u"MS&RP :  "_s, u"msrpLabel"_s);
    // Each box is capped at its column width, so typed text never goes past what the save keeps.
    stockNumberEdit = lineEdit(u"stockNumberEdit"_s, stockNumberWidth);
    vinEdit = lineEdit(u"vinEdit"_s, vinWidth);
    vinDescriptionLabel = label(QString(), u"vinDescriptionLabel"_s);
    // Shown only with something to say, so the VIN box keeps its width.
    vinDescriptionLabel->hide();
    msrpEdit = lineEdit(u"msrpEdit"_s, msrpWidth);
    serviceAgreementEdit = lineEdit(u"serviceAgreementEdit"_s, servAgreeWidth);
    stockNumberLabel->setBuddy(stockNumberEdit);
    vinLabel->setBuddy(vinEdit);
    msrpLabel->setBuddy(msrpEdit);
    modelBox = new QComboBox(this);
    modelBox->setObjectName(u"modelBox"_s);
    modelBox->setEditable(true);
    // Enter in the editable model box does not add the typed text to the list; an unknown model is
    // handled by the checks that run when the box is left.
    modelBox->setInsertPolicy(QComboBox::NoInsert);
    modelBox->lineEdit()->setMaxLength(modelWidth);
    modelLabel->setBuddy(modelBox);
    serviceAgreementCheck = new QCheckBox(u"Service A&greement Available"_s, this);
    serviceAgreementCheck->setObjectName(u"serviceAgreementCheck"_s);
    saveButton = new QPushButton(u"&Add"_s, this);
    saveButton->setObjectName(u"saveButton"_s);
    exitButton = new QPushButton(u"E&xit"_s, this);
    exitButton->setObjectName(u"exitButton"_s);
    // Enter in a field moves on; it never saves behind the user's back.
    saveButton->setAutoDefault(false);
    exitButton->setAutoDefault(false);

    // The titles sit over the columns of the catalogue lines only because header and list share
    // the same fixed-pitch font.
    catalogueHeader =
        label(u"  Part Num   Description              Amount   Pos Def"_s, u"catalogueHeader"_s);
    catalogueHeader->setFont(ui::fixedPitchFont());
    catalogueList = new QListWidget(this);
    catalogueList->setObjectName(u"catalogueList"_s);
    catalogueList->setFont(ui::fixedPitchFont());
    itemList = new QListWidget(this);
    itemList->setObjectName(u"itemList"_s);
    moveItemBar = new QScrollBar(Qt::Vertical, this);
    moveItemBar->setObjectName(u"moveItemBar"_s);
    // The bar has no travel until a list of two or more entries is shown; showItemLines then sets
    // its maximum to count minus one.
    moveItemBar->setRange(0, 0);
    // One place per step, whether by arrow or by a click beside the box.
    moveItemBar->setPageStep(1);
    partNumberLabel = label(u"Part &Number :  "_s, u"partNumberLabel"_s);
    partNumberEdit = lineEdit(u"partNumberEdit"_s, partNumberWidth);
    partNumberLabel->setBuddy(partNumberEdit);
}

void MainWindow::createMenus()
{
    menuBar = new QMenuBar(this);
    fileMenu = menuBar->addMenu(u"&File"_s);
    fileMenu->setObjectName(u"fileMenu"_s);
    const auto entry = [](QMenu* menu, const QString& text, const QString& name) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        return action;
    };
    vehiclesAction = entry(fileMenu, u"&Vehicles..."_s, u"vehiclesAction"_s);
    vehiclesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    addItemsAction = entry(fileMenu, u"&Add Items"_s, u"addItemsAction"_s);
    setupAction = entry(fileMenu, u"&Setup"_s, u"setupAction"_s);
    importAction = entry(fileMenu, u"&Import Data"_s, u"importAction"_s);
    // The editor gets a callback that runs importing::CheckData on a definition, and it opens
    // without hiding this window, unlike showModal.
    QAction* importSettings = entry(fileMenu, u"Import Se&ttings..."_s, u"importSettingsAction"_s);
    connect(importSettings, &QAction::triggered, this, [this] {
        importing::DefinitionEditor window(
            [](const importing::Definition& d) { importing::CheckData(d); }, this);
        ui::prompter().modal(window);
    });
    deleteAction = entry(fileMenu, u"&Delete Record"_s, u"deleteAction"_s);
    // Enabled only while a vehicle is loaded: lookUp turns it on and resetWindow turns it off
    // again.
    deleteAction->setEnabled(false);
    exitAction = entry(fileMenu, u"E&xit"_s, u"exitAction"_s);
    // These three act at once, without a drop-down.
    printAction = menuBar->addAction(u"&Print"_s);
    printAction->setObjectName(u"printAction"_s);
    helpAction = menuBar->addAction(u"&Help"_s);
    helpAction->setObjectName(u"helpAction"_s);
    aboutAction = menuBar->addAction(u"&About"_s);
    aboutAction->setObjectName(u"aboutAction"_s);
}

void MainWindow::arrangeControls()
{
    auto* fields = new QGridLayout;
    fields->addWidget(stockNumberLabel, 0, 0, Qt::AlignRight);
    fields->addWidget(stockNumberEdit, 0, 1);
    fields->addWidget(vinLabel, 1, 0, Qt::AlignRight);
    auto* vinRow = new QHBoxLayout;
    // The VIN box takes all the spare width; the description beside it takes room only while it is
    // shown.
    vinRow->addWidget(vinEdit, 1);
    vinRow->addWidget(vinDescriptionLabel);
    fields->addLayout(vinRow, 1, 1);
    fields->addWidget(modelLabel, 2, 0, Qt::AlignRight);
    fields->addWidget(modelBox, 2, 1);
    fields->addWidget(msrpLabel, 3, 0, Qt::AlignRight);
    fields->addWidget(msrpEdit, 3, 1);
    fields->addWidget(serviceAgreementCheck, 4, 0);
    fields->addWidget(serviceAgreementEdit, 4, 1);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    buttons->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);

    auto* search = new QHBoxLayout;
    search->addWidget(partNumberLabel);
    search->addWidget(partNumberEdit);
    search->addStretch();

    // Room for a whole catalogue line, so nothing scrolls sideways.
    const QFontMetrics metrics(catalogueList->font());
    // The font is fixed-pitch, so 66 widths of any character, plus the frame on each side, hold a
    // 66-character line.
    catalogueList->setMinimumWidth(metrics.horizontalAdvance(QString(66, u'M')) +
                                   2 * catalogueList->frameWidth());
    catalogueList->setMinimumHeight(12 * metrics.lineSpacing());
    // The header's two leading blanks stand over the tick boxes.
    catalogueHeader->setIndent(catalogueList->frameWidth() + 22 -
                               2 * metrics.horizontalAdvance(u' '));
    auto* catalogue = new QVBoxLayout;
    catalogue->addWidget(catalogueHeader);
    catalogue->addWidget(catalogueList, 1);

    auto* items = new QHBoxLayout;
    items->addWidget(itemList, 1);
    items->addWidget(moveItemBar);
    auto* itemColumn = new QVBoxLayout;
    // The spacing is the header's height, so the item list's top lines up with the catalogue list
    // below its header.
    itemColumn->addSpacing(catalogueHeader->sizeHint().height());
    itemColumn->addLayout(items, 1);
    itemList->setMinimumWidth(QFontMetrics(itemList->font()).horizontalAdvance(QString(14, u'M')));

    auto* lists = new QHBoxLayout;
    // The catalogue gets three shares of the spare width and the item column gets one.
    lists->addLayout(catalogue, 3);
    lists->addLayout(itemColumn, 1);

    auto* entry = new QVBoxLayout;
    entry->addLayout(top);
    entry->addLayout(search);
    entry->addLayout(lists, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(entry, 1);
    layout->addWidget(stickerView);

    // Tab goes down the vehicle fields, then through the part-number search and the two lists,
    // with the buttons last.
    setTabOrder(stockNumberEdit, vinEdit);
    setTabOrder(vinEdit, modelBox);
    setTabOrder(modelBox, msrpEdit);
    setTabOrder(msrpEdit, serviceAgreementCheck);
    setTabOrder(serviceAgreementCheck, serviceAgreementEdit);
    setTabOrder(serviceAgreementEdit, partNumberEdit);
    setTabOrder(partNumberEdit, catalogueList);
    setTabOrder(catalogueList, itemList);
    setTabOrder(itemList, saveButton);
    setTabOrder(saveButton, exitButton);
}

void MainWindow::connectEvents()
{
    // Any edit removes the old description at once; describeVin puts up a new one when editing
    // finishes.
    connect(vinEdit, &QLineEdit::textChanged, this, [this] {
        vinDescriptionLabel->clear();
        vinDescriptionLabel->hide();
    });
    connect(vinEdit, &QLineEdit::editingFinished, this, &MainWindow::describeVin);
    connect(saveButton, &QPushButton::clicked, this, &MainWindow::save);
    connect(exitButton, &QPushButton::clicked, this, &MainWindow::cancelOrExit);
    connect(serviceAgreementCheck, &QCheckBox::clicked, this,
            &MainWindow::onServiceAgreementClicked);
    // The handler gets the row of the changed line, which also indexes m_catalogue.
    connect(catalogueList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { onCatalogueItemChecked(catalogueList->row(item)); });
    connect(itemList, &QListWidget::itemClicked, this, [this] { onItemListClicked(); });
    connect(moveItemBar, &QScrollBar::valueChanged, this, &MainWindow::onMoveItemBarChanged);
    connect(vehiclesAction, &QAction::triggered, this, &MainWindow::showVehiclesWindow);
    connect(addItemsAction, &QAction::triggered, this, &MainWindow::showCatalogueWindow);
    connect(setupAction, &QAction::triggered, this, &MainWindow::showCompanySetup);
    connect(importAction, &QAction::triggered, this, &MainWindow::importReport);
    connect(deleteAction, &QAction::triggered, this, &MainWindow::deleteShownVehicle);
    connect(exitAction, &QAction::triggered, this, &MainWindow::exitRequested);
    connect(printAction, &QAction::triggered, this, &MainWindow::showPrintWindow);
    connect(helpAction, &QAction::triggered, this, &MainWindow::showUserGuide);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::showAboutBox);
    // The casts give the initializer list a single element type. The model label is watched only
    // for its double click.
    for (QWidget* w : {static_cast<QWidget*>(stockNumberEdit), static_cast<QWidget*>(vinEdit),
                       static_cast<QWidget*>(msrpEdit), static_cast<QWidget*>(serviceAgreementEdit),
                       static_cast<QWidget*>(modelBox), static_cast<QWidget*>(partNumberEdit),
                       static_cast<QWidget*>(itemList), static_cast<QWidget*>(saveButton),
                       static_cast<QWidget*>(exitButton), static_cast<QWidget*>(modelLabel)})
        w->installEventFilter(this);
    // Mouse releases are delivered to the list's viewport, not the list itself, so the viewport is
    // watched too.
    itemList->viewport()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Focus-loss handlers run after the focus has moved, never inside focus
    // handling, where a message box would disturb the change.
    const auto later = [this](auto handler) {
        QMetaObject::invokeMethod(this, handler, Qt::QueuedConnection);
    };
    const QEvent::Type type = event->type();
    // A focus loss is tested before key events. For partNumberEdit, a focus loss queues the
    // missing-part check, and any other event still reaches the key-release search below.
    if (watched == stockNumberEdit && ui::focusLeftWithinWindow(event)) {
        leaveCheckLater(LeaveCheck::StockNumber);
    } else if (watched == vinEdit && ui::focusLeftWithinWindow(event)) {
        leaveCheckLater(LeaveCheck::Vin);
    } else if (watched == modelBox && ui::focusLeftWithinWindow(event)) {
        leaveCheckLater(LeaveCheck::Model);
    } else if (watched == partNumberEdit && ui::focusLeftWithinWindow(event)) {
        leaveCheckLater(LeaveCheck::PartNumber);
    } else if (watched == partNumberEdit && type == QEvent::KeyRelease) {
        findTypedPartNumber();
    } else if (watched == itemList && type == QEvent::KeyRelease) {
        // After a key release the list has already moved its current row, so the bar can follow
        // straight away.
        syncMoveItemBar();
    } else if (watched == itemList->viewport() && type == QEvent::MouseButtonRelease) {
        // The filter sees the release before the list acts on it, so the bar is synced from a
        // queued call that runs after the selection has changed.
        later([this] { syncMoveItemBar(); });
    } else if (watched == modelLabel && type == QEvent::MouseButtonDblClick) {
        deleteSelectedModel();
    } else if ((watched == saveButton || watched == exitButton) && ui::enterPressed(event)) {
        // The event is consumed so the button does not handle the same Enter a second time.
        static_cast<QPushButton*>(watched)->click();
        return true;
    } else if (ui::enterPressed(event) && watched != itemList) {
        // Enter in a field moves on to the next, as Tab does.
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MainWindow::leaveCheckLater(LeaveCheck check)
{
    // A queued drain is posted for every check, but the first drain to run handles all waiting
    // checks, so the later drains find the list empty.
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
    // Holds m_asking true for the whole run and restores it on return, even when a check throws.
    // Focus moves caused by a message box then queue drains that find m_asking set and discard
    // their checks.
    const QScopedValueRollback asking(m_asking, true);
    bool changed = false;
    // The checks stop after the first one that changed the window. For example, with [Vin, Model]
    // waiting, a VIN look-up that loads a vehicle drops the model check when the list is cleared.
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
        // lookUpOnLeave does nothing while a vehicle is loaded, so a change is counted only when
        // this look-up is the one that loaded it.
        const bool wasLoaded = recordLoaded();
        lookUpOnLeave(check == LeaveCheck::StockNumber ? LookupField::StockNumber
                                                       : LookupField::Vin);
        return !wasLoaded && recordLoaded();
    }
    case LeaveCheck::Model:
        // Only a result that sends focus back to the model box counts as a change.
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
    // The close is never refused here; whatever receives exitRequested decides what happens next.
    event->accept();
    Q_EMIT exitRequested();
}

void MainWindow::load()
{
    m_servAgreeDefault = core::setting(u"ServAgreeTxt"_s);
    // The text box starts enabled only when the check box is ticked, matching the click handler.
    serviceAgreementEdit->setEnabled(serviceAgreementCheck->isChecked());
    FillItemList();
}

void MainWindow::onServiceAgreementClicked()
{
    serviceAgreementEdit->setEnabled(serviceAgreementCheck->isChecked());
}

// "&Cancel" drops the loaded vehicle unsaved; ending the program from a
// button that reads Cancel would throw away what was typed.
void MainWindow::cancelOrExit()
{
    // The caption is the mode flag: lookUp sets "&Cancel" on loading a vehicle, and resetWindow
    // puts "E&xit" back.
    if (exitButton->text() == u"&Cancel"_s) {
        resetWindow();
        return;
    }
    Q_EMIT exitRequested();
}

setup::ModelFocus MainWindow::checkModelBox()
{
    // The result of checkTypedModel decides where the focus goes; Unchanged leaves it where it is.
    const setup::ModelFocus focus = setup::checkTypedModel(m_context, *modelBox, this);
    switch (focus) {
    case setup::ModelFocus::ModelBox:
        modelBox->setFocus();
        break;
    case setup::ModelFocus::Msrp:
        msrpEdit->setFocus();
        break;
    case setup::ModelFocus::Unchanged:
        break;
    }
    return focus;
}

void MainWindow::deleteSelectedModel()
{
    setup::deleteModel(m_context, *modelBox);
}

void MainWindow::companyChanged()
{
    setup::fillModelList(m_context, *modelBox, QString());
    // The caption adds the company record's s0 value to the program name.
    setWindowTitle(u"Placard, "_s + m_context.company.value(u"s0"_s).toString());
    schedulePreview();
}

void MainWindow::showModal(QWidget& window)
{
    // This window stays hidden while the other window runs, and is shown again when that window
    // returns.
    hide();
    ui::prompter().modal(window);
    show();
}

void MainWindow::showCatalogueWindow()
{
    catalogue::CatalogueWindow window(m_context, QString(), this);
    showModal(window);
    // Items may have been added in the catalogue window, so the list is filled again.
    FillItemList();
}

void MainWindow::showCompanySetup()
{
    setup::CompanySetupWindow window(m_context, m_printers, this);
    // The window lives only on this stack frame, so the connection ends when the setup window
    // closes.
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
        // Only reports over 256 KiB get a bar, on a 0 to 1000 scale. Its 500 ms minimum duration
        // keeps it out of sight for a run that ends sooner, and the empty cancel text gives it no
        // Cancel button.
        if (totalBytes > 256 * 1024) {
            m_bar =
                std::make_unique<QProgressDialog>(u"Importing..."_s, QString(), 0, 1000, m_parent);
            m_bar->setWindowModality(Qt::WindowModal);
            m_bar->setMinimumDuration(500);
        }
    }
    void lineRead(qint64 bytesRead, int, int) override
    {
        // The multiplication is done in 64 bits before dividing, so a large report does not
        // overflow. For example, 307200 of 614400 bytes gives 307200 * 1000 / 614400 = 500.
        if (m_bar && m_total > 0)
            m_bar->setValue(int(bytesRead * 1000 / m_total));
        // Events are handled after each line so the window and the bar repaint during a long
        // import.
        QCoreApplication::processEvents();
    }
    void finished() override
    {
        // finished may run twice, once from the import and once from the destructor; the m_busy
        // test keeps the second call from restoring the cursor again.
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

void MainWindow::importReport()
{
    // The feedback object lives only for this call, so its destructor tidies up as soon as the
    // import returns.
    WindowImportFeedback feedback(this);
    importing::ImportCommand(m_context, feedback);
}

void MainWindow::showPrintWindow()
{
    printing::PrintBatchWindow window(m_context, m_printers, this);
    showModal(window);
}

void MainWindow::showVehiclesWindow()
{
    // Hands the chosen vehicle keys to printing::staleStickers with this window's context.
    const StaleCheck staleCheck = [this](const std::vector<int>& keys) {
        return printing::staleStickers(m_context, keys);
    };
    VehiclesWindow window(m_context, m_printers, staleCheck, this);
    showModal(window);
    // Only a stock number chosen in that window opens a vehicle, and openVehicle may first ask
    // before closing the one on screen.
    if (!window.chosenStockNumber().isEmpty())
        openVehicle(window.chosenStockNumber());
}

void MainWindow::showUserGuide()
{
    // The message is built from the folders that userGuideFolders returns.
    ui::msgBox(userGuideMessage(userGuideFolders()));
}

void MainWindow::showAboutBox()
{
    AboutBox window(this);
    ui::prompter().modal(window);
}

} // namespace vehicles
