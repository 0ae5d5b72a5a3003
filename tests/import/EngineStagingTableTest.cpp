// The staging table: created and widened as the definition asks, and never
// one of the program's own tables or a name that would run other SQL.
#include "import/Engine.h"

#include "EngineImportFixture.h"
#include "core/Database.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace importing;
using testing_support::ScriptedPrompter;
using testing_support::str;

namespace {

using namespace engine_testing;

using testing_support::PrintTo;

// ---- The staging table ---------------------------------------------------------

TEST_F(EngineImport, CheckDataCreatesTheFileAndAddsMissingColumns)
{
    Definition definition = fixtureDefinition();
    definition.database = home.file(u"new.db"_s);
    ASSERT_TRUE(CheckData(definition));
    {
        core::Database created;
        created.openSqlite(definition.database);
        EXPECT_TRUE(created.hasTable(u"Input"_s));
    }

    // The table is made again with three of the definition's columns and an extra notes column,
    // plus one row. CheckData must add only the missing columns, in the definition's order after
    // the existing ones, and keep both the row and the extra column.
    db.execute(u"CREATE TABLE Input (stocknum VARCHAR(6), notes VARCHAR(40), CompID INTEGER)"_s);
    db.execute(u"INSERT INTO Input (stocknum, notes, CompID) VALUES ('1', 'kept', 1)"_s);
    ASSERT_TRUE(CheckData(fixtureDefinition()));
    EXPECT_EQ(columnTypes(u"Input"_s),
              (QStringList{u"stocknum VARCHAR(6)"_s, u"notes VARCHAR(40)"_s, u"CompID INTEGER"_s,
                           u"yr INTEGER"_s, u"model VARCHAR(20)"_s, u"vin VARCHAR(17)"_s,
                           u"MSRP CURRENCY"_s, u"received DATETIME"_s, u"cartruck VARCHAR(1)"_s,
                           u"color VARCHAR(20)"_s, u"buyer VARCHAR(20)"_s}));
    expectRows(rows(u"SELECT stocknum, notes FROM Input"_s), {{u"1"_s, u"kept"_s}});
    // Adding columns asks nothing; only a change of type prompts.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(EngineImport, TypeChangeAsksAndOnlyYesRebuildsTheColumn)
{
    // The test runs once declining and once accepting. The table is rebuilt before each pass so
    // both start from the same narrow model and text MSRP.
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(answer == ui::Answer::Yes ? "yes" : "no");
        db.execute(u"DROP TABLE IF EXISTS Input"_s);
        db.execute(u"CREATE TABLE Input (stocknum VARCHAR(6), model VARCHAR(10), "
                   u"MSRP VARCHAR(10), CompID INTEGER)"_s);
        db.execute(u"INSERT INTO Input VALUES ('1', 'CAMRY', '100', 1)"_s);
        ScriptedPrompter asked;
        // Two answers are queued because two columns differ from the definition. model is
        // VARCHAR(10) where VARCHAR(20) is wanted, and MSRP is text where CURRENCY is wanted. The
        // prompts come in column order, one per column.
        asked.answer(answer).answer(answer);
        ASSERT_TRUE(CheckData(fixtureDefinition()));
        ASSERT_EQ(asked.shown().size(), 2u);
        EXPECT_EQ(str(asked.shown()[0].text), "All Data in model will be deleted.  Make Change?");
        EXPECT_EQ(str(asked.shown()[0].title), "Type Change, Caution !!!");
        EXPECT_EQ(str(asked.shown()[1].text), "All Data in MSRP will be deleted.  Make Change?");

        const QStringList types = columnTypes(u"Input"_s);
        // On No the old declarations and the row's values survive. On Yes the changed columns are
        // redeclared and their values become null, while the untouched stocknum keeps its value.
        if (answer == ui::Answer::No) {
            EXPECT_TRUE(types.contains(u"model VARCHAR(10)"_s));
            EXPECT_TRUE(types.contains(u"MSRP VARCHAR(10)"_s));
            expectRows(rows(u"SELECT model, MSRP FROM Input"_s), {{u"CAMRY"_s, u"100"_s}});
        } else {
            EXPECT_TRUE(types.contains(u"model VARCHAR(20)"_s));
            EXPECT_TRUE(types.contains(u"MSRP CURRENCY"_s));
            expectRows(rows(u"SELECT stocknum, model, MSRP FROM Input"_s),
                       {{u"1"_s, QVariant(), QVariant()}});
        }
    }
}

TEST_F(EngineImport, HostileNamesAreRefusedAndRunNothing)
{
    // Each case carries SQL in a name: twice in the table name, one of them closing a double
    // quote, and once in the name part of the field line.
    const struct {
        const char* name;
        QString table;
        QString field;
    } cases[] = {
        {"table", u"Input; DROP TABLE data"_s, u"1,5,6,stocknum,String"_s},
        {"quoted table", u"x\" (a); DROP TABLE data; --"_s, u"1,5,6,stocknum,String"_s},
        {"column", u"Input"_s, u"1,5,6,a\" TEXT); DROP TABLE data; --,String"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Definition definition = smallDefinition({c.field});
        definition.table = c.table;
        ScriptedPrompter asked;
        // Two Ok answers are queued but exactly one message may appear, so the refusal is reported
        // once and nothing further is asked.
        asked.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
        EXPECT_FALSE(CheckData(definition));
        ASSERT_EQ(asked.texts().size(), 1);
        EXPECT_TRUE(asked.texts().front().startsWith(u"Error in CheckData '"_s))
            << str(asked.texts().front());
        EXPECT_TRUE(home.errorLogLines().last().contains(u"Error in CheckData"_s));

        // ReadReport with the same definition must refuse by throwing. data must still exist and
        // no Input may have been made, so neither the injected DROP nor any CREATE ran.
        EXPECT_THROW(ReadReport(definition, reports + u"/engine.txt"_s), core::PlacardError);
        EXPECT_TRUE(db.hasTable(u"data"_s));
        EXPECT_FALSE(db.hasTable(u"Input"_s));
    }
}

TEST_F(EngineImport, TheProgramsOwnTablesAreNeverAStagingTable)
{
    // A known row in data lets the end of the test prove that no attempt touched its contents.
    db.execute(u"INSERT INTO data (compid, status, [key], stocknum, model) "
               u"VALUES (1, 1, '1-9', '9', 'PRINTED ONE')"_s);
    const QStringList dataColumns = columnTypes(u"data"_s);
    const QStringList companyColumns = columnTypes(u"Companies"_s);
    // The names differ in case from the real data and Companies tables, so the refusal must not
    // depend on case.
    for (const QString& table : {u"Data"_s, u"companies"_s, u"SCHEMAVERSION"_s}) {
        SCOPED_TRACE(str(table));
        Definition definition = fixtureDefinition();
        definition.table = table;
        ScriptedPrompter asked;
        asked.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
        EXPECT_FALSE(CheckData(definition));
        ASSERT_EQ(asked.texts().size(), 1);
        EXPECT_TRUE(asked.texts()[0].contains(u"program's own data"_s)) << str(asked.texts()[0]);
        EXPECT_THROW(ReadReport(definition, reports + u"/engine.txt"_s), core::PlacardError);
    }
    // The column lists are compared with the snapshots taken before the loop, so no attempt
    // widened or rebuilt these tables.
    EXPECT_EQ(columnTypes(u"data"_s), dataColumns);
    EXPECT_EQ(columnTypes(u"Companies"_s), companyColumns);
    expectRows(rows(u"SELECT stocknum, model FROM data"_s), {{u"9"_s, u"PRINTED ONE"_s}});
    EXPECT_FALSE(db.hasTable(u"Input"_s));
}

} // namespace
