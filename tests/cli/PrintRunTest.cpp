// Print runs under faults: a killed process, two workstations at once, a full
// disk. After each, a vehicle is marked printed exactly when its sticker is in
// a complete PDF file, once, and the folder holds nothing else.
#include "CommitCutter.h"
#include "core/Database.h"
#include "support/MachineTests.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;
using testing_support::CommitCutter;
using testing_support::TempHome;

namespace {

// Returns the tool's stdout. When status is given, it receives the exit code, or -1 if the process
// did not exit normally (crashed or killed).
QString runTool(const QString& tool, const QStringList& args, int* status = nullptr)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(120000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A dealer with n vehicles waiting for their stickers, printing to PDF.
void makeDealer(const TempHome& home, int vehicles)
{
    // Builds the dealer's home and its n waiting vehicles with the MAKE_BENCH_DATA tool. A nonzero
    // status fails the test.
    int status = 0;
    runTool(QString::fromUtf8(MAKE_BENCH_DATA), {home.path(), QString::number(vehicles)}, &status);
    ASSERT_EQ(status, 0);
}

// Starts from the system environment so the child keeps PATH and the rest, then adds PLACARD_HOME.
QProcessEnvironment environmentFor(const TempHome& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PLACARD_HOME"_s, home.path());
    return env;
}

// Returns once the process has started; the caller decides how to wait for it, stop it or kill it.
void startPrint(QProcess& process, const TempHome& home, const QStringList& options = {})
{
    process.setProcessEnvironment(environmentFor(home));
    process.start(QString::fromUtf8(PLACARD_CLI), QStringList{u"print"_s} + options);
    ASSERT_TRUE(process.waitForStarted());
}

// What a run left behind, gathered from the database and the sticker folder together.
struct Truth {
    QSet<QString> marked;    // stock numbers with status 1
    QStringList inFiles;     // stock numbers on the stickers of every PDF file
    QStringList strayFiles;  // anything in the folder that is not a complete PDF
    QStringList leftPartial; // partial files no run is writing
};

// Reads the stock numbers marked printed, then inspects each entry of the folder except .partial.
// An entry not named .pdf, or one pdfinfo rejects, is stray. Otherwise its text from pdftotext is
// scanned for stock numbers. Each match is appended, so a sticker in two files appears twice.
Truth truthOf(const TempHome& home, const QString& folder)
{
    Truth truth;
    core::Database db;
    home.openDatabase(db);
    QSqlQuery& q = db.query(u"SELECT stocknum FROM Data WHERE status = 1"_s);
    while (q.next())
        truth.marked.insert(q.value(0).toString());
    q.finish();
    // A word-bounded B followed by six digits, such as B000123.
    static const QRegularExpression stock(u"\\bB\\d{6}\\b"_s);
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (name == u".partial"_s)
            continue;
        int status = 0;
        runTool(u"pdfinfo"_s, {dir.filePath(name)}, &status);
        if (!name.endsWith(u".pdf"_s) || status != 0) {
            truth.strayFiles << name;
            continue;
        }
        const QString text = runTool(u"pdftotext"_s, {dir.filePath(name), u"-"_s});
        for (const auto& m : stock.globalMatch(text))
            truth.inFiles << m.captured();
    }
    // Files still in .partial. expectTruth does not check these; each test checks this list itself
    // where a run should have cleared it.
    truth.leftPartial = QDir(folder + u"/.partial"_s).entryList(QDir::Files | QDir::Hidden);
    return truth;
}

// Every marked vehicle has its sticker in a file, every sticker in a file is
// marked, none is there twice, and nothing else lies in the folder.
void expectTruth(const Truth& truth, const std::string& when)
{
    // The set drops repeats, so a size difference means a stock number appears in the files more
    // than once.
    const QSet<QString> printed(truth.inFiles.begin(), truth.inFiles.end());
    EXPECT_EQ(truth.inFiles.size(), printed.size()) << when << ": a sticker printed twice";
    // Set differences in both directions: marked but in no file, or in a file but not marked.
    EXPECT_EQ((truth.marked - printed).size(), 0) << when << ": marked without a sticker";
    EXPECT_EQ((printed - truth.marked).size(), 0) << when << ": a sticker left unmarked";
    EXPECT_TRUE(truth.strayFiles.isEmpty())
        << when << ": " << truth.strayFiles.join(u' ').toStdString();
}

// Each test gets a fresh TempHome, with stickers written to its Stickers folder.
class PrintRun : public ::testing::Test {
protected:
    QString stickers() const { return home.file(u"Stickers"_s); }
    Truth truth() const { return truthOf(home, stickers()); }

