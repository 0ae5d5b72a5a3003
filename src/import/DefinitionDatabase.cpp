/*
 * Lists the tables and columns of a SQLite file through one helper, firstColumn. It opens the file
 * on a private read-only connection, runs a single query and collects the first column of its
 * rows. Errors are kept as text and thrown only after the connection is closed and removed, so
 * none stays registered.
 */
#include "import/DefinitionDatabase.h"

#include "core/Database.h"
#include "core/ErrorLog.h"
#include "import/Definition.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace importing {

namespace {

const QString connectionName = u"placard_definition_editor"_s;

// Runs one query on the file and returns its first column.
QStringList firstColumn(const QString& databasePath, const QString& sql, const QString& parameter)
{
    if (!QFileInfo(databasePath).isFile())
        throw core::PlacardError(53, u"Database file not found: "_s + databasePath, u"QSQLITE"_s);
    QStringList values;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connectionName);
        db.setDatabaseName(databasePath);
        // Read-only: looking at a file must never create or change one.
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"_s);
        if (db.open()) {
            core::foldEveryLetterInNocase(db);
            QSqlQuery query(db);
            query.prepare(sql);
            // A null parameter, as userTables passes, binds nothing.
            if (!parameter.isNull())
                query.addBindValue(parameter);
            if (query.exec()) {
                while (query.next())
                    values.append(query.value(0).toString());
            } else {
                failure = query.lastError().text();
            }
        } else {
            failure = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!failure.isEmpty())
        throw core::PlacardError(3343, databasePath + u": "_s + failure, u"QSQLITE"_s);
    return values;
}

} // namespace

QStringList userTables(const QString& databasePath)
{
    QStringList tables =
        firstColumn(databasePath,
                    u"SELECT name FROM sqlite_master WHERE type = 'table' "
                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"_s,
                    QString());
    tables.removeIf(isProgramTable);
    return tables;
}

QStringList tableColumns(const QString& databasePath, const QString& table)
{
    // A table that does not exist gives no rows, hence an empty list.
    return firstColumn(databasePath, u"SELECT name FROM pragma_table_info(?) ORDER BY cid"_s,
                       table);
}

} // namespace importing
