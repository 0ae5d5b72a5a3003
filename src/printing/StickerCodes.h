#pragma once

#include "core/Layout.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace printing {

struct StickerContent;
struct StickerSetup;

enum class Symbology {
    Code39, // the VIN barcode, as VIN labels carry it
    QrCode,
};

// A symbol's dark modules, with its size, quiet zone included, in modules.
struct CodeSymbol {
    Symbology symbology = Symbology::Code39;
    QList<QRectF> modules;
    QSizeF size;
};

// Encodes text; throws core::PlacardError saying why when the symbology
// cannot hold it.
CodeSymbol encodeSymbol(Symbology symbology, const QString& text);

// The symbol's bars in twips, fitted to the element's box moved by dx, dy
// inches: a barcode across the whole box, a QR code square, top-aligned and
// placed across by the element's alignment. Throws core::PlacardError when
// the box is too small for the symbol to scan.
QList<QRectF> fittedBars(const CodeSymbol& symbol, const core::PrintInfoRecord& box, double dx,
                         double dy);

// The QR text a template gives for a sticker: {vin}, {stock}, {msrp} and
// {total} replaced by the sticker's values (amounts as plain numbers with two
// decimals); in a web address the values are percent-encoded.
QString filledTemplate(const QString& pattern, const StickerContent& content);

// What each code element of the setup carries for the sticker; empty when
// it is switched off or has nothing to carry.
QString codeText(const StickerSetup& setup, int element, const StickerContent& content);

} // namespace printing
