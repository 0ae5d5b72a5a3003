#pragma once

#include "printing/Page.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPageLayout>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QPainter;

namespace printing {

// A page that composes each sheet as a list of drawing operations in twips and
// hands the list to sendSheet() when the sheet goes out, so an abandoned sheet
// leaves no trace. Text is measured with fonts sized in twips, the same on
// every device.
class SheetPage : public Page {
public:
    SheetPage();

    void setFont(const QString& name, double points, bool bold, bool underline) override;
    void setFontSize(double points) override;
    double fontSize() const override { return m_points; }
    void setUnderline(bool underline) override;
    double textWidth(const QString& text) override;
    double textHeight(const QString& text) override;

    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    double currentY() const override { return m_y; }
    void print(const QString& text) override;
    double pageHeight() const override;

    void setPenWidth(int width) override { m_penWidth = width; }
    void setSolidPen() override {}
    void setTransparentFill() override {}
    void drawRectOutline(const QRectF& twips) override;
    void fillRects(const QList<QRectF>& twips) override;
    bool drawPicture(const QString& path, const QRectF& twips) override;
    qint64 drawnCount() const override { return m_drawn; }

    void setOrientation(int orientation) override;
    void setPaperSource(int tray) override;
    void setPageSizeTwips(int width, int height) override;
    void setPaperSizeCode(int code) override;

    void endDoc() override;
    void killDoc() override { m_ops.clear(); }

    // Printer pens are in device dots; a dot is taken as 1/600 inch.
    static double penWidthTwips(int width) { return width * twipsPerInch / 600.0; }

protected:
    // Shaped once per font and text, drawn as often as it recurs.
    struct TextOp {
        std::shared_ptr<const QList<QGlyphRun>> glyphs;
        QPointF topLeft;
    };
    struct RectOp {
        QRectF rect;
        int penWidth;
    };
    struct PictureOp {
        QImage image;
        QRectF rect;
    };
    struct BarsOp {
        QList<QRectF> rects;
    };
    using Op = std::variant<TextOp, RectOp, PictureOp, BarsOp>;

    // Sends one composed sheet to the device.
    virtual void sendSheet(const std::vector<Op>& ops) = 0;
    // Page size and orientation for the next sheet (margins zero).
    const QPageLayout& pageLayout() const { return m_layout; }
    int paperSource() const { return m_tray; }
    // The printable area's height in twips, when the device has margins.
    virtual double printableHeight() const;
    // Called after any page setup change.
    virtual void layoutChanged() {}
    // Paints a sheet on a painter already scaled to twips.
    static void paintSheet(QPainter& painter, const std::vector<Op>& ops);

private:
    using GlyphRuns = std::shared_ptr<const QList<QGlyphRun>>;
    // What is measured and shaped in one font, kept for the run.
    struct FontState {
        FontState(const QFont& f, const QString& fontName, int pixelSize, bool isBold)
            : fonts{f, underlined(f)}
            , metrics(f)
            , name(fontName)
            , pixels(pixelSize)
            , bold(isBold)
        {
        }
        static QFont underlined(QFont f)
        {
            f.setUnderline(true);
            return f;
        }
        // Plain and underlined, each kept so Qt finds its font engine once.
        QFont fonts[2];
        QFontMetricsF metrics;
        QString name;
        int pixels;
        bool bold;
        QHash<QString, double> widths;
        QHash<QString, GlyphRuns> shaped[2]; // plain, underlined
        qsizetype widthBytes = 0;
        qsizetype shapeBytes[2] = {0, 0};
    };

    void applyFont();
    GlyphRuns shaped(const QString& text);

    QString m_fontName;
    double m_points = 8;
    bool m_bold = false;
    bool m_underline = false;
    std::vector<std::unique_ptr<FontState>> m_fonts;
    FontState* m_state = nullptr;
    double m_x = 0;
    double m_y = 0;
    int m_penWidth = 1;
    QPageLayout m_layout;
    int m_tray = 0;
    int m_reportedPaperCode = 0;
    QHash<QString, QImage> m_pictures;
    std::vector<Op> m_ops;
    qint64 m_drawn = 0;
};

// The Qt page size for a paper-size code of a label stock; invalid when unknown.
QPageSize pageSizeForCode(int code);

} // namespace printing
