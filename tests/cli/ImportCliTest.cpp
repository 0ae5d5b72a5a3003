/*
 * Runs the placard-cli executable's import command as a separate process and checks its exit
 * status, its two output streams and the Data rows it leaves in the fixture's database. SetUp
 * first saves company 1 as the CompID setting and copies label 1's default print layout into
 * PrintInfo for that company, which start-up needs. Each run sets PLACARD_HOME to the fixture's
 * home, so the tests expect the child to use the same settings and database that the helpers then
 * query. Helpers count stored vehicles (status -1) and repeated keys, or dump rows for
 * before-and-after comparison. Some tests write a generated export, or a dealer SQLite file and a
 * rewritten definition, into the home before running.
 */
#include "core/Database.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "support/StickerFixture.h"
#include "support/TestText.h"

#include <QDir>
#include <QProcess>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::StickerFixture;
using testing_support::str;

namespace {

// Folder of ready-made export files in the source tree; tests append a file name such as
// variant2.txt.
const QString exports = QStringLiteral(PLACARD_SOURCE_DIR) + u"/tests/import/fixtures/exports/"_s;

// Result of one run: the exit code and both streams decoded as UTF-8.
struct ImportRun {
    int status;
    QString out;
    QString err;
};

// A dealer's program directory with one company, run through placard-cli import.
class ImportCli : public ::testing::Test {
protected:
    // Start-up needs the company's own copy of its label stock's layout.
    void SetUp() override
    {
        // WithoutACompanyItCannotStart overwrites this with 9 to get a company that has no layout.
        core::RegSaveValue(u"CompID"_s, u"1"_s);
        // The INSERT ... SELECT copies each default layout row of LabelID 1 unchanged, except that
        // CompID is set to 1.
        f.context.db.execute(
            u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, alignment, font, "
            "fontsize, bold, underline, border, borderwidth, caps) SELECT 1, LabelID, seq, type, "
            "xl, xr, yb, yt, alignment, font, fontsize, bold, underline, border, borderwidth, caps "
            "FROM DefPrintInfo WHERE LabelID = 1"_s);
    }

    // Prepends the "import" command to args, runs the CLI and waits up to two minutes before
    // collecting the exit code and output.
    ImportRun import(const QStringList& args)
    {
        QProcess p;
        // The environment is built here and holds PLACARD_HOME, which points the child at the
        // fixture's home directory.
        QProcessEnvironment env;
        env.insert(u"PLACARD_HOME"_s, f.home.path());
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(PLACARD_CLI), QStringList{u"import"_s} + args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Vehicles stored more than once under one key.
    int duplicates()
    {
        // Subtracts distinct keys from stored rows. For example, five rows keyed a, a, b, c, c
        // give 5 - 3 = 2. A row with a NULL key also adds one, because COUNT(DISTINCT) skips NULL.
        QSqlQuery& q = f.context.db.query(
            u"SELECT COUNT(*) - COUNT(DISTINCT [key]) FROM Data WHERE status = -1"_s);
        q.next();
        const int n = q.value(0).toInt();
        // Ends the result before the same query object is handed out again.
        q.finish();
        return n;
    }

    // An export of n vehicles, K000000 upwards, in the first column order.
    QStringList exportOf(int n)
    {
        // Writes big.txt into the fixture's home. If the file cannot be opened, the empty list
        // returned makes callers' ASSERT_FALSE(args.isEmpty()) stop the test.
        QFile file(f.home.file(u"big.txt"_s));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // Tab-separated header with CRLF line ends, matching the column order of a variant 2
        // export.
        file.write("Stock\tYear\tModel\tBody\tVIN\tMSRP\r\n");
        // Each row differs only in its stock number, which is zero-padded to six digits. For
        // example, i = 42 gives K000042. Model, VIN and price are the same on every row.
        for (int i = 0; i < n; ++i)
            file.write(QStringLiteral("K%1\t2024\tCivic\tSedan\t1HGCM82633A004352\t$24,100.00\r\n")
                           .arg(i, 6, 10, QLatin1Char('0'))
                           .toLatin1());
        // Arguments for the CLI, ready to pass to import() or to a QProcess after "import".
        return {u"--variant"_s, u"2"_s, u"--file"_s, file.fileName()};
    }

    // Every table of an SQLite file: its definition and its rows.
    static QStringList sqliteContents(const QString& path)
    {
        // MustExist: the file is opened, not created, so the dump reads an existing file and does
        // not make one.
        core::Database db;
        db.openSqlite(path, core::SqliteFile::MustExist);
        QStringList tables;
        QStringList out;
        // Ordered by name, so two dumps of an unchanged file come out line for line the same.
        // Every schema object's SQL is recorded, not only that of tables.
        QSqlQuery& schema = db.query(u"SELECT name, sql FROM sqlite_master ORDER BY name"_s);
        while (schema.next()) {
            out << schema.value(1).toString();
            // Only tables have their rows dumped; indexes and other objects contribute just their
            // definition.
            if (schema.value(1).toString().startsWith(u"CREATE TABLE"_s))
                tables << schema.value(0).toString();
        }
        schema.finish();
        for (const QString& table : std::as_const(tables)) {
            // The table name is quoted, and rowid order makes the row list repeatable.
            QSqlQuery& q = db.query(u"SELECT * FROM \""_s + table + u"\" ORDER BY rowid"_s);
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                // One line per row, such as "Data: 1|1|1-D1|...", so a changed value shows up as a
                // changed line.
                out << table + u": "_s + values.join(u'|');
            }
            q.finish();
        }
        return out;
    }

