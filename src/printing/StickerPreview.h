#pragma once

#include "printing/PreviewPage.h"
#include "printing/PrintText.h"
#include "printing/StickerComposer.h"

#include <QRectF>
#include <QString>

#include <memory>

namespace core {
struct AppContext;
}

namespace printing {

// One sticker drawn as it prints in the sheet's first column.
struct StickerPreview {
    std::unique_ptr<PreviewPage> page; // null when there is nothing to show
    QRectF area;                       // the sticker's column of the sheet, in inches
    QString problem;                   // why nothing is shown, in the user's words
};

// Composes the sticker of `content` with the current company's layout, stock
// and texts, through the composer that prints it. Never throws: what stops the
// sticker from printing is the preview's problem.
StickerPreview previewSticker(core::AppContext& context, const StickerContent& content);
// The same with a setup and stock that need not be stored yet.
StickerPreview previewSticker(const StickerSetup& setup, const core::LabelStock& stock,
                              const StickerContent& content);

} // namespace printing
