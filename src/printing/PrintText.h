#pragma once

#include "core/ErrorLog.h"
#include "core/Layout.h"

#include <QVariant>

#include <array>
#include <functional>
#include <memory>

namespace core {
struct AppContext;
}

namespace printing {

class Page;

// Print flags: bits a caller combines.
enum PrintFlag : qint16 {
    MarkFlag = 1,            // "*" left of the first line
    PriceFlag = 2,           // "$" + amount
    IncludesHeadingFlag = 4, // "Includes:", indented 0.1 in
    IncludesLineFlag = 8,    // indented 0.2 in, one point smaller
};

// The layout element that prints an item's description and its includes lines.
inline constexpr qint16 itemElement = 21;

// A price (PriceFlag) that reads as a number but not a finite one: NaN,
// infinity, or text such as "1e999". Printing it as $0.00 or leaving it out
// would put a wrong price on the sticker, so the print run has to stop.
// Number 6, description "Amount is not a number: <field text>", source
// "PrintText".
class UnprintableAmount : public core::PlacardError {
public:
    explicit UnprintableAmount(const QString& fieldText);
};

class FitMemo;
// A memo of texts fitted into their boxes, for a setup to carry.
std::shared_ptr<FitMemo> newFitMemo();

// What stickers print with beside their vehicles: the layout, each element's
// switch, the company's texts and the workstation's print offsets. A print run
// takes it from the program's context; setup draws its unsaved values.
struct StickerSetup {
    core::LayoutTable layout{};
    // t0 to t24 as stored: an element prints unless its switch is set and not 1
    // (the logo and the codes print only when it is 1).
    std::array<QVariant, core::layoutElementCount> switches;
    // What the QR code carries, with {vin}, {stock}, {msrp} and {total}.
    QVariant qrTemplate;
    // s0 to s14: dealer name, logo file, address ... disclaimer.
    std::array<QVariant, 15> texts;
    // A company row without print offsets prints nothing.
    bool offsetsMissing = false;
    double xAdj = 0;
    double yAdj = 0;
    // Texts that recur on every sticker (company texts, the disclaimer, item
    // lines) are fitted once; copies of the setup share what was fitted.
    std::shared_ptr<FitMemo> fitMemo = newFitMemo();
};

StickerSetup stickerSetupOf(const core::AppContext& context);

// Puts the text of layout element `element` into its box on the page: switch,
// flags, capitalisation, fitting by the element's type, alignment, mark and
// border. runningOffset (twips) is added to every y and advanced below the
// lines placed, so successive calls can print a list.
//
// Wrapped elements (type 1) break lines at LF, CR LF (once), CR, U+2028 and
// U+2029, turn a tab into a blank and drop other control characters; every
// other character is kept, and a line is never cut inside a character
// (surrogate pair, accent that follows its letter). One-line elements (type 0)
// stay one line: CR LF and each other character below U+0020 become a blank.
//
// Throws UnprintableAmount, before anything is drawn; any other problem goes
// to the error log and the element is left out.
void PrintText(const StickerSetup& setup, Page& page, qint16 element, const QVariant& field,
               double columnOffset, qint32& runningOffset, qint16 flags);

// The text PrintText puts in the element, before fitting it to its box: empty
// when the element is switched off or the field is blank. Throws
// UnprintableAmount as PrintText does.
QString printedText(const StickerSetup& setup, qint16 element, const QVariant& field, qint16 flags);

// Whether text printed as the element `record` with flags would come out
// whole: a wrapped element (type 1) in at most 30 lines, a one-line element
// (type 0) at 1 point or more; an element of another type takes any text.
// Measured on page as PrintText measures, from the element's own box; its
// switch and the page's height are not looked at.
bool printsWhole(Page& page, const core::PrintInfoRecord& record, const QString& text,
                 qint16 flags);

// Whether an includes line prints whole under its item in the current
// layout; a longer one would be left off the sticker.
bool includesLinePrints(const core::AppContext& context, const QString& line);

// The size a one-line element prints at: the first of fontsize, fontsize - 1,
// fontsize - 2 ... at which widthAt(size) <= boxWidth, the steps ending at the
// first size not above 1 point, which is returned whether it fits or not. A
// result below 1, or not a number, means nothing fits; so does a fontsize that
// is not finite. widthAt must not shrink as the size grows; it is called a
// number of times that grows with the logarithm of fontsize, not with fontsize.
double oneLineFontSize(double fontsize, double boxWidth,
                       const std::function<double(double)>& widthAt);

} // namespace printing
