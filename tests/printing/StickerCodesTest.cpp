// The VIN barcode and the QR code: what they carry, and the stickers they
// refuse rather than print a code no scanner reads.

#include "printing/StickerCodes.h"

#include "core/ErrorLog.h"
#include "printing/PrintText.h"
#include "printing/StickerComposer.h"
#include "support/RecordingPage.h"
#include "support/StickerFixture.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::RecordingPage;
using testing_support::StickerFixture;
using testing_support::str;

namespace {

// The stock number holds a space and a slash so that encoding shows in filled addresses. The total
// expected below, 28045.50, is the MSRP 27450.50 plus the single 595 option.
printing::StickerContent sampleVehicle()
{
    return {u"R 24/018"_s, u"Sedan"_s, u"1HGCM82633A004352"_s,
            u"Yes"_s,      27450.5,    {{595, u"Paint protection"_s, false, {}, 1}}};
}

// The pattern is filled from sampleVehicle and compared whole with expected.
struct TemplateCase {
    const char* name;
    QString pattern;
    QString expected;
};

class FilledTemplate : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(FilledTemplate, PutsTheStickersValuesInPlace)
{
    EXPECT_EQ(str(printing::filledTemplate(GetParam().pattern, sampleVehicle())),
              str(GetParam().expected));
}

// In the address case the stock value comes out percent-encoded (space as %20, slash as %2F),
// while plain text keeps it unchanged. Field names are case-sensitive, and an unclosed brace stays
// as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilledTemplate,
    ::testing::Values(TemplateCase{"address", u"https://example.com/inventory/{stock}"_s,
                                   u"https://example.com/inventory/R%2024%2F018"_s},
                      TemplateCase{"plain_text_as_it_is", u"Stock {stock}, VIN {vin}"_s,
                                   u"Stock R 24/018, VIN 1HGCM82633A004352"_s},
                      TemplateCase{"amounts_plain", u"{msrp}|{total}"_s, u"27450.50|28045.50"_s},
                      TemplateCase{"every_field_each_time", u"{vin}{vin}"_s,
                                   u"1HGCM82633A004352"
                                   "1HGCM82633A004352"_s},
                      TemplateCase{"unknown_fields_kept", u"{VIN} {color} {"_s,
                                   u"{VIN} {color} {"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// Replacement runs in one pass: a stock number of "{vin}" is inserted literally and not expanded
// again.
TEST(FilledTemplateValues, AValueHoldingAFieldNameIsNotFilledAgain)
{
    printing::StickerContent content = sampleVehicle();
    content.stockNumber = u"{vin}"_s;
    EXPECT_EQ(str(printing::filledTemplate(u"{stock}/{vin}"_s, content)),
              "{vin}/1HGCM82633A004352");
}

// A sticker whose code would not scan fails with the reason, before anything
// of it is drawn.
struct RefusedCode {
    const char* name;
    int element;
    double width;
    double height;
    QString vin;
    QString qrText;
    const char* reason;
};

class CodeRefused : public ::testing::TestWithParam<RefusedCode> {};

TEST_P(CodeRefused, FailsTheStickerBeforeDrawingIt)
{
    const RefusedCode& c = GetParam();
    StickerFixture fx;
    // Setting t<element> to 1 switches that code on, and qrtext supplies the text the QR code is
    // filled from.
    fx.setCompany(u"t%1"_s.arg(c.element), 1);
    fx.setCompany(u"qrtext"_s, c.qrText);
    printing::StickerSetup setup = printing::stickerSetupOf(fx.context);
    core::PrintInfoRecord& box = setup.layout[size_t(c.element)];
    // The box keeps its left and top edges and takes the case's width and height.
    box.xr = box.xl + c.width;
    box.yb = box.yt + c.height;
    printing::StickerContent content = sampleVehicle();
    content.vin = c.vin;
    RecordingPage page;
    try {
        printing::composeSticker(setup, page, 0, content);
        // FAIL sits inside the try, so it runs only if composeSticker returned instead of throwing
        // PlacardError.
        FAIL() << "the sticker printed";
    } catch (const core::PlacardError& e) {
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.reason))) << str(e.description());
    }
    // An empty recording proves the refusal happened before anything of the sticker was drawn.
    EXPECT_TRUE(page.rec->current.empty());
}

