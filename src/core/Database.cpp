#include "core/Database.h"

#include "core/SqliteStatements.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace core {

namespace {
// Drivers report codes as text; one that is not a number still must not read as 0.
int errorNumber(const QSqlError& error)
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    return numeric && code != 0 ? code : 1000 + int(error.type());
}

// Statements are built by the program, so a handful are ever in use.
constexpr qsizetype maxPreparedStatements = 256;
} // namespace

DbError::DbError(const QSqlError& error, const QString& source)
    : PlacardError(errorNumber(error),
                   error.text().trimmed().isEmpty() ? u"Database error"_s : error.text().trimmed(),
                   source)
{
}

QString Dialect::keyColumnType() const
{
    return engine == Engine::Sqlite ? u"INTEGER PRIMARY KEY AUTOINCREMENT"_s
                                    : u"INT IDENTITY(1,1) PRIMARY KEY"_s;
}

QString Dialect::textType(int size) const
{
    if (engine == Engine::Sqlite)
        return u"TEXT COLLATE NOCASE"_s;
    return size > 0 ? u"NVARCHAR(%1)"_s.arg(size) : u"NVARCHAR(MAX)"_s;
}

QString Dialect::currencyType() const
{
    return engine == Engine::Sqlite ? u"NUMERIC"_s : u"MONEY"_s;
}

QString Dialect::doubleType() const
{
    return engine == Engine::Sqlite ? u"REAL"_s : u"FLOAT"_s;
}

QString Dialect::expand(QString schemaText) const
{
    schemaText.replace(u"{KEY}"_s, keyColumnType());
    schemaText.replace(u"{DOUBLE}"_s, doubleType());
    schemaText.replace(u"{CURRENCY}"_s, currencyType());
    static const QRegularExpression sizedText(u"\\{TEXT(?::(\\d+))?\\}"_s);
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& m : sizedText.globalMatch(schemaText)) {
        out += schemaText.mid(last, m.capturedStart() - last);
        out += textType(m.captured(1).toInt());
        last = m.capturedEnd();
    }
    out += schemaText.mid(last);
    return out;
}

Database::Database()
    : m_connectionName(u"placard-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Database::~Database()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::checkOpened(bool opened, const QString& source)
{
    if (!opened) {
        const QSqlError error = QSqlDatabase::database(m_connectionName, false).lastError();
        close();
        throw DbError(error, source);
    }
}

void Database::openSqlite(const QString& path, SqliteFile file)
{
    close();
    m_dialect = {Engine::Sqlite};
    // SQLite would quietly create an empty database in place of a mistyped one.
    if (file == SqliteFile::MustExist && !QFileInfo::exists(path))
        throw PlacardError(53, u"Database file not found: "_s + path, u"QSQLITE"_s);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=10000"_s);
    checkOpened(db.open(), u"QSQLITE"_s);
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_sqliteStatements =
            std::make_unique<SqliteStatements>(*static_cast<sqlite3* const*>(handle.constData()));
    // A file that is not a database opens without complaint; the first read fails.
    execute(u"PRAGMA journal_mode=WAL"_s);
    execute(u"PRAGMA synchronous=NORMAL"_s);
}

void Database::openOdbc(const QString& connectionText)
{
    close();
    m_dialect = {Engine::Odbc};
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QODBC"_s, m_connectionName);
    db.setDatabaseName(connectionText);
    db.setConnectOptions(u"SQL_ATTR_LOGIN_TIMEOUT=10"_s);
    checkOpened(db.open(), u"QODBC"_s);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

void Database::close()
{
    m_prepared.clear();
    // SQLite will not close a connection that still has statements.
    m_sqliteStatements.reset();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::database(m_connectionName, false).close();
}

QSqlQuery& Database::query(const QString& sql, const QVariantList& params)
{
    if (!isOpen())
        throw PlacardError(3704, u"Operation is not allowed when the object is closed."_s,
                           u"Database"_s);
    if (m_prepared.size() >= maxPreparedStatements && !m_prepared.contains(sql))
        m_prepared.clear();
    std::shared_ptr<QSqlQuery>& slot = m_prepared[sql];
    if (!slot) {
        auto prepared = std::make_shared<QSqlQuery>(QSqlDatabase::database(m_connectionName));
        prepared->setForwardOnly(true);
        if (!prepared->prepare(sql)) {
            const QSqlError error = prepared->lastError();
            m_prepared.remove(sql);
            throw DbError(error, m_dialect.engine == Engine::Sqlite ? u"QSQLITE"_s : u"QODBC"_s);
        }
        slot = std::move(prepared);
    }
    QSqlQuery& q = *slot;
    q.finish();
    for (qsizetype i = 0; i < params.size(); ++i)
        q.bindValue(int(i), params[i]);
    if (!q.exec())
        throw DbError(q.lastError(),
                      m_dialect.engine == Engine::Sqlite ? u"QSQLITE"_s : u"QODBC"_s);
    return q;
}

int Database::execute(const QString& sql, const QVariantList& params)
{
    if (m_sqliteStatements && isOpen())
        return m_sqliteStatements->execute(sql, params);
    QSqlQuery& q = query(sql, params);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

bool Database::hasNoTables() const
{
    return QSqlDatabase::database(m_connectionName, false).tables().isEmpty();
}

bool Database::hasTable(const QString& table) const
{
    const QStringList tables = QSqlDatabase::database(m_connectionName, false).tables();
    for (const QString& t : tables) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Database::beginTransaction()
{
    // Taking the write lock at once makes a second workstation wait its turn
    // (the busy time-out) instead of failing when it tries to write later.
    if (m_dialect.engine == Engine::Sqlite) {
        execute(u"BEGIN IMMEDIATE"_s);
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        throw DbError(db.lastError(), u"Database"_s);
}

void Database::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.commit())
        throw DbError(db.lastError(), u"Database"_s);
}

void Database::rollback()
{
    QSqlDatabase::database(m_connectionName, false).rollback();
}

Transaction::Transaction(Database& db)
    : m_db(db)
{
    m_db.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    m_db.commit();
    m_done = true;
}

} // namespace core
