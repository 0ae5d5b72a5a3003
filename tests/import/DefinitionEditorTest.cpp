/*
 * Exercises the DefinitionEditor dialog, which edits an import definition: its settings path, data
 * file, staging database and table, overwrite or append choice, qualifier rows and field list.
 * Tests drive the widgets directly or by clicking buttons, and script the answers to message boxes
 * and file dialogs with ScriptedPrompter. They check the controls, the prompts shown, files
 * written under TempHome and the error log. The editor is built with a callback that appends to
 * `checked`, so a test can see whether a save went on to that step, and with which definition.
 * Expected values mostly come from importing::readDefinition on the placard.cin fixture.
 */
#include "import/DefinitionEditor.h"

#include "core/Settings.h"
#include "import/DefinitionDatabase.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "PrintDefinition.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

using importing::Definition;
using importing::DefinitionEditor;
using testing_support::ScriptedPrompter;
using testing_support::str;
using testing_support::TempHome;
using ui::Answer;

namespace {

using testing_support::PrintTo;

// Resolved under the folder given by the IMPORT_FIXTURES macro.
const QString fixture = QStringLiteral(IMPORT_FIXTURES "/definitions/placard.cin");

// Yields an empty array when the file can't be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Entry texts in row order, for comparing the list with a QStringList.
QStringList listEntries(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->item(i)->text());
    return entries;
}

QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// A staging database as a dealer's import file would hold it.
void makeDatabase(const QString& path)
{
    {
        // A named connection keeps the default one free; the braces destroy `db` and `q` before
        // removeDatabase, so the connection is no longer in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"editor_test"_s);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(u"CREATE TABLE Input (stocknum TEXT, vin TEXT, cartruck TEXT, "
                           "model TEXT, MSRP NUMERIC, CompID INTEGER)"_s));
        // data and COMPANIES share names with the program's own tables, COMPANIES in another case,
        // so the editor must leave both out of its table list while archive and Input stay.
        ASSERT_TRUE(q.exec(u"CREATE TABLE data (pkey INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "stocknum TEXT)"_s));
        ASSERT_TRUE(q.exec(u"INSERT INTO data (stocknum) VALUES ('1')"_s));
        ASSERT_TRUE(q.exec(u"CREATE TABLE archive (x TEXT)"_s));
        ASSERT_TRUE(q.exec(u"CREATE TABLE COMPANIES (pkey INTEGER)"_s));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"editor_test"_s);
}

class DefinitionEditorTest : public testing::Test {
protected:
    // Combo boxes take the values as edit text, so names and types not in their lists can still be
    // entered.
    void setField(const QString& line, const QString& position, const QString& length,
                  const QString& name, const QString& type)
    {
        editor.fieldLineEdit->setText(line);
        editor.fieldPositionEdit->setText(position);
        editor.fieldLengthEdit->setText(length);
        editor.fieldNameBox->setEditText(name);
        editor.dataTypeBox->setEditText(type);
    }
    // Focus checks and reading on focus-out need a shown, active window with its events processed.
    void showActive()
    {
        editor.show();
        QApplication::setActiveWindow(&editor);
        QApplication::processEvents();
    }

    TempHome home;
    ScriptedPrompter prompts;
    std::vector<Definition> checked;
    // Records each definition the editor passes on after saving.
    DefinitionEditor editor{[this](const Definition& d) { checked.push_back(d); }};
};

TEST_F(DefinitionEditorTest, LoadShowsTheSavedPathWithoutReadingIt)
{
    // With no Cin setting stored, the path defaults to placard.cin in the home folder.
    EXPECT_EQ(str(editor.settingsFileEdit->text()), str(home.file(u"placard.cin"_s)));
    EXPECT_EQ(str(editor.windowTitle()), "File Conversion Settings");

    core::RegSaveValue(u"Cin"_s, fixture);
    // A new editor shows the stored Cin path but does not read the file, so no fields and no
    // database appear.
    DefinitionEditor reloaded;
    EXPECT_EQ(str(reloaded.settingsFileEdit->text()), str(fixture));
    EXPECT_EQ(reloaded.fieldList->count(), 0);
    EXPECT_TRUE(reloaded.databaseEdit->text().isEmpty());
}

