/*
 * Handles the definition editor's events. The browse buttons and the typed settings path fill the
 * file boxes. The database box lists its tables into the table combo, and the table combo lists
 * its columns into the field name combo. Field entries are comma-joined texts of line, position,
 * length, field name and data type; adding or changing one checks its numbers and hands the whole
 * list to importing::AddFieldInfo, which can refuse a duplicate name. definition() and
 * showDefinition() convert between the controls and a Definition, so GetSettings resets the
 * controls, reads the file into definition() and shows the result, and save writes definition()
 * out before running the check callback.
 */
#include "import/DefinitionEditor.h"

#include "core/ErrorLog.h"
#include "import/DefinitionDatabase.h"
#include "ui/Prompts.h"

#include <QFileInfo>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace importing {

namespace {

// Texts given to the message and open-file prompts; in a filter, ";;" separates one choice of
// files from the next.
const QString warningTitle = u"Warning"_s;
const QString settingsFilter = u"Info File (*.cin)"_s;
const QString reportFilter = u"Text File (*.txt);;No Extention (*);;All Files (*)"_s;
const QString databaseFilter = u"SQLite Database (*.db *.sqlite *.sqlite3);;All Files (*)"_s;

// Maps a stored qualifier value onto the box: 2 turns tristate on and shows the partial state, any
// other nonzero value is Checked, 0 is Unchecked; a 5 therefore reads back through checkValue as
// 1.
void setCheckValue(QCheckBox* box, int value)
{
    box->setTristate(value == 2);
    box->setCheckState(value == 2 ? Qt::PartiallyChecked : value ? Qt::Checked : Qt::Unchecked);
}

int checkValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Refills a combo's list and keeps what is typed in it.
void refill(QComboBox* combo, const QStringList& items)
{
    // The typed text is saved first because clear() empties it; the blocker keeps the clear and
    // refill from emitting change signals to the handlers connected to this combo.
    const QString text = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setEditText(text);
}

} // namespace

void DefinitionEditor::readTypedSettingsFile()
{
    GetSettings(settingsFileEdit->text());
}

void DefinitionEditor::browseSettingsFile()
{
    // A path shorter than 4 characters does not start the prompt, which then opens with no path.
    const QString start =
        settingsFileEdit->text().size() >= 4 ? settingsFileEdit->text() : QString();
    // An empty answer leaves the box and every control as they were.
    const QString path = ui::prompter().openFile(u"Settings"_s, start, settingsFilter);
    if (path.isEmpty())
        return;
    settingsFileEdit->setText(path);
    GetSettings(path);
}

void DefinitionEditor::browseDataFile()
{
    const QString path = ui::prompter().openFile(u"Input"_s, dataFileEdit->text(), reportFilter);
    if (!path.isEmpty())
        dataFileEdit->setText(path);
}

void DefinitionEditor::browseDatabase()
{
    const QString path =
        ui::prompter().openFile(u"Database"_s, databaseEdit->text(), databaseFilter);
    if (!path.isEmpty())
        databaseEdit->setText(path);
}

void DefinitionEditor::listDatabaseTables()
{
    // An empty path returns without touching the table list, so the last list stays.
    const QString path = databaseEdit->text();
    if (path.isEmpty())
        return;
    // The box changes with every key typed: a path that names no file yet is
    // not worth a log line.
    if (!QFileInfo(path).isFile()) {
        refill(tableBox, {});
        return;
    }
    try {
        // When userTables throws, refill is never reached and the box keeps its previous list.
        refill(tableBox, userTables(path));
    } catch (const std::exception&) {
        core::LogError(u"Error on Text23 Change, Form1"_s);
    }
}

void DefinitionEditor::listTableColumns()
{
    const QString table = tableBox->currentText();
    if (databaseEdit->text().isEmpty() || table.isEmpty())
        return;
    try {
        refill(fieldNameBox, tableColumns(databaseEdit->text(), table));
    } catch (const std::exception&) {
        core::LogError(u"Error on Click, Combo5 Form1"_s);
    }
}