    TempHome home;
};

int markedCount(core::Database& db)
{
    QSqlQuery& q = db.query(u"SELECT COUNT(*) FROM Data WHERE status = 1"_s);
    q.next();
    const int count = q.value(0).toInt();
    q.finish();
    return count;
}

// Waits until the run has marked more vehicles than markedBefore but not all of
// them (a file of its stickers came out, the next is being written), or until
// it ends.
void awaitPartialProgress(QProcess& run, core::Database& db, int markedBefore, int vehicles)
{
    // At most 6000 polls of about 20 ms each, roughly two minutes. The loop also stops when the
    // run ends, and it returns without saying which condition held.
    for (int polls = 0; polls < 6000 && run.state() == QProcess::Running; ++polls) {
        const int marked = markedCount(db);
        if (marked > markedBefore && marked < vehicles)
            return;
        run.waitForFinished(20);
    }
}

TEST_F(PrintRun, KilledAtAnyMomentLeavesOnlyTheTruth)
{
    constexpr int vehicles = 3000;
    makeDealer(home, vehicles);
    core::Database db;
    home.openDatabase(db);
    // The seed is put into every message, so a failing attempt's stopping delays can be replayed.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int interrupted = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Marks from earlier attempts stay, so progress is judged against this attempt's starting
        // count.
        const int before = markedCount(db);
        QProcess run;
        startPrint(run, home);
        awaitPartialProgress(run, db, before, vehicles);
        // Somewhere in the sheets of the file being written.
        const int after = random.bounded(0, 300);
        QThread::msleep(after);
        // Read before stopping the run, so only stops of a live process can count as
        // interruptions.
        const bool running = run.state() == QProcess::Running;
        // Half the time the hard way, half as a shutdown would.
        if (attempt % 2 == 0)
            run.kill();
        else
            run.terminate();
        // Waits for the process to exit so the folder and database are settled before they are
        // read.
        run.waitForFinished(60000);
        const std::string when = "seed " + std::to_string(seed) + ", attempt " +
                                 std::to_string(attempt) + ", stopped " + std::to_string(after) +
                                 " ms after progress";
        const Truth now = truth();
        expectTruth(now, when);
        // Counts stops that left some but not all vehicles marked.
        if (running && now.marked.size() > before && now.marked.size() < vehicles)
            ++interrupted;
    }
    EXPECT_GE(interrupted, 3) << "seed " << seed << ": kills that stopped a run part-way";
    // A final uninterrupted run must print every remaining vehicle and clear what the killed runs
    // left in .partial.
    QProcess last;
    startPrint(last, home);
    ASSERT_TRUE(last.waitForFinished(120000));
    const Truth end = truth();
    expectTruth(end, "after the last run");
    EXPECT_EQ(end.marked.size(), vehicles) << "every vehicle printed in the end";
    EXPECT_TRUE(end.leftPartial.isEmpty()) << "a later run clears what killed runs left";
}

// Both runs start before either is waited on, so they compete for the same 3000 vehicles.
TEST_F(PrintRun, TwoWorkstationsAtOncePrintEachVehicleOnce)
{
    makeDealer(home, 3000);
    QProcess first;
    QProcess second;
    startPrint(first, home);
    startPrint(second, home);
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    int printed = 0;
    for (QProcess* run : {&first, &second}) {
        const QString out = QString::fromUtf8(run->readAllStandardOutput());
        const std::string said =
            out.toStdString() + QString::fromUtf8(run->readAllStandardError()).toStdString();
        // Stdout must begin with the count, for example "1500 Placards Printed".
        const auto m = QRegularExpression(u"^(\\d+) Placards Printed"_s).match(out);
        ASSERT_TRUE(m.hasMatch()) << said;
        // Neither waits for the other's vehicles and then finds them taken.
        EXPECT_GT(m.captured(1).toInt(), 0) << "both runs share the work; it said: " << said;
        EXPECT_EQ(run->exitCode(), 0) << said;
        printed += m.captured(1).toInt();
    }
    // The two counts must add to exactly 3000, and the files must agree with the marks.
    EXPECT_EQ(printed, 3000);
    const Truth end = truth();
    expectTruth(end, "after both runs");
    EXPECT_EQ(end.marked.size(), 3000);
}

