// What the vehicles window lists: search, status filter, status words,
// sorting, pages read as the table scrolls, and the print history column.

#include "VehiclesWindowFixture.h"
#include "support/TestText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::str;
using vehicles::VehicleColumn;

namespace {

using testing_support::PrintTo;
using vehicles_window_testing::VehiclesWindowTest;

struct FilterCase {
    const char* name;
    QString search;
    QString filter; // as the box reads
    QStringList listed;
};

class VehiclesWindowFilterTest : public VehiclesWindowTest,
                                 public ::testing::WithParamInterface<FilterCase> {};

TEST_P(VehiclesWindowFilterTest, ListsTheMatchingVehiclesInStockNumberOrder)
{
    const FilterCase& c = GetParam();
    vehicles::VehiclesWindow& w = window();
    // findText needs an exact item text and returns -1 otherwise; the assert stops before
    // setCurrentIndex(-1) would leave the box with no choice.
    const int choice = w.statusFilterBox->findText(c.filter);
    ASSERT_GE(choice, 0) << str(c.filter);
    w.statusFilterBox->setCurrentIndex(choice);
    w.searchEdit->setText(c.search);
    EXPECT_EQ(listed(), c.listed);
}

// The default listing, ascending by stock number.
const QStringList all{u"A100"_s, u"B200"_s, u"C300"_s, u"D400"_s, u"E500"_s};

// Not printed takes A100's 0 and D400's NULL, Printed takes B200 and the stale E500, and Imported
// takes C300's -1. Search looks in stock number, model, VIN, year, MSRP and total: $31,250 finds
// B200's 31,250.50, and 21045 is A100's 21000 plus its 45 item. Civic matches only unprinted
// vehicles, so under Printed nothing is left; % and _ are matched as characters, which no vehicle
// holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, VehiclesWindowFilterTest,
    ::testing::Values(
        FilterCase{"Everything", u""_s, u"All"_s, all},
        FilterCase{"NotPrintedTakesNullStatus", u""_s, u"Not printed"_s, {u"A100"_s, u"D400"_s}},
        FilterCase{"PrintedTakesOutOfDateToo", u""_s, u"Printed"_s, {u"B200"_s, u"E500"_s}},
        FilterCase{"Imported", u""_s, u"Imported"_s, {u"C300"_s}},
        FilterCase{"OutOfDate", u""_s, u"Out of date"_s, {u"E500"_s}},
        FilterCase{"StockNumberAnyCase", u"b2"_s, u"All"_s, {u"B200"_s}},
        FilterCase{"ModelAnyCase", u"civ"_s, u"All"_s, {u"A100"_s, u"D400"_s}},
        FilterCase{"VinPart", u"FC2F59"_s, u"All"_s, {u"D400"_s}},
        FilterCase{"Year", u"2020"_s, u"All"_s, {u"C300"_s, u"D400"_s}},
        FilterCase{"MsrpAsTyped", u"$31,250"_s, u"All"_s, {u"B200"_s}},
        FilterCase{"TotalWithItems", u"21045"_s, u"All"_s, {u"A100"_s}},
        FilterCase{"SearchAndFilterTogether", u"f150"_s, u"Out of date"_s, {u"E500"_s}},
        FilterCase{"SearchOutsideTheFilter", u"civic"_s, u"Printed"_s, {}},
        FilterCase{"SpacesAround", u"  a100 "_s, u"All"_s, {u"A100"_s}},
        FilterCase{"PercentIsAText", u"%"_s, u"All"_s, {}},
        FilterCase{"UnderscoreIsAText", u"A_00"_s, u"All"_s, {}},
        FilterCase{"NothingFound", u"ZZZ"_s, u"All"_s, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehiclesWindowTest, StatusInWordsWithTheCheckAskedOnlyForPrintedVehicles)
{
    // Opening the window loads the list, which asks the stale check once, with only the printed
    // vehicles B200 and E500.
    window();
    EXPECT_EQ(listed(VehicleColumn::Status),
              (QStringList{u"Not printed"_s, u"Printed"_s, u"Imported, not completed"_s,
                           u"Not printed"_s, u"Sticker out of date"_s}));
    ASSERT_EQ(checks.size(), 1u);
    std::vector<int> asked = checks[0];
    // Sorted because the order of the asked keys is not what this test checks.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<int>{keys[u"B200"_s], keys[u"E500"_s]}));
    // MSRP shows two decimals and thousands separators, so 31250.5 reads 31,250.50.
    EXPECT_EQ(listed(VehicleColumn::Msrp),
              (QStringList{u"21,000.00"_s, u"31,250.50"_s, u"25,999.00"_s, u"19,999.00"_s,
                           u"41,000.00"_s}));
    EXPECT_EQ(listed(VehicleColumn::Year),
              (QStringList{u"2019"_s, u"2021"_s, u"2020"_s, u"2020"_s, u"2022"_s}));
}

TEST_F(VehiclesWindowTest, OutOfDateFilterAsksForAllPrintedVehiclesOnce)
{
    staleKeys.insert(keys[u"B200"_s]);
    vehicles::VehiclesWindow& w = window();
    // Cleared so that only the call made by choosing the filter is counted, not the one from
    // opening.
    checks.clear();
    w.statusFilterBox->setCurrentIndex(w.statusFilterBox->findText(u"Out of date"_s));
    EXPECT_EQ(listed(), (QStringList{u"B200"_s, u"E500"_s}));
    EXPECT_EQ(listed(VehicleColumn::Status),
              (QStringList{u"Sticker out of date"_s, u"Sticker out of date"_s}));
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_TRUE(checks[0].empty()) << "all printed vehicles, not a page of them";

    staleKeys.clear();
    // Setting the index the box already holds emits no change, so it goes through All first; with
    // staleKeys now empty the check is asked again and the list comes out empty, so the earlier
    // answer is not reused.
    w.statusFilterBox->setCurrentIndex(w.statusFilterBox->findText(u"All"_s));
    w.statusFilterBox->setCurrentIndex(w.statusFilterBox->findText(u"Out of date"_s));
    EXPECT_TRUE(listed().isEmpty());
}

struct SortCase {
    const char* name;
    VehicleColumn column;
    Qt::SortOrder order;
    QStringList listed;
};

class VehiclesWindowSortTest : public VehiclesWindowTest,
                               public ::testing::WithParamInterface<SortCase> {};

// Equal values keep the vehicles in the order they were entered, or its reverse.
TEST_P(VehiclesWindowSortTest, SortsByTheHeaderClicked)
{
    const SortCase& c = GetParam();
    // setSortIndicator emits the header's sortIndicatorChanged, the same signal a click on the
    // header gives.
    window().table->horizontalHeader()->setSortIndicator(int(c.column), c.order);
    EXPECT_EQ(listed(), c.listed);
}

// Ties keep entry order: Civic lists A100 then D400 ascending, D400 then A100 descending. MSRP
// rises 19,999, 21,000, 25,999, 31,250.50, 41,000, and totals, each 45 more, keep that order.
// Status sorts -1, 0, 1 with D400's NULL placed as 0 after A100, and the stale E500 stays with
// B200 among the 1s. With no print history every Printed value is empty, so descending reverses
// entry order.
INSTANTIATE_TEST_SUITE_P(
    Cases, VehiclesWindowSortTest,
    ::testing::Values(SortCase{"StockNumberDown",
                               VehicleColumn::StockNumber,
                               Qt::DescendingOrder,
                               {u"E500"_s, u"D400"_s, u"C300"_s, u"B200"_s, u"A100"_s}},
                      SortCase{"ModelUp",
                               VehicleColumn::Model,
                               Qt::AscendingOrder,
                               {u"C300"_s, u"A100"_s, u"D400"_s, u"B200"_s, u"E500"_s}},
                      SortCase{"ModelDown",
                               VehicleColumn::Model,
                               Qt::DescendingOrder,
                               {u"E500"_s, u"B200"_s, u"D400"_s, u"A100"_s, u"C300"_s}},
                      SortCase{"MsrpUp",
                               VehicleColumn::Msrp,
                               Qt::AscendingOrder,
                               {u"D400"_s, u"A100"_s, u"C300"_s, u"B200"_s, u"E500"_s}},
                      SortCase{"TotalDown",
                               VehicleColumn::Total,
                               Qt::DescendingOrder,
                               {u"E500"_s, u"B200"_s, u"C300"_s, u"A100"_s, u"D400"_s}},
                      SortCase{"YearUp",
                               VehicleColumn::Year,
                               Qt::AscendingOrder,
                               {u"A100"_s, u"C300"_s, u"D400"_s, u"B200"_s, u"E500"_s}},
                      SortCase{"VinUp",
                               VehicleColumn::Vin,
                               Qt::AscendingOrder,
                               {u"E500"_s, u"B200"_s, u"A100"_s, u"C300"_s, u"D400"_s}},
                      SortCase{"StatusNullAsNotPrinted",
                               VehicleColumn::Status,
                               Qt::AscendingOrder,
                               {u"C300"_s, u"A100"_s, u"D400"_s, u"B200"_s, u"E500"_s}},
                      SortCase{"PrintedWithoutHistoryByEntry",
                               VehicleColumn::Printed,
                               Qt::DescendingOrder,
                               {u"E500"_s, u"D400"_s, u"C300"_s, u"B200"_s, u"A100"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehiclesWindowTest, ReadsPagesAsTheTableAsksForThem)
{
    // The 445 added make 450 rows; i % 2 gives status 0 to even i and 1 to odd i, so half are
    // printed.
    context.db.beginTransaction();
    for (int i = 0; i < 445; ++i) {
        // Four-digit padding keeps text order equal to creation order, and every P number follows
        // A100 to E500.
        const QString stock = u"P%1"_s.arg(i, 4, 10, QChar(u'0'));
        keys[stock] = fixture.addVehicle(stock, u"Civic"_s, 0, 1000, {}, i % 2);
    }
    context.db.commit();
    staleKeys.insert(keys[u"P0441"_s]);
    // Built directly, without the window, so only this model calls the stale check.
    vehicles::VehicleTableModel model(context, staleCheck());
    model.refresh();
    EXPECT_EQ(model.rowCount(), vehicles::VehicleTableModel::pageSize);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 2 * vehicles::VehicleTableModel::pageSize);
    model.fetchMore({});
    // Three pages must cover 450 rows, so pageSize is at least 150.
    EXPECT_EQ(model.rowCount(), 450);
    EXPECT_FALSE(model.canFetchMore({}));

    QStringList stocks;
    for (int row = 0; row < model.rowCount(); ++row)
        stocks << model.data(model.index(row, 0)).toString();
    // The list equals its own sorted, de-duplicated copy only if rows came in order with none
    // repeated; with the count of 450 that also rules out a skipped row.
    QStringList sorted = stocks;
    sorted.sort(Qt::CaseInsensitive);
    sorted.removeDuplicates();
    EXPECT_EQ(stocks, sorted) << "pages overlap or leave gaps";
    // One check per page, each only for that page's printed vehicles.
    ASSERT_EQ(checks.size(), 3u);
    for (const std::vector<int>& asked : checks)
        EXPECT_LE(asked.size(), size_t(vehicles::VehicleTableModel::pageSize));
    // After A100 to E500, on the third page.
    EXPECT_EQ(str(stocks.value(446)), "P0441");
    // Row 446 is P0441: P0000 sits at row 5 after the first five, plus 441. Its odd i made it
    // printed and it is stale, while row 445, P0440, got status 0.
    EXPECT_EQ(str(model.data(model.index(446, int(VehicleColumn::Status))).toString()),
              "Sticker out of date");
    EXPECT_EQ(str(model.data(model.index(445, int(VehicleColumn::Status))).toString()),
              "Not printed");
}

// More out-of-date vehicles than one statement names: every one is listed, in
// order, a page at a time, after a new sort and with a search too.
TEST_F(VehiclesWindowTest, OutOfDateFilterListsMoreVehiclesThanOneStatementNames)
{
    // Twice maxListedKeys plus 100 printed vehicles; stepping by 2 below marks every even one
    // stale, maxListedKeys + 50 of them, plus E500.
    const std::vector<int> added = addPrinted(2 * int(vehicles::maxListedKeys) + 100);
    QStringList expected{u"E500"_s};
    // expected uses the same padding as addPrinted, so i = 4 gives P00004.
    for (size_t i = 0; i < added.size(); i += 2) {
        staleKeys.insert(added[i]);
        expected << u"P%1"_s.arg(i, 5, 10, QChar(u'0'));
    }
    ASSERT_GT(staleKeys.size(), vehicles::maxListedKeys);
    vehicles::VehicleTableModel model(context, staleCheck());
    const auto stocks = [&model] {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << model.vehicle(row).stockNumber;
        return out;
    };
    // Choosing the filter loads the first page by itself, with no refresh() call; the loop then
    // fetches the rest.
    model.setStatusFilter(vehicles::StatusFilter::OutOfDate);
    EXPECT_EQ(model.rowCount(), vehicles::VehicleTableModel::pageSize);
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(stocks(), expected);

    // A new sort starts again from a single page: the highest stale stock numbers, down from the
    // last one added.
    model.sort(int(VehicleColumn::StockNumber), Qt::DescendingOrder);
    QStringList reversed = expected;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(stocks(), reversed.mid(0, vehicles::VehicleTableModel::pageSize));

    model.setSearchText(u"P0001"_s);
    // P0001 matches P00010 to P00019; only the even ones are stale, and they stay in the
    // descending order the sort set, so the search keeps the sort.
    EXPECT_EQ(stocks(),
              (QStringList{u"P00018"_s, u"P00016"_s, u"P00014"_s, u"P00012"_s, u"P00010"_s}));
}

// The latest print of each vehicle; never printed, none.
TEST_F(VehiclesWindowTest, PrintedColumnShowsTheLatestPrint)
{
    // Written as the stickers went out.
    for (const auto& [stock, time, user] : {std::tuple{u"E500"_s, u"2026-10-20 08:00"_s, u"ann"_s},
                                            std::tuple{u"B200"_s, u"2026-11-02 09:15"_s, u"ann"_s},
                                            std::tuple{u"B200"_s, u"2026-12-01 14:30"_s, u"bob"_s}})
        context.db.execute(u"INSERT INTO PrintHistory (vehicle, lupdate, luser) VALUES (?, ?, ?)"_s,
                           {keys[stock], time, user});
    // The history rows are written before listed() opens the window. B200 shows the later of its
    // two rows as its time, then by, then its user, and vehicles never printed show empty text.
    EXPECT_EQ(listed(VehicleColumn::Printed),
              (QStringList{QString(), u"2026-12-01 14:30 by bob"_s, QString(), QString(),
                           u"2026-10-20 08:00 by ann"_s}));
    window().table->horizontalHeader()->setSortIndicator(int(VehicleColumn::Printed),
                                                         Qt::DescendingOrder);
    // Descending puts the latest print first, B200 then E500, ahead of the three without history.
    EXPECT_EQ(listed().mid(0, 2), (QStringList{u"B200"_s, u"E500"_s}));
}

} // namespace
