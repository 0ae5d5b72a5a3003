#pragma once

#include <QString>

#include <memory>

namespace core {
struct AppContext;
}

namespace printing {
class PrinterSystem;
}

namespace vehicles {

class MainWindow;

// Start-up as the window program runs it: loads the program context, showing
// the company setup window first when there is no company, then builds the
// main window with its model list, not yet shown. Null when start-up failed;
// unshownReason as startup::loadProgramContext gives it.
std::unique_ptr<MainWindow> startProgram(core::AppContext& context,
                                         printing::PrinterSystem& printers,
                                         QString* unshownReason = nullptr);

} // namespace vehicles
