/*
 * Keeps each sheet's drawing operations with its size in inches, so a sheet can later be painted
 * into any rectangle or rendered to an image. paint fits the requested area into the target,
 * centred, then replays the stored operations there.
 */
#include "printing/PreviewPage.h"

#include <QPainter>

namespace printing {

void PreviewPage::sendSheet(const std::vector<Op>& ops)
{
    m_sheets.push_back({ops, pageLayout().fullRect(QPageLayout::Inch).size()});
}

QSizeF PreviewPage::sheetSize(int sheet) const
{
    return m_sheets.at(size_t(sheet)).inches;
}

QRectF fittedInto(const QSizeF& size, const QRectF& target)
{
    // An empty rectangle makes paint draw nothing.
    if (size.isEmpty() || target.isEmpty())
        return {};
    const QSizeF fitted = size.scaled(target.size(), Qt::KeepAspectRatio);
    return QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void PreviewPage::paint(int sheet, QPainter& painter, const QRectF& target,
                        const QRectF& area) const
{
    const QRectF paper = fittedInto(area.size(), target);
    if (paper.isEmpty())
        return;
    painter.save();
    painter.fillRect(paper, Qt::white);
    painter.setClipRect(paper);
    painter.translate(paper.topLeft());
    // Pixels of paper per twip. For example, 8 inches shown across 800 pixels gives 800 / (8 ×
    // twipsPerInch).
    const double scale = paper.width() / (area.width() * twipsPerInch);
    painter.scale(scale, scale);
    // Applied after the scale, so it works in twips: it moves the area's corner onto the paper's
    // corner.
    painter.translate(-area.topLeft() * twipsPerInch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintSheet(painter, m_sheets.at(size_t(sheet)).ops);
    painter.restore();
}

QImage PreviewPage::image(int sheet, double dotsPerInch) const
{
    const QSizeF inches = sheetSize(sheet);
    // For example, 8.5 × 11 inches at 100 dpi gives an 850 × 1100 image.
    QImage image((inches * dotsPerInch).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(sheet, painter, QRectF(QPointF(0, 0), image.size()), QRectF(QPointF(0, 0), inches));
    return image;
}

} // namespace printing