TEST_F(DefinitionEditorTest, SettingsButtonReadsTheChosenFileIntoTheControls)
{
    // The file's CompanyID of 1 must replace this 9.
    editor.companyIdEdit->setText(u"9"_s);
    prompts.answerFile(fixture);
    editor.browseSettingsButton->click();
    ASSERT_TRUE(prompts.allAnswered());
    // The browse button asked for a file rather than showing a message.
    EXPECT_EQ(str(prompts.shown().at(0).kind), "file");

    EXPECT_EQ(str(editor.settingsFileEdit->text()), str(fixture));
    EXPECT_EQ(str(editor.dataFileEdit->text()), R"(C:\UCS\Download\INVENTORY.txt)");
    EXPECT_EQ(str(editor.databaseEdit->text()), R"(C:\Placard\Import.db)");
    EXPECT_EQ(str(editor.companyIdEdit->text()), "1");
    EXPECT_EQ(str(editor.tableBox->currentText()), "Input");
    EXPECT_TRUE(editor.overwriteOption->isChecked());
    EXPECT_FALSE(editor.appendOption->isChecked());
    EXPECT_TRUE(editor.qualifierRows[0].enabled->isChecked());
    EXPECT_FALSE(editor.qualifierRows[1].enabled->isChecked());
    EXPECT_EQ(str(editor.qualifierRows[0].line->text()), "1");
    EXPECT_EQ(str(editor.qualifierRows[0].position->text()), "1");
    EXPECT_EQ(str(editor.qualifierRows[0].expressionType->currentText()), "Exact");
    EXPECT_EQ(str(editor.qualifierRows[0].value->text()), "STOCK:");
    EXPECT_EQ(str(editor.qualifierRows[0].decimal->text()), "0");
    EXPECT_EQ(listEntries(editor.fieldList), importing::readDefinition(fixture).fields);
    EXPECT_EQ(editor.definition(), importing::readDefinition(fixture));
}

TEST_F(DefinitionEditorTest, SettingsDialogStartsAtTheTypedPathOnlyFromFourCharacters)
{
    // Three characters, one short of four; each browse opens a dialog that is answered with an
    // empty path.
    editor.settingsFileEdit->setText(u"a.c"_s);
    prompts.answerFile({});
    editor.browseSettingsFile();
    editor.settingsFileEdit->setText(u"a.ci"_s);
    prompts.answerFile({});
    editor.browseSettingsFile();
    // Cancelling leaves the path as typed.
    EXPECT_EQ(str(editor.settingsFileEdit->text()), "a.ci");
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_TRUE(prompts.allAnswered());
}

TEST_F(DefinitionEditorTest, LeavingTheSettingsBoxReadsTheFileThere)
{
    // The window must be active for the focus change below to reach the settings box.
    showActive();
    editor.settingsFileEdit->setFocus();
    editor.settingsFileEdit->setText(fixture);
    editor.companyIdEdit->setFocus();
    QApplication::processEvents();
    // Six entries, the fixture's field count, show the file was read when focus left the box.
    EXPECT_EQ(editor.fieldList->count(), 6);
}

TEST_F(DefinitionEditorTest, MissingFileLeavesTheControlsAlone)
{
    editor.GetSettings(fixture);
    editor.fieldLineEdit->setText(u"3"_s);
    editor.settingsFileEdit->setText(home.file(u"none.cin"_s));
    // Reading a path that doesn't exist must keep both the loaded definition and the field line
    // typed after it.
    editor.readTypedSettingsFile();
    EXPECT_EQ(editor.definition(), importing::readDefinition(fixture));
    EXPECT_EQ(str(editor.fieldLineEdit->text()), "3");
}