// Every sticker out of date at once: two workstations reprinting them share
// the vehicles, and each comes out once more, with one more history row.
TEST_F(PrintRun, TwoWorkstationsReprintingOutOfDateStickersPrintEachOnce)
{
    constexpr int vehicles = 3000;
    makeDealer(home, vehicles);
    QProcess first;
    startPrint(first, home);
    // The first run prints every vehicle, so the later --stale runs work only on reprints.
    ASSERT_TRUE(first.waitForFinished(120000));
    core::Database db;
    home.openDatabase(db);
    ASSERT_EQ(markedCount(db), vehicles);
    // Renaming a package's description is the change the test relies on to put every sticker out
    // of date.
    db.execute(u"UPDATE Items SET [desc] = 'Renamed package' WHERE pn = 'PN-1'"_s);

    QProcess one;
    QProcess other;
    // Both reprint runs start before either is waited on.
    startPrint(one, home, {u"--stale"_s});
    startPrint(other, home, {u"--stale"_s});
    ASSERT_TRUE(one.waitForFinished(120000));
    ASSERT_TRUE(other.waitForFinished(120000));
    QSet<QString> reprinted;
    int listed = 0;
    for (QProcess* run : {&one, &other}) {
        const QStringList lines = QString::fromUtf8(run->readAllStandardOutput()).split(u'\n');
        for (const QString& line : lines) {
            // Only lines made of a bare stock number count. listed counts every such line, while
            // reprinted keeps each number once, so equal totals mean no number was listed by both
            // runs.
            if (QRegularExpression(u"^B\\d{6}$"_s).match(line).hasMatch()) {
                reprinted.insert(line);
                ++listed;
            }
        }
    }
    EXPECT_EQ(listed, vehicles) << "no stock number listed twice";
    EXPECT_EQ(reprinted.size(), vehicles);
    // Counts vehicles whose history does not hold exactly two rows, the first print and one
    // reprint.
    QSqlQuery& q = db.query(u"SELECT COUNT(*) FROM (SELECT vehicle FROM PrintHistory "
                            "GROUP BY vehicle HAVING COUNT(*) <> 2) AS other_counts"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0) << "vehicles printed other than once more";
    q.finish();
}

