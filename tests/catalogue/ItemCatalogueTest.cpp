/*
 * Checks the catalogue helpers that turn band position codes into list abbreviations and drop-down
 * indexes, build fixed-column item list lines and normalize part numbers, and the store functions
 * that list and count active items, write an item with its includes lines, undo a failed write and
 * mark an item deleted. The store tests set data up with StickerFixture and read Items and
 * ItemDetails back through SQL on the same connection.
 */
#include "catalogue/ItemCatalogue.h"

#include "support/RefusedRows.h"
#include "support/StickerFixture.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

using namespace Qt::StringLiterals;
using testing_support::str;

namespace {

using testing_support::PrintTo;

// pos is a QVariant so that null and text codes can be passed; abbreviation is the list column
// text with its two leading spaces.
struct BandCase {
    const char* name;
    QVariant pos;
    const char* abbreviation;
    int index;
};

// Only the exact codes 10 to 50 get their own abbreviation; every other value lists as Mid. Its
// index is that of a neighbouring band, as with 12 going to Top like 15, while 0, 70, null and
// text fall to the middle entry, 2.
const BandCase bandCases[] = {
    {"Top", 10, "  Top", 0},
    {"MiddleTop", 20, "  M-T", 1},
    {"Middle", 30, "  Mid", 2},
    {"MiddleLower", 40, "  M-L", 3},
    {"Bottom", 50, "  Bot", 4},
    // Halves go to the even band.
    {"HalfBelowTop", 15, "  Mid", 0},
    {"HalfToMiddle", 25, "  Mid", 2},
    {"HalfDownToMiddle", 35, "  Mid", 2},
    {"HalfUpToBottom", 45, "  Mid", 4},
    {"NearTop", 12, "  Mid", 0},
    {"BelowEveryBand", 0, "  Mid", 2},
    {"AboveEveryBand", 70, "  Mid", 2},
    {"Null", QVariant(), "  Mid", 2},
    {"NotANumber", u"x"_s, "  Mid", 2},
};

class Bands : public ::testing::TestWithParam<BandCase> {};

TEST_P(Bands, CodeGivesListAbbreviationAndDropDownEntry)
{
    const BandCase& c = GetParam();
    EXPECT_EQ(str(catalogue::bandAbbreviation(c.pos)), c.abbreviation);
    EXPECT_EQ(catalogue::bandIndex(c.pos), c.index);
}

INSTANTIATE_TEST_SUITE_P(Codes, Bands, ::testing::ValuesIn(bandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bands, DropDownTextsCarryTheirCodes)
{
    const char* texts[] = {"Top", "Middle (Top)", "Middle", "Middle (Lower)", "Bottom"};
    for (size_t i = 0; i < catalogue::bands.size(); ++i) {
        EXPECT_EQ(str(catalogue::bands[i].text), texts[i]);
        // Entry i carries code (i + 1) * 10, so index 3, Middle (Lower), has code 40.
        EXPECT_EQ(catalogue::bands[i].pos, int(i + 1) * 10);
    }
    EXPECT_EQ(str(catalogue::bands[size_t(catalogue::middleBand)].text), "Middle");
}

struct LineCase {
    const char* name;
    QString pn;
    QString desc;
    QVariant amount;
    QVariant pos;
    QVariant status;
    QString line;
};

// Part numbers are cut at 10 characters in a 12-column field and descriptions at 18; the amount
// gets thousands separators and two decimals, is not cut when wide, and has no zero before the
// point. Status 2 adds "  Y" after the band.
const LineCase lineCases[] = {
    {"Plain", u"ABC"_s, u"Wheel locks"_s, 49.5, 30, 1,
     u"ABC         Wheel locks             49.50      Mid"_s},
    {"DefaultItemIsMarked", u"ABC"_s, u"Wheel locks"_s, 49.5, 10, 2,
     u"ABC         Wheel locks             49.50      Top  Y"_s},
    {"LongFieldsAreCut", u"ABCDEFGHIJKLMN"_s, u"Paint protection film"_s, 1234.5, 50, 1,
     u"ABCDEFGHIJ  Paint protection f   1,234.50      Bot"_s},
    {"WideAmountIsNotCut", u"X"_s, u"Y"_s, 12345678.9, 40, 1,
     u"X           Y                   12,345,678.90      M-L"_s},
    {"BelowOneHasNoLeadingZero", u"X"_s, u"Y"_s, 0.5, 20, 1,
     u"X           Y                         .50      M-T"_s},
    {"EmptyAmountAndOddBand", u"X"_s, QString(), QVariant(), 33, QVariant(),
     u"X                                     .00      Mid"_s},
};

class ListLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ListLines, FieldsAreCutAndPaddedIntoColumns)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(str(catalogue::itemListLine(c.pn, c.desc, c.amount, c.pos, c.status)), str(c.line));
}

