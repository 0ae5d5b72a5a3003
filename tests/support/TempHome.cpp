/*
 * Sets up each test's environment from environment variables. testEngine reads
 * PLACARD_TEST_ENGINE. testServer parses KEY=VALUE lines from the file named by
 * PLACARD_TEST_PG_ENV, and runOnServer uses those values to run SQL in the server's postgres
 * maintenance database. TempHome points PLACARD_HOME at a temporary directory. On a server engine
 * it also creates a uniquely named database and writes a placard.ini naming it. The destructor
 * drops that database and restores PLACARD_HOME.
 */
#include "support/TempHome.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "core/Settings.h"

#include <QFile>
#include <QUuid>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace testing_support {

TestEngine testEngine()
{
    // Case-sensitive: any other value, unset included, selects SQLite.
    const QString name = qEnvironmentVariable("PLACARD_TEST_ENGINE");
    if (name == u"postgres"_s)
        return TestEngine::Postgres;
    if (name == u"odbc"_s)
        return TestEngine::Odbc;
    return TestEngine::Sqlite;
}

bool onServer()
{
    return testEngine() != TestEngine::Sqlite;
}

TestServer testServer()
{
    TestServer server;
    server.envFile = qEnvironmentVariable("PLACARD_TEST_PG_ENV");
    QFile file(server.envFile);
    // Throws, which fails the test instead of skipping it.
    if (server.envFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no test server: PLACARD_TEST_PG_ENV names no readable file (" +
                                 server.envFile.toStdString() + ")");
    for (const QByteArray& line : file.readAll().split('\n')) {
        // A line without '=' gives -1 here; left(-1) then returns the whole line, so such a line
        // matches no key. Unknown keys are ignored, and a missing key keeps its default, so the
        // port stays 0.
        const qsizetype eq = line.indexOf('=');
        const QString name = QString::fromUtf8(line.left(eq));
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (name == u"PLACARD_TEST_PG_HOST"_s)
            server.host = value;
        else if (name == u"PLACARD_TEST_PG_PORT"_s)
            server.port = value.toInt();
        else if (name == u"PLACARD_TEST_PG_USER"_s)
            server.user = value;
        else if (name == u"PLACARD_TEST_PG_PASSWORD"_s)
            server.password = value;
    }
    return server;
}

void runOnServer(const QString& sql)
{
    // The env file is read again on each call.
    const TestServer server = testServer();
    core::Database db;
    // Connects to the maintenance database, since the test database is created and dropped from
    // outside it.
    db.openPostgres({server.host + u':' + QString::number(server.port), u"postgres"_s, server.user,
                     server.password});
    db.execute(sql);
}

TempHome::TempHome()
    : m_previous(qgetenv("PLACARD_HOME"))
    , m_hadPrevious(qEnvironmentVariableIsSet("PLACARD_HOME"))
{
    // Set before the engine check, so SQLite runs also use the temporary directory. The old value
    // was already captured in the initializers.
    qputenv("PLACARD_HOME", m_dir.path().toLocal8Bit());
    if (!onServer())
        return;
    const TestServer server = testServer();
    // Id128 gives 32 hex digits with no braces or hyphens, so the name is a plain unquoted
    // identifier.
    m_serverDatabase = u"placard_t_"_s + QUuid::createUuid().toString(QUuid::Id128);
    runOnServer(u"CREATE DATABASE "_s + m_serverDatabase);
    // CR LF line ends; DataType is 1 with an ODBC driver name for ODBC and 3 for the native
    // driver.
    QByteArray ini = "[Setup]\r\n";
    if (testEngine() == TestEngine::Odbc)
        ini += "DataType=1\r\nOdbcDriver=PostgreSQL Unicode\r\n";
    else
        ini += "DataType=3\r\n";
    ini += "Server=" + server.host.toUtf8() + ':' + QByteArray::number(server.port) +
           "\r\nDatabase=" + m_serverDatabase.toUtf8() + "\r\nDbUser=" + server.user.toUtf8() +
           "\r\nDbPassword=" + server.password.toUtf8() + "\r\n";
    // Written into the temporary directory; a short write also throws.
    QFile settings(file(u"placard.ini"_s));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(ini) != ini.size())
        throw std::runtime_error("cannot write the test settings");
}

TempHome::~TempHome()
{
    // Set only on a server engine.
    if (!m_serverDatabase.isEmpty()) {
        try {
            // Errors are swallowed so the destructor never throws.
            runOnServer(u"DROP DATABASE IF EXISTS "_s + m_serverDatabase + u" WITH (FORCE)"_s);
        } catch (const std::exception&) {
        }
    }
    // m_hadPrevious tells an unset variable from one that was set to empty.
    if (m_hadPrevious)
        qputenv("PLACARD_HOME", m_previous);
    else
        qunsetenv("PLACARD_HOME");
}

void TempHome::openDatabase(core::Database& db) const
{
    // PLACARD_HOME is pointed at this directory only for the call, so setting and
    // openConfiguredDatabase read this directory's ini.
    const QByteArray previous = qgetenv("PLACARD_HOME");
    qputenv("PLACARD_HOME", path().toLocal8Bit());
    core::openConfiguredDatabase(db, core::setting(u"DataType"_s).toInt());
    qputenv("PLACARD_HOME", previous);
}

QString TempHome::read(const QString& name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QStringList TempHome::errorLogLines() const
{
    QFile f(core::errorLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The final CR LF leaves an empty last element, which is removed.
    QStringList lines = QString::fromUtf8(f.readAll()).split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace testing_support
