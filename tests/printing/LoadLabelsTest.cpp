/*
 * Tests printing::LoadLabels, which fills context.labelStock from a LabelInfo row and a
 * LayoutTable from element rows. Those rows come from the stock defaults when its last argument is
 * 0 and from the current company's PrintInfo rows when it is 1. The fixture opens the database in
 * a temporary home, makes company 7 current, and can seed its PrintInfo rows from DefPrintInfo. A
 * failing load returns -1 and leaves the table as it was, which the marker table exposes. It also
 * logs a specific message followed by "Error in LoadLabels:" with the stock id and the flag. The
 * last test covers checkedInches, which turns a value into inches or throws a PlacardError.
 */
#include "printing/LoadLabels.h"
#include "core/AppContext.h"
#include "core/Settings.h"
#include "support/TempHome.h"
#include "support/TestText.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using testing_support::TempHome;

namespace {

class LoadLabelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.DataType = qint16(core::setting(u"DataType"_s).toInt());
        ASSERT_EQ(core::OpenDatabase(context), 0);
        // Company 7 is made current so that loads with the last argument 1 read the PrintInfo rows
        // with CompID 7.
        context.db.execute(u"INSERT INTO Companies (pkey, s0) VALUES (7, 'Dealer')"_s);
        context.company.open(u"SELECT * FROM Companies WHERE pkey = 7"_s);
        // The changed font makes marker differ from a value-initialised table, so a failed load
        // that cleared or partly wrote the table no longer compares equal.
        marker.fill(core::PrintInfoRecord{});
        marker[0].font = u"untouched"_s;
    }

    // Copies a stock's default rows into the company's layout.
    void copyDefaultsToCompany(int labelId, int companyId = 7)
    {
        // The bound values fill the two placeholders in order: the company id first, then the
        // stock id.
        context.db.execute(
            u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, alignment, font, "
            "fontsize, bold, underline, border, borderwidth, caps) SELECT ?, LabelID, seq, type, "
            "xl, xr, yb, yt, alignment, font, fontsize, bold, underline, border, borderwidth, caps "
            "FROM DefPrintInfo WHERE LabelID = ?"_s,
            {companyId, labelId});
    }

    void expectFailureLogged(const QString& line)
    {
        const QStringList log = home.errorLogLines();
        ASSERT_FALSE(log.isEmpty());
        // The message and the error part are separated by two spaces, so the line given must be
        // the whole message.
        EXPECT_TRUE(log.last().startsWith(u"Msg: "_s + line + u"  Error: "_s))
            << log.last().toStdString();
    }

    TempHome home;
    core::AppContext context;
    core::LayoutTable marker{};
};

TEST_F(LoadLabelsTest, EveryInstalledStockLoadsItsDefaults)
{
    core::ResultSet stocks(context.db);
    stocks.open(u"SELECT LabelID FROM LabelInfo WHERE name IS NOT NULL"_s);
    // At least three named stocks must be installed, because the other tests load stocks 1, 2 and
    // 3.
    ASSERT_GE(stocks.recordCount(), 3);
    for (; !stocks.eof(); stocks.moveNext()) {
        const auto id = qint16(stocks.value(u"LabelID"_s).toInt());
        core::LayoutTable table{};
        ASSERT_EQ(printing::LoadLabels(context, table, id, 0), 0) << id;
        // Default rows must fill slots 0 to layoutElementCount - 1 in seq order, each with a box
        // of positive width, a font and a size. The slot after them stays value-initialised.
        for (int k = 0; k < core::layoutElementCount; ++k) {
            EXPECT_EQ(table[size_t(k)].seq, k);
            EXPECT_LT(table[size_t(k)].xl, table[size_t(k)].xr) << "stock " << id << " seq " << k;
            EXPECT_FALSE(table[size_t(k)].font.isEmpty());
            EXPECT_GT(table[size_t(k)].fontsize, 0);
        }
        EXPECT_EQ(table[core::layoutElementCount], core::PrintInfoRecord{});
    }
    EXPECT_TRUE(home.errorLogLines().isEmpty());
}

