/*
 * Dispatches on the first argument to one entry of a fixed command table, or prints help. Help and
 * unknown names are handled before any Qt application exists. For a found command, it filters Qt's
 * messages and builds a plain or GUI application as that entry asks. It then runs the command with
 * the arguments after its name, turning any escaping std::exception into Failure.
 */
#include "cli/Command.h"
#include "core/Paths.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace cli {

// Built once and returned by reference, so the pointers findCommand returns stay valid for the
// whole run. Each entry gives a name, usage text, summary, whether a GUI application is needed,
// and the function to run.
const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {u"vin"_s, u"VIN... | --file FILE"_s,
         u"print each VIN's check digit and whether it is valid"_s, false, runVin},
        {u"print"_s, printUsage,
         u"print the stickers of the chosen vehicles (default: all not yet printed)"_s, true,
         runPrint},
        {u"stale"_s, QString(),
         u"list the printed stickers that are out of date and what changed (exit 1 when any)"_s,
         false, runStale},
        {u"demo"_s, u"[--home DIR] [--force]"_s,
         u"set up a demo dealer with items and vehicles, and print its stickers to PDF"_s, true,
         runDemo},
        {u"import"_s, importUsage,
         u"add new vehicles from the dealer report (variant and file default to the settings)"_s,
         false, runImport},
        {u"copy-database"_s, copyDatabaseUsage,
         u"copy a database file into the new, empty database the settings name (a server)"_s, false,
         runCopyDatabase},
    };
    return list;
}

} // namespace cli

namespace {

// Each command shows its name and usage on one line, with its summary indented on the next.
void printHelp(QTextStream& out)
{
    out << "usage: placard-cli COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const cli::Command& c : cli::commands())
        out << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
    out << "\nSettings, database and logs are those of the program directory: PLACARD_HOME\n"
           "when set; for an installed program the user's data folder\n"
           "(~/.local/share/placard); else the folder of this executable.\n";
}

// The match is exact and case-sensitive; an unknown name gives nullptr.
const cli::Command* findCommand(const QString& name)
{
    for (const cli::Command& c : cli::commands()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// Qt's own warnings (a missing runtime folder and the like) are noise at a
// terminal; PLACARD_DEBUG shows them.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Only critical and fatal messages reach stderr; all others are dropped unless PLACARD_DEBUG
    // is set.
    if (type == QtCriticalMsg || type == QtFatalMsg || qEnvironmentVariableIsSet("PLACARD_DEBUG"))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// argc is taken by reference because Qt's application keeps referring to it. The returned
// application must outlive the command, which main's unique_ptr ensures.
std::unique_ptr<QCoreApplication> makeApplication(bool needsGui, int& argc, char** argv)
{
    if (!needsGui)
        return std::make_unique<QCoreApplication>(argc, argv);
    // Painting needs a platform plugin but never a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    cli::Streams io{out, err};
    // No command at all prints help to stderr and exits UsageError. An explicit help request
    // prints to stdout and exits Success.
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (name.isEmpty() || name == u"--help"_s || name == u"-h"_s || name == u"help"_s) {
        printHelp(name.isEmpty() ? err : out);
        return name.isEmpty() ? cli::UsageError : cli::Success;
    }
    const cli::Command* command = findCommand(name);
    if (!command) {
        err << "placard-cli: unknown command '" << name << "'\n\n";
        printHelp(err);
        return cli::UsageError;
    }
    // The handler is installed before the application is built, so Qt's start-up warnings are
    // filtered too.
    qInstallMessageHandler(quietQtMessages);
    const auto app = makeApplication(command->needsGui, argc, argv);
    core::setProgramName(u"placard"_s);
    // mid(2) drops the program path and the command name, leaving only the command's own
    // arguments.
    const QStringList args = QCoreApplication::arguments().mid(2);
    try {
        return command->run(args, io);
    } catch (const std::exception& e) {
        err << "placard-cli: " << e.what() << '\n';
        return cli::Failure;
    }
}
