#include "import/DefinitionEditor.h"

#include "core/ErrorLog.h"
#include "import/DefinitionDatabase.h"
#include "ui/Prompts.h"

#include <QFileInfo>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace importing {

namespace {

const QString warningTitle = u"Warning"_s;
const QString settingsFilter = u"Info File (*.cin)"_s;
const QString reportFilter = u"Text File (*.txt);;No Extention (*);;All Files (*)"_s;
const QString databaseFilter = u"SQLite Database (*.db *.sqlite *.sqlite3);;All Files (*)"_s;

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
    const QString text = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setEditText(text);
}

} // namespace

void DefinitionEditor::Text21_LostFocus()
{
    GetSettings(Text21->text());
}

void DefinitionEditor::Command1_Click()
{
    const QString start = Text21->text().size() >= 4 ? Text21->text() : QString();
    const QString path = ui::prompter().openFile(u"Settings"_s, start, settingsFilter);
    if (path.isEmpty())
        return;
    Text21->setText(path);
    GetSettings(path);
}

void DefinitionEditor::Command2_Click()
{
    const QString path = ui::prompter().openFile(u"Input"_s, Text22->text(), reportFilter);
    if (!path.isEmpty())
        Text22->setText(path);
}

void DefinitionEditor::Command3_Click()
{
    const QString path = ui::prompter().openFile(u"Database"_s, Text23->text(), databaseFilter);
    if (!path.isEmpty())
        Text23->setText(path);
}

void DefinitionEditor::Text23_Change()
{
    const QString path = Text23->text();
    if (path.isEmpty())
        return;
    // The box changes with every key typed: a path that names no file yet is
    // not worth a log line.
    if (!QFileInfo(path).isFile()) {
        refill(Combo5, {});
        return;
    }
    try {
        refill(Combo5, userTables(path));
    } catch (const std::exception&) {
        core::LogError(u"Error on Text23 Change, Form1"_s);
    }
}

void DefinitionEditor::Combo5_Click()
{
    const QString table = Combo5->currentText();
    if (Text23->text().isEmpty() || table.isEmpty())
        return;
    try {
        refill(Combo6, tableColumns(Text23->text(), table));
    } catch (const std::exception&) {
        core::LogError(u"Error on Click, Combo5 Form1"_s);
    }
}

void DefinitionEditor::List1_Click()
{
    if (selectedEntry() >= 0)
        ShowFieldInfo();
}

void DefinitionEditor::Command6_Click()
{
    const std::pair<QWidget*, QString> required[] = {
        {Text1, u"No Line Number"_s}, {Text2, u"No Position"_s},  {Text3, u"No Length"_s},
        {Combo6, u"No FieldName"_s},  {Combo7, u"No DataType"_s},
    };
    const QStringList values{Text1->text(), Text2->text(), Text3->text(), Combo6->currentText(),
                             Combo7->currentText()};
    for (size_t i = 0; i < std::size(required); ++i)
        if (values[qsizetype(i)].isEmpty()) {
            ui::msgBox(required[i].second, warningTitle);
            required[i].first->setFocus();
            return;
        }
    const QString entry = editedEntry();
    if (entryNumbersValid(entry))
        AddFieldInfo(Combo6->currentText(), entry, -1);
}

void DefinitionEditor::Command7_Click()
{
    const int index = selectedEntry();
    if (index < 0)
        return;
    const QString entry = editedEntry();
    if (entryNumbersValid(entry))
        AddFieldInfo(Combo6->currentText(), entry, index);
}

void DefinitionEditor::Command9_Click()
{
    const int index = selectedEntry();
    if (index < 0)
        return;
    const QString text = u"Warning, Your About to Remove\n"_s + List1->item(index)->text();
    if (ui::prompter().message(text, warningTitle, ui::Buttons::OkCancel, ui::Answer::Ok) ==
        ui::Answer::Ok)
        delete List1->takeItem(index);
}

void DefinitionEditor::Command4_Click()
{
    const Definition saved = definition();
    try {
        importing::SaveSettings(Text21->text(), saved);
    } catch (const core::PlacardError& e) {
        core::LogError(u"Error in SaveSettings "_s + Text21->text());
        ui::msgBox(u"The settings were not saved.\n"_s + e.description());
        return;
    }
    if (m_checkData)
        m_checkData(saved);
    accept();
}

void DefinitionEditor::Command5_Click()
{
    reject();
}

void DefinitionEditor::GetSettings(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    ResetSettings();
    Definition read = definition();
    importing::GetSettings(path, read);
    showDefinition(read);
}

