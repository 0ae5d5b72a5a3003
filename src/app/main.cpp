#include "core/AppContext.h"
#include "printing/QtPrinterSystem.h"
#include "ui/Prompts.h"
#include "ui/QtPrompter.h"
#include "vehicles/MainWindow.h"
#include "vehicles/ProgramStart.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Without a display Qt would abort with a plugin error; say what to do instead.
bool displayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (!displayAvailable()) {
        std::fputs("placard: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Run it on a desktop, or try the command-line companion: placard-cli demo\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Placard"_s);
    // The main window hides while another window is open; closing that one must
    // not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::QtPrompter prompter;
    ui::setPrompter(&prompter);

    core::AppContext context;
    printing::QtPrinterSystem printers;
    QString reason;
    const std::unique_ptr<vehicles::MainWindow> window =
        vehicles::startProgram(context, printers, &reason);
    if (!window) {
        if (!reason.isEmpty())
            ui::msgBox(u"Placard could not start: "_s + reason);
        return 1;
    }
    QObject::connect(window.get(), &vehicles::MainWindow::exitRequested, &app,
                     [] { QCoreApplication::exit(0); });
    window->show();
    return QApplication::exec();
}
