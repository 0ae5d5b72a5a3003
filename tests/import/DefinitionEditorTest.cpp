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

const QString fixture = QStringLiteral(IMPORT_FIXTURES "/definitions/placard.cin");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"form1_test"_s);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(u"CREATE TABLE Input (stocknum TEXT, vin TEXT, cartruck TEXT, "
                           "model TEXT, MSRP NUMERIC, CompID INTEGER)"_s));
        ASSERT_TRUE(q.exec(u"CREATE TABLE data (pkey INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "stocknum TEXT)"_s));
        ASSERT_TRUE(q.exec(u"INSERT INTO data (stocknum) VALUES ('1')"_s));
        ASSERT_TRUE(q.exec(u"CREATE TABLE archive (x TEXT)"_s));
        ASSERT_TRUE(q.exec(u"CREATE TABLE COMPANIES (pkey INTEGER)"_s));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"form1_test"_s);
}

class DefinitionEditorTest : public testing::Test {
protected:
    void setField(const QString& line, const QString& position, const QString& length,
                  const QString& name, const QString& type)
    {
        form.Text1->setText(line);
        form.Text2->setText(position);
        form.Text3->setText(length);
        form.Combo6->setEditText(name);
        form.Combo7->setEditText(type);
    }
    void showActive()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
    }

    TempHome home;
    ScriptedPrompter prompts;
    std::vector<Definition> checked;
    DefinitionEditor form{[this](const Definition& d) { checked.push_back(d); }};
};

TEST_F(DefinitionEditorTest, LoadShowsTheSavedPathWithoutReadingIt)
{
    EXPECT_EQ(str(form.Text21->text()), str(home.file(u"placard.cin"_s)));
    EXPECT_EQ(str(form.windowTitle()), "File Conversion Settings");

    core::RegSaveValue(u"Cin"_s, fixture);
    DefinitionEditor reloaded;
    EXPECT_EQ(str(reloaded.Text21->text()), str(fixture));
    EXPECT_EQ(reloaded.List1->count(), 0);
    EXPECT_TRUE(reloaded.Text23->text().isEmpty());
}

TEST_F(DefinitionEditorTest, SettingsButtonReadsTheChosenFileIntoTheControls)
{
    form.Text4->setText(u"9"_s);
    prompts.answerFile(fixture);
    form.Command1->click();
    ASSERT_TRUE(prompts.allAnswered());
    EXPECT_EQ(str(prompts.shown().at(0).kind), "file");

    EXPECT_EQ(str(form.Text21->text()), str(fixture));
    EXPECT_EQ(str(form.Text22->text()), R"(C:\UCS\Download\INVENTORY.txt)");
    EXPECT_EQ(str(form.Text23->text()), R"(C:\Placard\Import.db)");
    EXPECT_EQ(str(form.Text4->text()), "1");
    EXPECT_EQ(str(form.Combo5->currentText()), "Input");
    EXPECT_TRUE(form.Option1->isChecked());
    EXPECT_FALSE(form.Option2->isChecked());
    EXPECT_TRUE(form.Check1->isChecked());
    EXPECT_FALSE(form.Check2->isChecked());
    EXPECT_EQ(str(form.Text6->text()), "1");
    EXPECT_EQ(str(form.Text7->text()), "1");
    EXPECT_EQ(str(form.Combo1->currentText()), "Exact");
    EXPECT_EQ(str(form.Text8->text()), "STOCK:");
    EXPECT_EQ(str(form.Text9->text()), "0");
    EXPECT_EQ(listEntries(form.List1), importing::readDefinition(fixture).fields);
    EXPECT_EQ(form.definition(), importing::readDefinition(fixture));
}

TEST_F(DefinitionEditorTest, SettingsDialogStartsAtTheTypedPathOnlyFromFourCharacters)
{
    form.Text21->setText(u"a.c"_s);
    prompts.answerFile({});
    form.Command1_Click();
    form.Text21->setText(u"a.ci"_s);
    prompts.answerFile({});
    form.Command1_Click();
    // Cancelling leaves the path as typed.
    EXPECT_EQ(str(form.Text21->text()), "a.ci");
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_TRUE(prompts.allAnswered());
}

TEST_F(DefinitionEditorTest, LeavingTheSettingsBoxReadsTheFileThere)
{
    showActive();
    form.Text21->setFocus();
    form.Text21->setText(fixture);
    form.Text4->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.List1->count(), 6);
}

