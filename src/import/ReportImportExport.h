#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace core {
class Database;
}

namespace importing {

class ImportFeedback;

// The six columns of one line of a tab-separated dealer export.
using ExportColumns = std::array<QString, 6>;

// A vehicle read from an export line.
struct ExportVehicle {
    QString stock;
    QString year;
    QString model;
    QString vin;
    double msrp = 0; // rounded to four decimals, as a currency column holds it

    bool operator==(const ExportVehicle&) const = default;
};

// Whether the variant is one of the tab-separated exports (2, 3, 4).
bool isExportVariant(int variant);

// Whether the variant writes each line's columns to the text log (3 and 4).
bool logsExportLines(int variant);

// The columns of a line: all empty for a line of 25 characters or fewer;
// else split at the first five tabs (a missing tab leaves its column and the
// following ones empty; column 5 is the rest after the fifth tab), trimmed of
// blanks, columns 0, 2 and 4 upper-cased, and in variant 4 column 5 passed
// through JustNum.
ExportColumns exportColumns(const QString& line, int variant);

// The text-log lines of a line: "," and column 0, then with ",", column 1
// added, and so on up to all six columns.
QStringList exportLogLines(const ExportColumns& columns);

// The vehicle in the variant's column order; nullopt when the line is to be
// skipped: year or MSRP not a number (reportNumber), or no stock number.
std::optional<ExportVehicle> exportVehicle(const ExportColumns& columns, int variant);

// The Data key of a company's vehicle: "<company>-<stock number>".
QString vehicleKey(qint16 compId, const QString& stock);

// What an import did. A failed import keeps the vehicles it added before the
// failure, and added counts them.
struct ImportResult {
    int added = 0;
    int linesRead = 0; // export lines read
    int staged = 0;    // downloaded report: staging rows it gave
    bool failed = false;
    QString reportPath; // the file read; empty for a download not yet found
    QString reason;     // why it failed, for a log or a terminal
    QStringList notes;  // what was left undone without failing, one line each
};

// Reads the export at path and adds its new vehicles to Data through db, in
// batches each stored whole; a failure (file missing or unreadable, database
// error) is logged as "Error in Import DataFile: <path>" and ends the run with
// what was stored before it kept. Never throws.
ImportResult importExportFile(core::Database& db, qint16 compId, int variant, const QString& path,
                              ImportFeedback& feedback);

} // namespace importing
