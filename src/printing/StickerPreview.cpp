/*
 * Draws a single sticker on a PreviewPage through the same setUpPage and composeSticker used for
 * printing. It turns every reason the sticker cannot show into the preview's problem text instead.
 * The area handed back is the sheet's first column, where column offset 0 places the sticker.
 */
#include "printing/StickerPreview.h"

#include "core/AppContext.h"
#include "printing/SheetFit.h"

using namespace Qt::StringLiterals;

namespace printing {
namespace {

// A layout counts as present when at least one element has a right edge past its left.
bool hasLayout(const core::LayoutTable& layout)
{
    return std::any_of(layout.begin(), layout.end(),
                       [](const core::PrintInfoRecord& r) { return r.xr > r.xl; });
}

// The first column of the sheet: as wide as the stock shares its sheet out.
QRectF firstColumn(const PreviewPage& page, const core::LabelStock& stock)
{
    const QSizeF sheet = page.sheetSize(0);
    // Without a distance of its own, the column is the sheet width divided by the columns across.
    // Example: an 8.5-inch sheet three across gives about 2.83 inches, capped at the sheet width.
    const double width = ownColumnDistance(stock).value_or(sheet.width() / stock.columnsAcross());
    return QRectF(0, 0, std::min(width, sheet.width()), sheet.height());
}

} // namespace

StickerPreview previewSticker(core::AppContext& context, const StickerContent& content)
{
    if (!context.company.isOpen() || context.company.eof())
        return {nullptr,
                {},
                u"No company is set up yet: its sticker shows here once Setup is saved."_s};
    return previewSticker(stickerSetupOf(context), context.labelStock, content);
}

StickerPreview previewSticker(const StickerSetup& setup, const core::LabelStock& stock,
                              const StickerContent& content)
{
    StickerPreview preview;
    if (!hasLayout(setup.layout)) {
        preview.problem = u"The company has no sticker layout: choose a label stock in Setup."_s;
        return preview;
    }
    try {
        auto page = std::make_unique<PreviewPage>();
        setUpPage(*page, stock);
        composeSticker(setup, *page, 0, content);
        // The document is ended before the sheet count is read; a count of 0 means nothing on the
        // sticker drew.
        page->endDoc();
        if (page->sheetCount() == 0) {
            preview.problem = u"Nothing on this sticker prints."_s;
            return preview;
        }
        preview.area = firstColumn(*page, stock);
        preview.page = std::move(page);
    } catch (const core::PlacardError& e) {
        preview.problem = u"This sticker cannot print: "_s + e.description();
    }
    return preview;
}

} // namespace printing