TEST_F(DefinitionEditorTest, MissingFileLeavesTheControlsAlone)
{
    form.GetSettings(fixture);
    form.Text1->setText(u"3"_s);
    form.Text21->setText(home.file(u"none.cin"_s));
    form.Text21_LostFocus();
    EXPECT_EQ(form.definition(), importing::readDefinition(fixture));
    EXPECT_EQ(str(form.Text1->text()), "3");
}

TEST_F(DefinitionEditorTest, ResetKeepsOnlyCompanyAndSettingsPath)
{
    form.GetSettings(fixture);
    setField(u"1"_s, u"2"_s, u"3"_s, u"x"_s, u"Date"_s);
    form.Combo6->addItem(u"stocknum"_s);
    form.Text21->setText(u"keep.cin"_s);
    form.ResetSettings();
    Definition expected;
    expected.companyId = u"1"_s;
    EXPECT_EQ(form.definition(), expected);
    EXPECT_EQ(str(form.Text21->text()), "keep.cin");
    for (QLineEdit* edit : {form.Text1, form.Text2, form.Text3})
        EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(form.Combo6->count(), 0);
    EXPECT_TRUE(form.Combo7->currentText().isEmpty());
    EXPECT_EQ(form.Combo7->count(), 5);
    EXPECT_FALSE(form.Option1->isChecked() || form.Option2->isChecked());
}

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
    QWidget* box = GetParam().emptied(form);
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->clear();
    else
        qobject_cast<QComboBox*>(box)->setEditText(QString());
    // An emptied later box must not hide an earlier one.
    form.Combo7->setEditText(box == form.Combo7 ? QString() : u"String"_s);
    prompts.answer(Answer::Ok);
    form.Command6->click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), GetParam().message);
    EXPECT_EQ(str(prompts.shown()[0].title), "Warning");
    EXPECT_EQ(form.focusWidget(), box);
    EXPECT_EQ(form.List1->count(), 0);
}

const MissingCase missingCases[] = {
    {"Line", [](DefinitionEditor& f) -> QWidget* { return f.Text1; }, "No Line Number"},
    {"Position", [](DefinitionEditor& f) -> QWidget* { return f.Text2; }, "No Position"},
    {"Length", [](DefinitionEditor& f) -> QWidget* { return f.Text3; }, "No Length"},
    {"FieldName", [](DefinitionEditor& f) -> QWidget* { return f.Combo6; }, "No FieldName"},
    {"DataType", [](DefinitionEditor& f) -> QWidget* { return f.Combo7; }, "No DataType"},
};

INSTANTIATE_TEST_SUITE_P(Boxes, DefinitionEditorMissing, testing::ValuesIn(missingCases));

TEST_F(DefinitionEditorTest, AddedFieldsAreListedByLineAndPosition)
{
    setField(u"2"_s, u"5"_s, u"3"_s, u"model"_s, u"IntCapStr"_s);
    form.Command6_Click();
    setField(u"1"_s, u"10"_s, u"17"_s, u"vin"_s, u"String"_s);
    form.Command6_Click();
    setField(u"1"_s, u"3"_s, u"6"_s, u"stocknum"_s, u"String"_s);
    form.Command6_Click();
    EXPECT_EQ(listEntries(form.List1),
              (QStringList{u"1,3,6,stocknum,String"_s, u"1,10,17,vin,String"_s,
                           u"2,5,3,model,IntCapStr"_s}));
    EXPECT_EQ(form.List1->currentRow(), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(DefinitionEditorTest, DuplicateNameIsRefusedWithItsMessage)
{
    showActive();
    form.GetSettings(fixture);
    const QStringList before = listEntries(form.List1);
    setField(u"3"_s, u"1"_s, u"4"_s, u"vin"_s, u"String"_s);
    prompts.answer(Answer::Ok);
    form.Command6_Click();
    EXPECT_EQ(listEntries(form.List1), before);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text), "CANNOT HAVE DUPLICATE FIELD NAMES");
    EXPECT_EQ(form.focusWidget(), form.Combo6);

    // Another case is another name.
    form.Combo6->setEditText(u"VIN"_s);
    form.Command6_Click();
    EXPECT_EQ(form.List1->count(), before.size() + 1);
}

