#pragma once

#include "printing/StickerPreview.h"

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StickerPreview m_preview;
    int m_sheet = 0;
};

} // namespace printing