// The connection goes at the commit that marks the first file's vehicles.
// When the server stored it, the file and its count are kept though the
// program heard an error; when it did not, both are withdrawn.
TEST(PrintRunLostCommit, KeepsExactlyWhatTheServerStored)
{
    // Runs only against the Postgres test server; other engines skip the test.
    if (testing_support::testEngine() != testing_support::TestEngine::Postgres)
        GTEST_SKIP() << "cuts a connection to the test server (cli_tests_postgres)";
    struct Case {
        const char* name;
        CommitCutter::Cut cut;
        bool stored;
    };
    const Case cases[] = {
        {"reply lost after the server stored the commit", CommitCutter::Cut::AfterCommit, true},
        {"connection lost before the commit reached the server", CommitCutter::Cut::BeforeCommit,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        makeDealer(home, 600); // a file of 500 stickers, then one of 100
        QProcess run;
        {
            // The cutter acts on the statement starting "UPDATE Data SET status". The block keeps
            // it and its ServerThroughCutter alive only while the run lasts.
            CommitCutter cutter("UPDATE Data SET status", c.cut);
            testing_support::ServerThroughCutter through(cutter);
            startPrint(run, home);
            ASSERT_TRUE(run.waitForFinished(120000));
            // Confirms the cut happened, so the case really tested a lost commit.
            EXPECT_TRUE(cutter.hasCut());
        }
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        const QString err = QString::fromUtf8(run.readAllStandardError());
        const Truth end = truthOf(home, home.file(u"Stickers"_s));
        expectTruth(end, c.name);
        EXPECT_TRUE(end.leftPartial.isEmpty());
        // If the server stored the commit, the run succeeds with all 600 printed. If not, it stops
        // with status 1, reports 0 printed and marks nothing.
        if (c.stored) {
            EXPECT_EQ(run.exitCode(), 0) << err.toStdString();
            EXPECT_TRUE(out.startsWith(u"600 Placards Printed\n"_s)) << out.toStdString();
            EXPECT_EQ(end.marked.size(), 600);
        } else {
            EXPECT_EQ(run.exitCode(), 1);
            EXPECT_TRUE(out.startsWith(u"0 Placards Printed\n"_s)) << out.toStdString();
            EXPECT_TRUE(err.contains(u"Error Printing"_s)) << err.toStdString();
            EXPECT_TRUE(end.marked.isEmpty());
        }
    }
}

// The server stays out of reach after the cut, so the run cannot tell whether
// the first file's vehicles were marked: it keeps the file, and the next run
// keeps or removes it by its record and prints the rest.
TEST(PrintRunLostCommit, UnansweredLookUpIsSettledByTheNextRun)
{
    if (testing_support::testEngine() != testing_support::TestEngine::Postgres)
        GTEST_SKIP() << "cuts a connection to the test server (cli_tests_postgres)";
    for (const auto cut : {CommitCutter::Cut::AfterCommit, CommitCutter::Cut::BeforeCommit}) {
        const bool stored = cut == CommitCutter::Cut::AfterCommit;
        SCOPED_TRACE(stored ? "stored" : "not stored");
        TempHome home;
        makeDealer(home, 600);
        QProcess first;
        {
            // Then::OutOfReach is added compared with the test above.
            CommitCutter cutter("UPDATE Data SET status", cut, CommitCutter::Then::OutOfReach);
            testing_support::ServerThroughCutter through(cutter);
            startPrint(first, home);
            ASSERT_TRUE(first.waitForFinished(120000));
            EXPECT_TRUE(cutter.hasCut());
        }
        const QString err = QString::fromUtf8(first.readAllStandardError());
        EXPECT_EQ(first.exitCode(), 1);
        EXPECT_TRUE(err.contains(u"could not say whether the vehicles of placards-"_s))
            << err.toStdString();
        const Truth kept = truthOf(home, home.file(u"Stickers"_s));
        // 500 is the first file, the one whose marking commit was cut.
        EXPECT_EQ(kept.inFiles.size(), 500) << "the file is kept while nobody can tell";
        EXPECT_EQ(kept.marked.size(), stored ? 500 : 0);

        QProcess next;
        startPrint(next, home);
        ASSERT_TRUE(next.waitForFinished(120000));
        const QString out = QString::fromUtf8(next.readAllStandardOutput());
        EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
        // The next run prints 100 when the first file's marks were stored, or all 600 when they
        // were not, so it had to remove that file first.
        EXPECT_TRUE(out.startsWith(u"%1 Placards Printed\n"_s.arg(stored ? 100 : 600)))
            << out.toStdString();
        const Truth end = truthOf(home, home.file(u"Stickers"_s));
        expectTruth(end, "after the next run");
        EXPECT_EQ(end.marked.size(), 600);
        EXPECT_TRUE(end.leftPartial.isEmpty());
    }
}

// Runs placard-cli print with the sticker folder on a small file system of its
// own, then copies what the folder holds out for checking.
QString printOntoSmallDisk(const TempHome& home, const QString& size, const QString& copy)
{
    // The shell script mounts a tmpfs of the given size over Stickers and exits with 99 if that
    // fails. It then runs print and copies the folder's contents, dot entries included, into copy.
    // Finally it exits with print's status. The copy is needed because the mount exists only
    // inside the unshared namespace.
    const QString folder = home.file(u"Stickers"_s);
    QDir().mkpath(folder);
    QDir().mkpath(copy);
    const QString script =
        u"mount -t tmpfs -o size=%1 tmpfs '%2' || exit 99; '%3' print; status=$?; "
        "cp -a '%2'/. '%4'/; exit $status"_s.arg(size, folder, QString::fromUtf8(PLACARD_CLI),
                                                 copy);
    QProcess p;
    p.setProcessEnvironment(environmentFor(home));
    // A mount namespace of its own; outside root, as root of a user namespace.
    const QStringList unshare = geteuid() == 0 ? QStringList{u"-m"_s} : QStringList{u"-rm"_s};
    // The returned text is the exit code, a newline, then stdout followed by stderr. Callers test
    // its start, for example "1\n".
    p.start(u"unshare"_s, unshare + QStringList{u"sh"_s, u"-c"_s, script});
    p.waitForFinished(120000);
    return QString::number(p.exitCode()) + u'\n' + QString::fromUtf8(p.readAllStandardOutput()) +
           QString::fromUtf8(p.readAllStandardError());
}

TEST_F(PrintRun, FullDiskFailsWithTheReasonKeepingTheFilesThatCameOut)
{
    // Two files of 500 stickers each; only the first fits.
    makeDealer(home, 1000);
    const QString copy = home.file(u"copy"_s);
    // 1200k holds the first file of 500 stickers but not the second.
    const QString result = printOntoSmallDisk(home, u"1200k"_s, copy);
    // Exit code 99 comes only from a failed mount in the script, so the test skips instead of
    // failing.
    if (result.startsWith(u"99\n"_s))
        PLACARD_SKIP_UNAVAILABLE("this machine lets no test mount a small file system: " +
                                 result.toStdString());
    EXPECT_TRUE(result.startsWith(u"1\n"_s)) << result.toStdString();
    EXPECT_TRUE(result.contains(u"500 Placards Printed"_s)) << result.toStdString();
    EXPECT_TRUE(result.contains(u"No space left on device"_s)) << result.toStdString();
    // Exactly one PDF came out, and its name must appear in the run's output.
    const QStringList files = QDir(copy).entryList({u"*.pdf"_s}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(result.contains(files[0])) << "the file that came out is listed";
    const Truth end = truthOf(home, copy);
    expectTruth(end, "after the disk filled up");
    EXPECT_EQ(end.marked.size(), 500);
    EXPECT_TRUE(end.leftPartial.isEmpty());

    // A disk too small for any file: nothing marked, nothing left.
    TempHome other;
    makeDealer(other, 300);
    const QString otherCopy = other.file(u"copy"_s);
    // 40k leaves room for no file at all.
    const QString none = printOntoSmallDisk(other, u"40k"_s, otherCopy);
    EXPECT_TRUE(none.startsWith(u"1\n0 Placards Printed\n"_s)) << none.toStdString();
    const Truth nothing = truthOf(other, otherCopy);
    EXPECT_TRUE(nothing.marked.isEmpty());
    EXPECT_TRUE(nothing.inFiles.isEmpty());
    expectTruth(nothing, "on a disk with no room");
    EXPECT_TRUE(nothing.leftPartial.isEmpty());
}

// A print server of the test's own, on a local socket, with one queue "q"
// that takes jobs and throws them away.
class PrintServer {
public:
    // Everything the server uses lives under root, and it listens on a socket file there.
    explicit PrintServer(const QString& root)
        : m_root(root)
        , m_socket(root + u"/cups.sock"_s)
    {
        for (const char* dir : {"spool", "tmp", "cache", "state", "log", "conf"})
            QDir().mkpath(root + u'/' + QString::fromUtf8(dir));
        // cupsd.conf listens on the socket and allows every request.
        write(u"conf/cupsd.conf"_s, u"Listen %1\nLogLevel warn\n<Location />\n  Order "
                                    "allow,deny\n  Allow all\n</Location>\n"_s.arg(m_socket));
        QString files = u"RequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\nStateDir "
                        "%1/state\nServerRoot %1/conf\nErrorLog %1/log/error_log\nAccessLog "
                        "%1/log/access_log\nPageLog %1/log/page_log\nFileDevice Yes\n"_s.arg(root);
        // The server refuses to run its jobs as root.
        if (geteuid() == 0) {
            files += u"User lp\nGroup lp\n"_s;
            runTool(u"chown"_s, {u"-R"_s, u"root:lp"_s, root});
            runTool(u"chmod"_s, {u"-R"_s, u"775"_s, root});
        }
        write(u"conf/cups-files.conf"_s, files);
        // -f keeps cupsd in the foreground as a child of this QProcess. -c and -s give the two
        // config files.
        m_server.start(u"/usr/sbin/cupsd"_s, {u"-f"_s, u"-c"_s, root + u"/conf/cupsd.conf"_s,
                                              u"-s"_s, root + u"/conf/cups-files.conf"_s});
        m_server.waitForStarted();
        // Waits up to 300 × 100 ms, about 30 seconds, for lpstat to report the scheduler running.
        // Callers check running() again.
        for (int i = 0; i < 300 && !running(); ++i)
            QThread::msleep(100);
    }
    ~PrintServer() { stop(); }

    // True only if the tool finishes within 30 seconds with exit code 0.
    bool admin(const QString& tool, const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(tool, args);
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }
    bool running()
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(u"lpstat"_s, {u"-r"_s});
        p.waitForFinished(30000);
        return p.readAllStandardOutput().startsWith("scheduler is running");
    }
    // -W all lists completed jobs as well as pending ones on queue q. Each job takes one line, so
    // counting newlines counts jobs.
    int jobs()
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(u"lpstat"_s, {u"-W"_s, u"all"_s, u"-o"_s, u"q"_s});
        p.waitForFinished(30000);
        return int(QString::fromUtf8(p.readAllStandardOutput()).count(u'\n'));
    }
    // Asks the server to stop, and kills it if it has not ended within five seconds. The
    // destructor calls this too.
    void stop()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }
    // CUPS_SERVER points the lp tools and the CLI at this server's socket instead of the system
    // one.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"CUPS_SERVER"_s, m_socket);
        return env;
    }

