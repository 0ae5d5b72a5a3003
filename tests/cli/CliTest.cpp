/*
 * Runs the placard-cli program as a child process and checks its exit status, standard output and
 * standard error for the vin, print, demo and stale commands, and for argument and start-up
 * errors. runCli starts the program at the PLACARD_CLI path and gathers the results into a CliRun.
 * bareEnvironment and withHome decide what environment the child sees. The CliDemo fixture first
 * sets up and prints a demo dealer in a TempHome, so the print and stale tests start from a
 * company whose stickers are all printed. Printed PDFs are checked by page count with pdfinfo and,
 * where the code reader is installed, by scanning their codes back.
 */
#include "core/Database.h"
#include "support/MachineTests.h"
#include "support/ScannedCodes.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::TempHome;

namespace {

// Exit code and both output streams of one finished run, decoded as UTF-8.
struct CliRun {
    int status;
    QString out;
    QString err;
};

// An empty environment is left unset, so the child inherits this process's environment; the
// default argument does exactly that. Waits up to two minutes, then takes the exit code and both
// streams as they stand.
CliRun runCli(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment())
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(PLACARD_CLI), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The companion needs no display and no environment at all.
QProcessEnvironment bareEnvironment()
{
    QProcessEnvironment env;
    // The dummy variable keeps the environment non-empty, so runCli applies it instead of
    // inheriting; the child then sees no PATH, no display variable and no PLACARD_HOME.
    env.insert(u"PATH_UNUSED"_s, u"1"_s);
    return env;
}

QProcessEnvironment withHome(const QString& home)
{
    // Starts from the bare environment, so PLACARD_HOME is the only setting the child takes from
    // this process.
    QProcessEnvironment env = bareEnvironment();
    env.insert(u"PLACARD_HOME"_s, home);
    return env;
}

// Reads the count from pdfinfo's Pages line; returns -1 when no such line appears, as when pdfinfo
// fails or is not there.
int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {pdf});
    p.waitForFinished(60000);
    const auto m = QRegularExpression(u"Pages:\\s+(\\d+)"_s)
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// One tab-separated line per VIN: the VIN, a check character, the verdict, then a year and an
// origin or maker, shown as dashes for an invalid VIN. One invalid VIN among the arguments makes
// the status 1, yet every VIN is still reported.
TEST(CliVin, PrintsCheckDigitAndVerdictPerVin)
{
    const CliRun r = runCli({u"vin"_s, u"1ABCD23E3FG456789"_s, u"6ABCD23EXFG456789"_s,
                             u"11111111111111111"_s, u"1HGCM82633A004352"_s},
                            bareEnvironment());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, u"1ABCD23E3FG456789\t3\tvalid\t2015\tUnited States\n"
                     "6ABCD23EXFG456789\tX\tvalid\t2015\tAustralia\n"
                     "11111111111111111\t1\tinvalid\t-\t-\n"
                     "1HGCM82633A004352\t3\tvalid\t2003\tHonda\n"_s);
}

TEST(CliVin, AllValidExitsZero)
{
    // With no environment given, the child inherits this process's environment; a single valid VIN
    // exits 0.
    EXPECT_EQ(runCli({u"vin"_s, u"1HGCM82633A004352"_s}).status, 0);
}