TEST_F(LoadLabelsTest, StockSettingsComeFromItsRow)
{
    core::LayoutTable table{};
    ASSERT_EQ(printing::LoadLabels(context, table, 2, 0), 0);
    EXPECT_EQ(context.labelStock.orientation, 2);
    EXPECT_EQ(context.labelStock.columnsAcross(), 3);
    // A paper-size code stock: width 0, height the code.
    ASSERT_EQ(printing::LoadLabels(context, table, 3, 0), 0);
    EXPECT_EQ(context.labelStock.width, 0);
    EXPECT_EQ(context.labelStock.height, 5);
}

TEST_F(LoadLabelsTest, StickersAcrossComeFromTheStockOrItsOrientation)
{
    core::LayoutTable table{};
    // A stored across value wins over the orientation, so stock 2 gives one across here.
    context.db.execute(u"UPDATE LabelInfo SET across = 1 WHERE LabelID = 2"_s);
    ASSERT_EQ(printing::LoadLabels(context, table, 2, 0), 0);
    EXPECT_EQ(context.labelStock.columnsAcross(), 1);
    // A stock that does not say: two when portrait, three when landscape.
    context.db.execute(u"UPDATE LabelInfo SET across = NULL"_s);
    ASSERT_EQ(printing::LoadLabels(context, table, 2, 0), 0);
    EXPECT_EQ(context.labelStock.columnsAcross(), 3);
    ASSERT_EQ(printing::LoadLabels(context, table, 1, 0), 0);
    EXPECT_EQ(context.labelStock.columnsAcross(), 2);
}

TEST_F(LoadLabelsTest, MissingStockFailsWithFallbackSettings)
{
    core::LayoutTable table = marker;
    // An unknown stock fails with the table untouched and labelStock set to the fallback values
    // {5, 0, 1, 0}. The log names the paper width and height first, then the generic line.
    EXPECT_EQ(printing::LoadLabels(context, table, 99, 0), -1);
    EXPECT_EQ(table, marker);
    EXPECT_EQ(context.labelStock, (core::LabelStock{5, 0, 1, 0}));
    const QStringList log = home.errorLogLines();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith(u"Msg: Error Loading Paper Width & Height  Error: 0"_s));
    EXPECT_TRUE(log[1].startsWith(u"Msg: Error in LoadLabels: 99 0  Error: "_s));
}

struct RowCountCase {
    int rows;
    qint16 expected;
};

class LoadLabelsRowCount : public LoadLabelsTest,
                           public ::testing::WithParamInterface<RowCountCase> {};

