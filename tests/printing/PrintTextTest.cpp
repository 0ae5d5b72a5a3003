#include "printing/PrintText.h"
#include "support/RecordingPage.h"
#include "support/StickerFixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;
using testing_support::RecordedOp;
using testing_support::RecordingPage;
using testing_support::Sheet;

namespace {

// The recording page: a character is points x 10 twips wide, a line points x
// 24 twips high (240 at 10 pt, so the gap below a line is 120).
class PrintTextTest : public ::testing::Test {
protected:
    PrintTextTest()
    {
        // Element 21: a box 1 inch wide at x 1..2, first line's bottom at 2 in.
        box = core::PrintInfoRecord{};
        box.seq = 21;
        box.type = 1;
        box.xl = 1;
        box.xr = 2;
        box.yb = 2;
        box.font = u"Arial"_s;
        box.fontsize = 10;
    }

    // Prints field through element 21 with the box above; returns the ops.
    Sheet print(const QVariant& field, qint16 flags = 0, qint32 running = 0,
                double columnOffset = 0)
    {
        fx.context.layout[21] = box;
        running_ = running;
        page.rec->current.clear();
        printing::PrintText(printing::stickerSetupOf(fx.context), page, 21, field, columnOffset,
                            running_, flags);
        return page.rec->current;
    }

    static std::vector<RecordedOp> textOps(const Sheet& sheet)
    {
        std::vector<RecordedOp> out;
        for (const RecordedOp& op : sheet) {
            if (op.kind == RecordedOp::Text)
                out.push_back(op);
        }
        return out;
    }

    QString lastLog() const
    {
        const QStringList lines = fx.home.errorLogLines();
        return lines.isEmpty() ? QString() : lines.last();
    }

    testing_support::StickerFixture fx;
    RecordingPage page;
    core::PrintInfoRecord box;
    qint32 running_ = 0;
};

// A setup keeps what it fitted for the stickers after; a text is fitted anew
// wherever its box or font differs, and sized the same every time.
TEST_F(PrintTextTest, AFittedTextIsFittedAgainWhereItsBoxOrFontDiffers)
{
    box.type = 0;
    fx.context.layout[21] = box;
    const printing::StickerSetup setup = printing::stickerSetupOf(fx.context);
    const auto sizeOf = [this](const printing::StickerSetup& s) {
        page.rec->current.clear();
        running_ = 0;
        // 27 characters: 270 twips a point, in a box of 1440 twips.
        printing::PrintText(s, page, 21, u"Paint and fabric protection"_s, 0, running_, 0);
        const std::vector<RecordedOp> texts = textOps(page.rec->current);
        return texts.empty() ? -1.0 : texts[0].points;
    };
    EXPECT_EQ(sizeOf(setup), 5);
    EXPECT_EQ(sizeOf(setup), 5);
    printing::StickerSetup wider = setup;
    wider.layout[21].xr = 4;
    EXPECT_EQ(sizeOf(wider), 10);
    printing::StickerSetup smaller = setup;
    smaller.layout[21].fontsize = 4;
    EXPECT_EQ(sizeOf(smaller), 4);
    EXPECT_EQ(sizeOf(setup), 5);
}

TEST_F(PrintTextTest, SwitchAndEmptyTextDecideWhetherAnythingPrints)
{
    box.border = 1;
    fx.setCompany(u"t21"_s, 0);
    EXPECT_TRUE(print(u"Mud flaps"_s).empty());
    fx.setCompany(u"t21"_s, QVariant());
    EXPECT_EQ(textOps(print(u"Mud flaps"_s)).size(), 1u);
    fx.setCompany(u"t21"_s, 1);
    EXPECT_TRUE(print(u"   "_s).empty()) << "blank text draws not even the border";
    EXPECT_TRUE(print(QVariant()).empty());
    EXPECT_EQ(running_, 0);
}

TEST_F(PrintTextTest, PriceFlagFormatsAmounts)
{
    box.type = 0;
    const std::pair<QVariant, QString> cases[] = {
        {0.0, u"$.00"_s},
        {1234.5, u"$1,234.50"_s},
        {-12.3, u"$-12.30"_s},
        {u"n/a"_s, u"$0.00"_s},
        {u" 99.5 "_s, u"$99.50"_s},
        // Cents rounded half away from zero, never cut off.
        {99.999, u"$100.00"_s},
        {u"10.125"_s, u"$10.13"_s},
        {0.001, u"$.00"_s},
    };
    for (const auto& [value, expected] : cases) {
        const auto ops = textOps(print(value, printing::PriceFlag));
        ASSERT_EQ(ops.size(), 1u) << expected.toStdString();
        EXPECT_EQ(ops[0].text, expected);
    }
    EXPECT_TRUE(print(QVariant(), printing::PriceFlag).empty());
}

TEST_F(PrintTextTest, PriceThatIsNotAFiniteNumberStopsTheCallWithItsText)
{
    box.type = 0;
    box.border = 1;
    const std::pair<QVariant, QString> cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), u"nan"_s},
        {std::numeric_limits<double>::infinity(), u"inf"_s},
        {u" -inf "_s, u"-inf"_s},
        {u"NaN"_s, u"NaN"_s},
        // Too large for a double.
        {u"1e999"_s, u"1e999"_s},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        running_ = 40;
        fx.context.layout[21] = box;
        page.rec->current.clear();
        try {
            printing::PrintText(printing::stickerSetupOf(fx.context), page, 21, value, 0, running_,
                                printing::PriceFlag);
            ADD_FAILURE() << "no error";
        } catch (const printing::UnprintableAmount& e) {
            EXPECT_EQ(e.description(), u"Amount is not a number: "_s + text);
        }
        EXPECT_TRUE(page.rec->current.empty()) << "nothing drawn, not even the border";
        EXPECT_EQ(running_, 40);
    }
    EXPECT_TRUE(fx.home.errorLogLines().isEmpty()) << "the caller reports it, naming the vehicle";
    // Only prices are amounts.
    const auto ops = textOps(print(u"inf"_s));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].text, u"inf"_s);
}