TEST(CliVin, ReadsOneVinPerLineFromAFile)
{
    TempHome home;
    QFile file(home.file(u"vins.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The CRLF end is stripped and the blank line is skipped, so exactly two lines come out; the
    // second VIN is invalid, hence status 1.
    file.write("1ABCD23E3FG456789\r\n\r\nABCD12345567DCBA8\n");
    file.close();
    const CliRun r = runCli({u"vin"_s, u"--file"_s, file.fileName()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, u"1ABCD23E3FG456789\t3\tvalid\t2015\tUnited States\n"
                     "ABCD12345567DCBA8\t5\tinvalid\t-\t-\n"_s);
}

// Lines are read one at a time; one too long to be a VIN ends the run at once,
// naming the file and line (%F stands for the file).
TEST(CliVin, FileLinesAreBoundedAndNamedWhenTooLong)
{
    struct Case {
        const char* name;
        QByteArray text;
        int status;
        QString out;
        const char* err;
    };
    // Exactly at the limit: a 4096-byte line is taken, and one more byte is refused.
    const QByteArray longest(4096, 'A');
    const Case cases[] = {
        {"last line without a line end", "\n1HGCM82633A004352\r\n\r\n1ABCD23E3FG456789", 0,
         u"1HGCM82633A004352\t3\tvalid\t2003\tHonda\n"
         "1ABCD23E3FG456789\t3\tvalid\t2015\tUnited States\n"_s,
         ""},
        {"longest line taken", longest + "\r\n", 1,
         QString::fromLatin1(longest) + u"\t1\tinvalid\t-\t-\n"_s, ""},
        {"line too long", "1HGCM82633A004352\n\n" + longest + "A\n1ABCD23E3FG456789\n", 1,
         u"1HGCM82633A004352\t3\tvalid\t2003\tHonda\n"_s,
         "vin: %F line 3 is longer than 4096 bytes"},
        {"huge line without an end", QByteArray(8 << 20, 'x'), 1, QString(),
         "vin: %F line 1 is longer than 4096 bytes"},
        {"nothing but empty lines", "\r\n\n", 2, QString(), "usage: placard-cli vin"},
    };
    // Each case gets its own TempHome, so no file from one case reaches the next.
    for (const Case& c : cases) {
        TempHome home;
        QFile file(home.file(u"vins.txt"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        const CliRun r = runCli({u"vin"_s, u"--file"_s, file.fileName()});
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out.toStdString(), c.out.toStdString()) << c.name;
        // %F becomes the path actually used. Only containment is checked, so the message may carry
        // more text.
        const QString err = QString::fromUtf8(c.err).replace(u"%F"_s, file.fileName());
        EXPECT_TRUE(r.err.contains(err)) << c.name << ": " << r.err.toStdString();
    }
}

// Arguments, the expected exit status and a piece of the expected standard error.
struct UsageCase {
    QStringList args;
    int status;
    const char* errContains;
};

TEST(Cli, UsageErrors)
{
    // Exit 2 marks a wrong command line; a file that cannot be read is a run-time failure and
    // exits 1.
    const UsageCase cases[] = {
        {{}, 2, "usage: placard-cli"},
        {{u"vin"_s}, 2, "usage: placard-cli vin"},
        {{u"vin"_s, u"--file"_s}, 2, "--file needs"},
        {{u"vin"_s, u"--file"_s, u"/nonexistent/vins.txt"_s}, 1, "cannot read"},
        {{u"frobnicate"_s}, 2, "unknown command"},
    };
    for (const UsageCase& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errContains))) << r.err.toStdString();
    }
}

TEST(Cli, HelpListsTheCommands)
{
    const CliRun r = runCli({u"--help"_s});
    EXPECT_EQ(r.status, 0);
    // The two leading spaces and the trailing space match vin as an entry in the command list, not
    // the word elsewhere in the text.
    EXPECT_TRUE(r.out.contains(u"  vin "_s)) << r.out.toStdString();
}

// One demo run, shared by the print tests that need a dealer to exist.
class CliDemo : public ::testing::Test {
protected:
    // gtest builds the fixture anew for each test, so each TEST_F gets its own home and its own
    // demo run; a failed demo stops the test before its body runs.
    void SetUp() override
    {
        demo = runCli({u"demo"_s, u"--home"_s, home.path()}, bareEnvironment());
        ASSERT_EQ(demo.status, 0) << demo.err.toStdString();
    }

    QStringList pdfFiles() const
    {
        // The PDFs in the home's Stickers folder, by name; each print run is counted by the file
        // it adds there.
        return QDir(home.file(u"Stickers"_s)).entryList({u"*.pdf"_s}, QDir::Files, QDir::Name);
    }

    TempHome home;
    CliRun demo;
};

TEST_F(CliDemo, PrintsEveryStickerOfTheDemoDealerToOnePdf)
{
    // A setup line, the count line, then the path of the PDF written.
    const QStringList lines = demo.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 3) << demo.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"Demo dealer \"Riverside Motors\" set up in "_s));
    EXPECT_EQ(lines[1], u"8 Placards Printed"_s);
    EXPECT_TRUE(QFile::exists(lines[2]));
    // Eight stickers on four pages, two to a page.
    EXPECT_EQ(pdfPages(lines[2]), 4);
    EXPECT_TRUE(QFile::exists(home.file(u"demo-logo.png"_s)));
    EXPECT_TRUE(home.errorLogLines().isEmpty()) << home.read(u"placard.log"_s).toStdString();

    // Each sticker's VIN barcode and QR code read back exactly.
    if (!testing_support::codeReaderInstalled())
        PLACARD_SKIP_UNAVAILABLE("zbarimg (Debian package zbar-tools) is not installed");
    // With - as the output, pdftotext writes to standard output. The text is split into words so
    // each scanned value is looked up as a whole word.
    QProcess text;
    text.start(u"pdftotext"_s, {lines[2], u"-"_s});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QStringList printed = QString::fromUtf8(text.readAllStandardOutput())
                                    .split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    const QString page = u"https://example.com/inventory/"_s;
    QStringList vins;
    QStringList stocks;
    // Codes that start with the inventory page address are QR codes carrying the stock number
    // after it; every other code is taken as a VIN barcode.
    for (const QString& code : testing_support::scannedCodes(lines[2], home.file(u"scan"_s))) {
        if (code.startsWith(page))
            stocks << code.mid(page.size());
        else
            vins << code;
    }
    // Each vehicle's VIN and stock number, as its sticker prints them.
    for (QStringList* found : {&vins, &stocks}) {
        // A code may be read more than once, so duplicates are dropped before counting eight
        // distinct values.
        found->removeDuplicates();
        EXPECT_EQ(found->size(), 8) << found->join(u' ').toStdString();
        for (const QString& value : *found)
            EXPECT_TRUE(printed.contains(value)) << value.toStdString();
    }
}

