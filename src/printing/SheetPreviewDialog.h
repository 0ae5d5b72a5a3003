#pragma once

#include "printing/PreviewPage.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace printing {

class StickerView;

// The sheets a print run will give, one at a time, before they are printed.
// Print accepts the dialog, so that the window prints through its run;
// Close rejects it. Showing sheets changes nothing.
class SheetPreviewDialog : public QDialog {
    Q_OBJECT
public:
    SheetPreviewDialog(std::unique_ptr<PreviewPage> sheets, QWidget* parent = nullptr);

    void showSheet(int sheet);

    StickerView* sheetView = nullptr;
    // "Sheet 2 of 5".
    QLabel* sheetLabel = nullptr;
    QPushButton* previousButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* closeButton = nullptr;
};

} // namespace printing
