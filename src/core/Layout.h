#pragma once

#include <QString>

#include <array>

namespace core {

// One layout element: a box in inches from the page's top left corner, with the
// font and the way text is fitted into it.
struct PrintInfoRecord {
    qint16 seq = 0;
    qint16 type = 0; // 0 one line shrunk to fit, 1 wrapped, other: no text
    double xl = 0;
    double xr = 0;
    double yt = 0;        // top of the border and the logo; <= 0: top of the first line
    double yb = 0;        // bottom of the first text line
    qint16 alignment = 0; // 0 left, 1 right, 2 centred, 3 justified
    QString font;
    double fontsize = 0;
    qint16 bold = 0;
    qint16 underline = 0;
    qint16 border = 0;
    qint16 borderwidth = 0;
    qint16 caps = 0; // 1 initial capitals, 2 upper case

    bool operator==(const PrintInfoRecord&) const = default;
};

inline constexpr int layoutElementCount = 25;

// The elements that print codes a scanner reads rather than text; layouts
// stored before there were any hold the other 23 alone.
inline constexpr int vinBarcodeElement = 23;
inline constexpr int qrCodeElement = 24;
inline constexpr int textElementCount = 23;

inline bool isCodeElement(int element)
{
    return element == vinBarcodeElement || element == qrCodeElement;
}

// Names of the layout elements as the layout editor titles them.
extern const std::array<QString, layoutElementCount> elementNames;

// Slots 0 to 25; a loaded layout fills 0 to 24 and leaves 25 empty.
using LayoutTable = std::array<PrintInfoRecord, layoutElementCount + 1>;

// Where a code element goes on a layout that has none yet: the VIN barcode
// across the disclaimer's width a little below its first line, the QR code a
// square right of the logo. Nothing is switched on by it.
PrintInfoRecord defaultCodeElement(int element, const PrintInfoRecord& logo,
                                   const PrintInfoRecord& disclaimer);

// The sticker stock the layout is for.
struct LabelStock {
    double height = 0; // inches; a paper-size code when width is 0
    double width = 0;
    qint16 orientation = 1; // 1 portrait, other landscape
    qint16 tray = 0;        // paper source; <= 0 the printer's default
    qint16 across = 0;      // stickers across the sheet; 0 when the stock does not say

    // How many stickers stand across one sheet; a stock that does not say has
    // two when portrait and three when landscape.
    int columnsAcross() const { return across > 0 ? across : orientation == 1 ? 2 : 3; }
    bool operator==(const LabelStock&) const = default;
};

} // namespace core
