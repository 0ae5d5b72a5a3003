#pragma once

#include "printing/StickerPreview.h"

#include <QTransform>
#include <QWidget>

namespace printing {

// Shows a sheet of a preview, or the part of it its area names, scaled to the
// widget; or why there is nothing to show.
class StickerView : public QWidget {
    Q_OBJECT
public:
    explicit StickerView(QWidget* parent = nullptr);

    void setPreview(StickerPreview preview);
    const StickerPreview& preview() const { return m_preview; }
    // Which sheet of the preview shows, from 0.
    void setSheet(int sheet);
    int sheet() const { return m_sheet; }

    QSize sizeHint() const override { return {260, 360}; }

    // Where the preview's area (in inches) lies on the widget: inches to pixels.
    QTransform inchesToWidget() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The room the paper is fitted into.
    QRectF inner() const;

    StickerPreview m_preview;
    int m_sheet = 0;
};

} // namespace printing
