/*
 * A dialog that edits the numbers of one element in the setup window's working layout. setElement
 * must come before SetPrintInfo, which titles the dialog and fills its controls from that
 * element's working slot; code elements have their text controls disabled. Save reads the controls
 * into a copy of the working layout and checks the element against the sheet. Only if the check
 * passes does it write the copy back, mark the element's layout button in the setup window and
 * close. Defaults fills the controls from the chosen label stock's default record without storing
 * anything. Nothing reaches the database until the setup window itself saves.
 */
#include "setup/ElementEditor.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "setup/CompanySetup.h"
#include "setup/CompanySetupWindow.h"
#include "setup/StepHelpers.h"
#include "ui/Prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace setup {
namespace {

template <typename Control> Control* named(Control* control, const QString& name)
{
    // The control is returned, so it can be created and named in one expression.
    control->setObjectName(name);
    return control;
}

// The buttons are named base_0, base_1, ... and their ids are their indexes.
template <size_t N>
QButtonGroup* groupOf(QWidget* owner, std::array<QRadioButton*, N>& buttons, const QString& base,
                      std::initializer_list<QString> captions)
{
    // The captions must not outnumber N. For example, typeButtons (N = 3) with three captions
    // gives typeButton_0 to typeButton_2 with ids 0 to 2, so checkedId reads back the stored
    // index.
    auto* group = new QButtonGroup(owner);
    size_t i = 0;
    for (const QString& caption : captions) {
        buttons[i] = named(new QRadioButton(caption, owner), base + u'_' + QString::number(i));
        group->addButton(buttons[i], int(i));
        ++i;
    }
    return group;
}

QCheckBox* newCheckBox(QWidget* owner, const QString& caption, const QString& name)
{
    auto* box = named(new QCheckBox(caption, owner), name);
    // The box after its caption, as the captions end in a colon.
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

// A failing button is logged with its place in the row: 0 Exit, 1 Save, 2 Defaults.
QString buttonFailure(int place)
{
    return u"Error in Save Exit, Save or Defaults in PrintInfo Form: "_s + QString::number(place);
}

// -1 unticks the whole group.
void choose(QButtonGroup* group, int id)
{
    // button() gives null for -1 or any id not in the group, and that case falls through to clear
    // every button.
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button be unticked, so exclusivity is lifted for
    // the sweep and then restored.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

template <typename Widgets> QHBoxLayout* row(const Widgets& widgets)
{
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    // The trailing stretch keeps the row's widgets packed to the left.
    layout->addStretch();
    return layout;
}

} // namespace

ElementEditor::ElementEditor(core::AppContext& context, CompanySetupWindow& setup, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_setup(setup)
{
    setWindowTitle(u"Print Info"_s);
    // Controls must exist before they are laid out and before their clicked signals are connected.
    createControls();
    arrangeControls();
    connect(exitButton, &QPushButton::clicked, this, &ElementEditor::onExitClicked);
    connect(saveButton, &QPushButton::clicked, this, &ElementEditor::onSaveClicked);
    connect(defaultsButton, &QPushButton::clicked, this, &ElementEditor::onDefaultsClicked);
}

// Made in their tab order.
void ElementEditor::createControls()
{
    titleLabel = named(new QLabel(this), u"titleLabel"_s);
    // Only the title label is bold; its font is copied, changed and set back.
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);

    m_type = groupOf(this, typeButtons, u"typeButton"_s,
                     {u"Single-line"_s, u"Multi-line"_s, u"Graphic"_s});
    fontEdit = named(new QLineEdit(this), u"fontEdit"_s);
    fontSizeEdit = named(new QLineEdit(this), u"fontSizeEdit"_s);
    borderWidthEdit = named(new QLineEdit(this), u"borderWidthEdit"_s);
    xLeftEdit = named(new QLineEdit(this), u"xLeftEdit"_s);
    xRightEdit = named(new QLineEdit(this), u"xRightEdit"_s);
    yTopEdit = named(new QLineEdit(this), u"yTopEdit"_s);
    yBottomEdit = named(new QLineEdit(this), u"yBottomEdit"_s);
    xLeftEdit->setToolTip(u"X Left Value in Inches"_s);
    xRightEdit->setToolTip(u"X Right Value in Inches"_s);
    yTopEdit->setToolTip(u"Y Top Value in Inches"_s);
    yBottomEdit->setToolTip(u"Y Bottom Value in Inches"_s);
    underlineBox = newCheckBox(this, u"Underline:"_s, u"underlineBox"_s);
    boldBox = newCheckBox(this, u"Bold:"_s, u"boldBox"_s);
    borderBox = newCheckBox(this, u"Border:"_s, u"borderBox"_s);
    m_alignment = groupOf(this, alignmentButtons, u"alignmentButton"_s,
                          {u"Left:"_s, u"Right:"_s, u"Center:"_s, u"Justify:"_s});
    m_caps = groupOf(this, capsButtons, u"capsButton"_s,
                     {u"As Typed"_s, u"Initial Caps"_s, u"All Caps"_s});

    exitButton = named(new QPushButton(u"&Exit"_s, this), u"exitButton"_s);
    saveButton = named(new QPushButton(u"&Save"_s, this), u"saveButton"_s);
    defaultsButton = named(new QPushButton(u"&Defaults"_s, this), u"defaultsButton"_s);
    // Enter saves the element; Escape leaves it as it was.
    saveButton->setDefault(true);
}

void ElementEditor::arrangeControls()
{
    auto* grid = new QGridLayout;
    // caption puts a right-aligned label in column 0 of the given grid row; field also makes that
    // label the buddy of the edit it places in column 1.
    const auto caption = [&](int line, const QString& text) {
        auto* label = new QLabel(text, this);
        grid->addWidget(label, line, 0, Qt::AlignRight);
        return label;
    };
    const auto field = [&](int line, const QString& text, QWidget* edit) {
        caption(line, text)->setBuddy(edit);
        grid->addWidget(edit, line, 1);
    };
    caption(0, u"Type: "_s);
    grid->addLayout(row(typeButtons), 0, 1);
    field(1, u"Font: "_s, fontEdit);
    field(2, u"Font Size: "_s, fontSizeEdit);
    grid->addLayout(row(std::array{underlineBox, boldBox, borderBox}), 3, 1);
    field(4, u"B-Size: "_s, borderWidthEdit);
    caption(5, u"Alignment: "_s);
    grid->addLayout(row(alignmentButtons), 5, 1);
    caption(6, u"Caps: "_s);
    grid->addLayout(row(capsButtons), 6, 1);
    field(7, u"XL: "_s, xLeftEdit);
    field(8, u"XR: "_s, xRightEdit);
    field(9, u"YT: "_s, yTopEdit);
    field(10, u"YB: "_s, yBottomEdit);
    // Column 1 takes any extra width, so the edits grow with the dialog.
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exitButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(defaultsButton);

    // Giving the dialog this layout installs it, and with it the grid and the button row below it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
}

QString ElementEditor::title() const
{
    // The name being edited in the setup window, also for a company not yet saved.
    return core::elementNames.at(size_t(m_element)) + u"  Dealer: "_s +
           m_setup.companyBox->currentText();
}

qint16 ElementEditor::SetPrintInfo()
{
    try {
        titleLabel->setText(title());
        // The slot comes from the working layout, so unsaved changes made earlier in this window
        // are shown.
        const core::PrintInfoRecord& slot = m_setup.workingLayout().at(size_t(m_element));
        showFields(fieldsFromRecord(slot, CapsShown::OtherAsTyped));
        // Code elements get their text controls disabled. The box edges and alignment stay
        // editable for every element.
        enableTextControls(!core::isCodeElement(m_element));
        return 0;
    } catch (...) {
        core::LogError(u"Error in SetPrintInfo"_s);
        return -1;
    }
}

// A code has a box and a place in it, but no font, border or capitals.
void ElementEditor::enableTextControls(bool enabled)
{
    // The font and border controls plus the type and capitals buttons are switched together.
    // Alignment buttons are not in this list.
    std::vector<QWidget*> controls{fontEdit, fontSizeEdit, underlineBox,
                                   boldBox,  borderBox,    borderWidthEdit};
    for (const auto& group : {typeButtons, capsButtons})
        controls.insert(controls.end(), group.begin(), group.end());
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

PrintInfoFields ElementEditor::fields() const
{
    PrintInfoFields f;
    // checkedId gives -1 when no button in the group is ticked. The edits are passed on as raw
    // text, unconverted.
    f.type = m_type->checkedId();
    f.font = fontEdit->text();
    f.fontsize = fontSizeEdit->text();
    f.underline = underlineBox->isChecked();
    f.bold = boldBox->isChecked();
    f.border = borderBox->isChecked();
    f.borderwidth = borderWidthEdit->text();
    f.alignment = m_alignment->checkedId();
    f.caps = m_caps->checkedId();
    f.xl = xLeftEdit->text();
    f.xr = xRightEdit->text();
    f.yt = yTopEdit->text();
    f.yb = yBottomEdit->text();
    return f;
}

void ElementEditor::showFields(const PrintInfoFields& f)
{
    // Stored values pick buttons by id, and -1 or an unknown value clears the group.
    choose(m_type, f.type);
    fontEdit->setText(f.font);
    fontSizeEdit->setText(f.fontsize);
    underlineBox->setChecked(f.underline);
    boldBox->setChecked(f.bold);
    borderBox->setChecked(f.border);
    borderWidthEdit->setText(f.borderwidth);
    choose(m_alignment, f.alignment);
    choose(m_caps, f.caps);
    xLeftEdit->setText(f.xl);
    xRightEdit->setText(f.xr);
    yTopEdit->setText(f.yt);
    yBottomEdit->setText(f.yb);
}

void ElementEditor::onExitClicked()
{
    // Each button runs its action through loggedStep with a message that gives its place, so a
    // throw is logged instead of escaping the click.
    loggedStep(buttonFailure(0), [this] { reject(); });
}

void ElementEditor::onSaveClicked()
{
    loggedStep(buttonFailure(1), [this] { save(); });
}

void ElementEditor::onDefaultsClicked()
{
    loggedStep(buttonFailure(2), [this] { loadDefaults(); });
}

void ElementEditor::save()
{
    // Working on a copy means a refused change leaves the working layout exactly as it was.
    core::LayoutTable changed = m_setup.workingLayout();
    core::PrintInfoRecord& slot = changed.at(size_t(m_element));
    // The font size passed along is the element's size in the program's current layout, not in the
    // working copy.
    applyFields(fields(), slot, m_context.layout.at(size_t(m_element)).fontsize);
    // The element being edited is checked whether or not it is ticked yet.
    printing::ElementSwitches edited{};
    edited[size_t(m_element)] = true;
    // Only this element is switched on, so the check covers it alone.
    if (const QString problem = m_setup.offSheetProblem(changed, edited); !problem.isEmpty()) {
        ui::msgBox(problem);
        return;
    }
    // The whole working layout is replaced by the checked copy. The element's button in the setup
    // window then reads C.
    m_setup.workingLayout() = changed;
    m_setup.layoutButtons.at(size_t(m_element))->setText(u"C"_s);
    accept();
}

void ElementEditor::loadDefaults()
{
    const std::optional<qint16> labelId = m_setup.chosenLabelId();
    // The throw is caught and logged by loggedStep through the Defaults button's message.
    if (!labelId)
        throw core::PlacardError(0, u"No label stock chosen"_s, u"frmPrintInfo"_s);
    const std::optional<core::PrintInfoRecord> defaults =
        defaultRecord(m_context.db, *labelId, m_element);
    // A missing default record is logged with the label id and element, and the controls keep what
    // they showed.
    if (!defaults) {
        core::LogError(u"Error Loading PrintInfoDefaults: "_s + QString::number(*labelId) +
                       u" Seq: "_s + QString::number(m_element));
        ui::msgBox(u"Error Loading Defaults"_s);
        return;
    }
    // The defaults only fill the controls; Save is still needed to bring them into the working
    // layout.
    showFields(fieldsFromRecord(*defaults, CapsShown::OwnIndexOnly));
}

} // namespace setup
