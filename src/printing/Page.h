#pragma once

#include "printing/PrintRunRecord.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

namespace printing {

inline constexpr double twipsPerInch = 1440.0;
inline constexpr double twipsPerPoint = 20.0;

// A printer page addressed in twips from the top left corner of the printable
// page. Drawing goes into the current print document (one sheet); endDoc()
// sends it out, killDoc() abandons it. Page setup applies to the next sheet.
// Sheets sent out become final only through commitOutput(), so a run can mark
// its vehicles printed exactly when their stickers came out.
class Page {
public:
    virtual ~Page() = default;

    virtual void setFont(const QString& name, double points, bool bold, bool underline) = 0;
    virtual void setFontSize(double points) = 0;
    virtual double fontSize() const = 0;
    virtual void setUnderline(bool underline) = 0;
    // Measured in the font last set.
    virtual double textWidth(const QString& text) = 0;
    virtual double textHeight(const QString& text) = 0;

    virtual void setCurrentX(double x) = 0;
    virtual void setCurrentY(double y) = 0;
    virtual double currentY() const = 0;
    // Prints at the current position (its top left); the position moves to
    // the start of the next line.
    virtual void print(const QString& text) = 0;
    virtual double pageHeight() const = 0;

    virtual void setPenWidth(int width) = 0;
    virtual void setSolidPen() = 0;
    virtual void setTransparentFill() = 0;
    virtual void drawRectOutline(const QRectF& twips) = 0;
    // Fills the rectangles black as one drawing: the bars of a code.
    virtual void fillRects(const QList<QRectF>& twips) = 0;
    // Draws a picture file scaled into the rectangle; false when it cannot be read.
    virtual bool drawPicture(const QString& path, const QRectF& twips) = 0;
    // Texts, outlines and pictures drawn on the page so far, so a caller can
    // tell a sticker that came out blank.
    virtual qint64 drawnCount() const = 0;

    virtual void setOrientation(int orientation) = 0; // 1 portrait, other landscape
    virtual void setPaperSource(int tray) = 0;
    virtual void setPageSizeTwips(int width, int height) = 0;
    virtual void setPaperSizeCode(int code) = 0;

    // Throws core::PlacardError when the sheet cannot go out.
    virtual void endDoc() = 0;
    virtual void killDoc() = 0;

    // How many sheets may go out before a commitOutput(); 1 where a sheet is
    // final as soon as it is sent (a print job the system accepted).
    virtual int sheetsPerCommit() const = 0;
    // Makes the sheets sent since the last commit final (a PDF file complete
    // under its own name), then calls markPrinted. Should markPrinted throw,
    // output that can still be withdrawn is withdrawn and the error passed on;
    // on OutcomeUnknown it is kept for settleEarlierOutput.
    // Throws core::PlacardError when the output cannot be made final.
    virtual void commitOutput(const std::function<void()>& markPrinted) = 0;
    // Withdraws the sheets sent since the last commit where that is possible.
    // Never throws.
    virtual void discardOutput() = 0;
    // The output the next commitOutput() makes final, as the run records it.
    // An empty run id where the page names none; the run then makes one.
    virtual OutputRecord pendingOutput() const { return {}; }
    // Keeps or withdraws the output earlier runs could not settle, by whether
    // its record was stored (recorded throws when that cannot be told: the
    // output stays as it is). Never throws.
    using Recorded = std::function<bool(const QString& runId)>;
    virtual void settleEarlierOutput(const Recorded&) {}
};

} // namespace printing
