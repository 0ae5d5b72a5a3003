#include "printing/LoadLabels.h"
#include "core/AppContext.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::TempHome;

namespace {

class LoadLabelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(core::OpenDatabase(context), 0);
        context.db.execute(u"INSERT INTO Companies (pkey, s0) VALUES (7, 'Dealer')"_s);
        context.company.open(u"SELECT * FROM Companies WHERE pkey = 7"_s);
        marker.fill(printing::PrintInfoRecord{});
        marker[0].font = u"untouched"_s;
    }

    // Copies a stock's default rows into the company's layout.
    void copyDefaultsToCompany(int labelId, int companyId = 7)
    {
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
        EXPECT_TRUE(log.last().startsWith(u"Msg: "_s + line + u"  Error: "_s))
            << log.last().toStdString();
    }

    TempHome home;
    core::AppContext context;
    printing::LayoutTable marker{};
};

TEST_F(LoadLabelsTest, EveryInstalledStockLoadsItsDefaults)
{
    core::ResultSet stocks(context.db);
    stocks.open(u"SELECT LabelID FROM LabelInfo WHERE name IS NOT NULL"_s);
    ASSERT_GE(stocks.recordCount(), 3);
    for (; !stocks.eof(); stocks.moveNext()) {
        const auto id = qint16(stocks.value(u"LabelID"_s).toInt());
        printing::LayoutTable table{};
        ASSERT_EQ(printing::LoadLabels(context, table, id, 0), 0) << id;
        for (int k = 0; k < 23; ++k) {
            EXPECT_EQ(table[size_t(k)].seq, k);
            EXPECT_LT(table[size_t(k)].xl, table[size_t(k)].xr) << "stock " << id << " seq " << k;
            EXPECT_FALSE(table[size_t(k)].font.isEmpty());
            EXPECT_GT(table[size_t(k)].fontsize, 0);
        }
        EXPECT_EQ(table[23], printing::PrintInfoRecord{});
    }
    EXPECT_TRUE(home.errorLogLines().isEmpty());
}

TEST_F(LoadLabelsTest, StockSettingsComeFromItsRow)
{
    printing::LayoutTable table{};
    ASSERT_EQ(printing::LoadLabels(context, table, 2, 0), 0);
    EXPECT_EQ(context.labelStock.orientation, 2);
    EXPECT_EQ(context.labelStock.columnsAcross(), 3);
    // A paper-size code stock: width 0, height the code.
    ASSERT_EQ(printing::LoadLabels(context, table, 3, 0), 0);
    EXPECT_EQ(context.labelStock.width, 0);
    EXPECT_EQ(context.labelStock.height, 5);
}

TEST_F(LoadLabelsTest, MissingStockFailsWithFallbackSettings)
{
    printing::LayoutTable table = marker;
    EXPECT_EQ(printing::LoadLabels(context, table, 99, 0), -1);
    EXPECT_EQ(table, marker);
    EXPECT_EQ(context.labelStock, (printing::LabelStock{5, 0, 1, 0}));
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

TEST_P(LoadLabelsRowCount, OnlyExactly23RowsLoad)
{
    copyDefaultsToCompany(1);
    const int rows = GetParam().rows;
    if (rows < 23)
        context.db.execute(u"DELETE FROM PrintInfo WHERE seq >= ?"_s, {rows});
    for (int extra = 23; extra < rows; ++extra)
        context.db.execute(u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, "
                           "alignment, font, fontsize, bold, underline, border, borderwidth, "
                           "caps) VALUES (7, 1, ?, 0, 0, 1, 1, 0, 0, 'Arial', 8, 0, 0, 0, 1, 0)"_s,
                           {extra});
    printing::LayoutTable table = marker;
    EXPECT_EQ(printing::LoadLabels(context, table, 1, 1), GetParam().expected);
    if (GetParam().expected == 0) {
        EXPECT_EQ(table[22].seq, 22);
        EXPECT_EQ(table[23], printing::PrintInfoRecord{});
    } else {
        EXPECT_EQ(table, marker);
        expectFailureLogged(u"Error in LoadLabels: 1 1"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, LoadLabelsRowCount,
                         ::testing::Values(RowCountCase{22, -1}, RowCountCase{23, 0},
                                           RowCountCase{24, -1}, RowCountCase{25, -1}));

TEST_F(LoadLabelsTest, NullColumnFailsTheWholeLoad)
{
    copyDefaultsToCompany(1);
    context.db.execute(u"UPDATE PrintInfo SET fontsize = NULL WHERE seq = 5"_s);
    printing::LayoutTable table = marker;
    EXPECT_EQ(printing::LoadLabels(context, table, 1, 1), -1);
    EXPECT_EQ(table, marker);
    expectFailureLogged(u"Error in LoadLabels: 1 1"_s);
}

TEST_F(LoadLabelsTest, RowsAreTakenInSeqOrderGapsIncluded)
{
    copyDefaultsToCompany(1);
    context.db.execute(u"UPDATE PrintInfo SET seq = 23 WHERE seq = 2"_s);
    printing::LayoutTable table{};
    ASSERT_EQ(printing::LoadLabels(context, table, 1, 1), 0);
    EXPECT_EQ(table[1].seq, 1);
    EXPECT_EQ(table[2].seq, 3);
    EXPECT_EQ(table[22].seq, 23);
}

TEST_F(LoadLabelsTest, CompanyRowsAreThoseOfTheCurrentCompanyOnly)
{
    copyDefaultsToCompany(1, 8);
    printing::LayoutTable table = marker;
    EXPECT_EQ(printing::LoadLabels(context, table, 1, 1), -1);
    copyDefaultsToCompany(1, 7);
    context.db.execute(u"UPDATE PrintInfo SET font = 'Courier New' WHERE CompID = 7 AND seq = 0"_s);
    ASSERT_EQ(printing::LoadLabels(context, table, 1, 1), 0);
    EXPECT_EQ(table[0].font, u"Courier New"_s);
    // The defaults ignore the company entirely.
    ASSERT_EQ(printing::LoadLabels(context, table, 1, 0), 0);
    EXPECT_NE(table[0].font, u"Courier New"_s);
}

} // namespace