void DefinitionEditor::addField()
{
    // Checked in this order, matching values index for index: with line and position filled and
    // length empty, the user sees "No Length" and the length box gets the focus.
    const std::pair<QWidget*, QString> required[] = {
        {fieldLineEdit, u"No Line Number"_s}, {fieldPositionEdit, u"No Position"_s},
        {fieldLengthEdit, u"No Length"_s},    {fieldNameBox, u"No FieldName"_s},
        {dataTypeBox, u"No DataType"_s},
    };
    const QStringList values{fieldLineEdit->text(), fieldPositionEdit->text(),
                             fieldLengthEdit->text(), fieldNameBox->currentText(),
                             dataTypeBox->currentText()};
    for (size_t i = 0; i < std::size(required); ++i)
        if (values[qsizetype(i)].isEmpty()) {
            ui::msgBox(required[i].second, warningTitle);
            required[i].first->setFocus();
            return;
        }
    const QString entry = editedEntry();
    // Index -1 marks a new entry; changeField passes the selected row instead.
    if (entryNumbersValid(entry))
        AddFieldInfo(fieldNameBox->currentText(), entry, -1);
}

void DefinitionEditor::changeField()
{
    // Unlike addField, there is no check for empty parts here, only the number check.
    const int index = selectedEntry();
    if (index < 0)
        return;
    const QString entry = editedEntry();
    if (entryNumbersValid(entry))
        AddFieldInfo(fieldNameBox->currentText(), entry, index);
}

void DefinitionEditor::deleteField()
{
    const int index = selectedEntry();
    if (index < 0)
        return;
    const QString text = u"Warning, Your About to Remove\n"_s + fieldList->item(index)->text();
    // Ok is the default answer; takeItem only unlinks the item, so it is deleted here.
    if (ui::prompter().message(text, warningTitle, ui::Buttons::OkCancel, ui::Answer::Ok) ==
        ui::Answer::Ok)
        delete fieldList->takeItem(index);
}

void DefinitionEditor::save()
{
    // Taken once so the callback gets exactly the definition that was written.
    const Definition saved = definition();
    try {
        importing::SaveSettings(settingsFileEdit->text(), saved);
    } catch (const core::PlacardError& e) {
        core::LogError(u"Error in SaveSettings "_s + settingsFileEdit->text());
        ui::msgBox(u"The settings were not saved.\n"_s + e.description());
        return;
    }
    if (m_checkData)
        m_checkData(saved);
    accept();
}

void DefinitionEditor::GetSettings(const QString& path)
{
    // A path naming no file returns before the reset, so typing a partial path clears nothing.
    if (!QFileInfo(path).isFile())
        return;
    ResetSettings();
    // ResetSettings leaves the company ID, so the Definition read into starts with the editor's
    // company ID and empty everything else.
    Definition read = definition();
    importing::GetSettings(path, read);
    showDefinition(read);
}

void DefinitionEditor::ResetSettings()
{
    fieldList->clear();
    for (QLineEdit* edit :
         {fieldLineEdit, fieldPositionEdit, fieldLengthEdit, dataFileEdit, databaseEdit})
        edit->clear();
    for (const QualifierRow& row : qualifierRows) {
        for (QLineEdit* edit : {row.line, row.position, row.value, row.decimal})
            edit->clear();
        row.expressionType->setEditText(QString());
        setCheckValue(row.enabled, 0);
    }
    // Emptying a combo's list empties its text too, as it always has.
    for (QComboBox* combo : {tableBox, fieldNameBox}) {
        // refill puts the typed text back, so the following setEditText is what empties it.
        refill(combo, {});
        combo->setEditText(QString());
    }
    dataTypeBox->setEditText(QString());
    chooseNeitherOption();
}

void DefinitionEditor::ShowFieldInfo()
{
    const int index = selectedEntry();
    if (index < 0)
        return;
    const QStringList items = fieldList->item(index)->text().split(u',');
    const auto item = [&items](qsizetype i) { return i < items.size() ? items[i] : QString(); };
    fieldLineEdit->setText(item(0));
    fieldPositionEdit->setText(item(1));
    fieldLengthEdit->setText(item(2));
    fieldNameBox->setEditText(item(3));
    dataTypeBox->setEditText(items.mid(4).join(u','));
}

