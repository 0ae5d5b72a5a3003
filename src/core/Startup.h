#pragma once

#include <functional>

namespace core {

struct AppContext;

// Fills the program context as start-up does, up to the main window: settings,
// database, shared result sets, logon name, the current company and its layout,
// the print offsets. showCompanySetup is called where the company or its layout
// is missing (it may do nothing). Returns false after a fatal condition, which
// has been shown and logged; the program must then end.
bool loadProgramContext(AppContext& context, const std::function<void()>& showCompanySetup);

} // namespace core
