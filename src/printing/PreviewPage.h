#pragma once

#include "printing/SheetPage.h"

#include <QImage>
#include <QRectF>

#include <vector>

class QPainter;

namespace printing {

// A page whose sheets stay in memory to be painted on screen or into an image,
// from the same drawing operations a printed sheet is made of, so what is
// shown is what prints. Nothing goes out and nothing is ever marked printed.
class PreviewPage final : public SheetPage {
public:
    int sheetsPerCommit() const override { return 1; }
    // A preview has no output to make final: markPrinted is never called.
    void commitOutput(const std::function<void()>&) override {}
    void discardOutput() override {}

    int sheetCount() const { return int(m_sheets.size()); }
    // The sheet's size in inches as it lies in the printer.
    QSizeF sheetSize(int sheet) const;
    // Paints the part `area` (inches, on the sheet) of a sheet into target,
    // keeping its proportions, on white paper.
    void paint(int sheet, QPainter& painter, const QRectF& target, const QRectF& area) const;
    QImage image(int sheet, double dotsPerInch) const;

protected:
    void sendSheet(const std::vector<Op>& ops) override;

private:
    struct Sheet {
        std::vector<Op> ops;
        QSizeF inches;
    };
    std::vector<Sheet> m_sheets;
};

// Where an area of `size` is drawn inside target, as large as fits, centred.
QRectF fittedInto(const QSizeF& size, const QRectF& target);

} // namespace printing
