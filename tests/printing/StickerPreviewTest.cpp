/*
 * Checks that the on-screen sticker preview draws what the PDF printer prints, and that the
 * preview reports its area and its problems. The PDF is written through PdfPage and rasterised by
 * pdftoppm at the same resolution as the preview. Both images are reduced to coarse ink grids and
 * compared in each direction. A last test checks that a catalogue item is read back as a sticker
 * line with its includes.
 */
#include "printing/StickerPreview.h"

#include "printing/PdfPage.h"
#include "support/StickerFixture.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::StickerFixture;

namespace {

// The preview and pdftoppm both render at this resolution, so the two images must come out the
// same size, which the comparison needs.
constexpr double dotsPerInch = 50;

// Two lines, one with includes and one without, so both kinds of line are drawn in the comparison.
printing::StickerContent sampleContent()
{
    printing::StickerContent content{u"N3001"_s, u"Accord EX"_s, u"1HGCM82633A004352"_s,
                                     u"Yes"_s,   21500.0,        {}};
    content.lines.push_back({495.0, u"Pinstripe"_s, false, {}});
    content.lines.push_back(
        {1295.0, u"Protection package"_s, true, {u"Paint sealant"_s, u"Fabric guard"_s}});
    return content;
}

// The cells of a coarse grid over the image that hold ink.
struct InkGrid {
    // Columns and rows round down, so a strip narrower than a cell at the right or bottom edge is
    // ignored. For example, 425 pixels wide with 4-pixel cells gives 106 columns covering 424
    // pixels. A cell counts as inked if any of its pixels is darker than 128.
    InkGrid(const QImage& image, int cell)
        : columns(image.width() / cell)
        , rows(image.height() / cell)
        , ink(size_t(columns * rows), false)
    {
        // Grayscale8 has one byte per pixel, so line[x] is pixel x.
        const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < rows * cell; ++y) {
            const uchar* line = gray.constScanLine(y);
            for (int x = 0; x < columns * cell; ++x)
                if (line[x] < 128)
                    ink[size_t((y / cell) * columns + x / cell)] = true;
        }
    }

    // Looks at the 3 by 3 block of cells around (column, row), clipped at the grid's edges, so ink
    // shifted by one cell still counts as matching.
    bool inkedNear(int column, int row) const
    {
        for (int y = std::max(0, row - 1); y <= std::min(rows - 1, row + 1); ++y)
            for (int x = std::max(0, column - 1); x <= std::min(columns - 1, column + 1); ++x)
                if (ink[size_t(y * columns + x)])
                    return true;
        return false;
    }

    // Inked cells with no ink near them in the other grid: two renderers of
    // the same drawing differ at the edges of their ink, not in where it is.
    int strayCells(const InkGrid& other) const
    {
        int stray = 0;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                stray += ink[size_t(row * columns + column)] && !other.inkedNear(column, row);
        return stray;
    }

    int inkedCells() const { return int(std::count(ink.begin(), ink.end(), true)); }

    int columns;
    int rows;
    std::vector<bool> ink;
};

// The sticker as the PDF printer writes it, rasterised by another program.
QImage printedImage(StickerFixture& fx, const printing::StickerContent& content)
{
    const QString folder = fx.home.file(u"Stickers"_s);
    QString written;
    // The callback records where the PDF was written. If it is never called, written stays empty
    // and pdftoppm gets no input.
    printing::PdfPage page{folder, [&written](const QString& path) { written = path; }};
    printing::setUpPage(page, fx.context.labelStock);
    printing::composeSticker(printing::stickerSetupOf(fx.context), page, 0, content);
    // The document is ended before its output is committed, so the file is complete before
    // pdftoppm reads it.
    page.endDoc();
    page.commitOutput([] {});
    const QString prefix = fx.home.file(u"printed"_s);
    // With -singlefile pdftoppm writes prefix.png without a page-number suffix. If the program is
    // missing or fails, the QImage below is null, which the test reports.
    QProcess::execute(u"pdftoppm"_s, {u"-r"_s, QString::number(dotsPerInch), u"-png"_s,
                                      u"-singlefile"_s, written, prefix});
    return QImage(prefix + u".png"_s);
}

