/*
 * Runs the import command chosen by the context's version: version 1 finds a downloaded report and
 * imports it by the settings' definition, export versions prompt for a file path, and any other
 * version ends as a failed result. Every path tells the user the outcome by message box and
 * returns an ImportResult; importDownload does the work without messages, so its result can be
 * used on its own.
 */
#include "import/ReportImportCommand.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "import/Definition.h"
#include "import/Engine.h"
#include "import/ReportImportDownload.h"
#include "import/ReportImportFeedback.h"
#include "ui/Prompts.h"

using namespace Qt::StringLiterals;

namespace importing {
namespace {

const QString completeMessage = u"Import Complete "_s;

QString describe(const std::exception& e)
{
    // A PlacardError gives its own description; other exceptions give their what() text.
    const auto* placard = dynamic_cast<const core::PlacardError*>(&e);
    return placard ? placard->description() : QString::fromLocal8Bit(e.what());
}

// The definition, or a clear error: a missing or malformed file would leave
// the engine with half a definition.
Definition definitionFromSettings()
{
    const QString path = core::setting(u"SettingsFile"_s);
    // The path read is saved back under the same key before the definition is read.
    core::RegSaveValue(u"SettingsFile"_s, path);
    return readDefinition(path);
}

ImportResult exportCommand(core::AppContext& context, int variant, ImportFeedback& feedback)
{
    const QString defaultPath =
        core::RegGetValue(u"ImportFile"_s, core::importFileDefault(variant));
    const std::optional<QString> path = ui::prompter().input(
        u"Enter Path & File Name of R&R Report to Import"_s, u"Import"_s, defaultPath);
    // A cancelled or empty answer reports zero rows and returns an empty result, with nothing
    // imported.
    if (!path || path->isEmpty()) {
        ui::msgBox(completeMessage + u'0');
        return {};
    }
    core::RegSaveValue(u"ImportFile"_s, *path);
    const ImportResult result =
        importExportFile(context.db, context.CompID, variant, *path, feedback);
    ui::msgBox(result.failed ? failureMessage(*path) + u'\n' + result.reason
                             : completeMessage + QString::number(result.added));
    return result;
}

ImportResult downloadCommand(core::AppContext& context, ImportFeedback& feedback)
{
    const DownloadImport download = importDownload(context, feedback);
    if (download.result.failed)
        ui::msgBox(failureMessage(QString()) + u'\n' + download.result.reason);
    else if (!download.found)
        ui::msgBox(u"Could not Find Report"_s);
    else
        ui::msgBox(u"Import Complete"_s);
    return download.result;
}

} // namespace

QString failureMessage(const QString& reportPath)
{
    return u"Error Importing Data. DataFile: "_s + reportPath;
}

DownloadImport importDownload(core::AppContext& context, ImportFeedback& feedback)
{
    DownloadImport download;
    // Started with 0 and finished after the try block, so the feedback always closes, even after
    // an error.
    feedback.started(0);
    try {
        const DownloadSearch search = FindDownload(core::setting(u"ReportName"_s));
        download.result.notes = search.notes;
        // An empty file name means nothing was found; found stays false and nothing is staged.
        if (!search.file.isEmpty()) {
            download.found = true;
            download.result.reportPath = downloadPath(search.folder, search.file);
            const Definition definition = definitionFromSettings();
            download.result.staged = ReadReport(definition, download.result.reportPath);
            download.result.added = ImportData(definition, context.CompID, &feedback);
        }
    } catch (const std::exception& e) {
        core::LogError(u"Error in Import DataFile: "_s);
        download.result.failed = true;
        download.result.reason = describe(e);
    }
    feedback.finished();
    return download;
}

ImportResult ImportCommand(core::AppContext& context, ImportFeedback& feedback)
{
    const int variant = context.Version;
    // The version is shown before any import runs, whatever it is.
    ui::msgBox(u"Version: "_s + QString::number(variant));
    if (variant == 1)
        return downloadCommand(context, feedback);
    if (isExportVariant(variant))
        return exportCommand(context, variant, feedback);
    ui::msgBox(u"Import Error"_s);
    ImportResult result;
    result.failed = true;
    result.reason = u"Import Error: no import variant %1"_s.arg(variant);
    return result;
}

} // namespace importing