    // Six columns of every Data row, whatever its status, ordered by pkey. A change to any row,
    // not only to imported ones, alters the list.
    QStringList vehicleRows()
    {
        QStringList out;
        QSqlQuery& q = f.context.db.query(
            u"SELECT pkey, compid, stocknum, model, status, msrp FROM Data ORDER BY pkey"_s);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < 6; ++i)
                values << q.value(i).toString();
            out << values.join(u'|');
        }
        q.finish();
        return out;
    }

    // Stored vehicles are the rows with status -1, the status these tests expect the import to
    // leave.
    int vehicles()
    {
        QSqlQuery& q = f.context.db.query(u"SELECT COUNT(*) FROM Data WHERE status = -1"_s);
        q.next();
        const int n = q.value(0).toInt();
        q.finish();
        return n;
    }

    StickerFixture f;
};

// The second run of the same file must report 0 and leave the count at 2, so an existing vehicle
// is matched rather than added again.
TEST_F(ImportCli, ImportsAnExportAndASecondRunAddsNothing)
{
    const ImportRun first =
        import({u"--variant"_s, u"2"_s, u"--file"_s, exports + u"variant2.txt"_s});
    EXPECT_EQ(first.status, 0) << str(first.err);
    EXPECT_EQ(first.out, u"Import Complete 2\n"_s);
    EXPECT_EQ(first.err, QString());
    EXPECT_EQ(vehicles(), 2);

    const ImportRun second =
        import({u"--variant"_s, u"2"_s, u"--file"_s, exports + u"variant2.txt"_s});
    EXPECT_EQ(second.status, 0) << str(second.err);
    EXPECT_EQ(second.out, u"Import Complete 0\n"_s);
    EXPECT_EQ(vehicles(), 2);
}

// With no arguments the variant comes from the Version setting and the file from ImportFile.
TEST_F(ImportCli, VariantAndFileDefaultToTheSettings)
{
    core::RegSaveValue(u"Version"_s, u"4"_s);
    core::RegSaveValue(u"ImportFile"_s, exports + u"variant4.txt"_s);
    const ImportRun r = import({});
    EXPECT_EQ(r.status, 0) << str(r.err);
    EXPECT_EQ(r.out, u"Import Complete 2\n"_s);
    QSqlQuery& q = f.context.db.query(u"SELECT model FROM Data WHERE [key] = '1-c3001'"_s);
    ASSERT_TRUE(q.next()) << "variant 4 keeps the stock number's case";
    EXPECT_EQ(q.value(0).toString(), u"F-150 XLT"_s);
    q.finish();
}

