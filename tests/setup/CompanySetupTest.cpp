/*
 * Tests the setup layer's pure helpers and its company store against a fixture database.
 * numericText and inchesText turn typed text into optional numbers, and inchesText also refuses
 * values outside a sheet-sized range. storeCompany writes the company row and the working layout
 * for the chosen stock, and either keeps all of it or none of it. fieldsFromRecord and applyFields
 * convert a layout record to the editor's text fields and back. defaultRecord reads one element of
 * a stock's default layout from DefPrintInfo.
 */
#include "setup/CompanySetup.h"
#include "setup/PrintInfoFields.h"

#include "core/AppContext.h"
#include "printing/LoadLabels.h"
#include "support/RefusedRows.h"
#include "support/StickerFixture.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::StickerFixture;
using testing_support::str;

namespace {

using testing_support::PrintTo;

// number is the expected numericText result and inches the expected inchesText result, where an
// empty optional means the text was refused.
struct NumberCase {
    const char* name;
    QString text;
    std::optional<double> number;
    std::optional<double> inches;
};

class NumericTextTest : public ::testing::TestWithParam<NumberCase> {};

// Both parsers run on the same text, so each case also shows where inchesText is stricter than
// numericText.
TEST_P(NumericTextTest, ReadsOnlyNumbers)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(setup::numericText(c.text), c.number);
    EXPECT_EQ(setup::inchesText(c.text), c.inches);
}