TEST_F(DefinitionEditorTest, ResetKeepsOnlyCompanyAndSettingsPath)
{
    editor.GetSettings(fixture);
    setField(u"1"_s, u"2"_s, u"3"_s, u"x"_s, u"Date"_s);
    // Gives the name box an item so the test can see that reset empties it.
    editor.fieldNameBox->addItem(u"stocknum"_s);
    editor.settingsFileEdit->setText(u"keep.cin"_s);
    // Reset clears everything but the settings path and the company id, here 1 from the fixture.
    editor.ResetSettings();
    Definition expected;
    expected.companyId = u"1"_s;
    EXPECT_EQ(editor.definition(), expected);
    EXPECT_EQ(str(editor.settingsFileEdit->text()), "keep.cin");
    for (QLineEdit* edit : {editor.fieldLineEdit, editor.fieldPositionEdit, editor.fieldLengthEdit})
        EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(editor.fieldNameBox->count(), 0);
    EXPECT_TRUE(editor.dataTypeBox->currentText().isEmpty());
    // The data type box keeps its five choices while its text is cleared.
    EXPECT_EQ(editor.dataTypeBox->count(), 5);
    EXPECT_FALSE(editor.overwriteOption->isChecked() || editor.appendOption->isChecked());
}

// `emptied` picks the box to blank, and `message` is the warning expected for it.
struct MissingCase {
    const char* name;
    std::function<QWidget*(DefinitionEditor&)> emptied;
    const char* message;
};

class DefinitionEditorMissing : public DefinitionEditorTest,
                                public testing::WithParamInterface<MissingCase> {};

TEST_P(DefinitionEditorMissing, AddWarnsOfTheFirstEmptyBoxAndFocusesIt)
{
    showActive();
    setField(u"1"_s, u"8"_s, u"8"_s, u"stocknum"_s, u"String"_s);
    QWidget* box = GetParam().emptied(editor);
    // Line edits are cleared; combo boxes get empty edit text.
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->clear();
    else
        qobject_cast<QComboBox*>(box)->setEditText(QString());
    // An emptied later box must not hide an earlier one.
    editor.dataTypeBox->setEditText(box == editor.dataTypeBox ? QString() : u"String"_s);
    prompts.answer(Answer::Ok);
    editor.addFieldButton->click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), GetParam().message);
    EXPECT_EQ(str(prompts.shown()[0].title), "Warning");
    // The warning moves focus to the empty box.
    EXPECT_EQ(editor.focusWidget(), box);
    EXPECT_EQ(editor.fieldList->count(), 0);
}

// One case per box, in the order setField fills them.
const MissingCase missingCases[] = {
    {"Line", [](DefinitionEditor& f) -> QWidget* { return f.fieldLineEdit; }, "No Line Number"},
    {"Position", [](DefinitionEditor& f) -> QWidget* { return f.fieldPositionEdit; },
     "No Position"},
    {"Length", [](DefinitionEditor& f) -> QWidget* { return f.fieldLengthEdit; }, "No Length"},
    {"FieldName", [](DefinitionEditor& f) -> QWidget* { return f.fieldNameBox; }, "No FieldName"},
    {"DataType", [](DefinitionEditor& f) -> QWidget* { return f.dataTypeBox; }, "No DataType"},
};

INSTANTIATE_TEST_SUITE_P(Boxes, DefinitionEditorMissing, testing::ValuesIn(missingCases));