TEST_F(DefinitionEditorTest, ChangeToAnotherEntrysNamePutsTheEntryBack)
{
    form.GetSettings(fixture);
    const QStringList before = listEntries(form.List1);
    form.List1->setCurrentRow(1);
    EXPECT_EQ(str(form.Combo6->currentText()), "vin");
    EXPECT_EQ(str(form.Text3->text()), "17");
    form.Combo6->setEditText(u"stocknum"_s);
    prompts.answer(Answer::Ok);
    form.Command7->click();
    EXPECT_EQ(listEntries(form.List1), before);
    EXPECT_EQ(form.List1->currentRow(), 1);
    EXPECT_EQ(str(prompts.shown().at(0).text), "CANNOT HAVE DUPLICATE FIELD NAMES");
}

TEST_F(DefinitionEditorTest, ChangeMovesTheEntryToItsNewPlace)
{
    form.GetSettings(fixture);
    form.List1->setCurrentRow(0);
    form.Text1->setText(u"3"_s);
    form.Command7_Click();
    const QStringList entries = listEntries(form.List1);
    EXPECT_EQ(entries.size(), 6);
    EXPECT_EQ(str(entries.last()), "3,8,8,stocknum,String");
    EXPECT_EQ(form.List1->currentRow(), 5);
}

TEST_F(DefinitionEditorTest, ChangeAndDeleteNeedASelectedEntry)
{
    form.GetSettings(fixture);
    setField(u"1"_s, u"1"_s, u"1"_s, u"new"_s, u"String"_s);
    form.Command7_Click();
    form.Command9_Click();
    EXPECT_EQ(listEntries(form.List1), importing::readDefinition(fixture).fields);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(DefinitionEditorTest, NonNumericLineOrPositionIsRefused)
{
    for (const auto& [line, position] :
         {std::pair{u"one"_s, u"5"_s}, {u"1"_s, u"x"_s}, {u"33"_s, u"1"_s}}) {
        setField(line, position, u"4"_s, u"name"_s, u"String"_s);
        prompts.answer(Answer::Ok);
        form.Command6_Click();
        EXPECT_EQ(form.List1->count(), 0) << str(line) << "," << str(position);
    }
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(str(prompts.shown()[0].title), "Warning");
}

TEST_F(DefinitionEditorTest, DeleteAsksAndOnlyOkRemoves)
{
    form.GetSettings(fixture);
    form.List1->setCurrentRow(2);
    prompts.answer(Answer::Cancel);
    form.Command9->click();
    EXPECT_EQ(form.List1->count(), 6);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(str(prompts.shown()[0].text),
              "Warning, Your About to Remove\n1,40,1,cartruck,String");
    EXPECT_EQ(str(prompts.shown()[0].title), "Warning");

    prompts.answer(Answer::Ok);
    form.Command9->click();
    EXPECT_FALSE(listEntries(form.List1).contains(u"1,40,1,cartruck,String"_s));
    EXPECT_EQ(form.List1->count(), 5);
}

TEST_F(DefinitionEditorTest, OkSavesBacksUpChecksAndCloses)
{
    const QString path = home.file(u"Dealer.cin"_s);
    QFile::copy(fixture, path);
    form.Text21->setText(path);
    form.GetSettings(path);
    form.Option2->setChecked(true);
    form.Check3->setChecked(true);
    form.Command4->click();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(fileBytes(home.file(u"Dealer.BAK"_s)), fileBytes(fixture));
    Definition expected = importing::readDefinition(fixture);
    expected.overwrite = false;
    expected.qualifiers[2].enabled = 1;
    EXPECT_EQ(importing::readDefinition(path), expected);
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0], expected);
    EXPECT_EQ(str(core::setting(u"Cin"_s)), str(path));
}

TEST_F(DefinitionEditorTest, UnchangedDefinitionIsWrittenByteForByte)
{
    const QString path = home.file(u"copy.cin"_s);
    form.GetSettings(fixture);
    form.Text21->setText(path);
    form.Command4_Click();
    EXPECT_EQ(fileBytes(path), fileBytes(fixture));
}

TEST_F(DefinitionEditorTest, FailedSaveTellsWhyAndStaysOpen)
{
    showActive();
    form.GetSettings(fixture);
    form.Text21->setText(home.file(u"no/such/folder/x.cin"_s));
    prompts.answer(Answer::Ok);
    form.Command4_Click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.contains(u"no/such/folder/x.cin"_s))
        << str(prompts.shown()[0].text);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(checked.empty());
    EXPECT_EQ(form.List1->count(), 6);
    ASSERT_EQ(home.errorLogLines().size(), 1);
    EXPECT_TRUE(home.errorLogLines()[0].startsWith(u"Msg: Error in SaveSettings"_s));
}

