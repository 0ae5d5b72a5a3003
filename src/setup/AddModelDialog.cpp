/*
 * Builds and runs the Add Model dialog. The constructor creates the controls, lays them out, wires
 * the two buttons and starts the name from the main window's model box. Add checks the kind and
 * name, then lets the count returned by renameModelRows for the upper-cased name choose between
 * two paths: changing an existing model's kind or appending a new model. Both paths end by
 * refilling the shared model box with that model selected and accepting. Any exception on that
 * path is caught in onAddClicked, logged and shown, and the dialog stays open.
 */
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
// The kind box lists these in order, so its index is the cartruck code: 0 for a car, 1 for a
// truck. addNew reads its caption from here by that index.
const QString kinds[] = {u"Car"_s, u"Truck"_s};
} // namespace

AddModelDialog::AddModelDialog(core::AppContext& context, QComboBox& modelBox, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_modelBox(modelBox)
{
    setObjectName(u"addModelDialog"_s);
    setWindowTitle(u"Add Model"_s);
    createControls();
    arrangeControls();
    connect(addButton, &QPushButton::clicked, this, &AddModelDialog::onAddClicked);
    connect(cancelButton, &QPushButton::clicked, this, &AddModelDialog::onCancelClicked);
    load();
}

void AddModelDialog::createControls()
{
    // The accelerators do not show in the captions' text, only as underlines.
    nameLabel = new QLabel(u"&Model :  "_s, this);
    kindLabel = new QLabel(u"Car &Truck :  "_s, this);
    kindBox = new QComboBox(this);
    for (const QString& kind : kinds)
        kindBox->addItem(kind);
    kindBox->setMinimumContentsLength(8);
    nameEdit = new QLineEdit(this);
    // Typing is limited to modelNameLength characters.
    nameEdit->setMaxLength(modelNameLength);
    nameLabel->setBuddy(nameEdit);
    kindLabel->setBuddy(kindBox);
    addButton = new QPushButton(u"&Add"_s, this);
    cancelButton = new QPushButton(u"&Cancel"_s, this);
    // Enter in the name box triggers Add. Cancel gets no auto-default, so focusing it does not
    // take Enter.
    addButton->setDefault(true);
    cancelButton->setAutoDefault(false);

    const std::pair<QWidget*, const char*> names[] = {
        {nameLabel, "nameLabel"}, {kindLabel, "kindLabel"}, {kindBox, "kindBox"},
        {nameEdit, "nameEdit"},   {addButton, "addButton"}, {cancelButton, "cancelButton"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromLatin1(name));
}

void AddModelDialog::arrangeControls()
{
    auto* fields = new QFormLayout;
    fields->addRow(kindLabel, kindBox);
    fields->addRow(nameLabel, nameEdit);
    fields->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(addButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addWidget(buttons);

    setTabOrder(kindBox, nameEdit);
    setTabOrder(nameEdit, addButton);
    setTabOrder(addButton, cancelButton);
    // Wide enough for 24 of the widest letters, so a long name shows whole.
    nameEdit->setMinimumWidth(nameEdit->fontMetrics().horizontalAdvance(QString(24, u'M')));
}

void AddModelDialog::load()
{
    // Index -1 means no kind is chosen, so addModel refuses until one is picked.
    kindBox->setCurrentIndex(-1);
    nameEdit->setText(m_modelBox.currentText());
    // The name usually comes from the main window; the kind is what is missing.
    kindBox->setFocus();
}

void AddModelDialog::onAddClicked()
{
    try {
        addModel();
    } catch (...) {
        // Whatever was done before the throw is not undone here; the dialog stays open to retry or
        // cancel.
        core::LogError(u"Error in AddModel"_s);
        ui::msgBox(u"Error Adding Model"_s);
    }
}

void AddModelDialog::onCancelClicked()
{
    reject();
}

void AddModelDialog::addModel()
{
    // -1 when nothing is chosen, otherwise the cartruck code stored for the model.
    const int cartruck = kindBox->currentIndex();
    if (cartruck < 0) {
        ui::msgBox(u"Must Select Car or Truck"_s);
        kindBox->setFocus();
        return;
    }
    // A name of blanks only trims to empty and is refused.
    const QString name = nameEdit->text().trimmed();
    if (name.isEmpty()) {
        ui::msgBox(u"Must Enter Valid Model Description"_s);
        nameEdit->setFocus();
        return;
    }
    // Finding and updating an existing model go by the upper-cased key, while a new model is
    // stored as typed.
    const QString key = name.toUpper();
    if (renameModelRows(m_context, key) > 0)
        updateExisting(key, cartruck);
    else
        addNew(name, kinds[cartruck], cartruck);
}

void AddModelDialog::updateExisting(const QString& key, int cartruck)
{
    // "\r" breaks the line in the message. Answering no returns focus to the name and keeps the
    // dialog open.
    if (!ui::askYesNo(key + u" already exist.\rWould you like to update?"_s, u"Model Exist"_s)) {
        nameEdit->setFocus();
        return;
    }
    setModelKind(m_context, key, cartruck);
    fillModelList(m_context, m_modelBox, key);
    accept();
}

void AddModelDialog::addNew(const QString& name, const QString& kind, int cartruck)
{
    // Answering no leaves the dialog open with nothing written.
    if (!ui::askYesNo(u"Add "_s + name + u" as a "_s + kind + u" to the Models Table?"_s,
                      u"Add Model"_s))
        return;
    appendModel(m_context, name, cartruck);
    fillModelList(m_context, m_modelBox, name);
    accept();
}

} // namespace setup