TEST_F(PrintTextTest, OneLineModeShrinksByWholePoints)
{
    box.type = 0;
    box.xr = 1 + 750 / 1440.0; // ten characters fit at 7 pt, not at 8
    auto ops = textOps(print(u"ABCDEFGHIJ"_s));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].points, 7);
    // An includes line starts from the element's own size, not a point less.
    box.xr = 1 + (288 + 900) / 1440.0;
    ops = textOps(print(u"ABCDEFGHI"_s, printing::IncludesLineFlag));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].points, 10);
}

TEST_F(PrintTextTest, HugeFontShrinksToTheLargestWholePointThatFits)
{
    box.type = 0;
    box.fontsize = 3000;
    // 40 characters in 1440 twips: 40 x 3 x 10 = 1200 fits, 40 x 4 x 10 does not.
    auto ops = textOps(print(u"0123456789012345678901234567890123456789"_s));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].points, 3);
    box.fontsize = 2999.5;
    ops = textOps(print(u"0123456789012345678901234567890123456789"_s));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].points, 3.5) << "whole steps from the element's size";
}

// The one-point loop the fit has to agree with.
double steppedSize(double fontsize, double boxWidth, const std::function<double(double)>& widthAt)
{
    double size = fontsize;
    while (boxWidth < widthAt(size) && size > 1)
        size -= 1;
    return size;
}

TEST(OneLineFontSize, MeasuresAFewTimesEvenForAHugeFont)
{
    int measured = 0;
    const auto widthAt = [&](double points) {
        ++measured;
        return 40 * points * 10;
    };
    EXPECT_EQ(printing::oneLineFontSize(3000, 1440, widthAt), 3);
    // Halving 3000 whole points takes a dozen steps, not thousands.
    EXPECT_LE(measured, 16);
    measured = 0;
    EXPECT_EQ(printing::oneLineFontSize(1e12, 1440, widthAt), 3);
    EXPECT_LE(measured, 45);
}

