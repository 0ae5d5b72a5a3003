// The setup window's drawn layout: the stock's sticker with a sample vehicle,
// edited on the canvas or in the element editor, each change undoable until
// the window saves or cancels.
#include "setup/CompanySetupWindow.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "printing/StickerComposer.h"
#include "printing/StickerPreview.h"
#include "setup/CompanySetup.h"
#include "setup/ElementEditor.h"
#include "setup/LayoutCanvas.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace setup {
namespace {

// One element's box or form changed in the working layout.
class LayoutChange final : public QUndoCommand {
public:
    // The command text is the element's name, so the stack's undo and redo actions name the
    // element they act on. Both records are held by value.
    LayoutChange(CompanySetupWindow& window, int element, const core::PrintInfoRecord& before,
                 const core::PrintInfoRecord& after)
        : QUndoCommand(core::elementNames[size_t(element)])
        , m_window(window)
        , m_element(element)
        , m_before(before)
        , m_after(after)
    {
    }

    // Both directions go through setWorkingRecord, so every undo or redo also schedules a redraw.
    void undo() override { m_window.setWorkingRecord(m_element, m_before); }
    void redo() override { m_window.setWorkingRecord(m_element, m_after); }

private:
    CompanySetupWindow& m_window;
    int m_element;
    core::PrintInfoRecord m_before;
    core::PrintInfoRecord m_after;
};

// What the drawn sticker shows when the company has no vehicle yet.
printing::StickerContent builtInSample()
{
    // This is a fixed vehicle with three lines, one of them with two sub-items, so the canvas
    // always has content to lay out.
    printing::StickerContent sample{
        u"S1001"_s, u"Sample Sedan LX"_s, u"1HGCM82633A004352"_s, u"Yes"_s, 24995.0, {}};
    sample.lines.push_back({595.0,
                            u"Paint & Fabric Protection"_s,
                            true,
                            {u"Exterior paint sealant"_s, u"Interior fabric guard"_s}});
    sample.lines.push_back({189.0, u"All-Weather Floor Liners"_s, false, {}});
    sample.lines.push_back({299.0, u"Anti-Theft Window Etch"_s, false, {}});
    return sample;
}

} // namespace

void CompanySetupWindow::createLayoutControls()
{
    layoutCanvas = new LayoutCanvas(this);
    layoutCanvas->setObjectName(u"layoutCanvas"_s);
    layoutCanvas->setMinimumSize(300, 420);
    layoutStatusLabel = new QLabel(this);
    layoutStatusLabel->setWordWrap(true);
    m_layoutChanges = new QUndoStack(this);
    undoButton = new QPushButton(u"U&ndo"_s, this);
    redoButton = new QPushButton(u"Red&o"_s, this);
    // The buttons start disabled and then follow canUndoChanged and canRedoChanged from the stack.
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    QAction* undo = m_layoutChanges->createUndoAction(this);
    QAction* redo = m_layoutChanges->createRedoAction(this);
    undo->setShortcut(QKeySequence::Undo);
    redo->setShortcut(QKeySequence::Redo);
    // Added to the window, the actions make the standard Undo and Redo keys work anywhere in it
    // without a menu.
    addAction(undo);
    addAction(redo);
    m_canvasTimer = new QTimer(this);
    // A single shot with interval 0 fires once the event loop runs again. Many changes in one pass
    // restart the same timer and give one redraw.
    m_canvasTimer->setSingleShot(true);
    m_canvasTimer->setInterval(0);
}

void CompanySetupWindow::connectLayoutControls()
{
    connect(m_canvasTimer, &QTimer::timeout, this, &CompanySetupWindow::refreshCanvas);
    connect(m_layoutChanges, &QUndoStack::canUndoChanged, undoButton, &QWidget::setEnabled);
    connect(m_layoutChanges, &QUndoStack::canRedoChanged, redoButton, &QWidget::setEnabled);
    connect(undoButton, &QPushButton::clicked, m_layoutChanges, &QUndoStack::undo);
    connect(redoButton, &QPushButton::clicked, m_layoutChanges, &QUndoStack::redo);
    // Each drag step only rewrites the working record. Only elementEdited, through changeLayout,
    // puts a step on the undo stack.
    connect(
        layoutCanvas, &LayoutCanvas::elementDragged, this,
        [this](int element, const core::PrintInfoRecord& now) { setWorkingRecord(element, now); });
    connect(layoutCanvas, &LayoutCanvas::elementEdited, this, &CompanySetupWindow::changeLayout);
    connect(layoutCanvas, &LayoutCanvas::elementOpened, this,
            &CompanySetupWindow::onLayoutButtonClicked);
    connect(layoutCanvas, &LayoutCanvas::elementSelected, this,
            &CompanySetupWindow::showLayoutStatus);
    // Any text, number, company name or switch change redraws the sticker, because the drawn
    // sticker shows the window's values, not the saved ones.
    for (QLineEdit* edit : elementTextEdits)
        connect(edit, &QLineEdit::textChanged, this, &CompanySetupWindow::scheduleCanvas);
    for (QLineEdit* edit : {columnDistanceEdit, xAdjEdit, yAdjEdit, qrTextEdit})
        connect(edit, &QLineEdit::textChanged, this, &CompanySetupWindow::scheduleCanvas);
    connect(disclaimerEdit, &QPlainTextEdit::textChanged, this,
            &CompanySetupWindow::scheduleCanvas);
    connect(companyBox, &QComboBox::currentTextChanged, this, &CompanySetupWindow::scheduleCanvas);
    for (QCheckBox* box : elementBoxes)
        connect(box, &QCheckBox::toggled, this, &CompanySetupWindow::scheduleCanvas);
}