TEST_F(CliDemo, RefusesADirectoryThatHoldsACompanyUnlessForced)
{
    // Without --force the home already holds the dealer SetUp made, so the run exits 1 and writes
    // no PDF; the forced run prints all eight again into a second PDF.
    const CliRun again = runCli({u"demo"_s, u"--home"_s, home.path()});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains(u"already holds a dealer company"_s)) << again.err.toStdString();
    EXPECT_EQ(pdfFiles().size(), 1);
    const CliRun forced = runCli({u"demo"_s, u"--home"_s, home.path(), u"--force"_s});
    EXPECT_EQ(forced.status, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.contains(u"8 Placards Printed"_s));
    EXPECT_EQ(pdfFiles().size(), 2);
}

TEST_F(CliDemo, PrintChoosesVehiclesAndReportsWhatItDid)
{
    struct Case {
        QStringList args;
        int status;
        const char* out;
        const char* err;
    };
    // The cases run in order against one home. The first fails because the demo left no vehicle
    // waiting. The lower-case stock number gets past the stock lookup but fails the truck filter.
    // A short stock number, a short VIN and an unknown column are usage errors (2); an unknown
    // printer is a run-time failure (1).
    const Case cases[] = {
        {{}, 1, "", "nothing to print: no vehicle waits for its sticker"},
        {{u"--stock"_s, u"R24018"_s}, 0, "1 Placards Printed", ""},
        {{u"--stock"_s, u"r24018"_s, u"--truck"_s}, 1, "", "no vehicle of the chosen kind"},
        {{u"--stock"_s, u"T24105"_s, u"--truck"_s, u"--column"_s, u"right"_s},
         0,
         "1 Placards Printed",
         ""},
        {{u"--stock"_s, u"NOPE1"_s}, 1, "", "no vehicle with stock number NOPE1"},
        {{u"--stock"_s, u"R24"_s}, 2, "", "You Must Enter at least 4 Characters"},
        {{u"--vin"_s, u"1RVAB41D"_s}, 2, "", "You Must Enter 17 Characters for a Vin Number"},
        {{u"--column"_s, u"middle"_s}, 2, "", "usage: placard-cli print"},
        {{u"--stock"_s, u"R24018"_s, u"--printer"_s, u"No Such Printer"_s},
         1,
         "",
         "Must Select a Valid Printer!\nPlease go to Setup"},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(QStringList{u"print"_s} + c.args, withHome(home.path()));
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.out))) << what << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << what << r.err.toStdString();
    }
    // One PDF from the demo run, plus one from each of the two cases that succeed.
    EXPECT_EQ(pdfFiles().size(), 3) << "the demo run and two single stickers";
}

