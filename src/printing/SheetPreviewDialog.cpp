/*
 * Shows the sheets of a PreviewPage one at a time in a StickerView. Previous and Next step through
 * showSheet(), which also updates the "Sheet n of m" label and turns the buttons on or off. Print
 * accepts the dialog and Close rejects it.
 */
#include "printing/SheetPreviewDialog.h"

#include "printing/StickerView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace printing {

SheetPreviewDialog::SheetPreviewDialog(std::unique_ptr<PreviewPage> sheets, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"sheetPreviewDialog"_s);
    setWindowTitle(u"Print Preview"_s);
    sheetView = new StickerView(this);
    sheetView->setMinimumSize(420, 540);
    sheetLabel = new QLabel(this);
    previousButton = new QPushButton(u"&Previous Sheet"_s, this);
    nextButton = new QPushButton(u"&Next Sheet"_s, this);
    printButton = new QPushButton(u"P&rint"_s, this);
    closeButton = new QPushButton(u"&Close"_s, this);
    // As the default button, Print is what Enter presses.
    printButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previousButton);
    buttons->addWidget(sheetLabel);
    buttons->addWidget(nextButton);
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sheetView, 1);
    layout->addLayout(buttons);

    connect(previousButton, &QPushButton::clicked, this,
            [this] { showSheet(sheetView->sheet() - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { showSheet(sheetView->sheet() + 1); });
    connect(printButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The view shows all of the first sheet, from its top-left corner to its full size.
    const QRectF wholeSheet(QPointF(0, 0), sheets->sheetSize(0));
    sheetView->setPreview({std::move(sheets), wholeSheet, {}});
    // Calling showSheet(0) sets the label and the button states for the first sheet.
    showSheet(0);
}

void SheetPreviewDialog::showSheet(int sheet)
{
    sheetView->setSheet(sheet);
    const int count = sheetView->preview().page->sheetCount();
    // The label and buttons read the sheet back from the view rather than using the number passed
    // in, so they follow whichever sheet the view ends up on.
    sheetLabel->setText(u"Sheet %1 of %2"_s.arg(sheetView->sheet() + 1).arg(count));
    previousButton->setEnabled(sheetView->sheet() > 0);
    // Next stays on while a later sheet exists: on index 4 of 5 sheets it is turned off.
    nextButton->setEnabled(sheetView->sheet() + 1 < count);
}

} // namespace printing
