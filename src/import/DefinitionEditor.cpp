/*
 * Builds the dialog that edits an import definition: file paths, staging table, four
 * line-qualifier rows and the field list. The constructor calls createControls, arrangeControls,
 * connectEvents and load in that order, because the layout and the connections need the widgets to
 * exist. Each widget gets an object name, and the tab order is chained by hand. Leaving the
 * settings file box, the browse buttons, edits to the database path, a table choice, the field
 * buttons and Ok are handed to member slots. load fills only the settings file path, taken from
 * the stored "Cin" value.
 */
#include "import/DefinitionEditor.h"

#include "core/Settings.h"
#include "ui/WindowKit.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace importing {

namespace {

// Offered in the combo boxes but not enforced, since the boxes are editable. Of the data types,
// fieldKind maps "IntCapStr" to IntCaps and "String" to Text.
const QStringList expressionTypes{u"Alpha"_s, u"Between"_s, u"Exact"_s, u"Number"_s};
const QStringList dataTypes{u"Currency"_s, u"Date"_s, u"IntCapStr"_s, u"Number"_s, u"String"_s};

QLineEdit* lineEdit(QWidget* parent, const QString& name, int maxWidth = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // With maxWidth 0 the default maximum width stays.
    if (maxWidth > 0)
        edit->setMaximumWidth(maxWidth);
    return edit;
}

QComboBox* comboBox(QWidget* parent, const QString& name, const QStringList& items = {})
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed text is the value; it must not turn into a list entry on Enter.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    // Adding items selects the first one; clearing the text leaves the box blank until a value is
    // set.
    combo->setEditText(QString());
    return combo;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Otherwise a focused button in a QDialog becomes the default and takes Enter, so Ok alone
    // stays the default.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(const QString& caption, QWidget* buddy)
{
    // Made without a parent; adding it to a layout puts it in the dialog.
    auto* l = new QLabel(caption);
    l->setBuddy(buddy);
    return l;
}

} // namespace

DefinitionEditor::DefinitionEditor(std::function<void(const Definition&)> checkData,
                                   QWidget* parent)
    : QDialog(parent)
    , m_checkData(std::move(checkData))
{
    setObjectName(u"definitionEditor"_s);
    setWindowTitle(u"File Conversion Settings"_s);
    createControls();
    arrangeControls();
    connectEvents();
    load();
}

void DefinitionEditor::createControls()
{
    settingsFileEdit = lineEdit(this, u"settingsFileEdit"_s);
    browseSettingsButton = button(this, u"browseSettingsButton"_s, u"&Settings"_s);
    dataFileEdit = lineEdit(this, u"dataFileEdit"_s);
    browseDataFileButton = button(this, u"browseDataFileButton"_s, u"I&nput"_s);
    databaseEdit = lineEdit(this, u"databaseEdit"_s);
    browseDatabaseButton = button(this, u"browseDatabaseButton"_s, u"&Database"_s);
    companyIdEdit = lineEdit(this, u"companyIdEdit"_s, 80);
    tableBox = comboBox(this, u"tableBox"_s);
    tableBox->setMinimumContentsLength(16);
    overwriteOption = new QRadioButton(u"Overwrite"_s, this);
    overwriteOption->setObjectName(u"overwriteOption"_s);
    appendOption = new QRadioButton(u"Append"_s, this);
    appendOption->setObjectName(u"appendOption"_s);

    qualifierGroup = new QGroupBox(u"Line Qualifiers"_s, this);
    qualifierGroup->setObjectName(u"qualifierGroup"_s);
    // qualifierGroup has to exist first, because the rows are parented to it.
    createQualifierRows();

    fieldLineEdit = lineEdit(this, u"fieldLineEdit"_s, 60);
    fieldPositionEdit = lineEdit(this, u"fieldPositionEdit"_s, 60);
    fieldLengthEdit = lineEdit(this, u"fieldLengthEdit"_s, 60);
    fieldNameBox = comboBox(this, u"fieldNameBox"_s);
    fieldNameBox->setMinimumContentsLength(14);
    dataTypeBox = comboBox(this, u"dataTypeBox"_s, dataTypes);
    fieldList = new QListWidget(this);
    fieldList->setObjectName(u"fieldList"_s);
    // A fixed-pitch font gives every character the same width on every row.
    fieldList->setFont(ui::fixedPitchFont());
    addFieldButton = button(this, u"addFieldButton"_s, u"&Add Field Info"_s);
    changeFieldButton = button(this, u"changeFieldButton"_s, u"&Change Field Info"_s);
    deleteFieldButton = button(this, u"deleteFieldButton"_s, u"&Delete Field Info"_s);
    okButton = button(this, u"okButton"_s, u"&Ok"_s);
    // Enter anywhere in the dialog presses Ok, which is connected to save.
    okButton->setDefault(true);
    cancelButton = button(this, u"cancelButton"_s, u"&Cancel"_s);
}

