#include "setup/AddModelDialog.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "setup/ModelList.h"
#include "ui/Prompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace setup {

namespace {
const QString kinds[] = {u"Car"_s, u"Truck"_s};
} // namespace

AddModelDialog::AddModelDialog(core::AppContext& context, QComboBox& Combo2, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_Combo2(Combo2)
{
    setObjectName(u"addModelDialog"_s);
    setWindowTitle(u"Add Model"_s);
    createControls();
    arrangeControls();
    connect(Command1, &QPushButton::clicked, this, &AddModelDialog::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &AddModelDialog::Command2_Click);
    Form_Load();
}

void AddModelDialog::createControls()
{
    // The accelerators do not show in the captions' text, only as underlines.
    Label1[0] = new QLabel(u"&Model :  "_s, this);
    Label1[1] = new QLabel(u"Car &Truck :  "_s, this);
    Combo1 = new QComboBox(this);
    for (const QString& kind : kinds)
        Combo1->addItem(kind);
    Combo1->setMinimumContentsLength(8);
    Text1 = new QLineEdit(this);
    Text1->setMaxLength(modelNameLength);
    Label1[0]->setBuddy(Text1);
    Label1[1]->setBuddy(Combo1);
    Command1 = new QPushButton(u"&Add"_s, this);
    Command2 = new QPushButton(u"&Cancel"_s, this);
    Command1->setDefault(true);
    Command2->setAutoDefault(false);

    const std::pair<QWidget*, const char*> names[] = {
        {Label1[0], "Label1_0"}, {Label1[1], "Label1_1"}, {Combo1, "Combo1"},
        {Text1, "Text1"},        {Command1, "Command1"},  {Command2, "Command2"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromLatin1(name));
}

void AddModelDialog::arrangeControls()
{
    auto* fields = new QFormLayout;
    fields->addRow(Label1[1], Combo1);
    fields->addRow(Label1[0], Text1);
    fields->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(Command1, QDialogButtonBox::AcceptRole);
    buttons->addButton(Command2, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addWidget(buttons);

    setTabOrder(Combo1, Text1);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QString(24, u'M')));
}

void AddModelDialog::Form_Load()
{
    Combo1->setCurrentIndex(-1);
    Text1->setText(m_Combo2.currentText());
    // The name usually comes from the main window; the kind is what is missing.
    Combo1->setFocus();
}

void AddModelDialog::Command1_Click()
{
    try {
        addModel();
    } catch (...) {
        core::LogError(u"Error in AddModel"_s);
        ui::msgBox(u"Error Adding Model"_s);
    }
}

void AddModelDialog::Command2_Click()
{
    reject();
}

void AddModelDialog::addModel()
{
    const int cartruck = Combo1->currentIndex();
    if (cartruck < 0) {
        ui::msgBox(u"Must Select Car or Truck"_s);
        Combo1->setFocus();
        return;
    }
    const QString name = Text1->text().trimmed();
    if (name.isEmpty()) {
        ui::msgBox(u"Must Enter Valid Model Description"_s);
        Text1->setFocus();
        return;
    }
    const QString key = name.toUpper();
    if (renameModelRows(m_context, key) > 0)
        updateExisting(key, cartruck);
    else
        addNew(name, kinds[cartruck], cartruck);
}

void AddModelDialog::updateExisting(const QString& key, int cartruck)
{
    if (!ui::askYesNo(key + u" already exist.\rWould you like to update?"_s, u"Model Exist"_s)) {
        Text1->setFocus();
        return;
    }
    setModelKind(m_context, key, cartruck);
    fillModelList(m_context, m_Combo2, key);
    accept();
}

void AddModelDialog::addNew(const QString& name, const QString& kind, int cartruck)
{
    if (!ui::askYesNo(u"Add "_s + name + u" as a "_s + kind + u" to the Models Table?"_s,
                      u"Add Model"_s))
        return;
    appendModel(m_context, name, cartruck);
    fillModelList(m_context, m_Combo2, name);
    accept();
}

} // namespace setup
