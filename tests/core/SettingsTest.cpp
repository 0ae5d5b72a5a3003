/*
 * Tests the settings store, which is kept as an INI file named after the program in a TempHome
 * that each test makes for itself. core::setting, RegGetValue and storedSetting read values
 * literally, and take QSettings quoting apart only when QSettings could have written it. Value and
 * group names match without regard to case, the first duplicate wins, and a file that cannot be
 * read as text yields defaults and is reported. RegSaveValue changes only the line of the value
 * concerned, keeping line ends, the UTF-8 mark, the owner and the mode. It refuses, and logs
 * instead of writing, when a value cannot form a line, when the file is unreadable, or when the
 * write fails.
 */
#include "core/Settings.h"
#include "core/AppContext.h"
#include "core/Paths.h"
#include "startup/Startup.h"
#include "support/MachineTests.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::str;
using testing_support::TempHome;

namespace {

// Writes raw bytes, so a test controls every CR, NUL and mark in the file. ASSERT_TRUE in this
// helper only leaves the helper; the caller carries on.
void writeIni(const TempHome& home, const QByteArray& text)
{
    QFile file(home.file(u"placard.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray iniBytes(const TempHome& home)
{
    QFile file(home.file(u"placard.ini"_s));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An old time stamp, so that any rewrite of the file shows in it.
const QDateTime oldStamp = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

// setFileTime needs the file open. A later check against oldStamp shows whether anything rewrote
// the file.
void stampOld(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(oldStamp, QFileDevice::FileModificationTime));
}

// The parameter is a raw UTF-16 literal, so the list can hold non-ASCII text and the empty string.
class SettingsRoundTrip : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(SettingsRoundTrip, TextComesBackExactlyAndIsStoredAsTyped)
{
    TempHome home;
    const QString value = QString::fromUtf16(GetParam());
    core::RegSaveValue(u"Printer"_s, value);
    EXPECT_EQ(str(core::RegGetValue(u"Printer"_s, u"default"_s)), str(value));
    // The bytes must be exactly one line with no quoting or escaping. For the empty value that
    // line is "Printer=" followed by a newline.
    EXPECT_EQ(iniBytes(home), "[Setup]\nPrinter=" + value.toUtf8() + '\n');
}

// Each of these values would be read specially by an INI parser: commas, backslashes, quotes,
// padding, a tab, non-ASCII letters, comment leaders, group syntax, @ prefixes, or nothing at all.
INSTANTIATE_TEST_SUITE_P(Values, SettingsRoundTrip,
                         ::testing::Values(u"HP LaserJet, Bay 2", u"c:\\ucc\\download\\",
                                           u"\\\\server\\share\\placard.db", u"say \"cheese\"",
                                           u"\"quoted\"", u"\"", u"  padded  ", u"\t",
                                           u"Zürich Straße ÆØÅ", u"semi;colon=equals", u"#hash",
                                           u"; not a comment", u"[Setup]", u"a,b,c",
                                           u"@Variant(text)", u"@@twice", u""));

TEST(Settings, MissingFileGivesDefaults)
{
    TempHome home;
    EXPECT_EQ(core::setting(u"CompID"_s), u"0"_s);
    EXPECT_EQ(core::setting(u"DataType"_s), u"2"_s);
    EXPECT_EQ(core::setting(u"Version"_s), u"1"_s);
    EXPECT_EQ(core::setting(u"xAdj"_s), u"0"_s);
    EXPECT_EQ(core::setting(u"Printer"_s), QString());
    EXPECT_EQ(core::setting(u"ServAgreeTxt"_s), u"Yes"_s);
    EXPECT_EQ(core::setting(u"UCSDownload"_s), u"c:\\ucc\\download\\"_s);
    EXPECT_EQ(core::setting(u"ReportName"_s), u"*PLACAR"_s);
    // Path defaults are built on home.path().
    EXPECT_EQ(core::setting(u"Database"_s), home.path() + u"/placard.db"_s);
    EXPECT_EQ(core::setting(u"Cin"_s), home.path() + u"/placard.cin"_s);
    EXPECT_EQ(core::setting(u"SettingsFile"_s), home.path() + u"/placard.cin"_s);
    EXPECT_EQ(core::setting(u"PdfFolder"_s), home.path() + u"/Stickers"_s);
    EXPECT_EQ(core::setting(u"DbPassword"_s), QString());
    // An empty optional means "not in the file", which differs from a value that reads as its
    // default.
    EXPECT_FALSE(core::storedSetting(u"CompID"_s).has_value());
}

TEST(Settings, ImportFileDefaultFollowsVariant)
{
    TempHome home;
    EXPECT_EQ(core::setting(u"ImportFile"_s), u"c:\\importfile.txt"_s);
    // After Version is saved as 2, the ImportFile default changes.
    core::RegSaveValue(u"Version"_s, u"2"_s);
    EXPECT_EQ(core::setting(u"ImportFile"_s), u"C:\\rurizuz.txt"_s);
}

TEST(Settings, EmptyValueReadsEmptyNotDefault)
{
    TempHome home;
    writeIni(home, "[Setup]\nServAgreeTxt=\n");
    EXPECT_EQ(core::setting(u"ServAgreeTxt"_s), QString());
    // A name followed by "=" and nothing else is stored as an empty string, not as missing.
    EXPECT_EQ(core::storedSetting(u"ServAgreeTxt"_s), QString());
}

TEST(Settings, ValuesWrittenByHandAreRead)
{
    TempHome home;
    // Numbers stay text, sign and decimals included.
    writeIni(home, "[Setup]\nCompID=3\nxAdj=-0.125\n");
    EXPECT_EQ(core::setting(u"CompID"_s), u"3"_s);
    EXPECT_EQ(core::setting(u"xAdj"_s), u"-0.125"_s);
}

TEST(Settings, ValueNamesMatchWithoutRegardToCase)
{
    TempHome home;
    writeIni(home, "[Setup]\ncompid=3\n");
    EXPECT_EQ(core::setting(u"CompID"_s), u"3"_s);
    core::RegSaveValue(u"CompID"_s, u"4"_s);
    EXPECT_EQ(core::setting(u"COMPID"_s), u"4"_s);
    // Saving under other casing rewrites the existing "compid" line with its spelling kept, rather
    // than adding a "CompID" line.
    EXPECT_FALSE(home.read(u"placard.ini"_s).contains(u"CompID"_s)) << "rewritten in place";
}

// Values as a dealer types them, each read exactly as it stands in the file.
const char handTyped[] = "; Workstation settings, edited by hand\n"
                         "[Setup]\n"
                         "Database=/srv/shop,main/placard.db\n"
                         "Server=SQL01\\SQLEXPRESS\n"
                         "DbPassword=pa;ss\n"
                         "UCSDownload=c:\\ucc\\download\\\n"
                         "Printer=HP LaserJet\n"
                         "ImportFile=\\\\server\\share\\import.txt\n"
                         "  CompID  =3\n"
                         "DbUser=  bob  \n"
                         "Cin=a=b\n"
                         "ReportName=\"C:\\temp\"\n"
                         "PdfFolder=/home/Zürich\n"
                         "OdbcDriver=first\0second\n"
                         "xAdj=-0.125";

// Names are trimmed while values keep their spaces, as with "  bob  ". A value splits at the first
// "=", so "Cin=a=b" gives "a=b". The embedded NUL ends OdbcDriver's value at "first", and the
// final line has no newline.
TEST(Settings, HandTypedValuesAreReadAsWritten)
{
    const std::pair<const char16_t*, const char16_t*> expected[] = {
        {u"Database", u"/srv/shop,main/placard.db"},
        {u"Server", u"SQL01\\SQLEXPRESS"},
        {u"DbPassword", u"pa;ss"},
        {u"UCSDownload", u"c:\\ucc\\download\\"},
        {u"Printer", u"HP LaserJet"},
        {u"ImportFile", u"\\\\server\\share\\import.txt"},
        {u"CompID", u"3"},
        {u"DbUser", u"  bob  "},
        {u"Cin", u"a=b"},
        {u"ReportName", u"\"C:\\temp\""},
        {u"PdfFolder", u"/home/Zürich"},
        {u"OdbcDriver", u"first"},
        {u"xAdj", u"-0.125"},
    };
    // sizeof - 1 drops the terminator but keeps the embedded NUL, which building from a plain char
    // pointer would stop at. The same text is checked again with CR LF line ends.
    const QByteArray lf(handTyped, sizeof handTyped - 1);
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    for (const QByteArray& text : {lf, crlf}) {
        TempHome home;
        writeIni(home, text);
        const bool isCrlf = text.contains('\r');
        for (const auto& [name, value] : expected) {
            EXPECT_EQ(str(core::RegGetValue(QString::fromUtf16(name), u"dflt"_s)),
                      str(QString::fromUtf16(value)))
                << str(QString::fromUtf16(name)) << (isCrlf ? " (CR LF file)" : "");
        }
    }
}

TEST(Settings, GroupNameMatchesWithoutRegardToCaseAndOtherGroupsAreNotRead)
{
    TempHome home;
    // Lines before any group and lines in [Other] are ignored, while "[ setup ]", padded and in
    // lower case, matches.
    writeIni(home, "CompID=5\n[Other]\nCompID=6\nServer=other\n[ setup ]\ncompid=3\n");
    EXPECT_EQ(core::setting(u"CompID"_s), u"3"_s);
    // Server is found only in [Other], so the default "localhost" is returned.
    EXPECT_EQ(core::setting(u"Server"_s), u"localhost"_s) << "other groups are not read";
    core::RegSaveValue(u"CompID"_s, u"4"_s);
    EXPECT_EQ(core::setting(u"COMPID"_s), u"4"_s);
    // Only the compid line changes; every other byte stays as it was.
    EXPECT_EQ(iniBytes(home), "CompID=5\n[Other]\nCompID=6\nServer=other\n[ setup ]\ncompid=4\n");
}

TEST(Settings, CommentsAndLinesThatAreNotValuesAreSkipped)
{
    TempHome home;
    // Lines starting with ";" or "#" are skipped, as are a name without "=", an empty name ("=7")
    // and garbage. Only "CompID=3" counts.
    writeIni(home, "[Setup]\n;CompID=5\n  # CompID=6\nCompID\n=7\ngarbage [[[\nCompID=3\n");
    EXPECT_EQ(core::setting(u"CompID"_s), u"3"_s);
}

TEST(Settings, FirstOfTwoLinesWithTheSameNameWinsAndIsTheOneWritten)
{
    TempHome home;
    // A second [Setup] group also holds compid. The first value, 3, is read, and the write changes
    // that line while leaving compid=9 alone.
    writeIni(home, "[Setup]\nCompID=3\n[Other]\n[Setup]\ncompid=9\n");
    EXPECT_EQ(core::setting(u"CompID"_s), u"3"_s);
    core::RegSaveValue(u"CompID"_s, u"4"_s);
    EXPECT_EQ(core::setting(u"CompID"_s), u"4"_s);
    EXPECT_EQ(iniBytes(home), "[Setup]\nCompID=4\n[Other]\n[Setup]\ncompid=9\n");
}

TEST(Settings, ValuesThatQSettingsReadAsOtherTypesAreText)
{
    TempHome home;
    // QSettings would read "one, two" as a list and would parse the @Variant form. Here both come
    // back as the exact text.
    writeIni(home, "[Setup]\nPrinter=one, two\nServer=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n");
    EXPECT_EQ(core::RegGetValue(u"Printer"_s, u"dflt"_s), u"one, two"_s);
    EXPECT_EQ(core::RegGetValue(u"Server"_s, u"dflt"_s), u"@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)"_s);
}

// Files saved before were written by QSettings, which quoted some values.
TEST(Settings, ValuesQSettingsQuotedReadAsTheyWereSaved)
{
    // Values with commas, padding or quotes, which QSettings quoted, sit beside plain values it
    // left unquoted. Each must read back as the original string.
    const QString values[] = {u"HP LaserJet, Bay 2"_s,
                              u"  padded  "_s,
                              u"semi;colon=equals"_s,
                              u"one \"two\", three"_s,
                              u"c:\\a,b\\"_s,
                              u"@at, sign"_s,
                              u"Zürich, Straße"_s,
                              u"tab\t, 1"_s,
                              u"3"_s,
                              u"0.125"_s,
                              u"HP LaserJet"_s,
                              u"PDF"_s};
    TempHome home;
    {
        // The QSettings object is destroyed at the brace, which writes the file before the reads.
        QSettings old(home.file(u"placard.ini"_s), QSettings::IniFormat);
        for (std::size_t i = 0; i < std::size(values); ++i)
            old.setValue(u"Setup/Value"_s + QString::number(i), values[i]);
    }
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(str(core::RegGetValue(u"Value"_s + QString::number(i), u"dflt"_s)),
                  str(values[i]));
    }
}

TEST(Settings, QuotedValuesQSettingsWouldNotHaveWrittenAreLiteral)
{
    TempHome home;
    // Quotes QSettings would not have written, such as unescaped inner quotes, a "\q" escape or a
    // lone quote, are kept exactly.
    writeIni(home, "[Setup]\n"
                   "Printer=\"HP\"\n"
                   "Server=\"a, \"b\"\"\n"
                   "Database=\"c:\\a, \\q\"\n"
                   "Cin=\"\n");
    EXPECT_EQ(str(core::setting(u"Printer"_s)), "\"HP\"");
    EXPECT_EQ(str(core::setting(u"Server"_s)), "\"a, \"b\"\"");
    EXPECT_EQ(str(core::setting(u"Database"_s)), "\"c:\\a, \\q\"");
    EXPECT_EQ(str(core::setting(u"Cin"_s)), "\"");
}

TEST(Settings, ValueEndingInABackslashLeavesTheNextLineAlone)
{
    TempHome home;
    // A trailing backslash does not continue a value, so CompID stays a setting of its own. A new
    // value is appended after it.
    writeIni(home, "[Setup]\nUCSDownload=c:\\ucc\\\nCompID=3\n");
    EXPECT_EQ(core::setting(u"UCSDownload"_s), u"c:\\ucc\\"_s);
    EXPECT_EQ(core::setting(u"CompID"_s), u"3"_s);
    core::RegSaveValue(u"Printer"_s, u"PDF"_s);
    EXPECT_EQ(core::setting(u"CompID"_s), u"3"_s);
    EXPECT_EQ(iniBytes(home), "[Setup]\nUCSDownload=c:\\ucc\\\nCompID=3\nPrinter=PDF\n");
}

// Each case holds a trace name, the file before (left unwritten when empty), the value to save,
// and the exact bytes expected after.
struct WriteCase {
    const char* name;
    QByteArray before;
    const char* valueName;
    const char* value;
    QByteArray after;
};

TEST(Settings, WritingChangesOnlyTheValuesOwnLine)
{
    // " compid = 3" becomes " compid =4": the name part is kept as typed and the value replaced
    // whole. A new value goes after the group's last value and before a blank line and comment
    // that come ahead of the next group. A new group gets a blank line and the file's CR LF, and a
    // new file uses LF. The length 26 keeps the NUL and "junk" in the before bytes.
    const WriteCase cases[] = {
        {"replaced in place, name as typed", "; top\n[Setup]\n compid = 3\nxAdj=1\n", "CompID", "4",
         "; top\n[Setup]\n compid =4\nxAdj=1\n"},
        {"CR LF kept", "[Setup]\r\nCompID=3\r\n; note\r\nUnknown=x\r\n", "CompID", "4",
         "[Setup]\r\nCompID=4\r\n; note\r\nUnknown=x\r\n"},
        {"added after the group's last value, before the next group's comment",
         "[Setup]\r\nCompID=3\r\n\r\n; printers\r\n[Other]\r\nPrinter=x\r\n", "Printer", "PDF",
         "[Setup]\r\nCompID=3\r\nPrinter=PDF\r\n\r\n; printers\r\n[Other]\r\nPrinter=x\r\n"},
        {"added to an empty group", "[setup]\n[Other]\n", "Version", "1",
         "[setup]\nVersion=1\n[Other]\n"},
        {"last line without a line end", "[Setup]\r\nCompID=3", "Version", "1",
         "[Setup]\r\nCompID=3\r\nVersion=1\r\n"},
        {"group added at the end", "; only a comment\r\n[Other]\r\nA=1", "CompID", "2",
         "; only a comment\r\n[Other]\r\nA=1\r\n\r\n[Setup]\r\nCompID=2\r\n"},
        {"new file", "", "CompID", "2", "[Setup]\nCompID=2\n"},
        {"UTF-8 mark kept", "\xEF\xBB\xBF[Setup]\nCompID=3\n", "CompID", "4",
         "\xEF\xBB\xBF[Setup]\nCompID=4\n"},
        {"QSettings-quoted value replaced", "[Setup]\nPrinter=\"HP LaserJet, Bay 2\"\n", "Printer",
         "HP LaserJet, Bay 3", "[Setup]\nPrinter=HP LaserJet, Bay 3\n"},
        {"value with a NUL replaced whole", QByteArray("[Setup]\nCompID=3\0junk\nA=1\n", 26),
         "CompID", "4", "[Setup]\nCompID=4\nA=1\n"},
    };
    for (const WriteCase& c : cases) {
        TempHome home;
        // An empty "before" leaves no file, which tests creating one.
        if (!c.before.isEmpty())
            writeIni(home, c.before);
        core::RegSaveValue(QString::fromUtf8(c.valueName), QString::fromUtf8(c.value));
        EXPECT_EQ(iniBytes(home), c.after) << c.name;
        // Reading after the write must return the saved text in every case.
        EXPECT_EQ(core::setting(QString::fromUtf8(c.valueName)), QString::fromUtf8(c.value))
            << c.name;
    }
}

// Saving text equal to what is stored writes nothing, so the bytes and the oldStamp time survive.
// " 3" equals the text after "=" in "compid = 3", and the Printer value equals the
// QSettings-quoted text once the quotes are removed.
TEST(Settings, WritingTheTextAlreadyStoredLeavesTheFileUntouched)
{
    TempHome home;
    const QByteArray text = "; hand-edited\r\n[SETUP]\r\ncompid = 3\r\nVersion=1\r\n"
                            "Printer=\"HP LaserJet, Bay 2\"\r\nServer=SQL01\\SQLEXPRESS\r\n";
    writeIni(home, text);
    stampOld(home.file(u"placard.ini"_s));
    core::RegSaveValue(u"Version"_s, u"1"_s);
    core::RegSaveValue(u"CompID"_s, u" 3"_s);
    core::RegSaveValue(u"Printer"_s, u"HP LaserJet, Bay 2"_s);
    core::RegSaveValue(u"Server"_s, u"SQL01\\SQLEXPRESS"_s);
    EXPECT_EQ(iniBytes(home), text);
    EXPECT_EQ(QFileInfo(home.file(u"placard.ini"_s)).lastModified(), oldStamp);
}

// A line break would turn the rest of the value into a setting of its own.
TEST(Settings, TextThatCannotBeStoredAsALineIsRefusedAndLogged)
{
    // "\"a, b\"" is refused because it would read back as a QSettings-quoted a, b. The _s literal
    // keeps the embedded NUL.
    const QString values[] = {u"line\nbreak"_s, u"carriage\rreturn"_s, u"nul\0x"_s, u"\"a, b\""_s};
    for (const QString& value : values) {
        TempHome home;
        writeIni(home, "[Setup]\nPrinter=PDF\nCompID=3\n");
        core::RegSaveValue(u"Printer"_s, value);
        EXPECT_EQ(iniBytes(home), "[Setup]\nPrinter=PDF\nCompID=3\n") << str(value);
        const QStringList log = home.errorLogLines();
        ASSERT_EQ(log.size(), 1) << str(value);
        EXPECT_TRUE(log[0].contains(u"Setting not saved"_s) && log[0].contains(u"Printer"_s))
            << str(log[0]);
    }
}

// Encodes text as UTF-16 bytes. Where a mark is wanted, the cases add it by hand.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding)
{
    return QStringEncoder(encoding)(text);
}

// Every value of such a file would read as its default, and a line added to it
// would not make it readable.
TEST(Settings, FileThatCannotBeReadAsTextIsReportedAndNeverWritten)
{
    const QString text = u"[Setup]\r\nCompID=3\r\nDataType=3\r\n"_s;
    const struct {
        const char* name;
        QByteArray bytes;
        QString why;
    } cases[] = {
        {"UTF-16 with its mark", "\xFF\xFE" + utf16(text, QStringConverter::Utf16LE),
         u"it is UTF-16 text"_s},
        {"UTF-16, big end first", "\xFE\xFF" + utf16(text, QStringConverter::Utf16BE),
         u"it is UTF-16 text"_s},
        {"UTF-16 without a mark", utf16(text, QStringConverter::Utf16LE),
         u"line 1 holds a NUL byte"_s},
        {"a NUL before a value's name", QByteArray("[Setup]\nCompID=3\n\0DataType=3\n", 27),
         u"line 3 holds a NUL byte"_s},
        {"Latin-1 letters",
         "[Setup]\nCompID=3\nServAgreeTxt=Garant\xED"
         "a\n",
         u"line 3 holds bytes that are not UTF-8"_s},
        {"junk", "\x01\x02 garbage [[[ no = sections\n", u"line 1 holds a control character"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        ScriptedPrompter prompts;
        writeIni(home, c.bytes);
        const QString problem = u"the settings file "_s + core::settingsFilePath() +
                                u" cannot be read as text ("_s + c.why + u')';
        // The file says 3, but an unreadable file gives the default "0".
        EXPECT_EQ(core::setting(u"CompID"_s), u"0"_s);

        // The save is refused: the bytes stay the same and exactly one log line explains why.
        core::RegSaveValue(u"CompID"_s, u"5"_s);
        EXPECT_EQ(iniBytes(home), c.bytes);
        QStringList log = home.errorLogLines();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(u"Msg: Setting not saved, "_s + problem + u": CompID"_s))
            << str(log[0]);

        core::AppContext context;
        QString reason;
        // Loading the program fails with the same problem as its reason, adds a second log line,
        // and creates no placard.db.
        EXPECT_FALSE(startup::loadProgramContext(
            context, [] {}, &reason));
        EXPECT_EQ(str(reason), str(problem));
        log = home.errorLogLines();
        ASSERT_EQ(log.size(), 2);
        EXPECT_TRUE(log[1].startsWith(u"Msg: Main  Error: 13  "_s + problem)) << str(log[1]);
        EXPECT_FALSE(QFileInfo::exists(home.file(u"placard.db"_s)))
            << "no database opened from the defaults";
        EXPECT_EQ(iniBytes(home), c.bytes);
    }
}

// Files this process writes may not grow past a size, whoever runs it (root
// too), while the object lives; a write past it fails instead of ending the
// process.
class FileSizeLimit {
public:
    // The previous limit is captured first so the destructor can restore it. SIGXFSZ is ignored so
    // a write past the limit fails with EFBIG instead of ending the process. Only the soft limit
    // changes, and the hard maximum is kept.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // False when setrlimit failed; tests must not rely on the limit then.
    bool isSet() const { return m_set; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_set = false;
};

TEST(Settings, FailedWriteIsSilentAndKeepsFile)
{
    TempHome home;
    ScriptedPrompter prompts;
    const QByteArray before = "[Setup]\nCompID=4\nPrinter=PDF\n";
    writeIni(home, before);
    {
        // The new file would be larger than the limit; the log line is not.
        FileSizeLimit limit(512);
        ASSERT_TRUE(limit.isSet());
        // 2048 bytes push the new file past 512, while the log line stays within it.
        core::RegSaveValue(u"Printer"_s, QString(2048, u'P'));
    }
    EXPECT_EQ(iniBytes(home), before);
    // QDir::Hidden makes a hidden leftover show up in the list too.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"placard.ini"_s, u"placard.log"_s}))
        << "nothing left beside the file";
    const QStringList log = home.errorLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Setting not saved to "_s + core::settingsFilePath() +
                                  u": Printer: "_s + QString::fromLocal8Bit(strerror(EFBIG)) +
                                  u"  Error: 0"_s))
        << str(log[0]);
}

// The file may hold the server password that a group of colleagues shares.
TEST(Settings, RewriteKeepsTheFilesOwnerGroupAndMode)
{
    // chown to other owners needs root, so other runs are skipped.
    if (geteuid() != 0)
        PLACARD_SKIP_UNAVAILABLE("only root can give the file another owner and group");
    const struct {
        uid_t owner;
        gid_t group;
        mode_t mode;
    } cases[] = {{4321, 4322, 0640}, {0, 4322, 0660}, {4321, 0, 0600}, {0, 0, 0604}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner << ':' << c.group << ' ' << std::oct << c.mode);
        TempHome home;
        writeIni(home, "[Setup]\nCompID=3\n");
        const QByteArray path = QFile::encodeName(core::settingsFilePath());
        ASSERT_EQ(chown(path.constData(), c.owner, c.group), 0) << strerror(errno);
        ASSERT_EQ(chmod(path.constData(), c.mode), 0) << strerror(errno);

        core::RegSaveValue(u"CompID"_s, u"4"_s);
        EXPECT_EQ(iniBytes(home), "[Setup]\nCompID=4\n");
        struct stat after {};
        ASSERT_EQ(stat(path.constData(), &after), 0);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        // The mask drops the file-type bits, so only the permission bits are compared.
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        // Keeping the owner and mode must not produce any log line.
        EXPECT_TRUE(home.errorLogLines().isEmpty());
    }
}

TEST(Settings, FileIsNamedAfterTheProgram)
{
    TempHome home;
    core::setProgramName(u"other"_s);
    core::RegSaveValue(u"CompID"_s, u"9"_s);
    // The name is set back before the checks, so setting reads placard.ini, where no CompID
    // exists, and returns the default "0".
    core::setProgramName(u"placard"_s);
    EXPECT_TRUE(QFileInfo::exists(home.file(u"other.ini"_s)));
    EXPECT_EQ(core::setting(u"CompID"_s), u"0"_s);
}

} // namespace