void DefinitionEditor::arrangeControls()
{
    auto* files = new QGridLayout;
    files->addWidget(label(u"Settings File:"_s, settingsFileEdit), 0, 0);
    files->addWidget(settingsFileEdit, 0, 1);
    files->addWidget(browseSettingsButton, 0, 2);
    files->addWidget(label(u"Data File:"_s, dataFileEdit), 1, 0);
    files->addWidget(dataFileEdit, 1, 1);
    files->addWidget(browseDataFileButton, 1, 2);
    files->addWidget(label(u"Database File:"_s, databaseEdit), 2, 0);
    files->addWidget(databaseEdit, 2, 1);
    files->addWidget(browseDatabaseButton, 2, 2);
    auto* target = new QHBoxLayout;
    target->addWidget(companyIdEdit);
    target->addSpacing(12);
    target->addWidget(label(u"Table:"_s, tableBox));
    target->addWidget(tableBox, 1);
    target->addSpacing(12);
    target->addWidget(overwriteOption);
    target->addWidget(appendOption);
    files->addWidget(label(u"Company ID:"_s, companyIdEdit), 3, 0);
    files->addLayout(target, 3, 1, 1, 2);

    // With the group as parent, this layout is installed on the group box.
    auto* rows = new QGridLayout(qualifierGroup);
    const QStringList headers{u"Line #"_s, u"Position"_s, u"Expression Type"_s,
                              u"Value(s) Decimal"_s};
    for (int c = 0; c < headers.size(); ++c)
        rows->addWidget(new QLabel(headers[c]), 0, c + 1, 1, c == 3 ? 2 : 1);
    int r = 1;
    for (const QualifierRow& row : qualifierRows) {
        const QList<QWidget*> cells{row.enabled,        row.line,  row.position,
                                    row.expressionType, row.value, row.decimal};
        for (int c = 0; c < cells.size(); ++c)
            rows->addWidget(cells[c], r, c);
        ++r;
    }

    auto* field = new QGridLayout;
    const QList<QWidget*> edits{fieldLineEdit, fieldPositionEdit, fieldLengthEdit, fieldNameBox,
                                dataTypeBox};
    const QStringList captions{u"Line"_s, u"Position"_s, u"Length"_s, u"Field Name"_s,
                               u"Data Type"_s};
    for (int c = 0; c < edits.size(); ++c) {
        field->addWidget(label(captions[c], edits[c]), 0, c);
        field->addWidget(edits[c], 1, c);
    }
    auto* fieldButtons = new QVBoxLayout;
    for (QPushButton* b : {addFieldButton, changeFieldButton, deleteFieldButton})
        fieldButtons->addWidget(b);
    fieldButtons->addStretch();
    auto* fieldArea = new QGridLayout;
    fieldArea->addLayout(field, 0, 0);
    fieldArea->addWidget(fieldList, 1, 0);
    // The buttons span both rows, beside the field edits and the list.
    fieldArea->addLayout(fieldButtons, 0, 1, 2, 1);
    // Extra height goes to the list row.
    fieldArea->setRowStretch(1, 1);

    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(okButton);
    closing->addWidget(cancelButton);

    auto* main = new QVBoxLayout(this);
    main->addLayout(files);
    main->addWidget(qualifierGroup);
    main->addLayout(fieldArea, 1);
    main->addLayout(closing);

    // Tab order follows reading order, except that the field list comes after the three field
    // buttons.
    QList<QWidget*> order{
        settingsFileEdit, browseSettingsButton, dataFileEdit,  browseDataFileButton,
        databaseEdit,     browseDatabaseButton, companyIdEdit, tableBox,
        overwriteOption,  appendOption};
    for (const QualifierRow& row : qualifierRows)
        order << row.enabled << row.line << row.position << row.expressionType << row.value
              << row.decimal;
    order << fieldLineEdit << fieldPositionEdit << fieldLengthEdit << fieldNameBox << dataTypeBox
          << addFieldButton << changeFieldButton << deleteFieldButton << fieldList << okButton
          << cancelButton;
    // Each call links one widget to the next, building one chain.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(720, 640);
}

