#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace importing {

// The outcome of a search of the download folder.
struct DownloadSearch {
    QString folder;    // the folder searched, as the setting holds it
    QString file;      // the newest report naming the report name, without folder; empty when none
    QDate printedDate; // its print date ("01/01/01" when no report carried one before it)
    QTime printedTime;
    QStringList notes; // older reports that could not be deleted
};

// A "DATE PRINTED=" line holds 8 characters of date (read by reportDate) and
// 8 of time, right after the date or after the blanks that follow it. The
// time: hours:minutes[:seconds] with an optional AM/PM (A/P).
std::optional<QTime> downloadTime(const QString& text);

// The path of a file in the download folder; the folder may end with a
// separator or not.
QString downloadPath(const QString& folder, const QString& file);

// Finds the newest report in folder (files "*.txt") whose first "NOTE=" line
// contains reportName (case-sensitive, "*" an ordinary character), by the
// "DATE PRINTED=" date and time read before that line, which carry over from
// one file to the next. Older and equally old reports naming the report are
// deleted; other files are left alone. Throws core::PlacardError naming the
// file when a print date or time is not valid or a report cannot be read.
DownloadSearch findDownloadIn(const QString& folder, const QString& reportName);

// findDownloadIn on the folder of the workstation value UCSDownload (written
// back, so the value shows in the settings file).
DownloadSearch FindDownload(const QString& reportName);

} // namespace importing