INSTANTIATE_TEST_SUITE_P(Items, ListLines, ::testing::ValuesIn(lineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoredPartNumber, IsTrimmedCutAndUpperCased)
{
    EXPECT_EQ(str(catalogue::storedPartNumber(u"  abc-1 "_s)), "ABC-1");
    // The 30-character input keeps its first 25 characters once upper-cased.
    EXPECT_EQ(str(catalogue::storedPartNumber(u"abcdefghijklmnopqrstuvwxyz0123"_s)),
              "ABCDEFGHIJKLMNOPQRSTUVWXY");
    // Upper-casing may lengthen it; the column still holds it.
    EXPECT_EQ(str(catalogue::storedPartNumber(QString(24, u'a') + u"ß"_s)),
              str(QString(24, u'A') + u'S'));
}

class CatalogueStore : public ::testing::Test {
protected:
    // Returns the first column of the first row as an int, or -1 when the query gives no row.
    int count(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = context.db.query(sql, params);
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    }

    // Texts of an item's includes lines, in seq order.
    QStringList includes(int key)
    {
        QStringList out;
        QSqlQuery& q = context.db.query(
            u"SELECT [desc] FROM ItemDetails WHERE pnkey = ? ORDER BY seq"_s, {key});
        while (q.next())
            out << q.value(0).toString();
        q.finish();
        return out;
    }

    testing_support::StickerFixture fixture;
    core::AppContext& context = fixture.context;
};

// A1 has status 2 and is still listed, C3 has status 0 and is not, and A0 is stored under company
// 2 by switching CompID.
TEST_F(CatalogueStore, ListHoldsOnlyTheCompanysActiveItemsInPartNumberOrder)
{
    fixture.addItem(u"B2"_s, u"b"_s, 1, 30);
    fixture.addItem(u"A1"_s, u"a"_s, 1, 30, {}, 2);
    fixture.addItem(u"C3"_s, u"gone"_s, 1, 30, {}, 0);
    context.CompID = 2;
    fixture.addItem(u"A0"_s, u"other company"_s, 1, 30);
    context.CompID = 1;

    catalogue::openItemList(context);
    QStringList listed;
    // The loop walks context.items from its current row to the end.
    for (; !context.items.eof(); context.items.moveNext())
        listed << context.items.value(u"pn"_s).toString();
    EXPECT_EQ(listed, (QStringList{u"A1"_s, u"B2"_s}));
}

TEST_F(CatalogueStore, ActiveCountIgnoresCaseDeletedRowsAndOtherCompanies)
{
    fixture.addItem(u"ABC"_s, u"a"_s, 1, 30);
    fixture.addItem(u"é1"_s, u"e"_s, 1, 30);
    fixture.addItem(u"DEL"_s, u"d"_s, 1, 30, {}, 0);
    context.CompID = 2;
    fixture.addItem(u"XYZ"_s, u"x"_s, 1, 30);
    context.CompID = 1;

    EXPECT_EQ(catalogue::activeItemCount(context.db, 1, u"abc"_s), 1);
    // "é1" matches "É1", so the count's case folding covers letters beyond ASCII.
    EXPECT_EQ(catalogue::activeItemCount(context.db, 1, u"É1"_s), 1);
    EXPECT_EQ(catalogue::activeItemCount(context.db, 1, u"DEL"_s), 0);
    EXPECT_EQ(catalogue::activeItemCount(context.db, 1, u"XYZ"_s), 0);
    EXPECT_EQ(catalogue::activeItemCount(context.db, 2, u"XYZ"_s), 1);
}

TEST_F(CatalogueStore, StoringReplacesEveryStoredLineOfTheItem)
{
    // icnt says none, but two lines are stored under the key: neither may survive.
    const int key = fixture.addItem(u"ABC"_s, u"a"_s, 1, 30);
    for (int seq : {1, 2})
        context.db.execute(u"INSERT INTO ItemDetails (seq, pnkey, [desc]) VALUES (?, ?, 'stray')"_s,
                           {seq, key});
    catalogue::openItemList(context);

    // The fields are the part number, description, amount, position, default flag and lines; true
    // for the flag stores status 2.
    catalogue::ItemEntry entry{u"abc"_s, u"  Edged  "_s, 2.5, 20, true, {u"x"_s, u"y"_s}};
    // With false the row context.items is on, ABC, is updated; the true at the add below stores a
    // new item.
    catalogue::storeItem(context, false, entry);

    EXPECT_EQ(includes(key), (QStringList{u"x"_s, u"y"_s}));
    EXPECT_EQ(count(u"SELECT icnt FROM Items WHERE pkey = ?"_s, {key}), 2);
    EXPECT_EQ(count(u"SELECT status FROM Items WHERE pkey = ?"_s, {key}), 2);
    QSqlQuery& q =
        context.db.query(u"SELECT pn, [desc], amount, pos FROM Items WHERE pkey = ?"_s, {key});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(str(q.value(0).toString()), "ABC");
    EXPECT_EQ(str(q.value(1).toString()), "Edged");
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 2.5);
    EXPECT_EQ(q.value(3).toInt(), 20);
    q.finish();
    const QStringList log = fixture.home.errorLogLines();
    // The difference between icnt 0 and the two rows deleted is logged once, and storing still
    // goes on.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(u"Error Deleting Includes Items for Update, RsCnt: 0 Cnt: 2"_s))
        << str(log[0]);
}

