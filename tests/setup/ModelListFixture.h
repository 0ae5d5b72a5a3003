/*
 * Gives model list tests a fresh database context for company 7 and an editable combo box set up
 * like the main window's. Helpers insert Models rows and read them back in pkey order, and
 * breakModelsTable drops the table to drive the failure paths. The constructor throws when
 * OpenDatabase returns nonzero, so no test body runs without a database.
 */
#pragma once

#include "core/AppContext.h"
#include "core/Settings.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace testing_support {

// A fresh database, a company number, and a model box set up as the main
// window sets up its own.
class ModelListFixture : public ::testing::Test {
protected:
    static constexpr int company = 7;
    static constexpr int otherCompany = 8;

    ModelListFixture()
    {
        // DataType is read from the settings and set on the context before OpenDatabase is given
        // that context.
        context.DataType = qint16(core::setting(QStringLiteral("DataType")).toInt());
        if (core::OpenDatabase(context) != 0)
            throw std::runtime_error("cannot open the test database");
        context.CompID = company;
        context.logonUser = QStringLiteral("jdoe");
        // Editable with NoInsert, so typed text never becomes a new item of its own accord.
        modelBox.setEditable(true);
        modelBox.setInsertPolicy(QComboBox::NoInsert);
    }

    void addModel(const QString& model, int cartruck, int compid = company)
    {
        context.db.execute(
            QStringLiteral("INSERT INTO Models (compid, model, cartruck) VALUES (?, ?, ?)"),
            {compid, model, cartruck});
    }

    struct Row {
        QString model;
        int cartruck;
        QString luser;
        QString lupdate;
    };

    // The company's rows in the order they were added.
    std::vector<Row> rows(int compid = company)
    {
        std::vector<Row> out;
        // Ordering by pkey returns rows in insertion order; the luser and lupdate columns are read
        // back for checks.
        QSqlQuery& q =
            context.db.query(QStringLiteral("SELECT model, cartruck, luser, lupdate FROM Models "
                                            "WHERE compid = ? ORDER BY pkey"),
                             {compid});
        while (q.next())
            out.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(),
                           q.value(3).toString()});
        q.finish();
        return out;
    }

    QStringList modelNames(int compid = company)
    {
        QStringList out;
        for (const Row& row : rows(compid))
            out << row.model;
        return out;
    }

    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < modelBox.count(); ++i)
            out << modelBox.itemText(i);
        return out;
    }

    // Makes every statement on Models fail.
    void breakModelsTable() { context.db.execute(QStringLiteral("DROP TABLE Models")); }

    // Declared first, so home is built before context and modelBox and destroyed after them.
    TempHome home;
    core::AppContext context;
    QComboBox modelBox;
};

} // namespace testing_support
