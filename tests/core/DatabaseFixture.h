/*
 * Gives each database test a temporary home and an AppContext whose database is opened in SetUp,
 * where a non-zero result from OpenDatabase stops the test. It also gives helpers to count rows,
 * to add a vehicle through a ResultSet and to capture a Data row as one text.
 */
#pragma once

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "support/TempHome.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

namespace database_testing {

using namespace Qt::StringLiterals;
using testing_support::TempHome;

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The DataType setting is copied into the context before OpenDatabase is called.
        context.DataType = qint16(core::setting(u"DataType"_s).toInt());
        ASSERT_EQ(core::OpenDatabase(context), 0);
    }

    // Returns the first column of the first row, or -1 when the statement gives no row, so "no
    // result" differs from a count of 0. finish() releases the query held by the database.
    int count(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery& q = context.db.query(sql, params);
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    }

    // Opens a set over Data filtered on pkey 0 so that addNew has the table's columns. It returns
    // the key that the row holds after update().
    int addVehicle(const QString& stock, int status = 0, int company = 1)
    {
        core::ResultSet rs(context.db);
        rs.open(u"SELECT * FROM Data WHERE pkey = 0"_s, {}, u"Data"_s);
        rs.addNew();
        rs.setValue(u"compid"_s, company);
        rs.setValue(u"StockNum"_s, stock);
        rs.setValue(u"status"_s, status);
        rs.update();
        return rs.value(u"PKEY"_s).toInt();
    }

    // The row's columns as one text, to tell whether anything was written.
    QString rowText(int key)
    {
        QSqlQuery& q = context.db.query(u"SELECT * FROM Data WHERE pkey = ?"_s, {key});
        QStringList fields;
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.isNull(i) ? u"NULL"_s : q.value(i).toString());
        }
        q.finish();
        return fields.join(u'|');
    }

    // Members are destroyed in reverse order, so the context goes before the temporary home it
    // uses.
    TempHome home;
    core::AppContext context;
};

} // namespace database_testing