TEST_F(DefinitionEditorTest, AProgramTableTypedAsTheTableIsNotSaved)
{
    showActive();
    const QString path = home.file(u"dealer.cin"_s);
    form.GetSettings(fixture);
    form.Text21->setText(path);
    form.Combo5->setEditText(u"data"_s);
    prompts.answer(Answer::Ok);
    form.Command4_Click();
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].contains(u"program's own data"_s)) << str(prompts.texts()[0]);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(checked.empty());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(DefinitionEditorTest, CancelClosesWithoutWriting)
{
    const QString path = home.file(u"untouched.cin"_s);
    form.Text21->setText(path);
    form.Command5->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(checked.empty());
}

// The program's own tables are never offered as a staging table, whatever
// their case: an import empties and reshapes its staging table.
TEST_F(DefinitionEditorTest, DatabaseListsUserTablesThenATablesColumns)
{
    const QString db = home.file(u"import.db"_s);
    makeDatabase(db);
    form.Combo5->setEditText(u"Input"_s);
    prompts.answerFile(db);
    form.Command3->click();
    EXPECT_EQ(str(form.Text23->text()), str(db));
    EXPECT_EQ(comboItems(form.Combo5), (QStringList{u"archive"_s, u"Input"_s}));
    EXPECT_EQ(str(form.Combo5->currentText()), "Input");

    form.Combo5->setCurrentIndex(1);
    form.Combo5_Click();
    EXPECT_EQ(comboItems(form.Combo6), (QStringList{u"stocknum"_s, u"vin"_s, u"cartruck"_s,
                                                    u"model"_s, u"MSRP"_s, u"CompID"_s}));
    EXPECT_TRUE(home.errorLogLines().isEmpty());
    EXPECT_FALSE(QSqlDatabase::contains(u"placard_definition_editor"_s));
}

TEST_F(DefinitionEditorTest, TypingADatabasePathCreatesNoFileAndLogsNothing)
{
    const QString db = home.file(u"partly.db"_s);
    form.Text23->setText(db);
    EXPECT_FALSE(QFile::exists(db));
    EXPECT_EQ(form.Combo5->count(), 0);
    EXPECT_TRUE(home.errorLogLines().isEmpty());
}

TEST_F(DefinitionEditorTest, UnreadableDatabaseIsLoggedWithoutAMessage)
{
    const QString notDb = home.file(u"report.txt"_s);
    {
        QFile file(notDb);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    form.Text23->setText(notDb);
    form.Combo5->setEditText(u"Input"_s);
    form.Combo5_Click();
    const QStringList log = home.errorLogLines();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Error on Text23 Change, Form1"_s)) << str(log[0]);
    EXPECT_TRUE(log[1].startsWith(u"Msg: Error on Click, Combo5 Form1"_s)) << str(log[1]);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(DefinitionEditorTest, ControlsCarryTheirNamesAndCaptions)
{
    const std::pair<QPushButton*, const char*> buttons[] = {
        {form.Command1, "&Settings"},
        {form.Command2, "I&nput"},
        {form.Command3, "&Database"},
        {form.Command6, "&Add Field Info"},
        {form.Command7, "&Change Field Info"},
        {form.Command9, "&Delete Field Info"},
        {form.Command4, "&Ok"},
        {form.Command5, "&Cancel"},
    };
    for (const auto& [b, caption] : buttons)
        EXPECT_EQ(str(b->text()), caption) << str(b->objectName());
    EXPECT_EQ(form.findChild<QLineEdit*>(u"Text17"_s), form.Text17);
    EXPECT_EQ(form.findChild<QComboBox*>(u"Combo4"_s), form.Combo4);
    EXPECT_EQ(str(form.Frame1->title()), "Line Qualifiers");
    EXPECT_EQ(comboItems(form.Combo1),
              (QStringList{u"Alpha"_s, u"Between"_s, u"Exact"_s, u"Number"_s}));
    EXPECT_EQ(comboItems(form.Combo7),
              (QStringList{u"Currency"_s, u"Date"_s, u"IntCapStr"_s, u"Number"_s, u"String"_s}));
}

} // namespace
