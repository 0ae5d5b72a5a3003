// The export's text: encodings, line ends, values that do not fit, and a
// file with no export line at all.

#include "import/ReportImportExport.h"

#include "ReportImportExportFixture.h"
#include "import/ReportImportCommand.h"
#include "import/ReportImportFeedback.h"
#include "import/ReportText.h"
#include "support/ScriptedPrompter.h"
#include "support/StickerFixture.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using testing_support::ScriptedPrompter;
using testing_support::StickerFixture;
using testing_support::str;
using ui::Answer;

namespace {

using namespace export_testing;

using testing_support::PrintTo;

// ---- the export's text -------------------------------------------------------

QByteArray utf16le(const QString& text, bool mark)
{
    // Each UTF-16 code unit is written low byte first, after an optional FF FE mark.
    QByteArray bytes = mark ? QByteArray("\xFF\xFE") : QByteArray();
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// The second vehicle carries an en dash, a right quote and a euro sign, which Windows-1252 can
// hold, so every encoding below carries the same text. The expected rows show models upper-cased,
// the key formed as company and stock, and no row from the header line.
const QString exportLines =
    u"Stock\tYear\tModel\tBody\tVIN\tMSRP\r\n"
    u"A1\t2024\tcitro\u00EBn c4\tSedan\tVF7NCRHJ8FY123456\t$21,500.00\r\n"
    u"A2\t2024\tC4 \u2013 \u2019s \u20AC\tSedan\tVF7NCRHJ8FY123457\t19000.5\r\n"_s;
const std::vector<Row> exportRows = {
    {u"1-A1"_s, u"A1"_s, u"2024"_s, u"CITRO\u00CBN C4"_s, u"VF7NCRHJ8FY123456"_s, 21500, true},
    {u"1-A2"_s, u"A2"_s, u"2024"_s, u"C4 \u2013 \u2019S \u20AC"_s, u"VF7NCRHJ8FY123457"_s, 19000.5,
     true}};

TEST(ExportFile, ReadsEachEncodingAndLineEnd)
{
    // toCp1252 gives no byte for a character outside Windows-1252; '?' would stand in for such a
    // character.
    QByteArray cp1252;
    for (const QChar c : exportLines)
        cp1252.append(importing::toCp1252(c).value_or('?'));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + exportLines.toUtf8()},
        {"UTF-8", exportLines.toUtf8()},
        {"UTF-16 with its mark", utf16le(exportLines, true)},
        {"UTF-16 without its mark", utf16le(exportLines, false)},
        {"Windows-1252", cp1252},
        {"CR line ends", QByteArray(cp1252).replace("\r\n", "\r")},
    };
    // Every encoding, with or without a mark, and CR-only line ends must give the same two rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StickerFixture f;
        const QString path = f.home.file(u"export.txt"_s);
        writeFile(path, c.bytes);
        importing::ImportFeedback quiet;
        const auto result = importing::importExportFile(f.context.db, 1, 2, path, quiet);
        EXPECT_FALSE(result.failed) << str(result.reason);
        EXPECT_EQ(importedRows(f.context, 1), exportRows);
    }
}

TEST(ExportFile, AFileWithNoExportLineCouldNotBeRead)
{
    StickerFixture f;
    f.context.Version = 2;
    const QString path = f.home.file(u"letter.txt"_s);
    writeFile(path, "Dear dealer, this letter is no export of vehicles.\r\n"
                    "It has long lines but not one tab in them.\r\n");
    ScriptedPrompter prompts;
    // The queued answers take ImportCommand through its prompts, with the letter's path supplied
    // as the typed input. The final message repeats the path before giving the reason.
    prompts.answer(Answer::Ok).answerInput(path).answer(Answer::Ok);
    importing::ImportFeedback quiet;
    const auto result = importing::ImportCommand(f.context, quiet);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(prompts.texts().last(),
              u"Error Importing Data. DataFile: "_s + path + u"\n"_s + path +
                  u" could not be read: no line of it holds tab-separated columns"_s);
    EXPECT_EQ(dataRowCount(f.context), 0);
}

TEST(ExportFile, ValuesAreFittedOrRefusedAndNoted)
{
    StickerFixture f;
    const QString path = f.home.file(u"wide.txt"_s);
    const QString vin = u"\t1HGCM82633A004352\t"_s;
    // The model of 60 characters is cut to 50 and noted. The stock number of 51 characters is
    // noted and that line is not imported. The three huge MSRPs are refused as beyond a sticker,
    // while 999,999,999,999.99 is accepted, so only A1 and A6 reach the table.
    const QStringList lines = {
        u"A1\t2024\t"_s + QString(60, u'M') + u"\tx"_s + vin + u"100"_s,
        QString(51, u'S') + u"\t2024\tM\tx"_s + vin + u"100"_s,
        u"A3\t2024\tM\tx"_s + vin + u"1e20"_s,
        u"A4\t2024\tM\tx"_s + vin + u"99999999999999999999"_s,
        u"A5\t2024\tM\tx"_s + vin + u"$1e308"_s,
        u"A6\t2024\tM\tx"_s + vin + u"999,999,999,999.99"_s,
    };
    writeFile(path, lines.join(u"\r\n"_s).toLatin1());
    importing::ImportFeedback quiet;
    const auto result = importing::importExportFile(f.context.db, 1, 2, path, quiet);
    EXPECT_FALSE(result.failed) << str(result.reason);
    EXPECT_EQ(importedRows(f.context, 1),
              (std::vector<Row>{{u"1-A1"_s, u"A1"_s, u"2024"_s, QString(50, u'M'),
                                 u"1HGCM82633A004352"_s, 100, true},
                                {u"1-A6"_s, u"A6"_s, u"2024"_s, u"M"_s, u"1HGCM82633A004352"_s,
                                 999999999999.99, true}}));
    const QStringList log = f.home.errorLogLines();
    EXPECT_EQ(log.filter(u"Import: line 1: the model of A1 was cut to 50 characters"_s).size(), 1);
    EXPECT_EQ(log.filter(u"Import: line 2: the stock number"_s).size(), 1);
    EXPECT_EQ(log.filter(u"beyond what a sticker prints; not imported"_s).size(), 3);
}

TEST(ExportFile, TheLineLogIsBounded)
{
    StickerFixture f;
    const QString path = f.home.file(u"long.txt"_s);
    QByteArray text;
    for (int i = 0; i < 250; ++i)
        text += "junk line without a single column at all\r\n";
    // 250 junk lines are followed by one good variant 3 line, 251 lines in all. Each line logged
    // writes 6 lines, so logging 100 lines gives 600, and the closing line counts the other 151.
    writeFile(path, text + "x\tCAMRY LE\t2024\tS1\t4T1B11HK5RU123456\t100\r\n");
    importing::ImportFeedback quiet;
    const auto result = importing::importExportFile(f.context.db, 1, 3, path, quiet);
    EXPECT_FALSE(result.failed) << str(result.reason);
    EXPECT_EQ(result.added, 1);
    const QStringList log = f.home.read(u"Log.txt"_s).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 6 * 100 + 1);
    EXPECT_TRUE(log.last().startsWith(u"... and 151 more lines not logged"_s)) << str(log.last());
}

} // namespace
