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

void installOrUpgrade(Database& db)
{
    if (needsInstall(db))
        installSchema(db);
    else
        upgradeSchema(db);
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
    // Only a workstation whose settings name no database gets a new one, at
    // the default place; a named file that is missing is an error.
    const std::optional<QString> named = storedSetting(u"Database"_s);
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
