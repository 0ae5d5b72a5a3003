// Reading the text of dealer reports and exports: encodings, line ends and
// control characters.
#include "import/ReportText.h"

#include "support/TestText.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using importing::TextEncoding;
using importing::TextLines;
using testing_support::str;

namespace {

// Checks how TextLines turns raw report bytes into lines. It covers which encoding it detects, how
// CR, LF and CR LF end lines, how control characters and stray byte order marks are handled, and
// whether lines survive the boundary between reading chunks. readAll drains a TextLines over a
// QBuffer and also checks that its line count and byte count match what it handed out, so every
// byte must be consumed. utf16 builds UTF-16 input by hand, one code unit at a time, in either
// byte order.
QByteArray utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

struct Read {
    TextEncoding encoding;
    QStringList lines;
};

// QBuffer needs a non-const byte array, hence the copy. bytesRead equal to the input size means
// nothing is left unread, not even a trailing mark or line end.
Read readAll(const QByteArray& bytes, TextLines::Tabs tabs = TextLines::Tabs::Keep)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TextLines lines(buffer, tabs);
    Read read{lines.encoding(), {}};
    QString line;
    while (lines.next(line))
        read.lines << line;
    EXPECT_EQ(lines.number(), read.lines.size());
    EXPECT_EQ(lines.bytesRead(), bytes.size());
    return read;
}

struct EncodingCase {
    const char* name;
    QByteArray bytes;
    TextEncoding encoding;
    QStringList lines;
};

class ReportTextEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(ReportTextEncoding, ReadsTheLinesAsWritten)
{
    const EncodingCase& c = GetParam();
    const Read read = readAll(c.bytes);
    EXPECT_EQ(read.encoding, c.encoding);
    // Joining with '|' keeps empty lines visible, so a lost or extra empty line fails the
    // comparison.
    EXPECT_EQ(str(read.lines.join(u'|')), str(c.lines.join(u'|')));
}

const QString accented = u"CITRO\u00CBN C4 \u2013 \u2019s \u20AC"_s;

// Plain ASCII and the empty file are both reported as Cp1252, and bytes that are not complete,
// shortest-form UTF-8 fall back to Cp1252 byte by byte. A trailing line end adds no empty line, so
// A CR B CR C CR gives three lines. Two ends in a row give one empty line, and CR LF together is a
// single end.
INSTANTIATE_TEST_SUITE_P(
    Files, ReportTextEncoding,
    testing::Values(
        EncodingCase{"utf8_with_mark",
                     "\xEF\xBB\xBF" + accented.toUtf8() + "\r\nB\r\n",
                     TextEncoding::Utf8,
                     {accented, u"B"_s}},
        EncodingCase{
            "utf8_without_mark", accented.toUtf8() + "\nB", TextEncoding::Utf8, {accented, u"B"_s}},
        // Dashes, quotes and the euro sign are where Windows-1252 and Latin-1 differ.
        EncodingCase{"windows_1252",
                     "CITRO\xCBN C4 \x96 \x92s \x80\r\nB",
                     TextEncoding::Cp1252,
                     {accented, u"B"_s}},
        EncodingCase{"overlong_utf8_is_windows_1252",
                     "A\xC0\x80Z",
                     TextEncoding::Cp1252,
                     {u"A\u00C0\u20ACZ"_s}},
        EncodingCase{
            "cut_off_utf8_is_windows_1252", "caf\xC3", TextEncoding::Cp1252, {u"caf\u00C3"_s}},
        EncodingCase{"plain_ascii", "A\r\nB", TextEncoding::Cp1252, {u"A"_s, u"B"_s}},
        EncodingCase{"utf16_le_with_mark",
                     "\xFF\xFE" + utf16(accented + u"\r\nB"_s, true),
                     TextEncoding::Utf16LE,
                     {accented, u"B"_s}},
        EncodingCase{"utf16_be_with_mark",
                     "\xFE\xFF" + utf16(accented + u"\r\nB"_s, false),
                     TextEncoding::Utf16BE,
                     {accented, u"B"_s}},
        EncodingCase{"utf16_le_without_mark",
                     utf16(u"S1\t2024\r\nS2\t2025"_s, true),
                     TextEncoding::Utf16LE,
                     {u"S1\t2024"_s, u"S2\t2025"_s}},
        EncodingCase{"utf16_be_without_mark",
                     utf16(u"S1\t2024"_s, false),
                     TextEncoding::Utf16BE,
                     {u"S1\t2024"_s}},
        EncodingCase{
            "cr_only_line_ends", "A\rB\rC\r", TextEncoding::Cp1252, {u"A"_s, u"B"_s, u"C"_s}},
        EncodingCase{"mixed_line_ends_and_empty_lines",
                     "A\r\n\r\nB\n\nC\r\rD",
                     TextEncoding::Cp1252,
                     {u"A"_s, QString(), u"B"_s, QString(), u"C"_s, QString(), u"D"_s}},
        EncodingCase{"empty_file", QByteArray(), TextEncoding::Cp1252, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each control character becomes one blank, and the tab survives only with Tabs::Keep. The literal
// is split after each hex escape so the next letter is not read as another hex digit. Its length
// of 15 is given because the embedded NUL would otherwise end it.
TEST(ReportText, ControlCharactersBecomeBlanksAndMarksGo)
{
    // NUL, a C0 control, DEL, a byte Windows-1252 leaves undefined, a form feed.
    const QByteArray bytes = QByteArray("A\0B\x01"
                                        "C\x7F"
                                        "D\x81"
                                        "E\tF\fG\r\n",
                                        15);
    // value(0) gives an empty string when no line was read, so a missing line fails the comparison
    // instead of crashing the test.
    EXPECT_EQ(str(readAll(bytes).lines.value(0)), "A B C D E\tF G");
    EXPECT_EQ(str(readAll(bytes, TextLines::Tabs::AsBlanks).lines.value(0)), "A B C D E F G");
    // A mark inside the file (two exports joined) is no character of a line.
    const QByteArray joined = "\xEF\xBB\xBF"
                              "caf\xC3\xA9\r\n\xEF\xBB\xBF"
                              "B\xC3\xA9";
    // The second mark, after the CR LF, is dropped rather than read as a character, and the whole
    // file still decodes as UTF-8.
    EXPECT_EQ(str(readAll(joined).lines.join(u'|')), str(u"caf\u00E9|B\u00E9"_s));
}

TEST(ReportText, LinesRunAcrossTheReadingChunks)
{
    // The file is read 64 KiB at a time: a CR LF whose CR ends the first piece
    // is one line end, and a UTF-8 letter cut by the boundary is one letter.
    for (const qsizetype xs : {65533, 65535}) {
        SCOPED_TRACE(xs);
        // With 65533 x's, the two UTF-8 bytes take offsets 65533 and 65534, so the CR is the last
        // byte of the first 65536-byte chunk and the LF is the first byte of the next. With 65535
        // x's, the letter's first byte ends the chunk and its second byte starts the next. Either
        // way the first line is xs + 1 characters long.
        const Read read = readAll(QByteArray(xs, 'x') + "\xC3\xA9\r\nNEXT\r\n");
        EXPECT_EQ(read.encoding, TextEncoding::Utf8);
        ASSERT_EQ(read.lines.size(), 2);
        EXPECT_EQ(read.lines[0].size(), xs + 1);
        EXPECT_TRUE(read.lines[0].endsWith(u"x\u00E9"_s));
        EXPECT_EQ(str(read.lines[1]), "NEXT");
    }
}

} // namespace
