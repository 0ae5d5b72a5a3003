#pragma once

#include <QFont>

class QEvent;

namespace ui {

// The fixed-pitch font of the program's lists, so their lines sit under their
// headers.
QFont fixedPitchFont();

// Whether the event is Return or Enter pressed.
bool enterPressed(const QEvent* event);

// Whether the event is the focus leaving a control for another control of the
// same window; focus that goes to a message box or a menu has not left it.
bool focusLeftWithinWindow(const QEvent* event);

} // namespace ui