TEST_F(DefinitionEditorTest, AddedFieldsAreListedByLineAndPosition)
{
    // Entries are written as line,position,length,name,type.
    setField(u"2"_s, u"5"_s, u"3"_s, u"model"_s, u"IntCapStr"_s);
    editor.addField();
    setField(u"1"_s, u"10"_s, u"17"_s, u"vin"_s, u"String"_s);
    editor.addField();
    setField(u"1"_s, u"3"_s, u"6"_s, u"stocknum"_s, u"String"_s);
    editor.addField();
    EXPECT_EQ(listEntries(editor.fieldList),
              (QStringList{u"1,3,6,stocknum,String"_s, u"1,10,17,vin,String"_s,
                           u"2,5,3,model,IntCapStr"_s}));
    // The last entry added sorts to the top, and the current row follows it to row 0.
    EXPECT_EQ(editor.fieldList->currentRow(), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(DefinitionEditorTest, DuplicateNameIsRefusedWithItsMessage)
{
    showActive();
    // The fixture already has a field named vin.
    editor.GetSettings(fixture);
    const QStringList before = listEntries(editor.fieldList);
    setField(u"3"_s, u"1"_s, u"4"_s, u"vin"_s, u"String"_s);
    prompts.answer(Answer::Ok);
    editor.addField();
    EXPECT_EQ(listEntries(editor.fieldList), before);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "CANNOT HAVE DUPLICATE FIELD NAMES");
    // Focus returns to the name box for correction.
    EXPECT_EQ(editor.focusWidget(), editor.fieldNameBox);

    // Another case is another name.
    editor.fieldNameBox->setEditText(u"VIN"_s);
    editor.addField();
    EXPECT_EQ(editor.fieldList->count(), before.size() + 1);
}

TEST_F(DefinitionEditorTest, ChangeToAnotherEntrysNamePutsTheEntryBack)
{
    editor.GetSettings(fixture);
    const QStringList before = listEntries(editor.fieldList);
    // Selecting a row loads its parts into the field boxes.
    editor.fieldList->setCurrentRow(1);
    EXPECT_EQ(str(editor.fieldNameBox->currentText()), "vin");
    EXPECT_EQ(str(editor.fieldLengthEdit->text()), "17");
    // stocknum belongs to row 0, so the change is refused.
    editor.fieldNameBox->setEditText(u"stocknum"_s);
    prompts.answer(Answer::Ok);
    editor.changeFieldButton->click();
    EXPECT_EQ(listEntries(editor.fieldList), before);
    EXPECT_EQ(editor.fieldList->currentRow(), 1);
    EXPECT_EQ(str(prompts.shown().at(0).text), "CANNOT HAVE DUPLICATE FIELD NAMES");
}

TEST_F(DefinitionEditorTest, ChangeMovesTheEntryToItsNewPlace)
{
    editor.GetSettings(fixture);
    editor.fieldList->setCurrentRow(0);
    editor.fieldLineEdit->setText(u"3"_s);
    editor.changeField();
    const QStringList entries = listEntries(editor.fieldList);
    EXPECT_EQ(entries.size(), 6);
    EXPECT_EQ(str(entries.last()), "3,8,8,stocknum,String");
    EXPECT_EQ(editor.fieldList->currentRow(), 5);
}

TEST_F(DefinitionEditorTest, ChangeAndDeleteNeedASelectedEntry)
{
    editor.GetSettings(fixture);
    setField(u"1"_s, u"1"_s, u"1"_s, u"new"_s, u"String"_s);
    // Nothing is selected, so change and delete do nothing and ask nothing.
    editor.changeField();
    editor.deleteField();
    EXPECT_EQ(listEntries(editor.fieldList), importing::readDefinition(fixture).fields);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(DefinitionEditorTest, NonNumericLineOrPositionIsRefused)
{
    for (const auto& [line, position] :
         {std::pair{u"one"_s, u"5"_s}, {u"1"_s, u"x"_s}, {u"33"_s, u"1"_s}}) {
        setField(line, position, u"4"_s, u"name"_s, u"String"_s);
        prompts.answer(Answer::Ok);
        editor.addField();
        EXPECT_EQ(editor.fieldList->count(), 0) << str(line) << "," << str(position);
    }
    // Each of the three tries raised one warning.
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(str(prompts.shown()[0].title), "Warning");
}

TEST_F(DefinitionEditorTest, DeleteAsksAndOnlyOkRemoves)
{
    editor.GetSettings(fixture);
    // Row 2 is the cartruck entry, which the confirmation quotes after a line break.
    editor.fieldList->setCurrentRow(2);
    prompts.answer(Answer::Cancel);
    editor.deleteFieldButton->click();
    EXPECT_EQ(editor.fieldList->count(), 6);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text),
              "Warning, Your About to Remove\n1,40,1,cartruck,String");
    EXPECT_EQ(str(prompts.shown()[0].title), "Warning");

    // Only Ok removes the entry.
    prompts.answer(Answer::Ok);
    editor.deleteFieldButton->click();
    EXPECT_FALSE(listEntries(editor.fieldList).contains(u"1,40,1,cartruck,String"_s));
    EXPECT_EQ(editor.fieldList->count(), 5);
}

