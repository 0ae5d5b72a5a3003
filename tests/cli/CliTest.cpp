#include "support/TempHome.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::TempHome;

namespace {

struct CliRun {
    int status;
    QString out;
    QString err;
};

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
    env.insert(u"PATH_UNUSED"_s, u"1"_s);
    return env;
}

TEST(CliVin, PrintsCheckDigitAndVerdictPerVin)
{
    const CliRun r = runCli({u"vin"_s, u"1ABCD23E3FG456789"_s, u"6ABCD23EXFG456789"_s,
                             u"11111111111111111"_s, u"1HGCM82633A004352"_s},
                            bareEnvironment());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, u"1ABCD23E3FG456789\t3\tvalid\n"
                     "6ABCD23EXFG456789\tX\tvalid\n"
                     "11111111111111111\t1\tinvalid\n"
                     "1HGCM82633A004352\t3\tvalid\n"_s);
}

TEST(CliVin, AllValidExitsZero)
{
    EXPECT_EQ(runCli({u"vin"_s, u"1HGCM82633A004352"_s}).status, 0);
}

TEST(CliVin, ReadsOneVinPerLineFromAFile)
{
    TempHome home;
    QFile file(home.file(u"vins.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1ABCD23E3FG456789\r\n\r\nABCD12345567DCBA8\n");
    file.close();
    const CliRun r = runCli({u"vin"_s, u"--file"_s, file.fileName()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, u"1ABCD23E3FG456789\t3\tvalid\nABCD12345567DCBA8\t5\tinvalid\n"_s);
}

struct UsageCase {
    QStringList args;
    int status;
    const char* errContains;
};

TEST(Cli, UsageErrors)
{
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
    EXPECT_TRUE(r.out.contains(u"  vin "_s)) << r.out.toStdString();
}

} // namespace
