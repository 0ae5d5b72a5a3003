#pragma once

#include "core/Database.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace testing_support {

// Stock numbers whose folded order and byte order disagree, so an index built
// one way and searched the other misses rows.
inline QStringList stockNumbersFoldedOutOfByteOrder()
{
    using namespace Qt::StringLiterals;
    return {u"\u00c92"_s,      u"\u00e91"_s, u"\u0416\u0423\u041a"_s,
            u"\u0436\u0430"_s, u"A1"_s,      u"z9"_s};
}

inline const QString stockNumberLookUp =
    QStringLiteral("SELECT COUNT(*) FROM Data WHERE compid = 1 AND stocknum = ? AND status = 0");

// Each stock number of company 1 is found once, typed in upper or lower case,
// and the file's indexes are in order.
inline void expectEachFoundWhateverTheCase(core::Database& db, const QStringList& stocks)
{
    using namespace Qt::StringLiterals;
    for (const QString& stock : stocks) {
        for (const QString& typed : {stock.toUpper(), stock.toLower()}) {
            QSqlQuery& q = db.query(stockNumberLookUp, {typed});
            EXPECT_TRUE(q.next() && q.value(0).toInt() == 1) << typed.toStdString();
            q.finish();
        }
    }
    QSqlQuery& check = db.query(u"PRAGMA integrity_check"_s);
    EXPECT_TRUE(check.next() && check.value(0).toString() == u"ok"_s);
    check.finish();
}

} // namespace testing_support