void DefinitionEditor::connectEvents()
{
    // Focus leaving this box is caught in eventFilter rather than by a signal.
    settingsFileEdit->installEventFilter(this);
    connect(browseSettingsButton, &QPushButton::clicked, this,
            &DefinitionEditor::browseSettingsFile);
    connect(browseDataFileButton, &QPushButton::clicked, this, &DefinitionEditor::browseDataFile);
    connect(browseDatabaseButton, &QPushButton::clicked, this, &DefinitionEditor::browseDatabase);
    // textChanged fires on every keystroke and on setText, so the table list is refreshed each
    // time the path changes.
    connect(databaseEdit, &QLineEdit::textChanged, this, &DefinitionEditor::listDatabaseTables);
    // activated fires only on a user's choice, not when code sets the box.
    connect(tableBox, &QComboBox::activated, this, &DefinitionEditor::listTableColumns);
    connect(fieldList, &QListWidget::currentRowChanged, this, &DefinitionEditor::ShowFieldInfo);
    // Clicking the row that is already current emits no currentRowChanged; itemClicked covers that
    // case.
    connect(fieldList, &QListWidget::itemClicked, this, &DefinitionEditor::ShowFieldInfo);
    connect(addFieldButton, &QPushButton::clicked, this, &DefinitionEditor::addField);
    connect(changeFieldButton, &QPushButton::clicked, this, &DefinitionEditor::changeField);
    connect(deleteFieldButton, &QPushButton::clicked, this, &DefinitionEditor::deleteField);
    connect(okButton, &QPushButton::clicked, this, &DefinitionEditor::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool DefinitionEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == settingsFileEdit && ui::focusLeftWithinWindow(event))
        readTypedSettingsFile();
    // The event is not consumed: the base result is returned, so the edit still handles its own
    // focus change.
    return QDialog::eventFilter(watched, event);
}

void DefinitionEditor::createQualifierRows()
{
    for (size_t i = 0; i < qualifierRows.size(); ++i) {
        // Example: i = 0 gives the prefix "qualifier1" and names such as "qualifier1Line".
        const QString prefix = u"qualifier"_s + QString::number(i + 1);
        QualifierRow& row = qualifierRows[i];
        row.enabled = new QCheckBox(qualifierGroup);
        row.enabled->setObjectName(prefix + u"Enabled"_s);
        row.line = lineEdit(qualifierGroup, prefix + u"Line"_s);
        row.position = lineEdit(qualifierGroup, prefix + u"Position"_s);
        row.expressionType =
            comboBox(qualifierGroup, prefix + u"ExpressionType"_s, expressionTypes);
        row.value = lineEdit(qualifierGroup, prefix + u"Value"_s);
        row.decimal = lineEdit(qualifierGroup, prefix + u"Decimal"_s);
    }
}

void DefinitionEditor::load()
{
    // Only the path is shown; the file itself is not read here.
    settingsFileEdit->setText(core::setting(u"Cin"_s));
}

} // namespace importing