// Surrounding blanks are dropped, but any trailing text, nan or inf refuses the whole string. 100
// still counts as inches while -100.5 and 1e308 do not, although numericText accepts both of them.
INSTANTIATE_TEST_SUITE_P(Texts, NumericTextTest,
                         ::testing::Values(NumberCase{"plain", u"4.25"_s, 4.25, 4.25},
                                           NumberCase{"blanks", u"  -0.5 "_s, -0.5, -0.5},
                                           NumberCase{"whole", u"3"_s, 3, 3},
                                           NumberCase{"empty", u""_s, {}, {}},
                                           NumberCase{"letters", u"abc"_s, {}, {}},
                                           NumberCase{"trailing_text", u"4in"_s, {}, {}},
                                           NumberCase{"nan", u"nan"_s, {}, {}},
                                           NumberCase{"inf", u"inf"_s, {}, {}},
                                           NumberCase{"beyond_any_sheet", u"1e308"_s, 1e308, {}},
                                           NumberCase{"edge_of_range", u"100"_s, 100, 100},
                                           NumberCase{"past_the_edge", u"-100.5"_s, -100.5, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Company 1 with its own stored layout for stock 1 and a stray layout for stock 3.
class StoreCompanyTest : public ::testing::Test {
protected:
    // Company 1 starts with two stored layouts, one copied from stock 1's defaults and one from
    // stock 3's, which is 2 * layoutElementCount PrintInfo rows. values.labelId is 2, a stock with
    // no stored rows, so a save must drop both old layouts and write a new one.
    StoreCompanyTest()
    {
        copyDefaults(1, 1);
        copyDefaults(1, 3);
        // The working layout starts as the context's layout with one font changed, so rows written
        // from it can be told apart from the copied defaults.
        working = fixture.context.layout;
        working[0].font = u"Working Font"_s;
        values.s[0] = u"Lakeside Auto"_s;
        values.s[14] = u"Long disclaimer"_s;
        // Every element flag is set except t4, so the stored t4 and t5 columns show that each flag
        // is written separately.
        values.t.fill(1);
        values.t[4] = 0;
        values.printer = u"Laser A"_s;
        values.rcol = 4.5;
        values.labelId = 2;
        values.lupdate = u"stamp"_s;
    }

    // Copies every DefPrintInfo row of the given stock into PrintInfo, replacing LabelID's owner
    // with the given CompID.
    void copyDefaults(int company, int label)
    {
        fixture.context.db.execute(
            u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, alignment, font, "
            "fontsize, bold, underline, border, borderwidth, caps) SELECT ?, LabelID, seq, type, "
            "xl, xr, yb, yt, alignment, font, fontsize, bold, underline, border, borderwidth, "
            "caps FROM DefPrintInfo WHERE LabelID = ?"_s,
            {company, label});
    }

    // Returns the first column of the first row, which suits COUNT and MAX queries. It calls
    // finish so the query reference returned by db.query does not stay active on an open result
    // set.
    int count(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = fixture.context.db.query(sql, params);
        q.next();
        const int n = q.value(0).toInt();
        q.finish();
        return n;
    }

    // The column name is spliced into the SQL in brackets rather than bound, so it must be one of
    // the column names the tests pass.
    QVariant companyValue(int pkey, const QString& column)
    {
        QSqlQuery& q = fixture.context.db.query(
            u"SELECT [%1] FROM Companies WHERE pkey = ?"_s.arg(column), {pkey});
        q.next();
        const QVariant v = q.value(0);
        q.finish();
        return v;
    }

    StickerFixture fixture;
    core::LayoutTable working{};
    setup::CompanyValues values;
};

// Saving over company 1 with stock 2 updates its one Companies row and leaves only stock 2's
// layout in PrintInfo. Both the stock 1 and stock 3 rows are removed.
TEST_F(StoreCompanyTest, ExistingCompanyGetsItsRowAndOnlyTheChosenStocksLayout)
{
    const setup::SavedCompany saved = setup::storeCompany(fixture.context, 1, values, working);

    EXPECT_EQ(saved.pkey, 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Companies"_s), 1);
    EXPECT_EQ(str(companyValue(1, u"s0"_s).toString()), "Lakeside Auto");
    EXPECT_EQ(str(companyValue(1, u"s14"_s).toString()), "Long disclaimer");
    EXPECT_EQ(companyValue(1, u"t4"_s).toInt(), 0);
    EXPECT_EQ(companyValue(1, u"t5"_s).toInt(), 1);
    EXPECT_EQ(str(companyValue(1, u"printer"_s).toString()), "Laser A");
    EXPECT_DOUBLE_EQ(companyValue(1, u"rcol"_s).toDouble(), 4.5);
    EXPECT_EQ(companyValue(1, u"labelid"_s).toInt(), 2);
    EXPECT_EQ(str(companyValue(1, u"lupdate"_s).toString()), "stamp");
    // Offsets that were not numbers keep the stored values.
    EXPECT_DOUBLE_EQ(companyValue(1, u"xadj"_s).toDouble(), 0.0);

    // Both counts equal one layout, so no row is left under CompID 1 for any other stock.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1"_s),
              core::layoutElementCount);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND LabelID = 2"_s),
              core::layoutElementCount);
    // The returned layout is the working one, not stock 2's defaults, checked element by element.
    EXPECT_EQ(saved.layout[0].font, u"Working Font"_s);
    for (int n = 0; n < core::layoutElementCount; ++n)
        EXPECT_EQ(saved.layout[size_t(n)], working[size_t(n)]) << n;
    // After the save the context's company record and label stock both reflect the saved company,
    // and orientation 2 is what stock 2 gives here.
    EXPECT_EQ(fixture.context.company.value(u"pkey"_s).toInt(), 1);
    EXPECT_EQ(fixture.context.labelStock.orientation, 2);
}

// A missing pkey inserts a new Companies row, and its layout rows are written under the new key.
TEST_F(StoreCompanyTest, NewCompanyGetsANewRowAndItsOwnLayoutRows)
{
    const setup::SavedCompany saved =
        setup::storeCompany(fixture.context, std::nullopt, values, working);

    EXPECT_GT(saved.pkey, 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Companies"_s), 2);
    EXPECT_EQ(str(companyValue(saved.pkey, u"s0"_s).toString()), "Lakeside Auto");
    // Offsets left empty are no offset: a null one would blank every sticker.
    EXPECT_EQ(companyValue(saved.pkey, u"xadj"_s), QVariant(0.0));
    EXPECT_EQ(companyValue(saved.pkey, u"yadj"_s), QVariant(0.0));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = ?"_s, {saved.pkey}),
              core::layoutElementCount);
    // The company it was copied from keeps its rows.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1"_s),
              2 * core::layoutElementCount);
    EXPECT_EQ(fixture.context.company.value(u"pkey"_s).toInt(), saved.pkey);
}

// refuseRows makes any PrintInfo insert with seq 24 fail with "disk full", so the save breaks on
// its last layout row, after earlier rows were already written.
TEST_F(StoreCompanyTest, AFailureOnTheLastLayoutRowStoresNothing)
{
    testing_support::refuseRows(fixture.context.db, u"INSERT"_s, u"PrintInfo"_s, u"NEW.seq = 24"_s,
                                u"disk full"_s);

    // Both the update path and the insert path must throw PlacardError.
    EXPECT_THROW(setup::storeCompany(fixture.context, 1, values, working), core::PlacardError);
    EXPECT_THROW(setup::storeCompany(fixture.context, std::nullopt, values, working),
                 core::PlacardError);

    // Afterwards the company row, its stock, both stored layouts and the total row count are as
    // the constructor left them. The partial writes of both attempts were undone.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM Companies"_s), 1);
    EXPECT_EQ(str(companyValue(1, u"s0"_s).toString()), "Riverside Motors");
    EXPECT_EQ(companyValue(1, u"labelid"_s).toInt(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND LabelID = 1"_s),
              core::layoutElementCount);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND LabelID = 3"_s),
              core::layoutElementCount);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo"_s), 2 * core::layoutElementCount);
}

// The read-back check runs after the rows are written, yet nothing stays: there are no stock 2
// rows, and labelid is still 1.
TEST_F(StoreCompanyTest, ALayoutThatDoesNotReadBackStoresNothing)
{
    // Two slots claiming the same element: stored, read back out of order.
    working[5].seq = 6;
    EXPECT_THROW(setup::storeCompany(fixture.context, 1, values, working), core::PlacardError);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PrintInfo WHERE CompID = 1 AND LabelID = 2"_s), 0);
    EXPECT_EQ(companyValue(1, u"labelid"_s).toInt(), 1);
}

// In a zeroed layout every slot has seq 0, so slot 0 matches its index and slot 1 is the first
// that does not. Once seq equals the index in every slot the result is -1, and changing slot 24's
// seq to 25 makes 24 the answer.
TEST(FirstInconsistentSlotTest, FindsTheFirstSlotNotHoldingItsElement)
{
    core::LayoutTable layout{};
    EXPECT_EQ(setup::firstInconsistentSlot(layout), 1);
    for (int n = 0; n < core::layoutElementCount; ++n)
        layout[size_t(n)].seq = qint16(n);
    EXPECT_EQ(setup::firstInconsistentSlot(layout), -1);
    layout[24].seq = 25;
    EXPECT_EQ(setup::firstInconsistentSlot(layout), 24);
}

// The layout editor's rules, without the window.

core::PrintInfoRecord sampleRecord()
{
    // These values match stock 1's default record for element 5 where DefaultRecordTest checks
    // them: border 1, borderwidth 12, caps 2 and yt 2.53.
    core::PrintInfoRecord r;
    r.seq = 5;
    r.type = 1;
    r.xl = 0.35;
    r.xr = 3.9;
    r.yt = 2.53;
    r.yb = 2.74;
    r.alignment = 2;
    r.font = u"Arial"_s;
    r.fontsize = 12;
    r.bold = 1;
    r.underline = 0;
    r.border = 1;
    r.borderwidth = 12;
    r.caps = 2;
    return r;
}

// Numbers are shown in their shortest form, "3.9" and "12" rather than padded decimals.
TEST(FieldsFromRecordTest, ShowsEveryFieldAsText)
{
    const setup::PrintInfoFields f =
        setup::fieldsFromRecord(sampleRecord(), setup::CapsShown::OtherAsTyped);
    EXPECT_EQ(f.type, 1);
    EXPECT_EQ(str(f.font), "Arial");
    EXPECT_EQ(str(f.fontsize), "12");
    EXPECT_FALSE(f.underline);
    EXPECT_TRUE(f.bold);
    EXPECT_TRUE(f.border);
    EXPECT_EQ(str(f.borderwidth), "12");
    EXPECT_EQ(f.alignment, 2);
    EXPECT_EQ(f.caps, 2);
    EXPECT_EQ(str(f.xl), "0.35");
    EXPECT_EQ(str(f.xr), "3.9");
    EXPECT_EQ(str(f.yt), "2.53");
    EXPECT_EQ(str(f.yb), "2.74");
}

// shownType, shownAlignment and capsEdited are what the OtherAsTyped view shows, and capsDefault
// is what the OwnIndexOnly view shows. A value of -1 means no option is picked.
struct ChoiceCase {
    const char* name;
    qint16 type, alignment, caps;
    int shownType, shownAlignment, capsEdited, capsDefault;
};

class ChoiceShownTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceShownTest, PicksTheOptionOrNone)
{
    const ChoiceCase& c = GetParam();
    core::PrintInfoRecord r = sampleRecord();
    r.type = c.type;
    r.alignment = c.alignment;
    r.caps = c.caps;
    const auto edited = setup::fieldsFromRecord(r, setup::CapsShown::OtherAsTyped);
    const auto defaults = setup::fieldsFromRecord(r, setup::CapsShown::OwnIndexOnly);
    EXPECT_EQ(edited.type, c.shownType);
    EXPECT_EQ(edited.alignment, c.shownAlignment);
    EXPECT_EQ(edited.caps, c.capsEdited);
    EXPECT_EQ(defaults.caps, c.capsDefault);
}

