/*
 * Picks the newest downloaded report for a report name. Each "*.txt" file in the download folder
 * is read only up to its first "NOTE=" line, and the "DATE PRINTED=" stamps seen on the way update
 * one PrintStamp that is shared across all files. A file whose note contains the name is kept if
 * its stamp beats the best so far, and the loser of each comparison is deleted. A failed delete is
 * logged and recorded in the search notes without stopping the search. A bad stamp or an
 * unreadable file throws PlacardError out of the whole search.
 */
#include "import/ReportImportDownload.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "import/Engine.h"
#include "import/ReportText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace importing {
namespace {

const QByteArray printedMarker = "DATE PRINTED=";
const QByteArray noteMarker = "NOTE=";
constexpr int printedWidth = 8;

// Print date and time as they carry from one report to the next.
struct PrintStamp {
    // This default holds until the first "DATE PRINTED=" line of any file is read. It is later
    // than the starting best in findDownloadIn, so a report with no stamp before its note can
    // still be chosen.
    QDate date{2001, 1, 1};
    QTime time{0, 0};

    bool laterThan(const PrintStamp& other) const
    {
        // The comparison is strictly later, so an equal stamp loses. Of two reports printed at the
        // same moment, the first in name order is kept and the second is deleted.
        return date > other.date || (date == other.date && time > other.time);
    }
};

PrintStamp readPrintStamp(const QString& line, qsizetype marker, const QString& path)
{
    // Example: with the marker at 0, start is 13 and the date is characters 13 to 20. In "DATE
    // PRINTED=01/02/03  10:15:00" the two blanks are skipped, so the time starts at 23.
    const qsizetype start = marker + printedMarker.size();
    const QString dateText = line.mid(start, printedWidth);
    // Reports put the time right after the date or after a blank.
    qsizetype timeStart = start + printedWidth;
    while (timeStart < line.size() && line[timeStart] == u' ')
        ++timeStart;
    const QString timeText = line.mid(timeStart, printedWidth);
    const auto date = reportDate(dateText);
    const auto time = downloadTime(timeText);
    // If either part fails to parse, the error names the file and ends the whole search, not just
    // this file.
    if (!date || !time)
        throw core::PlacardError(
            13,
            u"Type mismatch: %1 prints \"%2\" \"%3\", not a date and time"_s.arg(path, dateText,
                                                                                 timeText),
            u"FindDownload"_s);
    return {*date, *time};
}

// Reads a report up to its first note; true with the note when it has one.
std::optional<QString> readNote(const QString& path, PrintStamp& stamp)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::PlacardError(53, u"Cannot read %1: %2"_s.arg(path, file.errorString()),
                                 u"FindDownload"_s);
    TextLines lines(file, TextLines::Tabs::AsBlanks);
    QString line;
    // The loop stops at the first note, so stamp lines after it are never read. Only stamps before
    // the note count.
    while (lines.next(line)) {
        if (const qsizetype at = line.indexOf(QLatin1StringView(printedMarker)); at >= 0)
            stamp = readPrintStamp(line, at, path);
        if (const qsizetype at = line.indexOf(QLatin1StringView(noteMarker)); at >= 0)
            return line.mid(at + noteMarker.size());
    }
    // When a file has no note, the caller skips it, but any stamp read here still carries on to
    // the next file.
    return std::nullopt;
}

void deleteReport(const QString& path, DownloadSearch& search)
{
    if (QFile::remove(path))
        return;
    // The newer report is still the one to import; the old one only takes room.
    const QString note = u"Could not delete the older report "_s + path;
    core::LogError(note);
    search.notes << note;
}

} // namespace

std::optional<QTime> downloadTime(const QString& text)
{
    // Example: "2:05 PM" gives hour 2, then 2 % 12 + 12 = 14, and "12:30 AM" gives 0. Without a
    // letter, "24:00" fails in QTime and yields nullopt. Missing seconds read as 0.
    static const QRegularExpression pattern(
        u"^ *([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))? *(?:([AaPp])[Mm]?)? *$"_s);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    if (m.hasCaptured(4)) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        const bool pm = m.captured(4).compare(u"p"_s, Qt::CaseInsensitive) == 0;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    const QTime time(hour, m.captured(2).toInt(), m.captured(3).toInt());
    return time.isValid() ? std::optional(time) : std::nullopt;
}

QString downloadPath(const QString& folder, const QString& file)
{
    // An empty folder gives the bare file name, which is then relative to the working directory.
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + file;
    return folder + u'/' + file;
}

DownloadSearch findDownloadIn(const QString& folder, const QString& reportName)
{
    DownloadSearch search;
    search.folder = folder;
    PrintStamp stamp;
    // Nothing found yet counts as printed at date and time zero.
    PrintStamp best{QDate(1899, 12, 30), QTime(0, 0)};
    const QStringList files = QDir(folder).entryList({u"*.txt"_s}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QString path = downloadPath(folder, name);
        const auto note = readNote(path, stamp);
        if (!note || !note->contains(reportName, Qt::CaseSensitive))
            continue;
        if (stamp.laterThan(best)) {
            // A newer report replaces the best, and the previous best file is deleted first.
            if (!search.file.isEmpty())
                deleteReport(downloadPath(folder, search.file), search);
            best = stamp;
            search.file = name;
        } else {
            deleteReport(path, search);
        }
    }
    // When no report is found, the date returned is the last stamp read, or the 2001 default when
    // none was read.
    const PrintStamp& chosen = search.file.isEmpty() ? stamp : best;
    search.printedDate = chosen.date;
    search.printedTime = chosen.time;
    return search;
}

DownloadSearch FindDownload(const QString& reportName)
{
    const QString folder = core::setting(u"UCSDownload"_s);
    core::RegSaveValue(u"UCSDownload"_s, folder);
    return findDownloadIn(folder, reportName);
}

} // namespace importing