TEST(OneLineFontSize, GivesTheSizeStepsOfOnePointGive)
{
    struct Case {
        double fontsize;
        double chars; // the text's width is chars x points x 10
        double box;
        double expected;
    };
    const Case cases[] = {
        {10, 10, 750, 7},     {10, 10, 2000, 10}, // fits as it is
        {1000, 5, 5000, 100},                     // exactly as wide as the box
        {9.3, 10, 750, 7.3},                      // fractional sizes keep their fraction
        {3, 40, 100, 1},                          // nothing fits: 1 point, for the caller to refuse
        {1.5, 40, 100, 0.5},                      // ... or the first size below 1
        {1, 40, 100, 1},      {0.5, 1, 1000, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontsize);
        const auto widthAt = [&](double points) { return c.chars * points * 10; };
        EXPECT_DOUBLE_EQ(printing::oneLineFontSize(c.fontsize, c.box, widthAt), c.expected);
    }
    for (double fontsize = 0.25; fontsize < 80; fontsize += 0.75) {
        for (double box = 50; box < 20000; box *= 1.37) {
            const auto widthAt = [](double points) { return 17 * points * 10; };
            EXPECT_DOUBLE_EQ(printing::oneLineFontSize(fontsize, box, widthAt),
                             steppedSize(fontsize, box, widthAt))
                << fontsize << " in " << box;
        }
    }
    const auto anyWidth = [](double points) { return points; };
    EXPECT_TRUE(std::isnan(
        printing::oneLineFontSize(std::numeric_limits<double>::quiet_NaN(), 100, anyWidth)));
    EXPECT_LT(printing::oneLineFontSize(std::numeric_limits<double>::infinity(), 100, anyWidth), 1);
}

TEST_F(PrintTextTest, FontThatCannotShrinkFarEnoughIsLogged)
{
    box.type = 0;
    box.fontsize = 1.5;
    box.xr = 1.001;
    EXPECT_TRUE(print(u"WIDE TEXT"_s).empty());
    EXPECT_TRUE(lastLog().startsWith(
        u"Msg: Could not create small enough font in jPrintText: WIDE TEXT : 1.5  Error: 0"_s))
        << lastLog().toStdString();
}

TEST_F(PrintTextTest, OneLineModeJoinsLineBreaks)
{
    box.type = 0;
    const auto ops = textOps(print(u"100 Main St\r\nSuite 4"_s));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].text, u"100 Main St Suite 4"_s);
}

TEST_F(PrintTextTest, OtherTypesPrintNoTextButTheirMarkAndBorder)
{
    box.type = 2;
    box.border = 1;
    const Sheet sheet = print(u"Logo"_s, printing::MarkFlag, 0);
    ASSERT_EQ(sheet.size(), 2u);
    EXPECT_EQ(sheet[0].text, u"*"_s);
    EXPECT_EQ(sheet[0].x, 1440 - 216);
    EXPECT_EQ(sheet[1].kind, RecordedOp::Rect);
    EXPECT_EQ(running_, 0);
}

TEST_F(PrintTextTest, SwitchMustHoldExactlyOne)
{
    fx.setCompany(u"t21"_s, 1.5);
    EXPECT_TRUE(print(u"Mud flaps"_s).empty());
}

TEST_F(PrintTextTest, FractionalLineHeightsRoundEachAdvance)
{
    // 9.3 pt: line height 223.2 twips, gap round(111.6) = 112.
    box.fontsize = 9.3;
    box.xr = 1 + 280 / 1440.0; // three characters a line
    const auto ops = textOps(print(u"AB CD EF"_s, 0, 0));
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_DOUBLE_EQ(ops[0].y, 2880 - 223.2);
    EXPECT_DOUBLE_EQ(ops[1].y, 234 + 2880 - 223.2) << "223.2 + 11.2 rounds to 234";
    EXPECT_DOUBLE_EQ(ops[2].y, 468 + 2880 - 223.2);
    EXPECT_EQ(running_, 468 + 335) << "223.2 + 112 rounds to 335";
}

TEST_F(PrintTextTest, LineWiderThanBoxAtOnePointIsSkippedAndLogged)
{
    box.type = 0;
    box.fontsize = 3;
    box.xr = 1 + 100 / 1440.0;
    EXPECT_TRUE(print(u"FORTY CHARACTERS OF TEXT THAT NEVER FIT"_s).empty());
    EXPECT_EQ(running_, 0) << "a skipped line does not advance";
    EXPECT_TRUE(lastLog().startsWith(
        u"Msg: Error in PrintText: Either jXr < jX or jW(jSp) > (jXr - jX)  Error: 0"_s));
}

