/*
 * Sets up a fresh SQLite dealer database in a temporary home for each import test, with the
 * program's schema installed, and gives the helpers the tests share. A test builds a definition
 * either from the fixture definition file or by hand. It writes report bytes into the temporary
 * home, runs the import, and reads the results back through rows, count and columnTypes.
 * fixtureStaging and expectRows pin down what the fixture report must stage. expectRows compares
 * nulls, doubles and all other values each in its own way, so amounts are matched as numbers and
 * the rest as text.
 */
#pragma once

#include "core/Database.h"
#include "core/Schema.h"
#include "import/Definition.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <vector>

namespace engine_testing {

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::str;
using testing_support::TempHome;

// The directory that holds the fixture definition engine.cin and its report engine.txt, taken from
// the IMPORT_FIXTURES macro the build defines.
inline const QString reports = QStringLiteral(IMPORT_FIXTURES "/reports");

using Rows = std::vector<QVariantList>;

// A dealer database (the program's schema) that the definition names.
class EngineImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a new database file, because home is a fresh temporary directory per
        // fixture instance.
        db.openSqlite(dbPath, core::SqliteFile::CreateIfMissing);
        // The schema is installed before every test, so the data table always exists; tests that
        // need an unusual staging table create Input themselves.
        core::installSchema(db);
    }

    importing::Definition fixtureDefinition() const
    {
        importing::Definition definition = importing::readDefinition(reports + u"/engine.cin"_s);
        // The database named in the definition file is replaced, so the import writes to this
        // test's file and not to the one the definition names.
        definition.database = dbPath;
        return definition;
    }

    // A definition of the given fields over a report cut by "NEW" in column 1.
    importing::Definition smallDefinition(const QStringList& fields) const
    {
        importing::Definition definition;
        definition.database = dbPath;
        definition.companyId = u"1"_s;
        definition.table = u"Input"_s;
        definition.overwrite = true;
        // Qualifier 0 says a line with "NEW" at column 1 starts a record; a field entry such as
        // "1,5,3,a,String" then reads 3 characters from column 5 of the record's first line.
        definition.qualifiers[0].position = u"1"_s;
        definition.qualifiers[0].value = u"NEW"_s;
        definition.fields = fields;
        return definition;
    }

    // Each line is encoded as Latin-1 and ended with CR LF, the way the tests expect a downloaded
    // report to look.
    QString writeReport(const QStringList& lines, const QString& name = u"report.txt"_s) const
    {
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += line.toLatin1() + "\r\n";
        return writeBytes(bytes, name);
    }

    QString writeBytes(const QByteArray& bytes, const QString& name = u"report.txt"_s) const
    {
        // Truncate means a second write under the same name replaces the earlier report rather
        // than extending it.
        const QString path = home.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Copies every column of every result row into plain QVariants, so rows can be compared after
    // the query is gone.
    Rows rows(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = db.query(sql, params);
        Rows out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out.push_back(row);
        }
        // Releases the query's result set before the next statement runs on the same database.
        q.finish();
        return out;
    }

    int count(const QString& table)
    {
        // COUNT(*) always yields exactly one row with one column, so front().front() is the count.
        return rows(u"SELECT COUNT(*) FROM "_s + table).front().front().toInt();
    }

    QStringList columnTypes(const QString& table)
    {
        QStringList out;
        for (const QVariantList& row :
             rows(u"SELECT name, type FROM pragma_table_info(?)"_s, {table}))
            out << row[0].toString() + u' ' + row[1].toString();
        return out;
    }

    TempHome home;
    // Declared after home, so home is already constructed when its file path is asked for.
    QString dbPath = home.file(u"dealer.db"_s);
    core::Database db;
    ScriptedPrompter prompts;
};

// The staging rows the fixture report gives, in report order.
inline const Rows fixtureStaging = {
    {u"012345"_s, 24, u"CAMRY LE SEDAN"_s, u"4T1B11HK5RU123456"_s, 28455.0, u"2024-03-01"_s, u"C"_s,
     u"Silver Metallic"_s, u"Smith, John A"_s, 7},
    // An empty line inside the record does not use up its second line group.
    {u"012346"_s, 24, u"TACOMA SR5 DBL CAB"_s, u"3TMCZ5AN1RM123457"_s, 41210.5, u"2024-02-28"_s,
     u"T"_s, u"Midnight Black"_s, u"Doe, Jane"_s, 7},
    {u"000000"_s, 24, u"COROLLA LE"_s, u"5YFB4MDE0RP123459"_s, 23145.0, u"2024-03-04"_s, u"C"_s,
     u"White"_s, u"Smith, John A"_s, 7},
    // "CALL" is no amount and 13/45/24 no date; the short second line has no buyer.
    {u"12347"_s, 25, u"RAV4 XLE AWD"_s, u"2T3P1RFV8SW123458"_s, QVariant(), QVariant(), u"T"_s,
     u"Blue"_s, QVariant(), 7},
    // A year of XX is no number; the first line ends before the car/truck column.
    {u"012348"_s, QVariant(), u"PRIUS LE"_s, u"JTDACAAU0R3123450"_s, 32000.0, u"2024-02-29"_s,
     QVariant(), QVariant(), u"Jones, Mary K"_s, 7},
};

inline const QString stagingQuery =
    u"SELECT stocknum, yr, model, vin, MSRP, received, cartruck, color, "
    u"buyer, CompID FROM Input ORDER BY rowid"_s;

// The ASSERTs leave only this helper, not the calling test, when the row counts differ.
inline void expectRows(const Rows& actual, const Rows& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(actual[r].size(), expected[r].size()) << "row " << r;
        for (qsizetype c = 0; c < expected[r].size(); ++c) {
            const QVariant& want = expected[r][c];
            const QVariant& got = actual[r][c];
            // An expected null requires a null, and a double uses EXPECT_DOUBLE_EQ. Anything else
            // is compared as text, so an expected 7 matches a stored "7" or 7.
            if (want.isNull())
                EXPECT_TRUE(got.isNull())
                    << "row " << r << " column " << c << ": " << str(got.toString());
            else if (want.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble()) << "row " << r << " column " << c;
            else
                EXPECT_EQ(str(got.toString()), str(want.toString()))
                    << "row " << r << " column " << c;
        }
    }
}

} // namespace engine_testing
