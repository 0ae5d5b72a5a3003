/*
 * Draws each printing element's box over the sticker that StickerView paints, and turns the mouse
 * and arrow keys into reports about those boxes. Pointer positions in widget pixels become inches
 * through the inverse of inchesToWidget. Boxes come from the layout in inches, with the print
 * offsets added. A press records a Drag holding the grip, start point and record. Each move
 * recomputes the record from that starting record by the total distance and reports it while it
 * differs from the last one. The release reports the finished change once. The layout is held
 * through a const pointer and is never written here.
 */
#include "setup/LayoutCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace setup {
namespace {

// How near an edge of the selected box, in pixels, grips that edge.
constexpr double gripReach = 4;

double hundredths(double inches)
{
    // Rounds to the nearest 0.01 in, for example 2.506 becomes 2.51.
    return std::round(inches * 100) / 100;
}

} // namespace

LayoutCanvas::LayoutCanvas(QWidget* parent)
    : printing::StickerView(parent)
{
    // Mouse tracking lets moves without a pressed button update the hover outline, cursor and
    // tooltip. Strong focus lets the arrow keys reach the canvas.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void LayoutCanvas::setLayout(const core::LayoutTable* layout,
                             const printing::ElementSwitches& prints, double xAdj, double yAdj)
{
    m_layout = layout;
    m_prints = prints;
    m_xAdj = xAdj;
    m_yAdj = yAdj;
    // A selection whose element no longer prints is dropped, with no elementSelected signal.
    if (m_selected >= 0 && !this->prints(m_selected))
        m_selected = -1;
    update();
}

bool LayoutCanvas::prints(int element) const
{
    // Without a layout, or for an element outside the table, nothing prints.
    return m_layout && element >= 0 && element < core::layoutElementCount &&
           m_prints[size_t(element)];
}

void LayoutCanvas::select(int element)
{
    // Any element that does not print, including -1, clears the selection. The signal is sent even
    // when the selection is unchanged.
    m_selected = prints(element) ? element : -1;
    update();
    Q_EMIT elementSelected(m_selected);
}

QRectF LayoutCanvas::boxOf(int element) const
{
    const core::PrintInfoRecord& r = (*m_layout)[size_t(element)];
    const double bottom = r.yb + m_yAdj;
    // A box without a top reaches a line of its font above its bottom.
    const double top = r.yt > 0 ? r.yt + m_yAdj : bottom - std::max(r.fontsize, 1.0) / 72;
    // normalized keeps the width and height positive even if the stored edges are swapped.
    return QRectF(QPointF(r.xl + m_xAdj, top), QPointF(r.xr + m_xAdj, bottom)).normalized();
}

QPointF LayoutCanvas::inchesAt(const QPointF& point) const
{
    return inchesToWidget().inverted().map(point);
}

int LayoutCanvas::elementAt(const QPointF& point) const
{
    const QPointF at = inchesAt(point);
    int found = -1;
    double smallest = 0;
    for (int n = 0; n < core::layoutElementCount; ++n) {
        if (!prints(n))
            continue;
        const QRectF box = boxOf(n);
        const double area = box.width() * box.height();
        // Where boxes overlap, the smallest area wins. With equal areas the lower element number
        // stays, because the comparison is strict.
        if (box.contains(at) && (found < 0 || area < smallest)) {
            found = n;
            smallest = area;
        }
    }
    return found;
}

std::optional<LayoutCanvas::Grip> LayoutCanvas::gripAt(const QPointF& point) const
{
    if (!prints(m_selected))
        return std::nullopt;
    // Grips are measured in widget pixels, so they reach 4 px beyond the box at any zoom.
    const QRectF box = inchesToWidget().mapRect(boxOf(m_selected));
    if (!box.adjusted(-gripReach, -gripReach, gripReach, gripReach).contains(point))
        return std::nullopt;
    // A box without a stored top has no top grip, since its top is derived from the font size.
    const bool topless = (*m_layout)[size_t(m_selected)].yt <= 0;
    // Left and right are tested first, so near a corner the horizontal edge wins.
    if (std::abs(point.x() - box.left()) <= gripReach)
        return Grip::Left;
    if (std::abs(point.x() - box.right()) <= gripReach)
        return Grip::Right;
    if (!topless && std::abs(point.y() - box.top()) <= gripReach)
        return Grip::Top;
    if (std::abs(point.y() - box.bottom()) <= gripReach)
        return Grip::Bottom;
    // A point in the reach band outside the box, but near no grip it may use, grips nothing.
    return box.contains(point) ? std::optional(Grip::Box) : std::nullopt;
}

core::PrintInfoRecord LayoutCanvas::moved(const core::PrintInfoRecord& record, Grip grip,
                                          QPointF by)
{
    // The change is always applied to the record as it was when the drag began, so rounding does
    // not add up over many moves.
    core::PrintInfoRecord r = record;
    const bool hasTop = r.yt > 0;
    switch (grip) {
    case Grip::Box:
        r.xl = hundredths(r.xl + by.x());
        r.xr = hundredths(r.xr + by.x());
        r.yb = hundredths(r.yb + by.y());
        if (hasTop)
            r.yt = std::max(nudge, hundredths(r.yt + by.y()));
        break;
    case Grip::Left:
        // The left edge stops one nudge short of the right. For example, xl 1.00 and xr 1.50
        // dragged 0.80 in to the right gives min(1.80, 1.49) = 1.49.
        r.xl = hundredths(std::min(r.xl + by.x(), r.xr - nudge));
        break;
    case Grip::Right:
        r.xr = hundredths(std::max(r.xr + by.x(), r.xl + nudge));
        break;
    case Grip::Top:
        // The top stays between one nudge and one nudge above the bottom.
        r.yt = hundredths(std::clamp(r.yt + by.y(), nudge, r.yb - nudge));
        break;
    case Grip::Bottom:
        // The bottom stays one nudge below the top, or one nudge below the sheet edge for a box
        // without a top.
        r.yb = hundredths(std::max(r.yb + by.y(), hasTop ? r.yt + nudge : nudge));
        break;
    }
    return r;
}

