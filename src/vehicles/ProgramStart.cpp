#include "vehicles/ProgramStart.h"

#include "core/AppContext.h"
#include "setup/CompanySetupWindow.h"
#include "setup/ModelList.h"
#include "startup/Startup.h"
#include "ui/Prompts.h"
#include "vehicles/MainWindow.h"

#include <QComboBox>

namespace vehicles {

std::unique_ptr<MainWindow> startProgram(core::AppContext& context,
                                         printing::PrinterSystem& printers, QString* unshownReason)
{
    bool companySaved = false;
    const auto showCompanySetup = [&] {
        setup::CompanySetupWindow window(context, printers);
        QObject::connect(&window, &setup::CompanySetupWindow::companySaved,
                         [&companySaved] { companySaved = true; });
        ui::prompter().modal(window);
    };
    if (!startup::loadProgramContext(context, showCompanySetup, unshownReason))
        return nullptr;
    auto window = std::make_unique<MainWindow>(context, printers);
    // A company saved during start-up names the window as a later setup does.
    if (companySaved)
        window->companyChanged();
    else
        setup::fillModelList(context, *window->modelBox, QString());
    return window;
}

} // namespace vehicles
