#include "core/Database.h"

#include "core/ServerWatchdog.h"
#include "core/SqliteStatements.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>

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

// How long opening a connection may take, as the drivers count it.
constexpr std::chrono::seconds connectTimeout{10};

// The number ADO gave a command that ran out of time.
constexpr int timeoutErrorNumber = -2147217871;

QString noAnswer(std::chrono::seconds waited)
{
    const qint64 n = waited.count();
    return u"The database server did not answer within %1 %2"_s.arg(n).arg(n == 1 ? u"second"_s
                                                                                  : u"seconds"_s);
}

QString milliseconds(std::chrono::seconds time)
{
    return QString::number(std::chrono::milliseconds(time).count());
}

enum class ServerTimeout { None, LockWait, Statement };

// A time-out of the server's own: by SQLSTATE where the driver gives one (SQL
// Server's lock time-out by its number); PostgreSQL's ODBC driver gives only
// the text.
ServerTimeout serverTimeoutOf(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText();
    if (code == u"55P03"_s || code == u"1222"_s || text.contains(u"due to lock timeout"_s))
        return ServerTimeout::LockWait;
    if (code == u"57014"_s || text.contains(u"due to statement timeout"_s))
        return ServerTimeout::Statement;
    return ServerTimeout::None;
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw PlacardError(3251, u"Not an SQLite connection: "_s + db.driverName(), u"Database"_s);
    return *static_cast<sqlite3* const*>(handle.constData());
}
} // namespace

QString caseFolded(const QString& text)
{
    // Most keys are plain ASCII, which folds without Unicode's tables.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; }))
        return text.toCaseFolded();
    QString folded = text;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

void foldEveryLetterInNocase(const QSqlDatabase& sqliteConnection)
{
    foldEveryLetterInNocase(sqliteHandle(sqliteConnection));
}

bool bindsAsNull(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(value.constData())->isValid();
    case QMetaType::QDate:
        return !static_cast<const QDate*>(value.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(value.constData())->isValid();
    case QMetaType::QUuid:
        return static_cast<const QUuid*>(value.constData())->isNull();
    default:
        return false;
    }
}

std::pair<QString, std::optional<int>> serverAndPort(const QString& server)
{
    const qsizetype colon = server.lastIndexOf(u':');
    if (colon < 0 || server.indexOf(u':') != colon)
        return {server, std::nullopt};
    bool numeric = false;
    const int port = server.mid(colon + 1).toInt(&numeric);
    if (!numeric || port <= 0 || port > 65535)
        return {server, std::nullopt};
    return {server.left(colon), port};
}

DbError::DbError(const QSqlError& error, const QString& source)
    : PlacardError(errorNumber(error),
                   error.text().trimmed().isEmpty() ? u"Database error"_s : error.text().trimmed(),
                   source)
{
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

// Opens the connection as configured; on failure the driver's own reason.
void Database::open()
{
    try {
        connect();
    } catch (const DbError&) {
        close();
        throw;
    }
    m_opened = true;
}

// Opens the configured connection, leaving the program's state alone when it fails.
void Database::connect()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // Named once: a statement asks for it, and looking it up takes a lock.
    m_driverName = db.driverName();
    if (m_watchdog)
        m_watchdog->connecting();
    const ServerWatchdog::Watch watch(m_watchdog.get(), connectTimeout + m_timeouts.answer());
    if (!db.open())
        throw failure(db.lastError(), watch);
    if (m_watchdog) {
        m_watchdog->connected();
        m_watchdog->keepConnectionAlive(Keepalive(m_timeouts.answer()));
    }
}

// Lock waits and statements end on the server, as the time-outs say; and the
// server finds a workstation gone as the workstation finds the server gone, so
// the locks of one that crashed are let go.
void Database::setUpSession()
{
    const ServerWatchdog::Watch watch = watchServer();
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    const Keepalive keepalive(m_timeouts.answer());
    bool done = true;
    switch (m_dialect.engine) {
    case Engine::Sqlite:
        return;
    case Engine::Postgres:
        done = q.prepare(u"SELECT set_config('lock_timeout', ?, false), "
                         "set_config('statement_timeout', ?, false), "
                         "set_config('tcp_keepalives_idle', ?, false), "
                         "set_config('tcp_keepalives_interval', ?, false), "
                         "set_config('tcp_keepalives_count', ?, false), "
                         "set_config('tcp_user_timeout', ?, false)"_s);
        for (const QString& value :
             {milliseconds(m_timeouts.lockWait), milliseconds(m_timeouts.statement),
              QString::number(keepalive.probeEvery.count()),
              QString::number(keepalive.probeEvery.count()), QString::number(keepalive.probes),
              milliseconds(keepalive.deadAfter())})
            q.addBindValue(value);
        done = done && q.exec();
        break;
    case Engine::SqlServer:
        // SET takes no parameter, and a prepared one would last only as long
        // as its statement; the number is the program's own.
        done = q.exec(u"SET LOCK_TIMEOUT "_s + milliseconds(m_timeouts.lockWait));
        break;
    }
    if (!done)
        throw failure(q.lastError(), watch);
}

DbError Database::failure(const QSqlError& error, const ServerWatchdog::Watch& watch) const
{
    if (watch.expired())
        return DbError(timeoutErrorNumber, noAnswer(m_timeouts.answer()) + u'.', m_driverName);
    switch (serverTimeoutOf(error)) {
    case ServerTimeout::LockWait:
        return DbError(timeoutErrorNumber,
                       noAnswer(m_timeouts.lockWait) +
                           u": another workstation is holding the data."_s,
                       m_driverName);
    case ServerTimeout::Statement:
        return DbError(timeoutErrorNumber, noAnswer(m_timeouts.statement) + u'.', m_driverName);
    case ServerTimeout::None:
        break;
    }
    return DbError(error, m_driverName);
}

void Database::openSqlite(const QString& path, SqliteFile file)
{
    close();
    m_watchdog.reset();
    m_dialect = {Engine::Sqlite};
    // SQLite would quietly create an empty database in place of a mistyped one.
    if (file == SqliteFile::MustExist && !QFileInfo::exists(path))
        throw PlacardError(53, u"Database file not found: "_s + path, u"QSQLITE"_s);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT="_s + milliseconds(busyTimeout));
    open();
    sqlite3* handle = sqliteHandle(db);
    foldEveryLetterInNocase(handle);
    m_sqliteStatements = std::make_unique<SqliteStatements>(handle);
    // A file that is not a database opens without complaint; the first read fails.
    execute(u"PRAGMA journal_mode=WAL"_s);
    execute(u"PRAGMA synchronous=NORMAL"_s);
}

void Database::openOdbc(const QString& connectionText)
{
    close();
    if (!m_watchdog)
        m_watchdog = std::make_unique<ServerWatchdog>();
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QODBC"_s, m_connectionName);
    db.setDatabaseName(connectionText);
    db.setConnectOptions(u"SQL_ATTR_LOGIN_TIMEOUT="_s + QString::number(connectTimeout.count()));
    open();
    m_dialect = {db.driver()->dbmsType() == QSqlDriver::PostgreSQL ? Engine::Postgres
                                                                   : Engine::SqlServer};
    setUpOpenSession();
}

void Database::openPostgres(const ServerLogin& login)
{
    close();
    if (!m_watchdog)
        m_watchdog = std::make_unique<ServerWatchdog>();
    m_dialect = {Engine::Postgres};
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_connectionName);
    const auto [host, port] = serverAndPort(login.host);
    db.setHostName(host);
    if (port)
        db.setPort(*port);
    db.setDatabaseName(login.database);
    db.setUserName(login.user);
    db.setPassword(login.password);
    db.setConnectOptions(u"connect_timeout="_s + QString::number(connectTimeout.count()));
    open();
    setUpOpenSession();
}

