#include "core/Schema.h"

#include "core/Database.h"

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

} // namespace

bool needsInstall(const Database& db)
{
    return db.hasNoTables();
}

void installSchema(Database& db)
{
    registerDataResources();
    Transaction transaction(db);
    const QString schema = db.dialect().expand(resourceText(u":/data/schema.sql"_s));
    for (const QString& statement : statementsOf(schema))
        db.execute(statement);
    // The stocks carry their own keys, which SQL Server accepts only when told.
    const bool server = db.dialect().engine == Engine::Odbc;
    if (server)
        db.execute(u"SET IDENTITY_INSERT LabelInfo ON"_s);
    for (const QString& statement : statementsOf(resourceText(u":/data/labelstocks.sql"_s)))
        db.execute(statement);
    if (server)
        db.execute(u"SET IDENTITY_INSERT LabelInfo OFF"_s);
    if (db.dialect().engine == Engine::Sqlite)
        db.execute(u"PRAGMA user_version = %1"_s.arg(schemaVersion));
    transaction.commit();
}

} // namespace core
