/*
 * Starts the window program in three steps. It first explains the data folder on an installed
 * copy's first start. It then loads the program context through startup::loadProgramContext, which
 * may show the company setup window through the callback given to it. Last, it builds the main
 * window. The callback records whether that window saved a company, which decides whether the new
 * window runs companyChanged or only fills its model list.
 */
#include "vehicles/ProgramStart.h"

#include "core/AppContext.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "setup/CompanySetupWindow.h"
#include "setup/ModelList.h"
#include "startup/Startup.h"
#include "ui/Prompts.h"
#include "vehicles/MainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vehicles {
namespace {

// An installed program's first start says where the dealer's data goes.
void explainDataFolder()
{
    // The message shows only when PLACARD_HOME is unset, an installed data directory exists and no
    // settings file exists there yet, so it appears once before the first settings are saved.
    if (!qEnvironmentVariableIsEmpty("PLACARD_HOME") || core::installedDataDirectory().isEmpty() ||
        QFileInfo::exists(core::settingsFilePath()))
        return;
    ui::msgBox(u"Placard keeps this workstation's settings, its database and the PDF stickers "
               "in\r"_s +
               QDir::toNativeSeparators(core::programDirectory()) +
               u"\rBack this folder up. A database that several workstations share is chosen "
               "in the settings file there (placard.ini)."_s);
}

} // namespace

std::unique_ptr<MainWindow> startProgram(core::AppContext& context,
                                         printing::PrinterSystem& printers, QString* unshownReason)
{
    // Captured by reference; the lambda is only used inside loadProgramContext, while this frame
    // is still alive.
    bool companySaved = false;
    const auto showCompanySetup = [&] {
        setup::CompanySetupWindow window(context, printers);
        QObject::connect(&window, &setup::CompanySetupWindow::companySaved,
                         [&companySaved] { companySaved = true; });
        ui::prompter().modal(window);
    };
    explainDataFolder();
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