struct WrapCase {
    const char16_t* text;
    double boxTwips;
    QStringList lines;
};

class PrintTextWrap : public PrintTextTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(PrintTextWrap, BreaksAfterTheLastBlank)
{
    box.xr = 1 + GetParam().boxTwips / 1440.0;
    const auto ops = textOps(print(QString::fromUtf16(GetParam().text)));
    QStringList lines;
    for (const auto& op : ops)
        lines << op.text;
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintTextWrap,
    ::testing::Values(
        // Holds "AB C" but not "AB CD": the first line keeps its blank.
        WrapCase{u"AB CD", 450, {u"AB "_s, u"CD"_s}},
        // CR LF starts exactly one new line.
        WrapCase{u"AB\r\nCD EF", 450, {u"AB"_s, u"CD "_s, u"EF"_s}},
        // An overflowing blank ends the line, trimmed.
        WrapCase{u"ABCD EF", 400, {u"ABCD"_s, u"EF"_s}},
        // A word wider than the box is cut where it stops fitting.
        WrapCase{u"ABCDEFGHIJ KL", 400, {u"ABCD"_s, u"EFGH"_s, u"IJ "_s, u"KL"_s}},
        // A line break leaves no blank behind for the next line to go back to.
        WrapCase{u"A B\rCDEFGH", 400, {u"A B"_s, u"CDEF"_s, u"GH"_s}},
        // Text that fits is one line.
        WrapCase{u"AB CD", 500, {u"AB CD"_s}},
        // A line break is kept even when the whole text would fit.
        WrapCase{u"AB\r\nCD", 2000, {u"AB"_s, u"CD"_s}},
        // LF and CR break alone too; an empty line stays.
        WrapCase{u"Prices exclude tax.\nSee dealer.",
                 5000,
                 {u"Prices exclude tax."_s, u"See dealer."_s}},
        WrapCase{u"AB\rCD", 2000, {u"AB"_s, u"CD"_s}},
        WrapCase{u"AB\n\nCD\r\n\r\nEF", 2000, {u"AB"_s, u""_s, u"CD"_s, u""_s, u"EF"_s}},
        WrapCase{u"AB\u2028CD", 2000, {u"AB"_s, u"CD"_s}},
        // Letters and signs beyond ASCII are kept.
        WrapCase{u"Caf\u00e9 cr\u00e8me 5\u00b0 Sport\u00ae",
                 900,
                 {u"Caf\u00e9 "_s, u"cr\u00e8me 5\u00b0 "_s, u"Sport\u00ae"_s}},
        WrapCase{u"Protecci\u00f3n de pintura a\u00f1o",
                 1000,
                 {u"Protecci\u00f3n"_s, u"de pintura"_s, u"a\u00f1o"_s}},
        WrapCase{u"Dealer\u2019s \u00a9 2026", 900, {u"Dealer\u2019s "_s, u"\u00a9 2026"_s}},
        // A no-break space joins its words.
        WrapCase{u"AB\u00a0CD EF", 500, {u"AB\u00a0CD"_s, u"EF"_s}},
        // A cut never splits a surrogate pair or a letter from its accent.
        WrapCase{u"AB\U0001F600CD", 300, {u"AB"_s, u"\U0001F600C"_s, u"D"_s}},
        WrapCase{u"Cafe\u0301", 400, {u"Caf"_s, u"e\u0301"_s}},
        // A tab is a blank; other controls, a half pair alone and C1
        // controls are dropped, even from text that would fit.
        WrapCase{u"AB\tCD", 2000, {u"AB CD"_s}}, WrapCase{u"AB\u0085C\u007fD", 2000, {u"ABCD"_s}},
        WrapCase{u"AB\u0007C D\u001bEF", 400, {u"ABC "_s, u"DEF"_s}},
        WrapCase{u"AB\xD800"
                 u"CD",
                 2000,
                 {u"ABCD"_s}}));

