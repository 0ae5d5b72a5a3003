/*
 * Runs a vehicle import with nobody at the keyboard. runImport parses --variant and --file,
 * installs a prompter that answers every question No and counts the other messages, and loads the
 * program context. Variant 1, the default when the context's Version is 1, reads the newest
 * downloaded report through importDownload; any variant isExportVariant accepts reads an export
 * file through importExportFile. Both paths write the engine's notes to standard error, show
 * progress only on a terminal, and print "Import Complete" with the count added on success.
 */
#include "cli/Command.h"

#include "core/AppContext.h"
#include "core/Settings.h"
#include "import/ReportImportCommand.h"
#include "import/ReportImportFeedback.h"
#include "startup/Startup.h"
#include "ui/Prompts.h"

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

// A scheduled run has nobody to ask: a question is answered No (a staging
// column keeps its type and data) and, like every message, written out.
class UnattendedPrompter final : public ui::Prompter {
public:
    // Registers itself as the prompter for the whole process; the destructor unregisters it, so an
    // object must outlive every import call it is meant to answer.
    explicit UnattendedPrompter(QTextStream& err)
        : m_err(err)
    {
        ui::setPrompter(this);
    }
    ~UnattendedPrompter() override { ui::setPrompter(nullptr); }

    // Yes/No questions are answered No, reported and not counted; any other message is written,
    // counted and answered Ok. Carriage returns become newlines so multi-line text shows as lines
    // on the terminal.
    ui::Answer message(const QString& text, const QString&, ui::Buttons buttons,
                       ui::Answer) override
    {
        QString shown = text;
        shown.replace(u'\r', u'\n');
        if (buttons == ui::Buttons::YesNo) {
            m_err << "placard-cli import: not changed (no one to ask): " << shown << '\n';
            m_err.flush();
            return ui::Answer::No;
        }
        m_err << shown << '\n';
        m_err.flush();
        ++m_messages;
        return ui::Answer::Ok;
    }
    // No input, file choice or dialog can be given: input returns nothing, openFile an empty
    // string and modal 0.
    std::optional<QString> input(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    int modal(QWidget&) override { return 0; }

    // Messages are only shown for errors during an import.
    int messages() const { return m_messages; }

private:
    QTextStream& m_err;
    int m_messages = 0;
};

// Counts on one line that rewrites itself, only when a person is watching.
class TerminalFeedback final : public importing::ImportFeedback {
public:
    explicit TerminalFeedback(QTextStream& err)
        : m_err(err)
        , m_shown(isatty(fileno(stderr)) != 0)
    {
    }
    // Writes only on every thousandth line (1000, 2000, ...), so a file of 999 lines shows no
    // progress at all.
    void lineRead(qint64, int lines, int added) override
    {
        if (!m_shown || lines % 1000 != 0)
            return;
        m_err << "\rlines read " << lines << ", vehicles added " << added;
        m_err.flush();
        m_pending = true;
    }
    void finished() override
    {
        if (m_pending)
            m_err << '\n';
        m_pending = false;
    }

private:
    QTextStream& m_err;
    bool m_shown;
    bool m_pending = false;
};

struct ImportArgs {
    std::optional<int> variant;
    QString file;
};

// The last --variant or --file given wins; a flag with no value after it, or any other word, ends
// parsing with the usage line, and no arguments at all yields no variant and an empty file.
std::optional<ImportArgs> parseArgs(const QStringList& args, Streams& io)
{
    ImportArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == u"--variant"_s && hasValue) {
            bool ok = false;
            parsed.variant = args[++i].toInt(&ok);
            if (ok)
                continue;
            io.err << "placard-cli import: --variant needs a number, not '" << args[i] << "'\n";
            return std::nullopt;
        } else if (args[i] == u"--file"_s && hasValue) {
            parsed.file = args[++i];
            continue;
        }
        io.err << "placard-cli import: cannot use '" << args[i] << "'\n"
               << "usage: placard-cli import " << importUsage << '\n';
        return std::nullopt;
    }
    return parsed;
}

void printNotes(const importing::ImportResult& result, Streams& io)
{
    for (const QString& note : result.notes)
        io.err << "placard-cli import: " << note << '\n';
}

// An empty path is replaced by the stored ImportFile value, whose default depends on the variant.
int exportImport(core::AppContext& context, int variant, QString path, Streams& io)
{
    if (path.isEmpty())
        path = core::RegGetValue(u"ImportFile"_s, core::importFileDefault(variant));
    TerminalFeedback feedback(io.err);
    const importing::ImportResult result =
        importing::importExportFile(context.db, context.CompID, variant, path, feedback);
    printNotes(result, io);
    if (result.failed) {
        io.err << importing::failureMessage(path) << "\nplacard-cli import: " << result.reason
               << "; " << result.added << " vehicles added before the error\n";
        return Failure;
    }
    io.out << "Import Complete " << result.added << '\n';
    return Success;
}

// Checks run in order: an engine failure, then a report that was not found, then any message the
// prompter had to show, each failing the run.
int downloadImport(core::AppContext& context, const UnattendedPrompter& prompter, Streams& io)
{
    TerminalFeedback feedback(io.err);
    const importing::DownloadImport download = importing::importDownload(context, feedback);
    printNotes(download.result, io);
    if (download.result.failed) {
        io.err << importing::failureMessage(download.result.reportPath)
               << "\nplacard-cli import: " << download.result.reason << '\n';
        return Failure;
    }
    if (!download.found) {
        io.err << "Could not Find Report\n";
        return Failure;
    }
    // The engine shows its own errors and goes on; a scheduled run must fail.
    if (prompter.messages() > 0) {
        io.err << "placard-cli import: the import of " << download.result.reportPath
               << " reported errors; " << download.result.added << " vehicles added\n";
        return Failure;
    }
    io.out << "Import Complete " << download.result.added << '\n';
    return Success;
}

} // namespace

int runImport(const QStringList& args, Streams& io)
{
    const std::optional<ImportArgs> parsed = parseArgs(args, io);
    if (!parsed)
        return UsageError;
    UnattendedPrompter prompter(io.err);
    core::AppContext context;
    QString reason;
    // The empty callback is passed because nothing here needs to react during loading.
    if (!startup::loadProgramContext(
            context, [] {}, &reason)) {
        io.err << "placard-cli: cannot start" << (reason.isEmpty() ? QString() : u": "_s + reason)
               << '\n';
        return Failure;
    }
    // Without --variant the variant comes from the loaded context's Version.
    const int variant = parsed->variant.value_or(context.Version);
    if (variant == 1) {
        // --file has no meaning for variant 1, so giving it is a usage error rather than being
        // ignored.
        if (!parsed->file.isEmpty()) {
            io.err << "placard-cli import: variant 1 reads the newest downloaded report; "
                      "--file is for variants 2 to 4\n";
            return UsageError;
        }
        return downloadImport(context, prompter, io);
    }
    if (!importing::isExportVariant(variant)) {
        io.err << "Import Error: no import variant " << variant << '\n';
        return Failure;
    }
    return exportImport(context, variant, parsed->file, io);
}

} // namespace cli