// A layout loads with every element, or with the text elements alone as an
// earlier version stored it: its codes then take their default places.
TEST_P(LoadLabelsRowCount, EveryElementOrTheTextElementsAloneLoad)
{
    // Starting from stock 1's full default rows, rows at or above the count are deleted, or rows
    // with new seq values are added, until exactly rows remain. Of the counts tried, only 23 and
    // 25 load.
    copyDefaultsToCompany(1);
    const int rows = GetParam().rows;
    if (rows < core::layoutElementCount)
        context.db.execute(u"DELETE FROM PrintInfo WHERE seq >= ?"_s, {rows});
    for (int extra = core::layoutElementCount; extra < rows; ++extra)
        context.db.execute(u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, "
                           "alignment, font, fontsize, bold, underline, border, borderwidth, "
                           "caps) VALUES (7, 1, ?, 0, 0, 1, 1, 0, 0, 'Arial', 8, 0, 0, 0, 1, 0)"_s,
                           {extra});
    core::LayoutTable table = marker;
    EXPECT_EQ(printing::LoadLabels(context, table, 1, 1), GetParam().expected);
    if (GetParam().expected == 0) {
        // With 23 rows the last text element is slot 22. In both accepted cases the code elements
        // must equal the places defaultCodeElement derives from elements 1 and 14, and the slot
        // after the layout stays empty.
        EXPECT_EQ(table[22].seq, 22);
        EXPECT_EQ(table[core::vinBarcodeElement],
                  core::defaultCodeElement(core::vinBarcodeElement, table[1], table[14]));
        EXPECT_EQ(table[core::qrCodeElement],
                  core::defaultCodeElement(core::qrCodeElement, table[1], table[14]));
        EXPECT_EQ(table[core::layoutElementCount], core::PrintInfoRecord{});
    } else {
        // Every refused count leaves the table untouched and logs the generic failure line for
        // stock 1 with company rows.
        EXPECT_EQ(table, marker);
        expectFailureLogged(u"Error in LoadLabels: 1 1"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, LoadLabelsRowCount,
                         ::testing::Values(RowCountCase{22, -1}, RowCountCase{23, 0},
                                           RowCountCase{24, -1}, RowCountCase{25, 0},
                                           RowCountCase{26, -1}, RowCountCase{27, -1}));

TEST_F(LoadLabelsTest, NullColumnFailsTheWholeLoad)
{
    copyDefaultsToCompany(1);
    // A single NULL column in one row is enough to refuse the whole layout, and nothing is written
    // to the table.
    context.db.execute(u"UPDATE PrintInfo SET fontsize = NULL WHERE seq = 5"_s);
    core::LayoutTable table = marker;
    EXPECT_EQ(printing::LoadLabels(context, table, 1, 1), -1);
    EXPECT_EQ(table, marker);
    expectFailureLogged(u"Error in LoadLabels: 1 1"_s);
}

TEST_F(LoadLabelsTest, RowsAreTakenInSeqOrderGapsIncluded)
{
    copyDefaultsToCompany(1);
    // Moving seq 2 to 25 leaves a gap. Rows fill the slots in ascending seq order and keep their
    // stored seq, so slot 2 holds seq 3 and slot 24 holds seq 25.
    context.db.execute(u"UPDATE PrintInfo SET seq = 25 WHERE seq = 2"_s);
    core::LayoutTable table{};
    ASSERT_EQ(printing::LoadLabels(context, table, 1, 1), 0);
    EXPECT_EQ(table[1].seq, 1);
    EXPECT_EQ(table[2].seq, 3);
    EXPECT_EQ(table[24].seq, 25);
}

TEST_F(LoadLabelsTest, CompanyRowsAreThoseOfTheCurrentCompanyOnly)
{
    // Rows belonging only to company 8 are not read for company 7, so this load finds no rows and
    // fails.
    copyDefaultsToCompany(1, 8);
    core::LayoutTable table = marker;
    EXPECT_EQ(printing::LoadLabels(context, table, 1, 1), -1);
    copyDefaultsToCompany(1, 7);
    context.db.execute(u"UPDATE PrintInfo SET font = 'Courier New' WHERE CompID = 7 AND seq = 0"_s);
    ASSERT_EQ(printing::LoadLabels(context, table, 1, 1), 0);
    EXPECT_EQ(table[0].font, u"Courier New"_s);
    // The defaults ignore the company entirely.
    ASSERT_EQ(printing::LoadLabels(context, table, 1, 0), 0);
    EXPECT_NE(table[0].font, u"Courier New"_s);
}

struct BoundsCase {
    const char* name;
    const char* table; // PrintInfo (company row seq 5) or LabelInfo (stock 1)
    const char* column;
    QVariant value;
    const char* logged; // the value as the log names it; nullptr when accepted
};
using testing_support::PrintTo;

class LoadLabelsBounds : public LoadLabelsTest, public ::testing::WithParamInterface<BoundsCase> {};

// Each case writes one value, as a number or as text, into one column through a bound parameter,
// then loads stock 1 from company rows. An accepted value must load with an empty log. A refused
// one must fail with the table untouched and log "Value out of range: column = value" before the
// generic line.
TEST_P(LoadLabelsBounds, NumbersOutsideAnySheetAreRefusedByName)
{
    const BoundsCase& c = GetParam();
    copyDefaultsToCompany(1);
    const QString table = QString::fromLatin1(c.table);
    const QString column = QString::fromLatin1(c.column);
    // Only the company row with seq 5, or stock 1's LabelInfo row, is changed.
    const QString where = table == u"PrintInfo"_s ? u"seq = 5"_s : u"LabelID = 1"_s;
    context.db.execute(u"UPDATE "_s + table + u" SET "_s + column + u" = ? WHERE "_s + where,
                       {c.value});
    core::LayoutTable loaded = marker;
    const qint16 result = printing::LoadLabels(context, loaded, 1, 1);
    const QStringList log = home.errorLogLines();
    if (!c.logged) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
        return;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(loaded, marker);
    ASSERT_EQ(log.size(), 2) << log.join(u'\n').toStdString();
    // The value appears as the log spells it: 1e308 becomes 1e+308, and NaN in any letter case
    // becomes nan.
    const QString named = u"Msg: Value out of range: "_s + column + u" = "_s +
                          QString::fromLatin1(c.logged) + u"  Error: "_s;
    EXPECT_TRUE(log[0].startsWith(named)) << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith(u"Msg: Error in LoadLabels: 1 1  Error: "_s))
        << log[1].toStdString();
}

const double infinity = std::numeric_limits<double>::infinity();

// Positions xl, xr, yt and yb are accepted from -100 to 100 inclusive, and fontsize from 1 to
// 1000. Width and height are accepted up to 100, negative width is refused, and across is accepted
// from 1 to 10. NaN and infinities are refused whether stored as text or as numbers.
INSTANTIATE_TEST_SUITE_P(
    Values, LoadLabelsBounds,
    ::testing::Values(BoundsCase{"xlNaN", "PrintInfo", "xl", u"nan"_s, "nan"},
                      BoundsCase{"xrInfinite", "PrintInfo", "xr", infinity, "inf"},
                      BoundsCase{"ytMinusInfText", "PrintInfo", "yt", u"-inf"_s, "-inf"},
                      BoundsCase{"ybHuge", "PrintInfo", "yb", 1e308, "1e+308"},
                      BoundsCase{"xlBelow", "PrintInfo", "xl", -100.5, "-100.5"},
                      BoundsCase{"xlLowest", "PrintInfo", "xl", -100, nullptr},
                      BoundsCase{"xrHighest", "PrintInfo", "xr", 100, nullptr},
                      BoundsCase{"fontsizeHuge", "PrintInfo", "fontsize", 5000, "5000"},
                      BoundsCase{"fontsizeJustAbove", "PrintInfo", "fontsize", 1000.5, "1000.5"},
                      BoundsCase{"fontsizeNaN", "PrintInfo", "fontsize", u"NaN"_s, "nan"},
                      BoundsCase{"fontsizeZero", "PrintInfo", "fontsize", 0, "0"},
                      BoundsCase{"fontsizeBelowOne", "PrintInfo", "fontsize", 0.5, "0.5"},
                      BoundsCase{"fontsizeLargest", "PrintInfo", "fontsize", 1000, nullptr},
                      BoundsCase{"fontsizeSmallest", "PrintInfo", "fontsize", 1, nullptr},
                      BoundsCase{"widthNaN", "LabelInfo", "width", u"nan"_s, "nan"},
                      BoundsCase{"widthNegative", "LabelInfo", "width", -8.5, "-8.5"},
                      BoundsCase{"widthHuge", "LabelInfo", "width", 1e308, "1e+308"},
                      BoundsCase{"widthLargest", "LabelInfo", "width", 100, nullptr},
                      BoundsCase{"heightInfinite", "LabelInfo", "height", infinity, "inf"},
                      BoundsCase{"heightAbove", "LabelInfo", "height", 100.25, "100.25"},
                      BoundsCase{"heightLargest", "LabelInfo", "height", 100, nullptr},
                      BoundsCase{"acrossNone", "LabelInfo", "across", 0, "0"},
                      BoundsCase{"acrossTooMany", "LabelInfo", "across", 11, "11"},
                      BoundsCase{"acrossOne", "LabelInfo", "across", 1, nullptr},
                      BoundsCase{"acrossMost", "LabelInfo", "across", 10, nullptr}));

TEST_F(LoadLabelsTest, PaperSizeCodeMustBeAWholeNumberAPrinterKnows)
{
    struct Case {
        QVariant height;
        const char* logged; // nullptr when accepted
    };
    // With width 0 the height is a paper-size code. Whole numbers from 1 to 32767 load and keep
    // their value, while 0, 32768, fractions, NaN and huge numbers fail. A fraction's log entry
    // adds "(paper size code)".
    const Case cases[] = {
        {1, nullptr},
        {32767, nullptr},
        {0, "0"},
        {32768, "32768"},
        {5.5, "5.5 (paper size code)"},
        {u"nan"_s, "nan"},
        {1e308, "1e+308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height.toString().toStdString());
        // The log is removed before each case so that it holds only that case's two lines.
        QFile::remove(core::errorLogPath());
        context.db.execute(u"UPDATE LabelInfo SET height = ?, width = 0 WHERE LabelID = 1"_s,
                           {c.height});
        core::LayoutTable table{};
        const qint16 result = printing::LoadLabels(context, table, 1, 0);
        const QStringList log = home.errorLogLines();
        if (!c.logged) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(context.labelStock.height, c.height.toDouble());
            EXPECT_TRUE(log.isEmpty());
            continue;
        }
        EXPECT_EQ(result, -1);
        ASSERT_EQ(log.size(), 2);
        EXPECT_TRUE(log[0].startsWith(u"Msg: Value out of range: height = "_s +
                                      QString::fromLatin1(c.logged) + u"  Error: "_s))
            << log[0].toStdString();
        EXPECT_TRUE(log[1].startsWith(u"Msg: Error in LoadLabels: 1 0  Error: "_s));
    }
}

// Text with surrounding spaces is read as a number, and both ends of -100 to 100 are accepted.
// Failures throw PlacardError: null gives 94, and text that is no number or overflows a double
// gives 13. NaN, infinities or values past either end give 6 with the value named. The third
// argument becomes the error's source.
TEST(CheckedInches, RefusesWhatIsNotAPositionOnASheet)
{
    EXPECT_EQ(printing::checkedInches(u" 4.25 "_s, u"rcol"_s), 4.25);
    EXPECT_EQ(printing::checkedInches(-100.0, u"rcol"_s), -100);
    EXPECT_EQ(printing::checkedInches(100, u"rcol"_s), 100);
    struct Case {
        QVariant value;
        int number;
        QString description;
    };
    const Case cases[] = {
        {QVariant(), 94, u"Invalid use of Null: rcol"_s},
        {u"four"_s, 13, u"Type mismatch: rcol"_s},
        {u"1e999"_s, 13, u"Type mismatch: rcol"_s},
        {u"nan"_s, 6, u"Value out of range: rcol = nan"_s},
        {-infinity, 6, u"Value out of range: rcol = -inf"_s},
        {100.001, 6, u"Value out of range: rcol = 100.001"_s},
        {-1e308, 6, u"Value out of range: rcol = -1e+308"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        try {
            printing::checkedInches(c.value, u"rcol"_s, u"PrintPlacard"_s);
            ADD_FAILURE() << "accepted";
        } catch (const core::PlacardError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description(), c.description);
            EXPECT_EQ(e.source(), u"PrintPlacard"_s);
        }
    }
}

} // namespace