// The lines hold the text's words, in order, each once: a word stands whole on
// one line, or, when it is wider than the box, is cut over lines that follow
// each other with nothing else between its pieces.
::testing::AssertionResult holdTheWordsInOrder(const QString& text, const QStringList& lines,
                                               double boxWidth)
{
    static const QRegularExpression space(u"[ \\t\\r\\n]+"_s);
    const QStringList words = text.split(space, Qt::SkipEmptyParts);
    QStringList pieces;
    for (const QString& line : lines)
        pieces << line.split(u' ', Qt::SkipEmptyParts);
    qsizetype next = 0;
    for (const QString& word : words) {
        if (next == pieces.size())
            return ::testing::AssertionFailure() << "\"" << word.toStdString() << "\" is missing";
        QString joined = pieces[next++];
        while (joined != word && word.startsWith(joined) && word.size() * 100.0 > boxWidth &&
               next < pieces.size())
            joined += pieces[next++];
        if (joined != word)
            return ::testing::AssertionFailure() << "\"" << word.toStdString() << "\" printed as \""
                                                 << joined.toStdString() << "\"";
    }
    if (next != pieces.size())
        return ::testing::AssertionFailure()
               << "\"" << pieces[next].toStdString() << "\" printed beyond the text";
    return ::testing::AssertionSuccess();
}

TEST_F(PrintTextTest, WrappingAnyTextKeepsItsWordsAndEveryLineInsideTheBox)
{
    // Random words, blanks, line breaks, tabs and letters beyond ASCII.
    const QString alphabet = u"abcdefghij     \r\n\t\u00e9\u00fc-.,"_s;
    std::mt19937 random(20261213);
    int tooLong = 0;
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int length = int(random() % 120);
        for (int i = 0; i < length; ++i)
            text += alphabet[int(random() % alphabet.size())];
        box.xr = 1 + double(100 + random() % 900) / 1440.0;
        const double boxWidth = (box.xr - box.xl) * 1440;
        const qsizetype logged = fx.home.errorLogLines().size();
        QStringList lines;
        for (const auto& op : textOps(print(text))) {
            EXPECT_LE(op.text.size() * 100.0, boxWidth + 1e-6) << text.toStdString();
            EXPECT_FALSE(op.text.contains(u'\r') || op.text.contains(u'\n'));
            lines << op.text;
        }
        // A text that needs more than 30 lines prints nothing, and says so.
        if (lines.isEmpty() && fx.home.errorLogLines().size() > logged &&
            lastLog().contains(u"PrintText"_s)) {
            ++tooLong;
            continue;
        }
        EXPECT_TRUE(holdTheWordsInOrder(text, lines, boxWidth))
            << text.toStdString() << " in " << boxWidth << " twips";
    }
    EXPECT_LT(tooLong, 50) << "most texts must be checked word for word";
}

TEST_F(PrintTextTest, WrappedLinesStackWithTheirGaps)
{
    box.xr = 1 + 450 / 1440.0;
    const auto ops = textOps(print(u"AB CD"_s, 0, 100));
    ASSERT_EQ(ops.size(), 2u);
    // Top of line 0: running + yb - line height; then line height + a tenth of the gap.
    EXPECT_EQ(ops[0].y, 100 + 2880 - 240);
    EXPECT_EQ(ops[1].y, 100 + 252 + 2880 - 240);
    EXPECT_EQ(ops[0].x, 1440);
    // After the last line: line height + the whole gap.
    EXPECT_EQ(running_, 100 + 252 + 360);
}

TEST_F(PrintTextTest, ThirtyOneLinesPrintNothingAndMoreIsAnError)
{
    box.xr = 1 + 100 / 1440.0; // one character a line
    const auto letters = [](int n) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << u"A"_s;
        return l.join(u' ');
    };
    EXPECT_EQ(textOps(print(letters(30))).size(), 30u);
    EXPECT_TRUE(print(letters(31)).empty());
    EXPECT_TRUE(lastLog().startsWith(u"Msg: To many lines in PrintText: 30 Max: 30  Error: 0"_s))
        << lastLog().toStdString();
    EXPECT_TRUE(print(letters(32)).empty());
    EXPECT_TRUE(lastLog().startsWith(u"Msg: PrintText  Error: 9"_s)) << lastLog().toStdString();
}

