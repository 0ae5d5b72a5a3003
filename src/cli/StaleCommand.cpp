/*
 * Lists the printed stickers that are out of date, one line each: the stock number, a tab, then
 * the changes joined by commas. Arguments are refused, and a context that will not start or a
 * PlacardError while checking gives UsageError. Otherwise an empty list exits Success and any
 * stale sticker exits Failure.
 */
#include "cli/CliSupport.h"
#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "printing/StaleStickers.h"

using namespace Qt::StringLiterals;

namespace cli {

// Exit 1 means "some are out of date", so a failure to tell exits 2.
int runStale(const QStringList& args, Streams& io)
{
    if (!args.isEmpty()) {
        io.err << "placard-cli stale: cannot use '" << args.first() << "'\n"
               << "usage: placard-cli stale\n";
        return UsageError;
    }
    CliPrompter prompter(io.err);
    core::AppContext context;
    if (!startContext(context, io))
        return UsageError;
    std::vector<printing::StaleSticker> stale;
    try {
        stale = printing::staleStickers(context);
    } catch (const core::PlacardError& e) {
        core::LogError(u"placard-cli stale"_s);
        io.err << "placard-cli: " << e.description() << '\n';
        return UsageError;
    }
    for (const printing::StaleSticker& sticker : stale)
        io.out << sticker.stockNumber << '\t' << sticker.changes.join(u", "_s) << '\n';
    return stale.empty() ? Success : Failure;
}

} // namespace cli