TEST_F(DefinitionEditorTest, OkSavesBacksUpChecksAndCloses)
{
    const QString path = home.file(u"Dealer.cin"_s);
    // Saving over an existing copy lets the test check the backup.
    QFile::copy(fixture, path);
    editor.settingsFileEdit->setText(path);
    editor.GetSettings(path);
    editor.appendOption->setChecked(true);
    // Enabling qualifier row 3 sets qualifiers[2].enabled to 1 in the saved file.
    editor.qualifierRows[2].enabled->setChecked(true);
    editor.okButton->click();

    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The file as it was before saving becomes Dealer.BAK.
    EXPECT_EQ(fileBytes(home.file(u"Dealer.BAK"_s)), fileBytes(fixture));
    Definition expected = importing::readDefinition(fixture);
    expected.overwrite = false;
    expected.qualifiers[2].enabled = 1;
    EXPECT_EQ(importing::readDefinition(path), expected);
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0], expected);
    // The saved path is stored as the Cin setting.
    EXPECT_EQ(str(core::setting(u"Cin"_s)), str(path));
}

TEST_F(DefinitionEditorTest, UnchangedDefinitionIsWrittenByteForByte)
{
    const QString path = home.file(u"copy.cin"_s);
    editor.GetSettings(fixture);
    // A new path, so no earlier file or backup takes part; the written bytes must still match the
    // fixture.
    editor.settingsFileEdit->setText(path);
    editor.save();
    EXPECT_EQ(fileBytes(path), fileBytes(fixture));
}

TEST_F(DefinitionEditorTest, FailedSaveTellsWhyAndStaysOpen)
{
    showActive();
    editor.GetSettings(fixture);
    // The folder doesn't exist, so writing fails.
    editor.settingsFileEdit->setText(home.file(u"no/such/folder/x.cin"_s));
    prompts.answer(Answer::Ok);
    editor.save();
    ASSERT_EQ(prompts.shown().size(), 1u);
    // The message names the path that couldn't be written.
    EXPECT_TRUE(prompts.shown()[0].text.contains(u"no/such/folder/x.cin"_s))
        << str(prompts.shown()[0].text);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(checked.empty());
    // The dialog stays open with its fields, the callback is not called, and one log line records
    // the failure.
    EXPECT_EQ(editor.fieldList->count(), 6);
    ASSERT_EQ(home.errorLogLines().size(), 1);
    EXPECT_TRUE(home.errorLogLines()[0].startsWith(u"Msg: Error in SaveSettings"_s));
}

TEST_F(DefinitionEditorTest, AProgramTableTypedAsTheTableIsNotSaved)
{
    showActive();
    const QString path = home.file(u"dealer.cin"_s);
    editor.GetSettings(fixture);
    editor.settingsFileEdit->setText(path);
    // data names the program's own table, so saving is refused before any file is written.
    editor.tableBox->setEditText(u"data"_s);
    prompts.answer(Answer::Ok);
    editor.save();
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].contains(u"program's own data"_s)) << str(prompts.texts()[0]);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(checked.empty());
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(DefinitionEditorTest, CancelClosesWithoutWriting)
{
    const QString path = home.file(u"untouched.cin"_s);
    editor.settingsFileEdit->setText(path);
    editor.cancelButton->click();
    // Cancel rejects the dialog without writing the typed path or calling back.
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(checked.empty());
}

// The program's own tables are never offered as a staging table, whatever
// their case: an import empties and reshapes its staging table.
TEST_F(DefinitionEditorTest, DatabaseListsUserTablesThenATablesColumns)
{
    const QString db = home.file(u"import.db"_s);
    makeDatabase(db);
    // Text typed before browsing stays current after the table list is refilled, as long as that
    // table is listed.
    editor.tableBox->setEditText(u"Input"_s);
    prompts.answerFile(db);
    editor.browseDatabaseButton->click();
    EXPECT_EQ(str(editor.databaseEdit->text()), str(db));
    // data and COMPANIES are left out of the list.
    EXPECT_EQ(comboItems(editor.tableBox), (QStringList{u"archive"_s, u"Input"_s}));
    EXPECT_EQ(str(editor.tableBox->currentText()), "Input");

    // Index 1 is Input; its columns come back in the order the table was created with.
    editor.tableBox->setCurrentIndex(1);
    editor.listTableColumns();
    EXPECT_EQ(comboItems(editor.fieldNameBox), (QStringList{u"stocknum"_s, u"vin"_s, u"cartruck"_s,
                                                            u"model"_s, u"MSRP"_s, u"CompID"_s}));
    EXPECT_TRUE(home.errorLogLines().isEmpty());
    // The editor's own connection is removed once it has finished reading.
    EXPECT_FALSE(QSqlDatabase::contains(u"placard_definition_editor"_s));
}