// Type 0 to 2, alignment 0 to 3 and caps 0 to 2 are shown as they are. Out-of-range or negative
// values show no option, except caps in the OtherAsTyped view, which falls back to option 0. For
// example, caps 3 shows as 0 when edited and as -1 in the defaults view.
INSTANTIATE_TEST_SUITE_P(Values, ChoiceShownTest,
                         ::testing::Values(ChoiceCase{"first", 0, 0, 0, 0, 0, 0, 0},
                                           ChoiceCase{"last", 2, 3, 2, 2, 3, 2, 2},
                                           ChoiceCase{"initial_caps", 1, 1, 1, 1, 1, 1, 1},
                                           ChoiceCase{"out_of_range", 3, 4, 3, -1, -1, 0, -1},
                                           ChoiceCase{"negative", -1, -1, -1, -1, -1, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// edit changes the fields shown for sampleRecord, and expected turns a copy of sampleRecord into
// the record applyFields should produce.
struct ApplyCase {
    const char* name;
    std::function<void(setup::PrintInfoFields&)> edit;
    std::function<void(core::PrintInfoRecord&)> expected;
};

class ApplyFieldsTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyFieldsTest, StoresTheFieldsByTheRules)
{
    const ApplyCase& c = GetParam();
    const core::PrintInfoRecord before = sampleRecord();
    setup::PrintInfoFields fields = setup::fieldsFromRecord(before, setup::CapsShown::OtherAsTyped);
    c.edit(fields);
    core::PrintInfoRecord slot = before;
    // 30 is the font size applyFields stores when the typed size is empty, not a number, or not
    // usable, as "0" is.
    setup::applyFields(fields, slot, 30);
    core::PrintInfoRecord expected = before;
    c.expected(expected);
    EXPECT_EQ(slot, expected);
}

using F = setup::PrintInfoFields;
using R = core::PrintInfoRecord;

// Fonts are trimmed, and a border width counts only while the border is ticked. A ticked width is
// rounded half to even, so 2.5 becomes 2, and non-numeric text becomes 1. A choice of -1 keeps the
// slot's value. Coordinates that inchesText refuses, 1e300 among them, keep the slot's value.
INSTANTIATE_TEST_SUITE_P(
    Rules, ApplyFieldsTest,
    ::testing::Values(
        ApplyCase{"unchanged_fields_keep_the_slot", [](F&) {}, [](R&) {}},
        ApplyCase{"font_is_trimmed", [](F& f) { f.font = u"  Courier New "_s; },
                  [](R& r) { r.font = u"Courier New"_s; }},
        ApplyCase{"new_font_size", [](F& f) { f.fontsize = u"9.5"_s; },
                  [](R& r) { r.fontsize = 9.5; }},
        ApplyCase{"empty_font_size_takes_the_programs", [](F& f) { f.fontsize.clear(); },
                  [](R& r) { r.fontsize = 30; }},
        ApplyCase{"text_font_size_takes_the_programs", [](F& f) { f.fontsize = u"big"_s; },
                  [](R& r) { r.fontsize = 30; }},
        ApplyCase{"unloadable_font_size_takes_the_programs", [](F& f) { f.fontsize = u"0"_s; },
                  [](R& r) { r.fontsize = 30; }},
        ApplyCase{"checks",
                  [](F& f) {
                      f.underline = true;
                      f.bold = false;
                  },
                  [](R& r) {
                      r.underline = 1;
                      r.bold = 0;
                  }},
        ApplyCase{"unticked_border_keeps_its_width",
                  [](F& f) {
                      f.border = false;
                      f.borderwidth = u"3"_s;
                  },
                  [](R& r) { r.border = 0; }},
        ApplyCase{"ticked_border_takes_the_width", [](F& f) { f.borderwidth = u"3"_s; },
                  [](R& r) { r.borderwidth = 3; }},
        ApplyCase{"width_is_rounded_half_to_even", [](F& f) { f.borderwidth = u"2.5"_s; },
                  [](R& r) { r.borderwidth = 2; }},
        ApplyCase{"ticked_border_with_text_width_is_1", [](F& f) { f.borderwidth = u"thick"_s; },
                  [](R& r) { r.borderwidth = 1; }},
        ApplyCase{"choices",
                  [](F& f) {
                      f.type = 0;
                      f.alignment = 3;
                      f.caps = 0;
                  },
                  [](R& r) {
                      r.type = 0;
                      r.alignment = 3;
                      r.caps = 0;
                  }},
        ApplyCase{"no_choice_keeps_the_slot",
                  [](F& f) {
                      f.type = -1;
                      f.alignment = -1;
                      f.caps = -1;
                  },
                  [](R&) {}},
        ApplyCase{"coordinates",
                  [](F& f) {
                      f.xl = u"1"_s;
                      f.xr = u"2"_s;
                      f.yt = u"3"_s;
                      f.yb = u"4"_s;
                  },
                  [](R& r) {
                      r.xl = 1;
                      r.xr = 2;
                      r.yt = 3;
                      r.yb = 4;
                  }},
        ApplyCase{"coordinates_that_are_not_numbers_stay",
                  [](F& f) {
                      f.xl = u"left"_s;
                      f.xr.clear();
                      f.yt = u"1e300"_s;
                      f.yb = u"-"_s;
                  },
                  [](R&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Element index layoutElementCount is one past the last element and stock 9 has no defaults, so
// both give an empty result. A NULL font throws instead of returning a partial record.
TEST(DefaultRecordTest, ReadsTheStocksDefaultForOneElement)
{
    StickerFixture fixture;
    const auto found = setup::defaultRecord(fixture.context.db, 1, 5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->seq, 5);
    EXPECT_EQ(found->border, 1);
    EXPECT_EQ(found->borderwidth, 12);
    EXPECT_EQ(found->caps, 2);
    EXPECT_DOUBLE_EQ(found->yt, 2.53);
    EXPECT_FALSE(setup::defaultRecord(fixture.context.db, 1, core::layoutElementCount));
    EXPECT_FALSE(setup::defaultRecord(fixture.context.db, 9, 0));

    fixture.context.db.execute(
        u"UPDATE DefPrintInfo SET font = NULL WHERE LabelID = 1 AND seq = 5"_s);
    EXPECT_THROW(setup::defaultRecord(fixture.context.db, 1, 5), core::PlacardError);
}

} // namespace
