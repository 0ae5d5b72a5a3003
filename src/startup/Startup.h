#pragma once

#include <QString>

#include <functional>

namespace core {
struct AppContext;
}

namespace startup {

// Fills the program context as start-up does, up to the main window: settings,
// database, shared result sets, logon name, the current company and its layout,
// the print offsets. showCompanySetup is called where the company or its layout
// is missing (it may do nothing). Returns false after a fatal condition, which
// has been logged; the program must then end. Most are shown to the user too;
// for those that are not (a setting that is not a number, a bad company row, a
// database error while loading) unshownReason, when given, receives the
// error's description. It is left empty for a condition that was shown.
bool loadProgramContext(core::AppContext& context, const std::function<void()>& showCompanySetup,
                        QString* unshownReason = nullptr);

} // namespace startup
