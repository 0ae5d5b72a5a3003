#pragma once

#include "core/Layout.h"
#include "printing/SheetFit.h"
#include "printing/StickerView.h"

#include <optional>

namespace setup {

// The sticker drawn as it prints, with each printing element's box outlined:
// the pointer names the box under it, a click selects one, dragging moves it,
// dragging an edge of the selected box moves that edge, and the arrow keys
// nudge it by 0.01 in (with Shift 0.1 in). The canvas changes nothing itself:
// it reports each change and the window applies it.
class LayoutCanvas : public printing::StickerView {
    Q_OBJECT
public:
    explicit LayoutCanvas(QWidget* parent = nullptr);

    // The layout shown, which elements print and the print offsets; the
    // layout must outlive the canvas or the next call.
    void setLayout(const core::LayoutTable* layout, const printing::ElementSwitches& prints,
                   double xAdj, double yAdj);

    // The selected element, -1 when none.
    int selected() const { return m_selected; }
    void select(int element);
    // The element whose box holds the point (widget pixels), the smallest
    // when boxes overlap; -1 when none.
    int elementAt(const QPointF& point) const;
    // An element's box on the sheet, in inches.
    QRectF boxOf(int element) const;

    static constexpr double nudge = 0.01;
    static constexpr double bigNudge = 0.1;

Q_SIGNALS:
    void elementSelected(int element);
    // While the pointer drags: the record as it would be now.
    void elementDragged(int element, const core::PrintInfoRecord& now);
    // A finished change (a drag let go, a nudge), from before to after.
    void elementEdited(int element, const core::PrintInfoRecord& before,
                       const core::PrintInfoRecord& after);
    // A double click: the element's numbers are wanted.
    void elementOpened(int element);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What a drag changes: the whole box or one of its edges.
    enum class Grip { Box, Left, Right, Top, Bottom };
    struct Drag {
        Grip grip = Grip::Box;
        QPointF start; // inches
        core::PrintInfoRecord before;
        core::PrintInfoRecord now;
    };

    bool prints(int element) const;
    std::optional<Grip> gripAt(const QPointF& point) const;
    QPointF inchesAt(const QPointF& point) const;
    static core::PrintInfoRecord moved(const core::PrintInfoRecord& record, Grip grip, QPointF by);

    const core::LayoutTable* m_layout = nullptr;
    printing::ElementSwitches m_prints{};
    double m_xAdj = 0;
    double m_yAdj = 0;
    int m_selected = -1;
    int m_hovered = -1;
    std::optional<Drag> m_drag;
};

} // namespace setup