TEST_F(DefinitionEditorTest, TypingADatabasePathCreatesNoFileAndLogsNothing)
{
    const QString db = home.file(u"partly.db"_s);
    // Typing the path alone opens nothing, so SQLite creates no file and nothing is logged.
    editor.databaseEdit->setText(db);
    EXPECT_FALSE(QFile::exists(db));
    EXPECT_EQ(editor.tableBox->count(), 0);
    EXPECT_TRUE(home.errorLogLines().isEmpty());
}

TEST_F(DefinitionEditorTest, UnreadableDatabaseIsLoggedWithoutAMessage)
{
    const QString notDb = home.file(u"report.txt"_s);
    {
        QFile file(notDb);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 4096 bytes of text, not a database.
        file.write(QByteArray(4096, 'x'));
    }
    editor.databaseEdit->setText(notDb);
    editor.tableBox->setEditText(u"Input"_s);
    editor.listTableColumns();
    const QStringList log = home.errorLogLines();
    // The path change and the column listing both fail and log under the names shown, and neither
    // shows a message.
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Error on Text23 Change, Form1"_s)) << str(log[0]);
    EXPECT_TRUE(log[1].startsWith(u"Msg: Error on Click, Combo5 Form1"_s)) << str(log[1]);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(DefinitionEditorTest, ControlsCarryTheirNamesAndCaptions)
{
    // Captions carry & before the access key.
    const std::pair<QPushButton*, const char*> buttons[] = {
        {editor.browseSettingsButton, "&Settings"},
        {editor.browseDataFileButton, "I&nput"},
        {editor.browseDatabaseButton, "&Database"},
        {editor.addFieldButton, "&Add Field Info"},
        {editor.changeFieldButton, "&Change Field Info"},
        {editor.deleteFieldButton, "&Delete Field Info"},
        {editor.okButton, "&Ok"},
        {editor.cancelButton, "&Cancel"},
    };
    for (const auto& [b, caption] : buttons)
        EXPECT_EQ(str(b->text()), caption) << str(b->objectName());
    // Every qualifier box is found by its row's name.
    for (size_t i = 0; i < editor.qualifierRows.size(); ++i) {
        const DefinitionEditor::QualifierRow& row = editor.qualifierRows[i];
        // Names are numbered from 1, while rows are indexed from 0.
        const QString prefix = u"qualifier"_s + QString::number(i + 1);
        EXPECT_EQ(editor.findChild<QCheckBox*>(prefix + u"Enabled"_s), row.enabled);
        EXPECT_EQ(editor.findChild<QLineEdit*>(prefix + u"Line"_s), row.line);
        EXPECT_EQ(editor.findChild<QLineEdit*>(prefix + u"Position"_s), row.position);
        EXPECT_EQ(editor.findChild<QComboBox*>(prefix + u"ExpressionType"_s), row.expressionType);
        EXPECT_EQ(editor.findChild<QLineEdit*>(prefix + u"Value"_s), row.value);
        EXPECT_EQ(editor.findChild<QLineEdit*>(prefix + u"Decimal"_s), row.decimal);
    }
    EXPECT_EQ(str(editor.qualifierGroup->title()), "Line Qualifiers");
    EXPECT_EQ(comboItems(editor.qualifierRows[0].expressionType),
              (QStringList{u"Alpha"_s, u"Between"_s, u"Exact"_s, u"Number"_s}));
    // The five data types, in alphabetical order.
    EXPECT_EQ(comboItems(editor.dataTypeBox),
              (QStringList{u"Currency"_s, u"Date"_s, u"IntCapStr"_s, u"Number"_s, u"String"_s}));
}

} // namespace