private:
    void write(const QString& name, const QString& text)
    {
        QFile file(m_root + u'/' + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    QString m_root;
    QString m_socket;
    QProcess m_server;
};

struct CliRun {
    int status;
    QString out;
    QString err;
};

// Runs print on the given queue with both this server's environment and PLACARD_HOME.
CliRun printOn(const TempHome& home, const PrintServer& server, const QString& printer)
{
    QProcess p;
    QProcessEnvironment env = server.environment();
    env.insert(u"PLACARD_HOME"_s, home.path());
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(PLACARD_CLI), {u"print"_s, u"--printer"_s, printer});
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST_F(PrintRun, PrinterQueueMarksOnlyAcceptedJobs)
{
    if (!QFile::exists(u"/usr/sbin/cupsd"_s))
        PLACARD_SKIP_UNAVAILABLE("the print system (CUPS) is not installed");
    makeDealer(home, 10);
    PrintServer server(home.file(u"cups"_s));
    if (!server.running())
        PLACARD_SKIP_UNAVAILABLE("the print system (CUPS) would not start here");
    // Creates queue q enabled and accepting (-E), with the raw model, sending every job to
    // /dev/null.
    ASSERT_TRUE(server.admin(u"lpadmin"_s, {u"-p"_s, u"q"_s, u"-v"_s, u"file:///dev/null"_s,
                                            u"-E"_s, u"-m"_s, u"raw"_s}));
    // Counts vehicles still at status 0, not yet printed.
    const auto unprinted = [this] {
        core::Database db;
        home.openDatabase(db);
        QSqlQuery& q = db.query(u"SELECT COUNT(*) FROM Data WHERE status = 0"_s);
        q.next();
        const int count = q.value(0).toInt();
        q.finish();
        return count;
    };

    CliRun run = printOn(home, server, u"q"_s);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(u"10 Placards Printed"_s)) << run.out.toStdString();
    // Ten vehicles printed two across make five jobs.
    EXPECT_EQ(server.jobs(), 5) << "a job per two-across sheet";
    EXPECT_EQ(unprinted(), 0);

    {
        core::Database db;
        home.openDatabase(db);
        // Every vehicle is set back to unprinted for the next two runs.
        db.execute(u"UPDATE Data SET status = 0"_s);
    }
    // With q rejecting jobs, the run must fail and leave all ten unmarked.
    ASSERT_TRUE(server.admin(u"cupsreject"_s, {u"q"_s}));
    run = printOn(home, server, u"q"_s);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.startsWith(u"0 Placards Printed"_s)) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(u"not accepting jobs"_s)) << run.err.toStdString();
    EXPECT_EQ(unprinted(), 10);

    // With the server stopped, the run cannot reach the printer and must mark nothing.
    server.stop();
    run = printOn(home, server, u"q"_s);
    EXPECT_EQ(run.status, 1) << "no print server, no printer";
    EXPECT_EQ(unprinted(), 10);
}