const QString goodVin = u"1HGCM82633A004352"_s;
// The 200 extra characters push the QR code past what a 0.6-inch box can hold. The 8000 digits of
// the later case exceed even the largest QR version's capacity of 7089 digits.
const QString longAddress = u"https://example.com/inventory/{stock}?"_s + QString(200, u'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeRefused,
    ::testing::Values(
        RefusedCode{"barcode_too_narrow", 23, 1.8, 0.4, goodVin, {}, "at least 2.00 inches wide"},
        RefusedCode{"barcode_too_low", 23, 3.5, 0.2, goodVin, {}, "at least 0.25 inches high"},
        RefusedCode{"vin_code_39_cannot_hold",
                    23,
                    3.5,
                    0.4,
                    u"1HGCM8263*A004352"_s,
                    {},
                    "barcode cannot hold \"1HGCM8263*A004352\""},
        RefusedCode{
            "qr_text_too_long_for_the_box", 24, 0.6, 0.6, {}, longAddress, "too long for its box"},
        RefusedCode{"qr_text_too_long_for_any_code",
                    24,
                    4,
                    4,
                    {},
                    QString(8000, u'7'),
                    "the QR code cannot hold"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty QVariant stands for a switch or text that was never set, which differs from an explicit
// 0 or an empty string.
struct SwitchCase {
    const char* name;
    QVariant barcode;
    QVariant qrCode;
    QVariant qrText;
    int drawnCodes;
};

class CodeSwitches : public ::testing::TestWithParam<SwitchCase> {};

// Like the logo, a code prints only when its switch is 1, and the QR code
// only when it has something to carry.
TEST_P(CodeSwitches, DrawACodeOnlyWhenSwitchedOnWithSomethingToCarry)
{
    const SwitchCase& c = GetParam();
    StickerFixture fx;
    fx.setCompany(u"t23"_s, c.barcode);
    fx.setCompany(u"t24"_s, c.qrCode);
    fx.setCompany(u"qrtext"_s, c.qrText);
    RecordingPage page;
    printing::composeSticker(printing::stickerSetupOf(fx.context), page, 0, sampleVehicle());
    // Each drawn code is expected to record exactly one Bars operation, so counting them counts
    // codes.
    const auto bars = std::count_if(page.rec->current.begin(), page.rec->current.end(),
                                    [](const auto& op) { return op.kind == op.Bars; });
    EXPECT_EQ(bars, c.drawnCodes);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodeSwitches,
                         ::testing::Values(SwitchCase{"never_switched", {}, {}, u"x{stock}"_s, 0},
                                           SwitchCase{"switched_off", 0, 0, u"x{stock}"_s, 0},
                                           SwitchCase{"both_on", 1, 1, u"x{stock}"_s, 2},
                                           SwitchCase{"qr_code_without_text", 1, 1, {}, 1},
                                           SwitchCase{"qr_code_with_blank_text", 0, 1, u"   "_s,
                                                      0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The barcode spans its box with the quiet zone inside it; the QR code is
// square and stands where the element's alignment puts it.
TEST(CodePlacement, BarsStayInsideTheBoxWithTheQuietZoneClear)
{
    core::PrintInfoRecord box;
    box.xl = 0.5;
    box.xr = 4.0;
    box.yt = 10.0;
    box.yb = 10.4;
    // The box is 3.5 inches wide and 0.4 high. The fittedBars arguments 0.25 and 0.1 shift it
    // right and down, giving expected edges of 0.5 + 0.25 = 0.75 and 10.0 + 0.1 = 10.1 inches.
    const printing::CodeSymbol barcode =
        printing::encodeSymbol(printing::Symbology::Code39, u"1HGCM82633A004352"_s);
    QRectF bounds;
    // A default QRectF is null, so the first bar seeds the bounds and each later bar widens them.
    for (const QRectF& r : printing::fittedBars(barcode, box, 0.25, 0.1))
        bounds = bounds.isNull() ? r : bounds.united(r);
    // One module is the box width divided by the symbol's width in modules, in twips. The
    // ten-module quiet zone on each side must lie inside the box.
    const double module = 3.5 / barcode.size.width() * printing::twipsPerInch;
    EXPECT_NEAR(bounds.left(), 0.75 * printing::twipsPerInch + 10 * module, 0.01);
    EXPECT_NEAR(bounds.right(), 4.25 * printing::twipsPerInch - 10 * module, 0.01);
    EXPECT_NEAR(bounds.top(), 10.1 * printing::twipsPerInch, 0.01);
    EXPECT_NEAR(bounds.bottom(), 10.5 * printing::twipsPerInch, 0.01);

    const printing::CodeSymbol qr =
        printing::encodeSymbol(printing::Symbology::QrCode, u"https://example.com/a"_s);
    EXPECT_EQ(qr.size.width(), qr.size.height());
    // The QR square's side is the box height, 0.4 inches. Alignment 0 puts it at the left edge
    // (0.5), 1 at the right (4.0 - 0.4), and 2 centred on 2.25.
    for (const auto& [alignment, left] : {std::pair{0, 0.5}, {1, 4.0 - 0.4}, {2, 2.25 - 0.2}}) {
        box.alignment = qint16(alignment);
        QRectF square;
        for (const QRectF& r : printing::fittedBars(qr, box, 0, 0))
            square = square.isNull() ? r : square.united(r);
        const double qrModule = 0.4 / qr.size.width() * printing::twipsPerInch;
        // The expected left edge adds the four-module quiet zone, measured in the QR code's own
        // modules.
        EXPECT_NEAR(square.left(), left * printing::twipsPerInch + 4 * qrModule, 0.01) << alignment;
        EXPECT_NEAR(square.width(), square.height(), 0.01);
    }
}

} // namespace
