#include "setup/ElementEditor.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "setup/CompanySetup.h"
#include "setup/CompanySetupWindow.h"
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

template <size_t N>
QButtonGroup* groupOf(QWidget* owner, std::array<QRadioButton*, N>& buttons,
                      std::initializer_list<QString> captions)
{
    auto* group = new QButtonGroup(owner);
    size_t i = 0;
    for (const QString& caption : captions) {
        buttons[i] = new QRadioButton(caption, owner);
        group->addButton(buttons[i], int(i));
        ++i;
    }
    return group;
}

// -1 unticks the whole group.
void choose(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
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
    createControls();
    arrangeControls();
    for (int i = 0; i < int(Command1.size()); ++i)
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
}

void ElementEditor::createControls()
{
    Label2 = new QLabel(this);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);

    const QString captions[] = {u"Font: "_s, u"Font Size: "_s, u"B-Size: "_s, u"Alignment: "_s,
                                u"Caps: "_s, u"XL: "_s,        u"XR: "_s,     u"YT: "_s,
                                u"YB: "_s,   u"Type: "_s};
    for (size_t i = 0; i < Label1.size(); ++i)
        Label1[i] = new QLabel(captions[i], this);

    m_type = groupOf(this, Option3, {u"Single-line"_s, u"Multi-line"_s, u"Graphic"_s});
    for (size_t i = 0; i < Text1.size(); ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(u"Text1_"_s + QString::number(i));
    }
    const QString checks[] = {u"Underline:"_s, u"Bold:"_s, u"Border:"_s};
    for (size_t i = 1; i < Check1.size(); ++i) {
        Check1[i] = new QCheckBox(checks[i - 1], this);
        Check1[i]->setObjectName(u"Check1_"_s + QString::number(i));
        // The box after its caption, as the captions end in a colon.
        Check1[i]->setLayoutDirection(Qt::RightToLeft);
    }
    m_alignment = groupOf(this, Option1, {u"Left:"_s, u"Right:"_s, u"Center:"_s, u"Justify:"_s});
    m_caps = groupOf(this, Option2, {u"As Typed"_s, u"Initial Caps"_s, u"All Caps"_s});

    const QString hints[] = {u"X Left Value in Inches"_s, u"X Right Value in Inches"_s,
                             u"Y Top Value in Inches"_s, u"Y Bottom Value in Inches"_s};
    for (size_t i = 0; i < 4; ++i)
        Text1[i + 3]->setToolTip(hints[i]);

    const QString buttons[] = {u"&Exit"_s, u"&Save"_s, u"&Defaults"_s};
    for (size_t i = 0; i < Command1.size(); ++i) {
        Command1[i] = new QPushButton(buttons[i], this);
        Command1[i]->setObjectName(u"Command1_"_s + QString::number(i));
    }
    // Enter saves the element; Escape leaves it as it was.
    Command1[1]->setDefault(true);

    const auto name = [](auto& controls, const QString& base) {
        for (size_t i = 0; i < controls.size(); ++i) {
            if (controls[i] && controls[i]->objectName().isEmpty())
                controls[i]->setObjectName(base + u'_' + QString::number(i));
        }
    };
    name(Label1, u"Label1"_s);
    name(Option1, u"Option1"_s);
    name(Option2, u"Option2"_s);
    name(Option3, u"Option3"_s);
    Label2->setObjectName(u"Label2"_s);
}

void ElementEditor::arrangeControls()
{
    auto* grid = new QGridLayout;
    const auto field = [&](int line, int label, QWidget* edit) {
        grid->addWidget(Label1[size_t(label)], line, 0, Qt::AlignRight);
        grid->addWidget(edit, line, 1);
        Label1[size_t(label)]->setBuddy(edit);
    };
    grid->addWidget(Label1[9], 0, 0, Qt::AlignRight);
    grid->addLayout(row({Option3[0], Option3[1], Option3[2]}), 0, 1);
    field(1, 0, Text1[0]);
    field(2, 1, Text1[1]);
    grid->addLayout(row({Check1[1], Check1[2], Check1[3]}), 3, 1);
    field(4, 2, Text1[2]);
    grid->addWidget(Label1[3], 5, 0, Qt::AlignRight);
    grid->addLayout(row({Option1[0], Option1[1], Option1[2], Option1[3]}), 5, 1);
    grid->addWidget(Label1[4], 6, 0, Qt::AlignRight);
    grid->addLayout(row({Option2[0], Option2[1], Option2[2]}), 6, 1);
    for (int i = 0; i < 4; ++i)
        field(7 + i, 5 + i, Text1[size_t(3 + i)]);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : Command1)
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
}

