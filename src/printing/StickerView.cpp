/*
 * Paints a StickerPreview inside an 8-pixel margin, with the preview's page area drawn by the page
 * itself into that room. Without a page it shows the problem text instead, also set as the
 * tooltip. setPreview resets the sheet to the first one, and setSheet ignores out-of-range sheets.
 */
#include "printing/StickerView.h"

#include <QPainter>

namespace printing {

StickerView::StickerView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(160, 200);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void StickerView::setPreview(StickerPreview preview)
{
    m_preview = std::move(preview);
    m_sheet = 0;
    setToolTip(m_preview.problem);
    update();
}

QRectF StickerView::inner() const
{
    return QRectF(rect()).adjusted(8, 8, -8, -8);
}

QTransform StickerView::inchesToWidget() const
{
    // The area's origin moves to 0,0, is scaled by one factor taken from the widths, then moves to
    // where the fitted paper sits. An empty fit gives the identity transform.
    const QRectF paper = fittedInto(m_preview.area.size(), inner());
    if (paper.isEmpty())
        return {};
    const double scale = paper.width() / m_preview.area.width();
    return QTransform::fromTranslate(-m_preview.area.left(), -m_preview.area.top()) *
           QTransform::fromScale(scale, scale) *
           QTransform::fromTranslate(paper.left(), paper.top());
}

void StickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const QRectF inner = this->inner();
    if (!m_preview.page) {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, m_preview.problem);
        return;
    }
    m_preview.page->paint(m_sheet, painter, inner, m_preview.area);
}

void StickerView::setSheet(int sheet)
{
    // Out-of-range sheets and a missing page are ignored, leaving the current sheet showing.
    if (!m_preview.page || sheet < 0 || sheet >= m_preview.page->sheetCount())
        return;
    m_sheet = sheet;
    update();
}

} // namespace printing
