// Moves a dealer's database file onto the database the workstation settings
// name (a server, usually), keys and all, in one transaction: the target ends
// up with every row or with nothing.
#include "cli/CliSupport.h"
#include "cli/Command.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/ErrorLog.h"
#include "core/ResultSet.h"
#include "core/Schema.h"
#include "core/Settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cli {
namespace {

const QString prefix = u"placard-cli copy-database: "_s;

// The program's tables, in the order they are copied and listed.
const QStringList programTables = {
    u"Data"_s,         u"Details"_s,   u"Items"_s,        u"ItemDetails"_s,
    u"Models"_s,       u"Companies"_s, u"LabelInfo"_s,    u"PrintInfo"_s,
    u"DefPrintInfo"_s, u"PrintRuns"_s, u"PrintHistory"_s,
};

struct TablePlan {
    QString table;      // as the program spells it
    QString sourceName; // as the file spells it; empty when the file lacks it
    qint64 rows = 0;
};

struct SourcePlan {
    std::vector<TablePlan> tables;
    QStringList unknown; // tables of the file the program does not know
    qint64 rows = 0;
};

// Rows copied so far on one line that rewrites itself, only when a person is
// watching, and no more than four times a second.
class Progress {
public:
    Progress(QTextStream& err, qint64 total)
        : m_err(err)
        , m_total(total)
        , m_shown(isatty(fileno(stderr)) != 0)
    {
        m_clock.start();
    }
    void row()
    {
        ++m_done;
        if (!m_shown || m_clock.elapsed() < 250)
            return;
        m_clock.restart();
        m_err << "\rrows copied " << m_done << " of " << m_total;
        m_err.flush();
        m_pending = true;
    }
    // Ends the progress line, so what follows starts on a line of its own.
    void finish()
    {
        if (m_pending)
            m_err << '\n';
        m_pending = false;
        m_err.flush();
    }

private:
    QTextStream& m_err;
    qint64 m_total;
    bool m_shown;
    qint64 m_done = 0;
    bool m_pending = false;
    QElapsedTimer m_clock;
};

std::optional<QString> parseArgs(const QStringList& args, Streams& io)
{
    if (args.size() == 2 && args[0] == u"--from"_s && !args[1].isEmpty())
        return args[1];
    io.err << "usage: placard-cli copy-database " << copyDatabaseUsage << '\n';
    return std::nullopt;
}

// The same file, whatever names lead to it (links, relative paths).
bool sameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int columnIndex(const QSqlRecord& record, const QString& name)
{
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qint64 countRows(core::Database& db, const QString& table)
{
    QSqlQuery& q = db.query(u"SELECT COUNT(*) FROM [%1]"_s.arg(table));
    const qint64 rows = q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    return rows;
}

SourcePlan readSourcePlan(core::Database& source)
{
    SourcePlan plan;
    QHash<QString, QString> present; // lower case name → the file's spelling
    QSqlQuery& q = source.query(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                "NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"_s);
    while (q.next())
        present.insert(q.value(0).toString().toLower(), q.value(0).toString());
    q.finish();
    for (const QString& table : programTables) {
        TablePlan entry{table, present.take(table.toLower()), 0};
        if (!entry.sourceName.isEmpty())
            entry.rows = countRows(source, entry.sourceName);
        plan.rows += entry.rows;
        plan.tables.push_back(entry);
    }
    plan.unknown = present.values();
    plan.unknown.sort(Qt::CaseInsensitive);
    return plan;
}

// Copies one table's rows with their keys through a single prepared INSERT.
// A row the target refuses fails the whole copy, naming the table and key.
void copyTable(core::Database& source, core::Database& target, const TablePlan& plan,
               Progress& progress, QStringList& notes)
{
    if (plan.sourceName.isEmpty())
        return;
    QSqlQuery& shape = target.query(u"SELECT * FROM %1 WHERE 1 = 0"_s.arg(plan.table));
    const QSqlRecord targetColumns = shape.record();
    shape.finish();

    QSqlQuery& rows = source.query(u"SELECT * FROM [%1]"_s.arg(plan.sourceName));
    const QSqlRecord sourceColumns = rows.record();
    QStringList columns;
    std::vector<int> from;
    for (int i = 0; i < targetColumns.count(); ++i) {
        const int at = columnIndex(sourceColumns, targetColumns.fieldName(i));
        if (at < 0)
            continue;
        columns << u'[' + targetColumns.fieldName(i) + u']';
        from.push_back(at);
    }
    for (int i = 0; i < sourceColumns.count(); ++i) {
        if (columnIndex(targetColumns, sourceColumns.fieldName(i)) < 0)
            notes << u"column %1 of table %2 is not one of the program's columns; not copied"_s.arg(
                sourceColumns.fieldName(i), plan.sourceName);
    }
    if (columns.isEmpty()) {
        rows.finish();
        if (plan.rows > 0)
            throw core::PlacardError(
                1, u"table %1 has none of the program's columns"_s.arg(plan.sourceName));
        return;
    }

    const QString keyColumn = core::keyColumnOf(plan.table);
    const int keyAt = columnIndex(sourceColumns, keyColumn);
    // SQL Server takes a key column's own values only when told, one table at a time.
    const bool identityInsert = target.dialect().engine == core::Engine::SqlServer && keyAt >= 0;
    if (identityInsert)
        target.execute(u"SET IDENTITY_INSERT %1 ON"_s.arg(plan.table));

    const QString insert = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
        plan.table, columns.join(u", "_s), QStringList(columns.size(), u"?"_s).join(u", "_s));
    QVariantList values;
    values.reserve(qsizetype(from.size()));
    qint64 copied = 0;
    while (rows.next()) {
        values.clear();
        for (const int at : from)
            values << rows.value(at);
        try {
            target.execute(insert, values);
        } catch (const core::PlacardError& e) {
            const QString row = keyAt >= 0 ? keyColumn + u' ' + rows.value(keyAt).toString()
                                           : u"number "_s + QString::number(copied + 1);
            rows.finish();
            throw core::PlacardError(e.number(),
                                     u"table %1, row with %2: the target refused it: %3"_s.arg(
                                         plan.table, row, e.description()),
                                     e.source());
        }
        ++copied;
        progress.row();
    }
    const QSqlError readError = rows.lastError();
    rows.finish();
    if (readError.isValid())
        throw core::DbError(readError, u"QSQLITE"_s);
    if (identityInsert)
        target.execute(u"SET IDENTITY_INSERT %1 OFF"_s.arg(plan.table));
}

// Every table on the target holds as many rows as the file did.
void verifyCounts(core::Database& target, const SourcePlan& plan)
{
    for (const TablePlan& table : plan.tables) {
        const qint64 copied = countRows(target, table.table);
        if (copied != table.rows)
            throw core::PlacardError(1, u"table %1 holds %2 rows on the target after the copy, "
                                        "but %3 in the file"_s.arg(table.table)
                                            .arg(copied)
                                            .arg(table.rows));
    }
}

// An error at commit, whose reply may have been lost after the target
// stored the copy.
class CommitError : public core::PlacardError {
public:
    using PlacardError::PlacardError;
};

void copyAll(core::Database& source, core::Database& target, const SourcePlan& plan,
             Progress& progress, QStringList& notes)
{
    core::installExtensions(target);
    core::Transaction transaction(target);
    core::createSchema(target);
    for (const TablePlan& table : plan.tables)
        copyTable(source, target, table, progress, notes);
    core::continueKeysAfterExistingRows(target, programTables);
    verifyCounts(target, plan);
    // A file of an earlier version lacks what later versions fill in.
    core::fillStockDefaults(target);
    core::ensureUniqueStockNumbers(target);
    try {
        transaction.commit();
    } catch (const core::PlacardError& e) {
        throw CommitError(e.number(), e.description(), e.source());
    }
}

enum class CopyKept { Whole, Nothing, Unknown };

// What the target holds after a commit that reported an error, looked at
// afresh (a query opens a lost connection again).
CopyKept keptAfterCommitError(core::Database& target, const SourcePlan& plan)
{
    try {
        target.query(u"SELECT 1"_s).finish();
        if (target.hasNoTables())
            return CopyKept::Nothing;
        verifyCounts(target, plan);
        return CopyKept::Whole;
    } catch (const core::PlacardError&) {
        core::LogError(u"placard-cli copy-database"_s);
        return CopyKept::Unknown;
    }
}

// Names the target as the user knows it; never with the password.
QString targetName(int dataType, const QString& file)
{
    const QString server =
        u"database "_s + core::setting(u"Database"_s) + u" on "_s + core::setting(u"Server"_s);
    switch (dataType) {
    case 1:
        return server + u" (ODBC)"_s;
    case 3:
        return server;
    default:
        return file;
    }
}

void printReport(const SourcePlan& plan, const QStringList& notes, const QString& file,
                 const QString& target, Streams& io)
{
    for (const TablePlan& table : plan.tables) {
        io.out << table.table.leftJustified(14) << QString::number(table.rows).rightJustified(9)
               << (table.rows == 1 ? " row" : " rows");
        if (table.sourceName.isEmpty())
            io.out << " (not in the file; created empty)";
        io.out << '\n';
    }
    for (const QString& table : plan.unknown)
        io.out << "Not copied: table " << table << " is not one of the program's tables\n";
    for (const QString& note : notes)
        io.out << "Not copied: " << note << '\n';
    io.out << "Copied " << plan.rows << (plan.rows == 1 ? " row" : " rows") << " in "
           << plan.tables.size() << " tables from " << file << " to " << target << '\n';
}

} // namespace

