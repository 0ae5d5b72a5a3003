#pragma once

#include "core/Database.h"
#include "core/Layout.h"
#include "core/ResultSet.h"

#include <QString>

namespace core {

// The program-wide values and open objects that start-up fills and every window
// and the command-line companion share.
struct AppContext {
    qint16 CompID = 0;
    qint16 DataType = 2;
    qint16 Version = 1;
    double xAdj = 0;
    double yAdj = 0;
    QString logonUser;

    Database db;
    ResultSet vehicles{db};
    ResultSet items{db};
    ResultSet itemLines{db};
    ResultSet models{db};
    ResultSet company{db};

    core::LayoutTable layout{};
    core::LabelStock labelStock{};

    // Set while the main window rewrites its lists, so their events do nothing.
    quint8 listSyncBusy = 0;
    // Non-zero asks a running print batch to stop.
    quint8 StopFlag = 0;
};

// 0 when the shared connection is open (also when it already was), 1 after a
// failure, which has been shown and logged.
int OpenDatabase(AppContext& context);

// The ODBC connection text for DataType 1, from the workstation settings.
QString odbcConnectionText();
// The PostgreSQL server of DataType 3, from the workstation settings.
ServerLogin serverLogin();
// Opens the database the workstation settings name: DataType 1 through ODBC,
// 3 a PostgreSQL server, anything else a database file.
void openConfiguredDatabase(Database& db, int dataType);

// The account name of the process's user, empty when it cannot be read.
QString logonUserName();

} // namespace core
