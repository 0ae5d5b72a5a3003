#include "core/Schema.h"

#include "core/Database.h"
#include "core/ResultSet.h"

#include <QFile>

using namespace Qt::StringLiterals;

// Resources of a static library must be registered by hand.
static void registerDataResources()
{
    Q_INIT_RESOURCE(data);
}

namespace core {
namespace {

QString resourceText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlacardError(1, u"Missing built-in resource "_s + path, u"Schema"_s);
    return QString::fromUtf8(file.readAll());
}

// Statements end with ";" at the end of a line; "--" lines are comments.
QStringList statementsOf(const QString& text)
{
    QStringList statements;
    QString current;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u"--"_s))
            continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    return statements;
}

// A file keeps its version in its header; a server in a table of its own.
void writeSchemaVersion(Database& db)
{
    if (db.dialect().engine == Engine::Sqlite) {
        db.execute(u"PRAGMA user_version = %1"_s.arg(schemaVersion));
        return;
    }
    db.execute(u"CREATE TABLE SchemaVersion (version INTEGER NOT NULL)"_s);
    db.execute(u"INSERT INTO SchemaVersion (version) VALUES (?)"_s, {schemaVersion});
}

void insertLabelStocks(Database& db)
{
    const Engine engine = db.dialect().engine;
    // The stocks carry their own keys, which SQL Server accepts only when told.
    if (engine == Engine::SqlServer)
        db.execute(u"SET IDENTITY_INSERT LabelInfo ON"_s);
    for (const QString& statement : statementsOf(resourceText(u":/data/labelstocks.sql"_s)))
        db.execute(statement);
    if (engine == Engine::SqlServer)
        db.execute(u"SET IDENTITY_INSERT LabelInfo OFF"_s);
    continueKeysAfterExistingRows(db, {u"LabelInfo"_s, u"DefPrintInfo"_s});
}

} // namespace

bool needsInstall(const Database& db)
{
    return db.hasNoTables();
}

void installExtensions(Database& db)
{
    // Case-blind text on PostgreSQL; a database owner may add this extension.
    if (db.dialect().engine == Engine::Postgres)
        db.execute(u"CREATE EXTENSION IF NOT EXISTS citext"_s);
}

void installSchema(Database& db)
{
    installExtensions(db);
    Transaction transaction(db);
    createSchema(db);
    insertLabelStocks(db);
    transaction.commit();
}

void createSchema(Database& db)
{
    registerDataResources();
    const QString schema = db.dialect().expand(resourceText(u":/data/schema.sql"_s));
    for (const QString& statement : statementsOf(schema))
        db.execute(statement);
    writeSchemaVersion(db);
}

void continueKeysAfterExistingRows(Database& db, const QStringList& tables)
{
    if (db.dialect().engine != Engine::Postgres)
        return;
    for (const QString& table : tables) {
        const QString key = keyColumnOf(table).toLower();
        db.query(u"SELECT setval(pg_get_serial_sequence(?, ?), "
                 "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)"_s.arg(table.toLower(), key),
                 {table.toLower(), key})
            .finish();
    }
}

int schemaVersionOf(Database& db)
{
    const bool file = db.dialect().engine == Engine::Sqlite;
    QSqlQuery& q =
        db.query(file ? u"PRAGMA user_version"_s : u"SELECT MAX(version) FROM SchemaVersion"_s);
    const int version = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return version;
}

} // namespace core
