#pragma once

#include "printing/Page.h"
#include "printing/PrinterSystem.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace testing_support {

// A page with simple, exact metrics that records what is drawn. Every
// character is half an em wide (points x 10 twips); a line is points x 24
// twips high. Sheets that go out wait until a commit makes them final, then
// are kept; an abandoned or discarded sheet is dropped.
struct RecordedOp {
    enum Kind { Text, Rect, Picture, Bars } kind = Text;
    double x = 0;
    double y = 0;
    QString text; // text, or the picture's path
    QString font;
    double points = 0;
    bool bold = false;
    bool underline = false;
    QRectF rect; // a rectangle, or the bounds of the bars
    int penWidth = 0;
    QList<QRectF> bars;
};
using Sheet = std::vector<RecordedOp>;

// What pages recorded; outlives the page, so a test can read it after a run.
struct Recording {
    struct Setup {
        int orientation = 0;
        int tray = 0;
        int widthTwips = 0;
        int heightTwips = 0;
        int paperCode = 0;
    };
    // The sheet being composed, the sheets sent and not yet final, and the
    // final ones.
    Sheet current;
    std::vector<Sheet> pending;
    std::vector<Sheet> sheets;
    int abandoned = 0;
    int commits = 0;
    Setup setup;
    // How the page behaves: sheets per commit, and the sheet (1-based count of
    // sheets sent) whose sending fails; 0 never.
    int sheetsPerCommit = 1;
    int failAtSheet = 0;
    int sent = 0;
};

// Texts of a sheet in drawing order.
QStringList texts(const Sheet& sheet);
// The first text op whose text is exactly `text`; nullptr if none.
const RecordedOp* find(const Sheet& sheet, const QString& text);

class RecordingPage final : public printing::Page {
public:
    using Op = RecordedOp;

    explicit RecordingPage(double pageHeightTwips = 11 * 1440.0,
                           std::shared_ptr<Recording> recording = std::make_shared<Recording>());

    void setFont(const QString& name, double points, bool bold, bool underline) override;
    void setFontSize(double points) override { m_points = points; }
    double fontSize() const override { return m_points; }
    void setUnderline(bool underline) override { m_underline = underline; }
    double textWidth(const QString& text) override { return text.size() * m_points * 10; }
    double textHeight(const QString&) override { return m_points * 24; }
    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    double currentY() const override { return m_y; }
    void print(const QString& text) override;
    double pageHeight() const override { return m_pageHeight; }
    void setPenWidth(int width) override { m_penWidth = width; }
    void setSolidPen() override {}
    void setTransparentFill() override {}
    void drawRectOutline(const QRectF& twips) override;
    void fillRects(const QList<QRectF>& twips) override;
    bool drawPicture(const QString& path, const QRectF& twips) override;
    qint64 drawnCount() const override { return m_drawn; }
    void setOrientation(int orientation) override { rec->setup.orientation = orientation; }
    void setPaperSource(int tray) override { rec->setup.tray = tray; }
    void setPageSizeTwips(int width, int height) override;
    void setPaperSizeCode(int code) override { rec->setup.paperCode = code; }
    void endDoc() override;
    void killDoc() override;
    int sheetsPerCommit() const override { return rec->sheetsPerCommit; }
    void commitOutput(const std::function<void()>& markPrinted) override;
    void discardOutput() override { rec->pending.clear(); }

    std::shared_ptr<Recording> rec;

private:
    double m_pageHeight;
    QString m_font;
    double m_points = 8;
    bool m_bold = false;
    bool m_underline = false;
    double m_x = 0;
    double m_y = 0;
    int m_penWidth = 1;
    qint64 m_drawn = 0;
};

// One printer, "Test Printer" unless named otherwise, whose pages are recorded
// and kept here after the run. Pages take sheetsPerCommit and failAtSheet.
class RecordingPrinterSystem final : public printing::PrinterSystem {
public:
    explicit RecordingPrinterSystem(QStringList names = {QStringLiteral("Test Printer")});
    QStringList printerNames() const override { return m_names; }
    std::unique_ptr<printing::Page> openPage(const QString& printerName) override;

    // What each page opened so far recorded.
    std::vector<std::shared_ptr<Recording>> recordings;
    int sheetsPerCommit = 1;
    int failAtSheet = 0;

private:
    QStringList m_names;
};

} // namespace testing_support
