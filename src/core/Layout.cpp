/*
 * Names the 25 layout elements in element order, so an element's number is its index in the array,
 * and places the two code elements on a layout that has none yet.
 */
#include "core/Layout.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace core {

const std::array<QString, layoutElementCount> elementNames = {
    u"Dealer Name (Label)"_s,
    u"Logo (Label)"_s,
    u"Address (Label)"_s,
    u"City, St Zip (Label)"_s,
    u"Phone (Label)"_s,
    u"Text Top (Label)"_s,
    u"Text Lower (Label)"_s,
    u"Stock Number (Label)"_s,
    u"Model (Label)"_s,
    u"VIN (Label)"_s,
    u"Service Agreement (Label)"_s,
    u"MSRP (Label)"_s,
    u"Total (Label)"_s,
    u"Misc (Label)"_s,
    u"Disclaimer (Label)"_s,
    u"Stock Number (Data)"_s,
    u"Model (Data)"_s,
    u"VIN (Data)"_s,
    u"Service Agreement (Data)"_s,
    u"MSRP (Data)"_s,
    u"Total (Data)"_s,
    u"Item Description (Data)"_s,
    u"Item Price (Data)"_s,
    u"VIN Barcode (Data)"_s,
    u"QR Code (Data)"_s,
};

PrintInfoRecord defaultCodeElement(int element, const PrintInfoRecord& logo,
                                   const PrintInfoRecord& disclaimer)
{
    PrintInfoRecord r;
    r.seq = qint16(element);
    r.type = 2;
    r.alignment = 2;
    r.font = u"Arial"_s;
    r.fontsize = 10;
    r.borderwidth = 1;
    // Example: a disclaimer whose yb is 9.0 gives a barcode from 9.45 to 9.85 inches, spanning the
    // disclaimer's xl to xr.
    if (element == vinBarcodeElement) {
        r.xl = disclaimer.xl;
        r.xr = disclaimer.xr;
        r.yt = disclaimer.yb + 0.45;
        r.yb = r.yt + 0.4;
    } else {
        // The QR square's side is the logo's height, but at least 0.5. A logo from 0.5 to 1.5 with
        // xr 2.0 gives a square from x 2.2 to 3.2 and y 0.5 to 1.5.
        const double side = std::max(logo.yb - logo.yt, 0.5);
        r.xl = logo.xr + 0.2;
        r.xr = r.xl + side;
        r.yt = logo.yt;
        r.yb = logo.yt + side;
    }
    return r;
}

} // namespace core