void CompanySetupWindow::setWorkingRecord(int element, const core::PrintInfoRecord& record)
{
    m_working[size_t(element)] = record;
    scheduleCanvas();
}

void CompanySetupWindow::changeLayout(int element, const core::PrintInfoRecord& before,
                                      const core::PrintInfoRecord& after)
{
    // push runs redo at once, which sets after again. Callers pass a record already in the working
    // layout, so that only schedules a redraw.
    m_layoutChanges->push(new LayoutChange(*this, element, before, after));
}

void CompanySetupWindow::forgetLayoutChanges()
{
    // Clearing the stack drops every step, so Undo cannot reach layout changes made before this
    // call.
    m_layoutChanges->clear();
    scheduleCanvas();
}

void CompanySetupWindow::scheduleCanvas()
{
    m_canvasTimer->start();
}

printing::StickerSetup CompanySetupWindow::stickerSetupShown() const
{
    printing::StickerSetup setup;
    // The sticker is built from the window's unsaved values and the working layout. An empty text
    // becomes a null QVariant.
    setup.layout = m_working;
    const CompanyValues values = valuesFromWindow(0);
    for (size_t n = 0; n < setup.switches.size(); ++n)
        setup.switches[n] = values.t[n];
    for (size_t n = 0; n < setup.texts.size(); ++n)
        setup.texts[n] = values.s[n].isEmpty() ? QVariant() : QVariant(values.s[n]);
    setup.qrTemplate = values.qrText;
    // A box whose text inchesText does not turn into a value falls back to the workstation's
    // stored offset.
    setup.xAdj = inchesText(xAdjEdit->text()).value_or(workstationOffset(u"xAdj"_s));
    setup.yAdj = inchesText(yAdjEdit->text()).value_or(workstationOffset(u"yAdj"_s));
    return setup;
}

// The company's last saved vehicle, as it prints now; the built-in sample
// when it has none.
printing::StickerContent CompanySetupWindow::sampleSticker()
{
    const std::optional<qint16> company = chosenCompany();
    // "Add New" and a typed name have no pkey, so they show the built-in sample.
    if (!company)
        return builtInSample();
    try {
        core::ResultSet vehicle(m_context.db);
        // Ordering by pkey descending and reading only the first row takes the newest vehicle
        // whose status is not negative.
        vehicle.open(u"SELECT * FROM Data WHERE CompID = ? AND status >= 0 ORDER BY pkey DESC"_s,
                     {*company});
        if (vehicle.eof())
            return builtInSample();
        printing::StickerItems items(m_context.db, *company);
        items.expect({vehicle.value(u"pkey"_s)});
        return items.contentOf(vehicle);
    } catch (const core::PlacardError&) {
        core::LogError(u"Layout sample vehicle"_s);
        return builtInSample();
    }
}

void CompanySetupWindow::refreshCanvas()
{
    const printing::StickerSetup setup = stickerSetupShown();
    printing::ElementSwitches prints{};
    // Switch n is read from element box n.
    for (size_t n = 0; n < prints.size(); ++n)
        prints[n] = elementBoxes[n]->isChecked();
    // The sample is read once and kept in m_sample, so redraws after each edit do not query the
    // database again.
    if (!m_sample)
        m_sample = sampleSticker();
    layoutCanvas->setPreview(printing::previewSticker(setup, m_workingStock, *m_sample));
    // The canvas gets a pointer to m_working, so drags on it change the working layout the window
    // saves.
    layoutCanvas->setLayout(&m_working, prints, setup.xAdj, setup.yAdj);
    showLayoutStatus(layoutCanvas->selected());
}

// The selected element and its box, or what would not fit on the sheet.
void CompanySetupWindow::showLayoutStatus(int element)
{
    // An off-sheet problem takes precedence over the selection and is shown in red until the
    // layout or values fit.
    const QString problem = offSheetProblem(m_working, switchesShown());
    if (!problem.isEmpty()) {
        layoutStatusLabel->setStyleSheet(u"color: #b00000"_s);
        layoutStatusLabel->setText(problem);
        return;
    }
    layoutStatusLabel->setStyleSheet(QString());
    // A negative element means nothing is selected.
    if (element < 0) {
        layoutStatusLabel->setText(
            u"Click an element to select it; drag it or its edges, or nudge it with the arrow keys."_s);
        return;
    }
    const core::PrintInfoRecord& r = m_working[size_t(element)];
    // Edges print with two decimals; for example, an xl of 0.5 shows as "left 0.50".
    layoutStatusLabel->setText(
        u"%1: left %2, right %3, top %4, bottom %5 in"_s.arg(core::elementNames[size_t(element)])
            .arg(r.xl, 0, 'f', 2)
            .arg(r.xr, 0, 'f', 2)
            .arg(r.yt, 0, 'f', 2)
            .arg(r.yb, 0, 'f', 2));
}

void CompanySetupWindow::onLayoutButtonClicked(int element)
{
    try {
        // The record is copied before the editor opens, because the editor changes m_working
        // directly while it is shown.
        const core::PrintInfoRecord before = m_working[size_t(element)];
        m_editor->setElement(element);
        m_editor->SetPrintInfo();
        ui::prompter().modal(*m_editor);
        const core::PrintInfoRecord after = m_working[size_t(element)];
        // Only a changed record becomes one undo step. Closing the editor without a change adds
        // nothing.
        if (!(after == before))
            changeLayout(element, before, after);
        layoutCanvas->select(element);
    } catch (...) {
        core::LogError(u"Error in Command3_Click"_s);
    }
}

} // namespace setup
