/*
 * Window helpers: the list font, plus two event tests that event filters use for Enter presses and
 * focus moves.
 */
#include "ui/WindowKit.h"

#include <QFocusEvent>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace ui {

QFont fixedPitchFont()
{
    QFont font(u"Courier New"_s, 9);
    // The style hint and fixed pitch let Qt choose another monospace face when Courier New is not
    // installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

bool enterPressed(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool focusLeftWithinWindow(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    // Focus lost because the window was deactivated or a popup opened does not count as leaving.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace ui