// What printsWhole says of a text is what PrintText does with it.
struct WholeCase {
    const char* name;
    qint16 type;
    double widthTwips; // of the box, the includes indent not counted
    double fontsize;
    int letters; // "A A A ...", one letter a line where the box is that narrow
    qint16 flags;
    bool whole;
};

const WholeCase wholeCases[] = {
    {"ThirtyLines", 1, 100, 10, 30, 0, true},
    {"ThirtyOneLines", 1, 100, 10, 31, 0, false},
    {"ThirtyTwoLines", 1, 100, 10, 32, 0, false},
    {"IncludesLineInTheIndentedSmallerFont", 1, 288 + 90, 10, 30, printing::IncludesLineFlag, true},
    {"IncludesLineOneTooMany", 1, 288 + 90, 10, 31, printing::IncludesLineFlag, false},
    {"OneLineShrunk", 0, 1440, 10, 20, 0, true},
    {"OneLineBelowOnePoint", 0, 1440, 1.5, 80, 0, false},
};

class PrintsWhole : public PrintTextTest, public ::testing::WithParamInterface<WholeCase> {};

TEST_P(PrintsWhole, SaysWhetherPrintTextPrintsTheText)
{
    const WholeCase& c = GetParam();
    box.type = c.type;
    box.xr = box.xl + c.widthTwips / 1440;
    box.fontsize = c.fontsize;
    QStringList letters;
    for (int i = 0; i < c.letters; ++i)
        letters << u"A"_s;
    const QString text = letters.join(u' ');

    EXPECT_EQ(printing::printsWhole(page, box, text, c.flags), c.whole);
    EXPECT_EQ(textOps(print(text, c.flags)).empty(), !c.whole);
}

INSTANTIATE_TEST_SUITE_P(Texts, PrintsWhole, ::testing::ValuesIn(wholeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTextTest, AlignmentsPlaceEachLineInTheBox)
{
    box.xr = 1 + 500 / 1440.0;
    const QString text = u"AAAA B CC"_s; // lines "AAAA ", "B CC"
    box.alignment = 1;
    auto ops = textOps(print(text));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].x, 1440 + 500 - 500);
    EXPECT_EQ(ops[1].x, 1440 + 500 - 400);
    box.alignment = 2;
    ops = textOps(print(text));
    EXPECT_EQ(ops[0].x, 1440);
    EXPECT_EQ(ops[1].x, 1440 + 50);
    box.alignment = 7;
    EXPECT_TRUE(textOps(print(text)).empty());
    EXPECT_EQ(running_, 252 + 360) << "unplaced lines still take their space";
}

struct JustifyCase {
    const char16_t* text;
    double boxTwips;
    std::vector<std::pair<QString, double>> words; // text and x from the box's left
};

class PrintTextJustify : public PrintTextTest, public ::testing::WithParamInterface<JustifyCase> {};

TEST_P(PrintTextJustify, SpreadsWordsAcrossTheBox)
{
    box.alignment = 3;
    box.xr = 1 + GetParam().boxTwips / 1440.0;
    const auto ops = textOps(print(QString::fromUtf16(GetParam().text)));
    ASSERT_EQ(ops.size(), GetParam().words.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(ops[i].text, GetParam().words[i].first);
        EXPECT_EQ(ops[i].x - 1440, GetParam().words[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintTextJustify,
    ::testing::Values(
        JustifyCase{u"AA BB CC", 1000, {{u"AA"_s, 0}, {u"BB"_s, 400}, {u"CC"_s, 800}}},
        // The remainder goes to the first gaps, one twip each.
        JustifyCase{u"AA BB CC", 1001, {{u"AA"_s, 0}, {u"BB"_s, 401}, {u"CC"_s, 801}}},
        // A doubled blank is an empty word that takes a gap's share.
        JustifyCase{u"AA  BB CC", 1000, {{u"AA"_s, 0}, {u"BB"_s, 467}, {u"CC"_s, 800}}},
        // A last one-character word is printed.
        JustifyCase{u"AA B C", 700, {{u"AA"_s, 0}, {u"B"_s, 350}, {u"C"_s, 600}}},
        // Two words, or a line not wider than three quarters: printed as it is.
        JustifyCase{u"AAAA BBB", 1000, {{u"AAAA BBB"_s, 0}}},
        JustifyCase{u"AA BB C", 1000, {{u"AA BB C"_s, 0}}}));

TEST_F(PrintTextTest, MarkStandsLeftOfTheFirstLine)
{
    box.type = 0;
    auto ops = textOps(print(u"Alarm"_s, printing::MarkFlag, 50));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1].text, u"*"_s);
    EXPECT_EQ(ops[1].x, 1440 - 216);
    EXPECT_EQ(ops[1].y, 50 + 2880 - 240);
    // Right-aligned: left of where the line starts.
    box.alignment = 1;
    box.underline = 1;
    ops = textOps(print(u"Alarm"_s, printing::MarkFlag));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1].x, 2880 - 500 - 216);
    EXPECT_TRUE(ops[0].underline);
    EXPECT_FALSE(ops[1].underline);
}