// Status 1 marks a failure during the import and 2 an argument the command rejects. errStart is
// checked only as a prefix of stderr.
TEST_F(ImportCli, ErrorsGoToStandardErrorWithExitOne)
{
    const QString missing = f.home.file(u"missing.txt"_s);
    struct Case {
        QStringList args;
        int status;
        QString errStart;
    };
    const Case cases[] = {
        {{u"--variant"_s, u"3"_s, u"--file"_s, missing},
         1,
         u"Error Importing Data. DataFile: "_s + missing},
        {{u"--variant"_s, u"7"_s}, 1, u"Import Error"_s},
        {{u"--variant"_s, u"two"_s},
         2,
         u"placard-cli import: --variant needs a number, not 'two'"_s},
        {{u"--file"_s}, 2, u"placard-cli import: cannot use '--file'"_s},
        {{u"--variant"_s, u"1"_s, u"--file"_s, missing}, 2, u"placard-cli import: variant 1"_s},
    };
    // Every case must write nothing to stdout, and no case may store a vehicle, which the count
    // after the loop checks.
    for (const Case& c : cases) {
        const ImportRun r = import(c.args);
        EXPECT_EQ(r.status, c.status) << str(c.args.join(u' '));
        EXPECT_TRUE(r.err.startsWith(c.errStart)) << str(r.err);
        EXPECT_EQ(r.out, QString()) << str(c.args.join(u' '));
    }
    EXPECT_EQ(vehicles(), 0);
}

// Variant 1 reads its report from the UCSDownload folder. That folder is created empty, so no
// report is found.
TEST_F(ImportCli, DownloadVariantWithoutAReportFails)
{
    QDir().mkpath(f.home.file(u"download"_s));
    core::RegSaveValue(u"UCSDownload"_s, f.home.file(u"download"_s));
    const ImportRun r = import({u"--variant"_s, u"1"_s});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, u"Could not Find Report\n"_s);
    EXPECT_EQ(r.out, QString());
}

// Company 9 has no PrintInfo rows, unlike company 1, which SetUp prepared.
TEST_F(ImportCli, WithoutACompanyItCannotStart)
{
    core::RegSaveValue(u"CompID"_s, u"9"_s);
    const ImportRun r = import({u"--variant"_s, u"2"_s, u"--file"_s, exports + u"variant2.txt"_s});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"placard-cli: cannot start"_s)) << str(r.err);
    EXPECT_EQ(vehicles(), 0);
}

// An import killed part-way, once it has stored some of its vehicles and
// before it has stored them all, leaves whole vehicles only; running it again
// adds the rest and nothing twice.
TEST_F(ImportCli, KilledPartWayLeavesWholeVehiclesAndARerunAddsTheRest)
{
    // 40000 rows make a run last long enough for the polling loop to catch it part-way.
    constexpr int total = 40000;
    const QStringList args = exportOf(total);
    ASSERT_FALSE(args.isEmpty());
    // Counts stored rows missing any of model, vin, msrp or key, that is, a vehicle written only
    // in part.
    const auto incomplete = [this] {
        QSqlQuery& q = f.context.db.query(
            u"SELECT COUNT(*) FROM Data WHERE status = -1 AND (model IS NULL OR vin IS NULL OR "
            "msrp IS NULL OR [key] IS NULL)"_s);
        q.next();
        const int n = q.value(0).toInt();
        q.finish();
        return n;
    };
    int interrupted = 0;
    // Five attempts run one after another. Each starts from whatever the earlier ones stored, so
    // later kills land further in.
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        const int before = vehicles();
        QProcess p;
        QProcessEnvironment env;
        env.insert(u"PLACARD_HOME"_s, f.home.path());
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(PLACARD_CLI), QStringList{u"import"_s} + args);
        ASSERT_TRUE(p.waitForStarted());
        bool killed = false;
        // Polls roughly every millisecond. It kills only once the count has risen above its
        // starting value and is still short of the total. A run that finishes first leaves killed
        // false.
        while (!killed && !p.waitForFinished(1)) {
            const int stored = vehicles();
            killed = stored > before && stored < total;
            if (killed)
                p.kill();
        }
        // Waits for the killed process to exit before checking, so the checks see what it left.
        p.waitForFinished(60000);
        // A kill counts only if vehicles were still missing afterwards. A run that stored
        // everything just before the kill does not count.
        if (killed && vehicles() < total)
            ++interrupted;
        EXPECT_EQ(incomplete(), 0);
        EXPECT_EQ(duplicates(), 0);
        EXPECT_LE(vehicles(), total);
    }
    // Each of these kills stopped a run with vehicles still to add.
    EXPECT_GE(interrupted, 3);
    // The final uninterrupted run must bring the count to exactly 40000, with no repeated key and
    // no partial row.
    const ImportRun last = import(args);
    EXPECT_EQ(last.status, 0) << str(last.err);
    EXPECT_EQ(vehicles(), total);
    EXPECT_EQ(duplicates(), 0);
    EXPECT_EQ(incomplete(), 0);
}

