#include "core/Settings.h"
#include "core/Paths.h"
#include "support/TempHome.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::TempHome;

namespace {

void writeIni(const TempHome& home, const QByteArray& text)
{
    QFile file(home.file(u"placard.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class SettingsRoundTrip : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(SettingsRoundTrip, TextComesBackExactly)
{
    TempHome home;
    const QString value = QString::fromUtf16(GetParam());
    core::RegSaveValue(u"Printer"_s, value);
    EXPECT_EQ(core::RegGetValue(u"Printer"_s, u"default"_s), value);
}

INSTANTIATE_TEST_SUITE_P(Values, SettingsRoundTrip,
                         ::testing::Values(u"HP LaserJet, Bay 2", u"c:\\ucc\\download\\",
                                           u"say \"cheese\"", u"  padded  ", u"Zürich Straße ÆØÅ",
                                           u"semi;colon=equals", u"#hash", u"a,b,c",
                                           u"@Variant(text)", u"line\nbreak", u""));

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
    EXPECT_EQ(core::setting(u"Database"_s), home.path() + u"/placard.db"_s);
    EXPECT_EQ(core::setting(u"Cin"_s), home.path() + u"/placard.cin"_s);
    EXPECT_EQ(core::setting(u"SettingsFile"_s), home.path() + u"/Placard.cin"_s);
    EXPECT_EQ(core::setting(u"PdfFolder"_s), home.path() + u"/Stickers"_s);
    EXPECT_EQ(core::setting(u"DbPassword"_s), QString());
}

TEST(Settings, ImportFileDefaultFollowsVariant)
{
    TempHome home;
    EXPECT_EQ(core::setting(u"ImportFile"_s), u"c:\\importfile.txt"_s);
    core::RegSaveValue(u"Version"_s, u"2"_s);
    EXPECT_EQ(core::setting(u"ImportFile"_s), u"C:\\rurizuz.txt"_s);
}

TEST(Settings, EmptyValueReadsEmptyNotDefault)
{
    TempHome home;
    writeIni(home, "[Setup]\nServAgreeTxt=\n");
    EXPECT_EQ(core::setting(u"ServAgreeTxt"_s), QString());
}

TEST(Settings, ValuesWrittenByHandAreRead)
{
    TempHome home;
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
    EXPECT_FALSE(home.read(u"placard.ini"_s).contains(u"CompID"_s)) << "rewritten in place";
}

TEST(Settings, ValuesThatAreNotPlainTextReadAsDefault)
{
    TempHome home;
    writeIni(home, "[Setup]\nPrinter=one, two\nServer=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n");
    EXPECT_EQ(core::RegGetValue(u"Printer"_s, u"dflt"_s), u"dflt"_s);
    EXPECT_EQ(core::RegGetValue(u"Server"_s, u"dflt"_s), u"dflt"_s);
}

TEST(Settings, UnreadableOrMalformedFileGivesDefaults)
{
    TempHome home;
    writeIni(home, "\x01\x02 garbage [[[ no = sections\n");
    EXPECT_EQ(core::setting(u"CompID"_s), u"0"_s);
}

TEST(Settings, FailedWriteIsSilentAndKeepsFile)
{
    TempHome home;
    core::RegSaveValue(u"CompID"_s, u"4"_s);
    QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(home.file(u"placard.ini"_s), QFileDevice::ReadOwner);
    core::RegSaveValue(u"CompID"_s, u"5"_s);
    QFile::setPermissions(home.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root ignores permissions; either way the file must still be whole.
    const QString value = core::setting(u"CompID"_s);
    EXPECT_TRUE(value == u"4"_s || value == u"5"_s) << value.toStdString();
}

TEST(Settings, FileIsNamedAfterTheProgram)
{
    TempHome home;
    core::setProgramName(u"other"_s);
    core::RegSaveValue(u"CompID"_s, u"9"_s);
    core::setProgramName(u"placard"_s);
    EXPECT_TRUE(QFileInfo::exists(home.file(u"other.ini"_s)));
    EXPECT_EQ(core::setting(u"CompID"_s), u"0"_s);
}

} // namespace
