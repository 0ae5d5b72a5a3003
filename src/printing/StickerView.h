#pragma once

#include "printing/StickerPreview.h"

#include <QWidget>

namespace printing {

// Shows a sticker preview scaled to the widget, or why there is none.
class StickerView : public QWidget {
    Q_OBJECT
public:
    explicit StickerView(QWidget* parent = nullptr);

    void setPreview(StickerPreview preview);
    const StickerPreview& preview() const { return m_preview; }

    QSize sizeHint() const override { return {260, 360}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StickerPreview m_preview;
};

} // namespace printing