QString ElementEditor::title() const
{
    // The name being edited in the setup window, also for a company not yet saved.
    return elementNames.at(size_t(m_element)) + u"  Dealer: "_s + m_setup.Combo2->currentText();
}

qint16 ElementEditor::SetPrintInfo()
{
    try {
        Label2->setText(title());
        const printing::PrintInfoRecord& slot = m_setup.workingLayout().at(size_t(m_element));
        showFields(fieldsFromRecord(slot, CapsShown::OtherAsTyped));
        return 0;
    } catch (...) {
        core::LogError(u"Error in SetPrintInfo"_s);
        return -1;
    }
}

PrintInfoFields ElementEditor::fields() const
{
    PrintInfoFields f;
    f.type = m_type->checkedId();
    f.font = Text1[0]->text();
    f.fontsize = Text1[1]->text();
    f.underline = Check1[1]->isChecked();
    f.bold = Check1[2]->isChecked();
    f.border = Check1[3]->isChecked();
    f.borderwidth = Text1[2]->text();
    f.alignment = m_alignment->checkedId();
    f.caps = m_caps->checkedId();
    f.xl = Text1[3]->text();
    f.xr = Text1[4]->text();
    f.yt = Text1[5]->text();
    f.yb = Text1[6]->text();
    return f;
}

void ElementEditor::showFields(const PrintInfoFields& f)
{
    choose(m_type, f.type);
    Text1[0]->setText(f.font);
    Text1[1]->setText(f.fontsize);
    Check1[1]->setChecked(f.underline);
    Check1[2]->setChecked(f.bold);
    Check1[3]->setChecked(f.border);
    Text1[2]->setText(f.borderwidth);
    choose(m_alignment, f.alignment);
    choose(m_caps, f.caps);
    Text1[3]->setText(f.xl);
    Text1[4]->setText(f.xr);
    Text1[5]->setText(f.yt);
    Text1[6]->setText(f.yb);
}

void ElementEditor::Command1_Click(int index)
{
    try {
        if (index == 0)
            reject();
        else if (index == 1)
            save();
        else if (index == 2)
            loadDefaults();
    } catch (...) {
        core::LogError(u"Error in Save Exit, Save or Defaults in PrintInfo Form: "_s +
                       QString::number(index));
    }
}

void ElementEditor::save()
{
    printing::LayoutTable changed = m_setup.workingLayout();
    printing::PrintInfoRecord& slot = changed.at(size_t(m_element));
    applyFields(fields(), slot, m_context.layout.at(size_t(m_element)).fontsize);
    // The element being edited is checked whether or not it is ticked yet.
    printing::ElementSwitches edited{};
    edited[size_t(m_element)] = true;
    if (const QString problem = m_setup.offSheetProblem(changed, edited); !problem.isEmpty()) {
        ui::msgBox(problem);
        return;
    }
    m_setup.workingLayout() = changed;
    m_setup.Command3.at(size_t(m_element))->setText(u"C"_s);
    accept();
}

void ElementEditor::loadDefaults()
{
    const std::optional<qint16> labelId = m_setup.chosenLabelId();
    if (!labelId)
        throw core::PlacardError(0, u"No label stock chosen"_s, u"frmPrintInfo"_s);
    const std::optional<printing::PrintInfoRecord> defaults =
        defaultRecord(m_context.db, *labelId, m_element);
    if (!defaults) {
        core::LogError(u"Error Loading PrintInfoDefaults: "_s + QString::number(*labelId) +
                       u" Seq: "_s + QString::number(m_element));
        ui::msgBox(u"Error Loading Defaults"_s);
        return;
    }
    showFields(fieldsFromRecord(*defaults, CapsShown::OwnIndexOnly));
}

} // namespace setup