// The database refuses to record the fifth sheet's claims once the printer
// has taken that sheet: on a file as a full disk would, on a server at the
// commit itself.
void refuseFifthRecord(const TempHome& home)
{
    core::Database db;
    home.openDatabase(db);
    // On SQLite, a BEFORE INSERT trigger sees four existing rows when the fifth arrives and aborts
    // it with a full-disk message.
    if (db.dialect().engine == core::Engine::Sqlite) {
        db.execute(u"CREATE TRIGGER RefuseFifth BEFORE INSERT ON PrintRuns "
                   "WHEN (SELECT COUNT(*) FROM PrintRuns) >= 4 "
                   "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"_s);
        return;
    }
    // On Postgres, the function counts rows after the insert, so the fifth row itself makes the
    // count 5.
    db.execute(u"CREATE FUNCTION refuse_fifth() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF (SELECT COUNT(*) FROM printruns) >= 5 THEN "
               "RAISE EXCEPTION 'could not extend file: No space left on device'; END IF; "
               "RETURN NEW; END $$"_s);
    // DEFERRABLE INITIALLY DEFERRED makes the check run at commit, so the failure comes at the
    // commit itself.
    db.execute(u"CREATE CONSTRAINT TRIGGER refuse_fifth AFTER INSERT ON printruns "
               "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_fifth()"_s);
}