// Stock numbers of the vehicles carrying a catalogue item, in stock-number order.
QStringList carriersOf(core::Database& db, const QVariant& itemKey)
{
    QStringList stocks;
    // Details links a vehicle (Details.id to Data.pkey) to a catalogue item by part number;
    // DISTINCT keeps one stock number for a vehicle that lists the item more than once.
    QSqlQuery& q = db.query(u"SELECT DISTINCT Data.stocknum FROM Details INNER JOIN Items ON "
                            "Details.pn = Items.pn INNER JOIN Data ON Details.id = Data.pkey "
                            "WHERE Items.pkey = ?"_s,
                            {itemKey});
    while (q.next())
        stocks << q.value(0).toString();
    q.finish();
    // Sorted so it lines up with the sorted expected lines.
    stocks.sort();
    return stocks;
}

// Every demo sticker printed; then one vehicle's MSRP and one catalogue item's
// description change. stale names exactly the stickers that show them,
// print --stale reprints exactly those, and then none is out of date.
TEST_F(CliDemo, StaleListsTheChangedStickersAndPrintStaleReprintsThem)
{
    const auto cli = [this](const QStringList& args) {
        return runCli(args, withHome(home.path()));
    };
    // Right after the demo run nothing is stale: exit 0 and no output.
    CliRun r = cli({u"stale"_s});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString()) << "the demo run printed every sticker as it is";
    // --all is not an option of stale, and --stale cannot be combined with --stock; both are usage
    // errors.
    EXPECT_EQ(cli({u"stale"_s, u"--all"_s}).status, 2);
    EXPECT_EQ(cli({u"print"_s, u"--stale"_s, u"--stock"_s, u"R24018"_s}).status, 2);

    QStringList expected;
    {
        // Opened inside this block, so the database is closed again before the program runs
        // against it.
        core::Database db;
        home.openDatabase(db);
        // The catalogue item with the smallest key among those with icnt 0; at least one vehicle
        // must carry it.
        QSqlQuery& q = db.query(u"SELECT pkey, [desc] FROM Items WHERE pkey = "
                                "(SELECT MIN(pkey) FROM Items WHERE icnt = 0)"_s);
        ASSERT_TRUE(q.next());
        const QVariant item = q.value(0);
        const QString desc = q.value(1).toString();
        q.finish();
        const QStringList carriers = carriersOf(db, item);
        ASSERT_FALSE(carriers.isEmpty());
        // A vehicle without the item, so its only change is the MSRP.
        QString repriced;
        // The first of these demo stock numbers that does not carry the item.
        for (const QString& stock : {u"R24018"_s, u"R24022"_s, u"T24105"_s, u"T24127"_s}) {
            if (!carriers.contains(stock)) {
                repriced = stock;
                break;
            }
        }
        ASSERT_FALSE(repriced.isEmpty());
        // One vehicle's msrp rises by 500, and the item's description changes for every vehicle
        // that carries it.
        db.execute(u"UPDATE Data SET msrp = msrp + 500 WHERE stocknum = ?"_s, {repriced});
        db.execute(u"UPDATE Items SET [desc] = 'Renamed Accessory' WHERE pkey = ?"_s, {item});
        for (const QString& stock : carriers)
            expected << stock + u"\tdescription of "_s + desc;
        expected << repriced + u"\tMSRP"_s;
        expected.sort();
    }

    r = cli({u"stale"_s});
    // Anything stale makes the exit status 1.
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed().split(u'\n'), expected) << r.out.toStdString();

    r = cli({u"print"_s, u"--stale"_s});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QStringList lines = r.out.trimmed().split(u'\n');
    // The count line, then one stock number per reprinted sticker in the order stale listed them,
    // then the PDF path.
    ASSERT_EQ(lines.size(), expected.size() + 2) << r.out.toStdString();
    EXPECT_EQ(lines.takeFirst(), u"%1 Placards Printed"_s.arg(expected.size()));
    const QString pdf = lines.takeLast();
    QStringList reprinted;
    for (const QString& line : expected)
        reprinted << line.section(u'\t', 0, 0);
    EXPECT_EQ(lines, reprinted);
    // Two stickers per page, rounded up: 3 stickers give (3 + 1) / 2 = 2 pages.
    EXPECT_EQ(pdfPages(pdf), int(expected.size() + 1) / 2) << "two across";

    // After the reprint nothing is stale, and print --stale has nothing to do, so it exits 1.
    r = cli({u"stale"_s});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());
    r = cli({u"print"_s, u"--stale"_s});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"nothing to print: no printed sticker is out of date"_s))
        << r.err.toStdString();
}

