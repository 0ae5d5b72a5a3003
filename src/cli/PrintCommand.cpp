/*
 * Turns the print command's arguments into a PrintRequest, checks it, and hands it to
 * printStickers, whose result becomes the exit code. Each argument is first tried as a flag with
 * no value by parseChoice, then as an option that takes the next argument by parseValue. Anything
 * neither accepts stops the run with a usage error. A flag given twice, or two that conflict,
 * leaves the last one's setting.
 */
#include "cli/CliSupport.h"

using namespace Qt::StringLiterals;

namespace cli {
namespace {

bool parseChoice(const QString& arg, PrintRequest& request)
{
    using printing::CarTruckChoice;
    using printing::StartColumn;
    if (arg == u"--car"_s)
        request.choice = CarTruckChoice::Car;
    else if (arg == u"--truck"_s)
        request.choice = CarTruckChoice::Truck;
    else if (arg == u"--both"_s)
        request.choice = CarTruckChoice::Both;
    else if (arg == u"--not-printed"_s)
        request.mode = printing::SearchMode::NotPrinted;
    else if (arg == u"--stale"_s)
        request.stale = true;
    else
        return false;
    return true;
}

// Only these four options take a value. --stock and --vin each set both the mode and the text, so
// the later one wins. --column accepts only the lowercase names, so "Left" returns false and is
// reported by the caller.
bool parseValue(const QString& option, const QString& value, PrintRequest& request)
{
    if (option == u"--stock"_s) {
        request.mode = printing::SearchMode::StockNumber;
        request.searchText = value;
    } else if (option == u"--vin"_s) {
        request.mode = printing::SearchMode::Vin;
        request.searchText = value;
    } else if (option == u"--printer"_s) {
        request.printer = value;
    } else if (option == u"--column"_s) {
        const std::pair<QString, printing::StartColumn> columns[] = {
            {u"left"_s, printing::StartColumn::Left},
            {u"center"_s, printing::StartColumn::Center},
            {u"right"_s, printing::StartColumn::Right},
        };
        for (const auto& [name, column] : columns) {
            if (value == name) {
                request.column = column;
                return true;
            }
        }
        return false;
    } else {
        return false;
    }
    return true;
}

} // namespace

int runPrint(const QStringList& args, Streams& io)
{
    PrintRequest request;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (parseChoice(args[i], request))
            continue;
        // An option in last place, with no value after it, falls through to the usage error. After
        // a match, i also skips the value that was consumed.
        if (i + 1 < args.size() && parseValue(args[i], args[i + 1], request)) {
            ++i;
            continue;
        }
        io.err << "placard-cli print: cannot use '" << args[i] << "'\n"
               << "usage: placard-cli print " << printUsage << '\n';
        return UsageError;
    }
    // --stale is refused unless the mode is NotPrinted, whether set by --not-printed or left as
    // the request's default. For example, "--stale --vin X" leaves the mode Vin and is rejected
    // here.
    if (request.stale && request.mode != printing::SearchMode::NotPrinted) {
        io.err << "placard-cli print: --stale prints the out-of-date stickers: it takes no "
                  "--stock or --vin\n";
        return UsageError;
    }
    // searchTextProblem gives empty text when the search text suits the mode; anything else is
    // shown to the user as it is.
    if (const QString problem = printing::searchTextProblem(request.mode, request.searchText);
        !problem.isEmpty()) {
        io.err << "placard-cli print: " << problem << '\n';
        return UsageError;
    }
    return printStickers(request, io);
}

} // namespace cli