void LayoutCanvas::paintEvent(QPaintEvent* event)
{
    printing::StickerView::paintEvent(event);
    // Outlines are skipped until there is a layout and the preview has a page.
    if (!m_layout || !preview().page)
        return;
    QPainter painter(this);
    const QTransform toWidget = inchesToWidget();
    for (int n = 0; n < core::layoutElementCount; ++n) {
        if (!prints(n))
            continue;
        const QRectF box = toWidget.mapRect(boxOf(n));
        const bool chosen = n == m_selected;
        // The selected box is solid dark blue with a light fill. The box under the pointer is
        // dashed bright blue, and the others are dashed and translucent.
        QPen pen(chosen           ? QColor(0, 90, 200)
                 : n == m_hovered ? QColor(0, 150, 250)
                                  : QColor(120, 160, 220, 150));
        pen.setStyle(chosen ? Qt::SolidLine : Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(chosen ? QColor(0, 120, 255, 30) : QColor(Qt::transparent));
        painter.drawRect(box);
        if (chosen) {
            painter.setBrush(QColor(0, 90, 200));
            // The selected box gets 5 px handles at the middle of each edge.
            for (const QPointF& handle :
                 {QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()),
                  QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom())})
                painter.drawRect(QRectF(handle - QPointF(2.5, 2.5), QSizeF(5, 5)));
        }
    }
}

void LayoutCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_layout)
        return;
    setFocus(Qt::MouseFocusReason);
    // A grip on the selected box takes priority, so a smaller box under the pointer is not
    // selected instead. Otherwise the click selects, and starts a whole-box drag only when it hits
    // a box.
    std::optional<Grip> grip = gripAt(event->position());
    if (!grip) {
        select(elementAt(event->position()));
        if (m_selected < 0)
            return;
        grip = Grip::Box;
    }
    const core::PrintInfoRecord& record = (*m_layout)[size_t(m_selected)];
    // The drag starts with both before and now equal to the current record.
    m_drag = Drag{*grip, inchesAt(event->position()), record, record};
}

void LayoutCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag) {
        // The distance is the total since the press, in inches.
        const QPointF by = inchesAt(event->position()) - m_drag->start;
        const core::PrintInfoRecord now = moved(m_drag->before, m_drag->grip, by);
        // A report goes out only when the rounded record changes, so moves under half a hundredth
        // report nothing.
        if (!(now == m_drag->now)) {
            m_drag->now = now;
            Q_EMIT elementDragged(m_selected, now);
        }
        return;
    }
    // While dragging, the hover, cursor and tooltip are not updated.
    const int hovered = m_layout ? elementAt(event->position()) : -1;
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
    const std::optional<Grip> grip = gripAt(event->position());
    // The cursor shows what a press would do: move all, resize horizontally or resize vertically.
    setCursor(!grip                                         ? Qt::ArrowCursor
              : *grip == Grip::Box                          ? Qt::SizeAllCursor
              : *grip == Grip::Left || *grip == Grip::Right ? Qt::SizeHorCursor
                                                            : Qt::SizeVerCursor);
    if (hovered >= 0)
        QToolTip::showText(event->globalPosition().toPoint(), core::elementNames[size_t(hovered)],
                           this);
    else
        QToolTip::hideText();
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_drag)
        return;
    // The drag is cleared before the signal, so anything reacting to it sees no drag in progress.
    const Drag drag = *m_drag;
    m_drag.reset();
    // A drag that ends where it began reports no edit.
    if (!(drag.now == drag.before))
        Q_EMIT elementEdited(m_selected, drag.before, drag.now);
}

void LayoutCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only opening is reported here; selection is left to the presses that come before the double
    // click.
    const int element = m_layout ? elementAt(event->position()) : -1;
    if (element >= 0)
        Q_EMIT elementOpened(element);
}

void LayoutCanvas::keyPressEvent(QKeyEvent* event)
{
    // A nudge is 0.01 in, or 0.1 in with Shift. For example, Shift+Right moves xl 1.00 to 1.10.
    const double step = event->modifiers() & Qt::ShiftModifier ? bigNudge : nudge;
    QPointF by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = {-step, 0};
        break;
    case Qt::Key_Right:
        by = {step, 0};
        break;
    case Qt::Key_Up:
        by = {0, -step};
        break;
    case Qt::Key_Down:
        by = {0, step};
        break;
    default:
        // Only the arrow keys are taken. Every other key goes to StickerView.
        printing::StickerView::keyPressEvent(event);
        return;
    }
    // Arrow keys are used up even when nothing is selected or a drag is under way.
    if (!prints(m_selected) || m_drag)
        return;
    const core::PrintInfoRecord before = (*m_layout)[size_t(m_selected)];
    const core::PrintInfoRecord after = moved(before, Grip::Box, by);
    if (!(after == before))
        Q_EMIT elementEdited(m_selected, before, after);
}

} // namespace setup