// A connection whose session cannot be set up is not used.
void Database::setUpOpenSession()
{
    try {
        setUpSession();
    } catch (const DbError&) {
        close();
        throw;
    }
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

void Database::close()
{
    {
        // A statement prepared on a server is dropped there, a round trip each.
        const ServerWatchdog::Watch watch = watchServer();
        m_prepared.clear();
        // SQLite will not close a connection that still has statements.
        m_sqliteStatements.reset();
        if (QSqlDatabase::contains(m_connectionName))
            QSqlDatabase::database(m_connectionName, false).close();
    }
    if (m_watchdog)
        m_watchdog->disconnected();
    m_inTransaction = false;
    m_opened = false;
}

QSqlQuery& Database::run(const QString& sql, const QVariantList& params)
{
    const ServerWatchdog::Watch watch = watchServer();
    if (m_prepared.size() >= maxPreparedStatements && !m_prepared.contains(sql))
        m_prepared.clear();
    // PostgreSQL's driver prepares on the server, which takes no schema
    // statements; a statement without values is simply sent.
    const bool postgresDriver = m_driverName == u"QPSQL"_s;
    const bool direct = params.isEmpty() && postgresDriver;
    std::shared_ptr<QSqlQuery>& slot = m_prepared[sql];
    if (!slot) {
        auto prepared = std::make_shared<QSqlQuery>(QSqlDatabase::database(m_connectionName));
        // PostgreSQL's own driver fetches a forward-only result a row at a
        // time while the caller reads it, where no watch reaches, and takes a
        // lost connection for the end of the rows; so it fetches all here.
        prepared->setForwardOnly(!postgresDriver);
        // Amounts read as numbers on every engine, as SQLite gives them.
        prepared->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!direct && !prepared->prepare(m_dialect.statement(sql))) {
            const QSqlError error = prepared->lastError();
            m_prepared.remove(sql);
            throw failure(error, watch);
        }
        slot = std::move(prepared);
    }
    QSqlQuery& q = *slot;
    q.finish();
    for (qsizetype i = 0; i < params.size(); ++i)
        q.bindValue(int(i), params[i]);
    if (!(direct ? q.exec(m_dialect.statement(sql)) : q.exec()))
        throw failure(q.lastError(), watch);
    // It asks the server for the tables of a result's columns the first time
    // they are read; asked here, that is watched too.
    if (postgresDriver && q.isSelect())
        q.record();
    return q;
}