TEST_F(PrintTextTest, BorderUsesTheBoxNotTheRunningOffset)
{
    box.border = 1;
    box.borderwidth = 3;
    box.yt = 1.5;
    auto sheet = print(u"Boxed"_s, 0, 500, 4.25);
    ASSERT_EQ(sheet.back().kind, RecordedOp::Rect);
    EXPECT_EQ(sheet.back().rect,
              QRectF(QPointF(5.25 * 1440, 1.5 * 1440), QPointF(6.25 * 1440, 2880)));
    EXPECT_EQ(sheet.back().penWidth, 3);
    // Without a top, the border starts at the top of the first line.
    box.yt = 0;
    sheet = print(u"Boxed"_s, 0, 500);
    EXPECT_EQ(sheet.back().rect.top(), 500 + 2880 - 240);
    // A box whose bottom is off the page gets no border.
    box.yb = 12;
    sheet = print(u"Boxed"_s);
    EXPECT_TRUE(std::none_of(sheet.begin(), sheet.end(),
                             [](const RecordedOp& op) { return op.kind == RecordedOp::Rect; }));
}

TEST_F(PrintTextTest, IncludesLinesAreIndentedRaisedAndSmaller)
{
    auto ops = textOps(print(u"anything"_s, printing::IncludesHeadingFlag, 1000));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].text, u"Includes:"_s);
    EXPECT_DOUBLE_EQ(ops[0].x, 1440 + 144);
    EXPECT_EQ(ops[0].y, 1000 + 2880 - 120 - 240);
    EXPECT_EQ(running_, 1000 + 240 + 6) << "the small gap: 0.025 of the line height";

    ops = textOps(print(u"Floor mats"_s, printing::IncludesLineFlag));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_DOUBLE_EQ(ops[0].x, 1440 + 288);
    EXPECT_EQ(ops[0].points, 9);
}

TEST_F(PrintTextTest, OffsetsAndCapitalisationApply)
{
    fx.context.xAdj = 0.5;
    fx.context.yAdj = 0.25;
    box.caps = 1;
    auto ops = textOps(print(u"  SMITH,JOHN  "_s, 0, 0, 4.25));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].text, u"Smith, John"_s);
    EXPECT_EQ(ops[0].x, (1 + 4.25 + 0.5) * 1440);
    EXPECT_EQ(ops[0].y, (2 + 0.25) * 1440 - 240);
    box.caps = 2;
    EXPECT_EQ(textOps(print(u"ford"_s))[0].text, u"FORD"_s);
}

TEST_F(PrintTextTest, LinesBelowThePageAreNotDrawnButTakeSpace)
{
    EXPECT_TRUE(textOps(print(u"Late item"_s, 0, 20000)).empty());
    EXPECT_EQ(running_, 20000 + 360);
}

TEST_F(PrintTextTest, NullCompanyAdjustmentEndsTheCallThroughTheErrorPath)
{
    fx.setCompany(u"xadj"_s, QVariant());
    EXPECT_TRUE(print(u"Text"_s).empty());
    EXPECT_TRUE(lastLog().startsWith(u"Msg: PrintText  Error: 94"_s)) << lastLog().toStdString();
}

} // namespace