int runCopyDatabase(const QStringList& args, Streams& io)
{
    const std::optional<QString> from = parseArgs(args, io);
    if (!from)
        return UsageError;
    const QString file = *from;
    // Anything the opening code would show goes to standard error.
    CliPrompter prompter(io.err);

    core::Database source;
    SourcePlan plan;
    try {
        source.openSqlite(file, core::SqliteFile::MustExist);
        // One snapshot of the file, so the counts checked are the rows copied.
        source.execute(u"BEGIN"_s);
        if (core::schemaVersionOf(source) > core::schemaVersion) {
            io.err << prefix << file
                   << " was written by a newer version of the program; nothing was copied\n";
            return Failure;
        }
        plan = readSourcePlan(source);
    } catch (const core::PlacardError& e) {
        io.err << prefix << "cannot read " << file << ": " << e.description()
               << "; nothing was copied\n";
        return Failure;
    }
    if (std::all_of(plan.tables.begin(), plan.tables.end(),
                    [](const TablePlan& t) { return t.sourceName.isEmpty(); })) {
        io.err << prefix << file << " holds none of the program's tables; nothing was copied\n";
        return Failure;
    }

    const int dataType = core::setting(u"DataType"_s).toInt();
    const bool fileTarget = dataType != 1 && dataType != 3;
    const QString targetFile =
        core::storedSetting(u"Database"_s).value_or(core::settingDefault(u"Database"_s));
    const QString target = targetName(dataType, targetFile);
    if (fileTarget && sameFile(file, targetFile)) {
        io.err << prefix << "the workstation settings name " << file
               << " itself as the database to copy into; nothing was copied\n";
        return Failure;
    }
    // A database file that is not there yet is an empty target, made here and
    // removed again when the copy fails.
    const bool madeFile = fileTarget && !QFileInfo::exists(targetFile);
    core::Database db;
    try {
        if (fileTarget)
            db.openSqlite(targetFile, core::SqliteFile::CreateIfMissing);
        else
            core::openConfiguredDatabase(db, dataType);
    } catch (const core::PlacardError& e) {
        io.err << prefix << "cannot open " << target << ": " << e.description()
               << "; nothing was copied\n";
        return Failure;
    }
    if (!db.hasNoTables()) {
        io.err << prefix << target
               << " already holds tables; nothing was copied. Copy only into a new, empty "
                  "database.\n";
        return Failure;
    }

    Progress progress(io.err, plan.rows);
    QStringList notes;
    try {
        copyAll(source, db, plan, progress, notes);
    } catch (const core::PlacardError& e) {
        progress.finish();
        core::LogError(u"placard-cli copy-database"_s);
        const CopyKept kept = dynamic_cast<const CommitError*>(&e) ? keptAfterCommitError(db, plan)
                                                                   : CopyKept::Nothing;
        if (kept == CopyKept::Whole) {
            io.err << prefix << "the target reported an error at the end (" << e.description()
                   << "), but it holds every table with every row: the copy is complete\n";
            printReport(plan, notes, file, target, io);
            return Success;
        }
        io.err << prefix << e.description() << "\n";
        if (kept == CopyKept::Unknown) {
            io.err << prefix << "the copy may or may not have been kept on " << target
                   << ": it could not be asked; look at it before copying again\n";
            return Failure;
        }
        db.close();
        if (madeFile) {
            for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s})
                QFile::remove(targetFile + suffix);
        }
        io.err << prefix << "the copy was rolled back; nothing was copied to " << target << '\n';
        return Failure;
    }
    progress.finish();
    printReport(plan, notes, file, target, io);
    return Success;
}

} // namespace cli