// After a server restart the connection is dead though it looks open. Outside
// a transaction, where nothing can be lost, it is opened again once.
bool Database::reconnected()
{
    if (!m_watchdog || m_inTransaction)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    {
        const ServerWatchdog::Watch watch = watchServer();
        if (!connectionCut()) {
            QSqlQuery probe(db);
            if (probe.exec(u"SELECT 1"_s))
                return false;
        }
        m_prepared.clear();
        db.close();
    }
    m_watchdog->disconnected();
    try {
        connect();
        setUpSession();
    } catch (const DbError&) {
        return false;
    }
    LogText(u"Reconnected to the database server"_s);
    return true;
}

QSqlQuery& Database::query(const QString& sql, const QVariantList& params)
{
    // A driver that saw its server go marks the connection closed itself; the
    // watchdog knows when it cut one.
    if ((!isOpen() || connectionCut()) && !(m_opened && reconnected()))
        throw PlacardError(3704, u"Operation is not allowed when the object is closed."_s,
                           u"Database"_s);
    try {
        return run(sql, params);
    } catch (const DbError&) {
        // Only a query is sent again: a change may have reached the server
        // before the connection went, and twice would be untrue. A change is
        // reported; the statement after it finds the connection open again.
        // A server that did not answer in time is not asked again at once.
        if (connectionCut() || !reconnected() ||
            !sql.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive))
            throw;
    }
    return run(sql, params);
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

QVariant Database::insert(const QString& sql, const QVariantList& params, const QString& keyColumn)
{
    if (m_sqliteStatements && isOpen()) {
        m_sqliteStatements->execute(sql, params);
        return m_sqliteStatements->lastInsertId();
    }
    QSqlQuery& q = query(m_dialect.insertReturningKey(sql, keyColumn), params);
    const QVariant key = q.next() ? q.value(0) : QVariant();
    q.finish();
    return key;
}

QStringList Database::tables() const
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const ServerWatchdog::Watch watch = watchServer();
    const QStringList names = db.tables();
    // The drivers answer a failure with no tables, which would read as an empty database.
    if (watch.expired() || !db.isOpen())
        throw failure(db.lastError(), watch);
    return names;
}

bool Database::hasNoTables() const
{
    return tables().isEmpty();
}

bool Database::hasTable(const QString& table) const
{
    const QStringList names = tables();
    for (const QString& t : names) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Database::beginTransaction()
{
    // Taking the write lock at once makes a second workstation wait its turn
    // (the busy time-out) instead of failing when it tries to write later.
    if (m_dialect.engine == Engine::Sqlite)
        execute(u"BEGIN IMMEDIATE"_s);
    else if (!serverTransactionBegun() && !(reconnected() && serverTransactionBegun()))
        throw DbError(QSqlDatabase::database(m_connectionName, false).lastError(), m_driverName);
    m_inTransaction = true;
}

// False when the driver refused or the connection was cut (one driver would
// begin on it without asking the server); a server that did not answer in
// time raises its error.
bool Database::serverTransactionBegun()
{
    if (connectionCut())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const ServerWatchdog::Watch watch = watchServer();
    if (db.transaction())
        return true;
    if (watch.expired())
        throw failure(db.lastError(), watch);
    return false;
}

void Database::lockForWriting(const QString& table)
{
    static const QRegularExpression plainName(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!plainName.match(table).hasMatch())
        throw PlacardError(3001, u"Invalid table name: "_s + table, u"Database"_s);
    switch (m_dialect.engine) {
    case Engine::Sqlite:
        return; // the transaction began holding the file's write lock
    case Engine::Postgres:
        execute(u"LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE"_s.arg(table));
        return;
    case Engine::SqlServer:
        query(u"SELECT COUNT(*) FROM %1 WITH (UPDLOCK, HOLDLOCK, TABLOCK) WHERE 1 = 0"_s.arg(table))
            .finish();
        return;
    }
}

void Database::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const ServerWatchdog::Watch watch = watchServer();
    const bool committed = db.commit();
    m_inTransaction = false;
    if (!committed)
        throw failure(db.lastError(), watch);
}

void Database::rollback()
{
    m_inTransaction = false;
    // The server drops the transaction of a connection that was cut.
    if (connectionCut())
        return;
    const ServerWatchdog::Watch watch = watchServer();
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