// A definition from outside naming one of the program's own tables as its
// staging table would empty that table and reshape it: the import refuses it
// and every table stays as it was.
TEST_F(ImportCli, ADefinitionNamingTheVehicleTableChangesNothing)
{
    // Adds a vehicle so the program's own Data table holds a row the refused import must not
    // touch.
    f.addVehicle(u"P1"_s, u"PRINTED"_s, 0, 21000.0, {}, 1);
    const QString dealerFile = f.home.file(u"dealer.db"_s);
    {
        core::Database dealer;
        dealer.openSqlite(dealerFile, core::SqliteFile::CreateIfMissing);
        // Installing the schema gives the dealer file its own Data table, with one row, so a
        // wrongful emptying would show in the dump.
        core::installSchema(dealer);
        dealer.execute(u"INSERT INTO Data (compid, status, [key], stocknum, model) "
                       u"VALUES (1, 1, '1-D1', 'D1', 'SOLD')"_s);
    }
    const QString reports =
        QStringLiteral(PLACARD_SOURCE_DIR) + u"/tests/import/fixtures/reports/"_s;
    const QString folder = f.home.file(u"download"_s);
    QDir().mkpath(folder);
    // The report goes into the download folder under the name inventory.txt.
    ASSERT_TRUE(QFile::copy(reports + u"engine.txt"_s, folder + u"/inventory.txt"_s));
    core::RegSaveValue(u"UCSDownload"_s, folder);
    QFile definition(reports + u"engine.cin"_s);
    ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
    // Rewrites the definition so that its database is the dealer file and its staging table is
    // Data instead of Input.
    const QByteArray text =
        definition.readAll()
            .replace("Database=C:\\Placard\\Import.mdb", "Database=" + dealerFile.toUtf8())
            .replace("Table=Input", "Table=Data");
    QFile placardCin(f.home.file(u"dealer.cin"_s));
    ASSERT_TRUE(placardCin.open(QIODevice::WriteOnly));
    placardCin.write(text);
    placardCin.close();
    // SettingsFile points the import at the rewritten definition.
    core::RegSaveValue(u"SettingsFile"_s, placardCin.fileName());
    const QStringList dealerBefore = sqliteContents(dealerFile);
    const QStringList ownBefore = vehicleRows();

    const ImportRun r = import({u"--variant"_s, u"1"_s});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"the table Data holds the program's own data"_s)) << str(r.err);
    EXPECT_EQ(r.out, QString());
    // Whole dumps are compared as joined text, so a failure prints the differing lines.
    EXPECT_EQ(str(sqliteContents(dealerFile).join(u'\n')), str(dealerBefore.join(u'\n')));
    EXPECT_EQ(str(vehicleRows().join(u'\n')), str(ownBefore.join(u'\n')));
}

// Two workstations importing the same export at once: each vehicle is added
// once, by one of them.
TEST_F(ImportCli, TwoWorkstationsAtOnceAddEachVehicleOnce)
{
    // 6000 rows. Both processes start before either is waited on, so their imports overlap.
    constexpr int total = 6000;
    const QStringList args = exportOf(total);
    ASSERT_FALSE(args.isEmpty());
    QProcess runs[2];
    for (QProcess& p : runs) {
        QProcessEnvironment env;
        env.insert(u"PLACARD_HOME"_s, f.home.path());
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(PLACARD_CLI), QStringList{u"import"_s} + args);
        ASSERT_TRUE(p.waitForStarted());
    }
    int added = 0;
    for (QProcess& p : runs) {
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << str(QString::fromUtf8(p.readAllStandardError()));
        ASSERT_TRUE(out.startsWith(u"Import Complete "_s)) << str(out);
        // mid(16) skips the 16 characters of "Import Complete ", so "Import Complete 3512" adds
        // 3512. The two counts must sum to the total.
        added += out.mid(16).trimmed().toInt();
    }
    EXPECT_EQ(added, total);
    EXPECT_EQ(vehicles(), total);
    EXPECT_EQ(duplicates(), 0);
}

} // namespace