TEST(StickerPreview, ShowsWhatThePdfPrinterPrints)
{
    StickerFixture fx;
    const printing::StickerContent content = sampleContent();
    const printing::StickerPreview preview = printing::previewSticker(fx.context, content);
    // On failure the preview's problem text is printed.
    ASSERT_NE(preview.page, nullptr) << preview.problem.toStdString();
    const QImage shown = preview.page->image(0, dotsPerInch);
    const QImage printed = printedImage(fx, content);
    ASSERT_FALSE(printed.isNull()) << "pdftoppm gave no image";
    // The grids are compared cell by cell, so their sizes must agree.
    ASSERT_EQ(shown.size(), printed.size());

    // Cells of 4 pixels at 50 dots per inch are 0.08 inch square.
    const InkGrid onScreen(shown, 4);
    const InkGrid onPaper(printed, 4);
    // Two blank images would have no stray cells, so this guards against a comparison that passes
    // on nothing.
    ASSERT_GT(onPaper.inkedCells(), 100) << "the printed sticker is nearly blank";
    // Checked in both directions: ink the preview adds, and ink it leaves out.
    EXPECT_EQ(onScreen.strayCells(onPaper), 0);
    EXPECT_EQ(onPaper.strayCells(onScreen), 0);
}

TEST(StickerPreview, AreaIsTheFirstColumnOfTheSheet)
{
    StickerFixture fx;
    const printing::StickerPreview preview = printing::previewSticker(fx.context, sampleContent());
    ASSERT_NE(preview.page, nullptr);
    const QSizeF sheet = preview.page->sheetSize(0);
    EXPECT_EQ(preview.area.topLeft(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(preview.area.height(), sheet.height());
    // A sheet with three columns across gives a preview one third of the sheet wide.
    EXPECT_NEAR(preview.area.width(), sheet.width() / fx.context.labelStock.columnsAcross(), 0.001);
}

TEST(StickerPreview, SaysWhyThereIsNothingToShow)
{
    StickerFixture fx;
    printing::StickerContent tooLarge = sampleContent();
    // An amount this large makes the sticker unprintable, and the reason is appended after the
    // fixed prefix.
    tooLarge.msrp = 1e300;
    const printing::StickerPreview unprintable = printing::previewSticker(fx.context, tooLarge);
    EXPECT_EQ(unprintable.page, nullptr);
    EXPECT_TRUE(unprintable.problem.startsWith(u"This sticker cannot print: "_s))
        << unprintable.problem.toStdString();

    // The changes to fx.context accumulate. The last case has neither a layout nor an open company
    // and still expects the company message.
    fx.context.layout = {};
    const printing::StickerPreview noLayout = printing::previewSticker(fx.context, sampleContent());
    EXPECT_EQ(noLayout.page, nullptr);
    EXPECT_EQ(noLayout.problem,
              u"The company has no sticker layout: choose a label stock in Setup."_s);

    fx.context.company.close();
    const printing::StickerPreview noCompany =
        printing::previewSticker(fx.context, sampleContent());
    EXPECT_EQ(noCompany.page, nullptr);
    EXPECT_TRUE(noCompany.problem.startsWith(u"No company is set up yet"_s));
}

} // namespace

namespace {

TEST(StickerPreview, CatalogueLineIsTheItemAsItPrintsNow)
{
    StickerFixture fx;
    const int sealed =
        fx.addItem(u"P1"_s, u"Protection"_s, 1295, 1, {u"Paint sealant"_s, u"Fabric guard"_s});
    const int plain = fx.addItem(u"P2"_s, u"Pinstripe"_s, 495, 2);

    // catalogueLine reads the item from the database by its key.
    const printing::StickerLine withIncludes = printing::catalogueLine(fx.context.db, sealed);
    EXPECT_EQ(withIncludes.desc.toString(), u"Protection"_s);
    EXPECT_DOUBLE_EQ(withIncludes.amount.toDouble(), 1295);
    EXPECT_TRUE(withIncludes.hasIncludes);
    EXPECT_EQ(withIncludes.includes, (QVariantList{u"Paint sealant"_s, u"Fabric guard"_s}));

    const printing::StickerLine alone = printing::catalogueLine(fx.context.db, plain);
    EXPECT_FALSE(alone.hasIncludes);
    EXPECT_TRUE(alone.includes.isEmpty());

    // A key with no item gives a line whose description is null.
    EXPECT_TRUE(printing::catalogueLine(fx.context.db, 999999).desc.isNull());
}

} // namespace