void DefinitionEditor::ResetSettings()
{
    List1->clear();
    for (QLineEdit* edit : {Text1, Text2, Text3, Text22, Text23})
        edit->clear();
    for (const QualifierRow& row : qualifierRows()) {
        for (QLineEdit* edit : {row.line, row.position, row.value, row.decimal})
            edit->clear();
        row.expressionType->setEditText(QString());
        setCheckValue(row.enabled, 0);
    }
    // Emptying a combo's list empties its text too, as it always has.
    for (QComboBox* combo : {Combo5, Combo6}) {
        refill(combo, {});
        combo->setEditText(QString());
    }
    Combo7->setEditText(QString());
    chooseNeitherOption();
}

void DefinitionEditor::ShowFieldInfo()
{
    const int index = selectedEntry();
    if (index < 0)
        return;
    const QStringList items = List1->item(index)->text().split(u',');
    const auto item = [&items](qsizetype i) { return i < items.size() ? items[i] : QString(); };
    Text1->setText(item(0));
    Text2->setText(item(1));
    Text3->setText(item(2));
    Combo6->setEditText(item(3));
    Combo7->setEditText(items.mid(4).join(u','));
}

void DefinitionEditor::AddFieldInfo(const QString& fieldName, const QString& entry, int index)
{
    QStringList entries = fieldEntries();
    int at = -1;
    if (!importing::AddFieldInfo(entries, fieldName, entry, index, &at)) {
        if (index >= 0)
            List1->setCurrentRow(index);
        ui::msgBox(u"CANNOT HAVE DUPLICATE FIELD NAMES"_s);
        Combo6->setFocus();
        return;
    }
    setFieldEntries(entries, at);
}

void DefinitionEditor::SortFields()
{
    QStringList entries = fieldEntries();
    importing::SortFields(entries);
    setFieldEntries(entries, -1);
}

Definition DefinitionEditor::definition() const
{
    Definition d;
    d.dataFile = Text22->text();
    d.database = Text23->text();
    d.companyId = Text4->text();
    d.table = Combo5->currentText();
    if (Option1->isChecked())
        d.overwrite = true;
    else if (Option2->isChecked())
        d.overwrite = false;
    const auto rows = qualifierRows();
    for (size_t i = 0; i < rows.size(); ++i)
        d.qualifiers[i] = {checkValue(rows[i].enabled), rows[i].line->text(),
                           rows[i].position->text(),    rows[i].expressionType->currentText(),
                           rows[i].value->text(),       rows[i].decimal->text()};
    d.fields = fieldEntries();
    return d;
}

void DefinitionEditor::showDefinition(const Definition& d)
{
    Text22->setText(d.dataFile);
    // Setting the database lists its tables before the table name goes in.
    Text23->setText(d.database);
    Text4->setText(d.companyId);
    Combo5->setEditText(d.table);
    if (!d.overwrite)
        chooseNeitherOption();
    else
        (*d.overwrite ? Option1 : Option2)->setChecked(true);
    const auto rows = qualifierRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Qualifier& q = d.qualifiers[i];
        setCheckValue(rows[i].enabled, q.enabled);
        rows[i].line->setText(q.line);
        rows[i].position->setText(q.position);
        rows[i].expressionType->setEditText(q.expressionType);
        rows[i].value->setText(q.value);
        rows[i].decimal->setText(q.decimal);
    }
    setFieldEntries(d.fields, -1);
}

QStringList DefinitionEditor::fieldEntries() const
{
    QStringList entries;
    for (int i = 0; i < List1->count(); ++i)
        entries.append(List1->item(i)->text());
    return entries;
}

void DefinitionEditor::setFieldEntries(const QStringList& entries, int selected)
{
    const QSignalBlocker block(List1);
    List1->clear();
    List1->addItems(entries);
    if (selected >= 0)
        List1->setCurrentRow(selected);
}

int DefinitionEditor::selectedEntry() const
{
    const QListWidgetItem* item = List1->currentItem();
    return item && item->isSelected() ? List1->row(item) : -1;
}

QString DefinitionEditor::editedEntry() const
{
    return QStringList{Text1->text(), Text2->text(), Text3->text(), Combo6->currentText(),
                       Combo7->currentText()}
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
    Text1->setFocus();
    return false;
}

void DefinitionEditor::chooseNeitherOption()
{
    for (QRadioButton* option : {Option1, Option2}) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

} // namespace importing