void DefinitionEditor::AddFieldInfo(const QString& fieldName, const QString& entry, int index)
{
    // Works on a copy: a refused entry leaves the list as it was, and a refused change selects its
    // row again.
    QStringList entries = fieldEntries();
    int at = -1;
    if (!importing::AddFieldInfo(entries, fieldName, entry, index, &at)) {
        if (index >= 0)
            fieldList->setCurrentRow(index);
        ui::msgBox(u"CANNOT HAVE DUPLICATE FIELD NAMES"_s);
        fieldNameBox->setFocus();
        return;
    }
    setFieldEntries(entries, at);
}

Definition DefinitionEditor::definition() const
{
    Definition d;
    d.dataFile = dataFileEdit->text();
    d.database = databaseEdit->text();
    d.companyId = companyIdEdit->text();
    d.table = tableBox->currentText();
    // With neither button checked, overwrite stays unset, which showDefinition shows again as
    // neither.
    if (overwriteOption->isChecked())
        d.overwrite = true;
    else if (appendOption->isChecked())
        d.overwrite = false;
    const auto& rows = qualifierRows;
    for (size_t i = 0; i < rows.size(); ++i)
        d.qualifiers[i] = {checkValue(rows[i].enabled), rows[i].line->text(),
                           rows[i].position->text(),    rows[i].expressionType->currentText(),
                           rows[i].value->text(),       rows[i].decimal->text()};
    d.fields = fieldEntries();
    return d;
}

void DefinitionEditor::showDefinition(const Definition& d)
{
    dataFileEdit->setText(d.dataFile);
    // Setting the database lists its tables before the table name goes in.
    databaseEdit->setText(d.database);
    companyIdEdit->setText(d.companyId);
    tableBox->setEditText(d.table);
    if (!d.overwrite)
        chooseNeitherOption();
    else
        (*d.overwrite ? overwriteOption : appendOption)->setChecked(true);
    const auto& rows = qualifierRows;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Qualifier& q = d.qualifiers[i];
        setCheckValue(rows[i].enabled, q.enabled);
        rows[i].line->setText(q.line);
        rows[i].position->setText(q.position);
        rows[i].expressionType->setEditText(q.expressionType);
        rows[i].value->setText(q.value);
        rows[i].decimal->setText(q.decimal);
    }
    // -1 leaves no entry selected after loading.
    setFieldEntries(d.fields, -1);
}

QStringList DefinitionEditor::fieldEntries() const
{
    QStringList entries;
    for (int i = 0; i < fieldList->count(); ++i)
        entries.append(fieldList->item(i)->text());
    return entries;
}

void DefinitionEditor::setFieldEntries(const QStringList& entries, int selected)
{
    // The blocker also covers setCurrentRow, so neither the rebuild nor the new selection emits a
    // signal.
    const QSignalBlocker block(fieldList);
    fieldList->clear();
    fieldList->addItems(entries);
    if (selected >= 0)
        fieldList->setCurrentRow(selected);
}

int DefinitionEditor::selectedEntry() const
{
    const QListWidgetItem* item = fieldList->currentItem();
    // A current item that has been deselected does not count, so change and delete then do
    // nothing.
    return item && item->isSelected() ? fieldList->row(item) : -1;
}

QString DefinitionEditor::editedEntry() const
{
    // Same part order that ShowFieldInfo splits back out.
    return QStringList{fieldLineEdit->text(), fieldPositionEdit->text(), fieldLengthEdit->text(),
                       fieldNameBox->currentText(), dataTypeBox->currentText()}
        .join(u',');
}

// The list is kept in line and position order, so those must be numbers that
// give a key; a bad length would only fail at import time.
bool DefinitionEditor::entryNumbersValid(const QString& entry)
{
    const auto parsed = [&entry]() -> bool {
        try {
            return parseFieldEntry(entry).has_value() && fieldSortKey(entry).has_value();
        } catch (const core::PlacardError&) {
            return false;
        }
    }();
    if (parsed)
        return true;
    ui::msgBox(u"Line, Position and Length must be whole numbers, and Line x 1000 + Position "
               "at most 32767"_s,
               warningTitle);
    fieldLineEdit->setFocus();
    return false;
}

void DefinitionEditor::chooseNeitherOption()
{
    // An auto-exclusive radio button that is checked cannot be unchecked, so exclusivity is
    // switched off around setChecked(false).
    for (QRadioButton* option : {overwriteOption, appendOption}) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

} // namespace importing