TEST_F(CatalogueStore, FailedLineLeavesItemAndLinesAsTheyWere)
{
    const int key = fixture.addItem(u"ABC"_s, u"old"_s, 1, 30, {u"kept"_s});
    testing_support::refuseRows(context.db, u"INSERT"_s, u"ItemDetails"_s, u"NEW.[desc] = 'bad'"_s,
                                u"refused"_s);
    catalogue::openItemList(context);

    catalogue::ItemEntry changed{u"ABC"_s, u"new"_s, 9, 10, false, {u"fine"_s, u"bad"_s}};
    // The second line is refused, so the store throws for an update and for an add alike.
    EXPECT_ANY_THROW(catalogue::storeItem(context, false, changed));
    catalogue::ItemEntry added{u"NEW"_s, u"new"_s, 9, 10, false, {u"bad"_s}};
    EXPECT_ANY_THROW(catalogue::storeItem(context, true, added));

    // No edit is left pending on the items set after the failure.
    EXPECT_FALSE(context.items.editPending());
    EXPECT_EQ(includes(key), QStringList{u"kept"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Items"_s), 1);
    // The one Items row still holds the old description and line count, and NEW was never kept.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Items WHERE [desc] = 'old' AND icnt = 1"_s), 1);
}

TEST_F(CatalogueStore, DeletingRecordsWhoAndWhen)
{
    const int key = fixture.addItem(u"ABC"_s, u"a"_s, 1, 30, {u"line"_s});
    context.logonUser = u"clerk"_s;
    catalogue::openItemList(context);

    // Deleting stamps the user and time but leaves icnt and the includes lines as they were.
    catalogue::markDeleted(context);

    QSqlQuery& q =
        context.db.query(u"SELECT status, luser, lupdate, icnt FROM Items WHERE pkey = ?"_s, {key});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(str(q.value(1).toString()), "clerk");
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    // lupdate begins with today's date in the system short format and a space, followed by more
    // text.
    EXPECT_TRUE(q.value(2).toString().startsWith(today + u' ')) << str(q.value(2).toString());
    EXPECT_GT(q.value(2).toString().size(), today.size() + 1);
    EXPECT_EQ(q.value(3).toInt(), 1);
    q.finish();
    EXPECT_EQ(includes(key), QStringList{u"line"_s});
}

} // namespace
