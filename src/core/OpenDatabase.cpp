#include "core/AppContext.h"

#include "core/Schema.h"
#include "core/Settings.h"
#include "ui/Prompts.h"

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace core {
namespace {

// ODBC attribute values with separators must be braced, closing braces doubled.
QString odbcValue(const QString& value)
{
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
        value.trimmed() == value)
        return value;
    QString escaped = value;
    escaped.replace(u"}"_s, u"}}"_s);
    return u'{' + escaped + u'}';
}

// citext folds case as the database's character type (LC_CTYPE) does, which
// under the C locale is only A to Z.
bool foldsEveryLetter(Database& db)
{
    QSqlQuery& q = db.query(u"SELECT LOWER(CAST(? AS TEXT)) = CAST(? AS TEXT)"_s,
                            {u"\u00c9\u00cb\u03a3\u0416"_s, u"\u00e9\u00eb\u03c3\u0436"_s});
    const bool folds = q.next() && q.value(0).toBool();
    q.finish();
    return folds;
}

const QString ctypeAdvice =
    u"the database compares letters beyond A to Z with regard to case, because its "
    "character type (LC_CTYPE) is not a UTF-8 locale. Create it with one, for example: "
    "CREATE DATABASE placard OWNER placard TEMPLATE template0 LOCALE 'C.UTF-8'"_s;

// A new database is installed only where stock numbers, VINs, models and part
// numbers will match whatever their letters; one already in use is opened and
// the fault logged, so a dealership keeps working while it is moved.
void installOrUpgrade(Database& db)
{
    const bool caseBlind = db.dialect().engine != Engine::Postgres || foldsEveryLetter(db);
    if (needsInstall(db)) {
        if (!caseBlind)
            throw PlacardError(3251, u"Not installed: "_s + ctypeAdvice, u"Database"_s);
        installSchema(db);
        return;
    }
    if (!caseBlind)
        LogError(u"Database opened, but "_s + ctypeAdvice);
    upgradeSchema(db);
}

// Hidden settings for a server slower than most, and for tests: whole seconds.
std::chrono::seconds secondsSetting(const QString& name, std::chrono::seconds otherwise)
{
    const std::optional<QString> text = storedSetting(name);
    if (!text)
        return otherwise;
    bool ok = false;
    const int seconds = text->trimmed().toInt(&ok);
    constexpr int day = 24 * 60 * 60;
    if (ok && seconds > 0 && seconds <= day)
        return std::chrono::seconds(seconds);
    LogError(u"Setting ignored, not a number of seconds from 1 to %1: "_s.arg(day) + name);
    return otherwise;
}

ServerTimeouts configuredServerTimeouts()
{
    const ServerTimeouts defaults;
    return {secondsSetting(u"LockTimeout"_s, defaults.lockWait),
            secondsSetting(u"StatementTimeout"_s, defaults.statement)};
}

} // namespace

QString odbcConnectionText()
{
    // A port given as "host:port" is its own attribute, as PostgreSQL's driver
    // wants; SQL Server's "host,port" passes whole.
    const auto [host, port] = serverAndPort(setting(u"Server"_s));
    const QString server =
        u"SERVER="_s + odbcValue(host) + (port ? u";PORT="_s + QString::number(*port) : QString());
    return u"DRIVER="_s + odbcValue(setting(u"OdbcDriver"_s)) + u';' + server + u";DATABASE="_s +
           odbcValue(setting(u"Database"_s)) + u";UID="_s + odbcValue(setting(u"DbUser"_s)) +
           u";PWD="_s + odbcValue(setting(u"DbPassword"_s)) + u';';
}

ServerLogin serverLogin()
{
    return {setting(u"Server"_s), setting(u"Database"_s), setting(u"DbUser"_s),
            setting(u"DbPassword"_s)};
}

void openConfiguredDatabase(Database& db, int dataType)
{
    // Its values would all read as their defaults, which name another database.
    checkSettingsFileIsText();
    // Only a workstation whose settings name no database gets a new one, at
    // the default place; a named file that is missing is an error.
    const std::optional<QString> named = storedSetting(u"Database"_s);
    db.setServerTimeouts(configuredServerTimeouts());
    switch (dataType) {
    case 1:
        db.openOdbc(odbcConnectionText());
        break;
    case 3:
        db.openPostgres(serverLogin());
        break;
    default:
        db.openSqlite(named.value_or(settingDefault(u"Database"_s)),
                      named ? SqliteFile::MustExist : SqliteFile::CreateIfMissing);
        break;
    }
}

int OpenDatabase(AppContext& context)
{
    if (context.db.isOpen())
        return 0;
    QString database;
    QString server;
    try {
        database = setting(u"Database"_s);
        server = setting(u"Server"_s);
        openConfiguredDatabase(context.db, context.DataType);
        installOrUpgrade(context.db);
        return 0;
    } catch (const PlacardError& e) {
        context.db.close();
        ui::msgBox(u"Error Opening Database \rDescription: "_s + e.description() +
                   u"\rError Number: "_s + QString::number(e.number()) + u"\rServer: "_s + server +
                   u"  Database: "_s + database);
        LogError(u"Error Opening Database, Server: "_s + server + u"  Database: "_s + database);
        return 1;
    }
}

QString logonUserName()
{
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace core