TEST(CliPrint, StartUpFailuresAreClearAndExitOne)
{
    TempHome home;
    // An empty home has no company: exit 1, with the message on standard error.
    CliRun r = runCli({u"print"_s}, withHome(home.path()));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"Error, No Company Information"_s)) << r.err.toStdString();

    QFile ini(home.file(u"placard.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The settings name a database in a folder that does not exist.
    ini.write("[Setup]\nDatabase=/nonexistent/folder/placard.db\n");
    ini.close();
    r = runCli({u"print"_s}, withHome(home.path()));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"Error Opening Database \nDescription: "_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"Error Loading Database"_s));
    // The loading error must appear exactly once.
    EXPECT_EQ(r.err.count(u"Error Loading Database"_s), 1) << "shown once" << r.err.toStdString();
}

// The log may be what cannot be written, so the reason goes to the screen too.
TEST(CliPrint, StartUpFailureThatShowsNoMessageGivesItsReason)
{
    TempHome home;
    QFile ini(home.file(u"placard.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // A CompID that is not a number stops start-up with a type mismatch that no message box
    // reports.
    ini.write("[Setup]\nCompID=abc\n");
    ini.close();
    // The writable round must come first. It creates placard.log, which the second round removes
    // and replaces with a directory of that name, so the log cannot be written.
    for (const bool logWritable : {true, false}) {
        if (!logWritable) {
            ASSERT_TRUE(QFile::remove(home.file(u"placard.log"_s)));
            ASSERT_TRUE(QDir(home.path()).mkdir(u"placard.log"_s));
        }
        const CliRun r = runCli({u"print"_s}, withHome(home.path()));
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(u"cannot start: Type mismatch: CompID"_s))
            << r.err.toStdString();
        if (logWritable) {
            // Only a writable log also records the error.
            EXPECT_TRUE(home.read(u"placard.log"_s).startsWith(u"Msg: Main  Error: 13"_s));
        }
    }
}

} // namespace