TEST_F(PrintRun, AcceptedJobThatCannotBeMarkedIsCountedAndNamed)
{
    if (!QFile::exists(u"/usr/sbin/cupsd"_s))
        PLACARD_SKIP_UNAVAILABLE("the print system (CUPS) is not installed");
    makeDealer(home, 10);
    PrintServer server(home.file(u"cups"_s));
    if (!server.running())
        PLACARD_SKIP_UNAVAILABLE("the print system (CUPS) would not start here");
    ASSERT_TRUE(server.admin(u"lpadmin"_s, {u"-p"_s, u"q"_s, u"-v"_s, u"file:///dev/null"_s,
                                            u"-E"_s, u"-m"_s, u"raw"_s}));
    // The trigger is installed after the queue is ready and before the only run.
    refuseFifthRecord(home);

    const CliRun run = printOn(home, server, u"q"_s);
    EXPECT_EQ(run.status, 1);
    // All five sheets reached the queue even though the fifth could not be recorded.
    EXPECT_EQ(server.jobs(), 5) << "every sheet went out";
    EXPECT_TRUE(run.out.startsWith(u"10 Placards Printed"_s))
        << "the sheet that went out counts: " << run.out.toStdString();
    core::Database db;
    home.openDatabase(db);
    QStringList unmarked;
    QSqlQuery& q = db.query(u"SELECT stocknum FROM Data WHERE status = 0 ORDER BY pkey"_s);
    while (q.next())
        unmarked << q.value(0).toString();
    q.finish();
    // Reads the vehicles still unmarked in pkey order. Stderr must list them joined by ", ".
    ASSERT_EQ(unmarked.size(), 2) << "the fifth sheet's two vehicles";
    EXPECT_TRUE(run.err.contains(u"Sent to the printer but not marked printed: "_s +
                                 unmarked.join(u", "_s)))
        << "the clerk is told which to mark: " << run.err.toStdString();
}

} // namespace
