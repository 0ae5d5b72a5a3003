#pragma once

#include "import/ReportImportExport.h"

namespace core {
struct AppContext;
}

namespace importing {

class ImportFeedback;

// The main window's "&Import Data": shows "Version: <n>", runs the
// workstation's import variant (context.Version) with its question and
// messages through the prompt layer, and returns what it did. Never throws.
ImportResult ImportCommand(core::AppContext& context, ImportFeedback& feedback);

// Variant 1 without questions: the newest downloaded report naming the
// ReportName setting (found by FindDownload, older ones deleted) is cut into
// the staging table by the definition file of the SettingsFile setting and its
// new vehicles added to data. reportPath stays empty when no report is found
// (check found). Errors are logged as "Error in Import DataFile: "; the
// engine shows and logs its own. Never throws.
struct DownloadImport {
    bool found = false;
    ImportResult result;
};
DownloadImport importDownload(core::AppContext& context, ImportFeedback& feedback);

// The message that ends an import in the window.
QString failureMessage(const QString& reportPath);

} // namespace importing
