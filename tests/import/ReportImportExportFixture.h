/*
 * Shared helpers for the export import tests: fixture paths, and a Row value compared field by
 * field. They also read back a company's Data rows while asserting the columns every imported row
 * shares, count all rows and write files. Tests compare what importedRows returns with lists of
 * the Row constants at the end, which are the rows each export fixture should give.
 */
#pragma once

#include "core/AppContext.h"
#include "support/TestText.h"

#include <QFile>
#include <QSqlQuery>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace export_testing {

using namespace Qt::StringLiterals;
using testing_support::str;

// Paths resolve under the exports/ subfolder of IMPORT_FIXTURES, a compile-time definition.
inline QString fixture(const QString& name)
{
    return QStringLiteral(IMPORT_FIXTURES) + u"/exports/"_s + name;
}

// A Data row as the import writes it.
struct Row {
    // The company id, a dash and the stock number with its case kept, for example "1-A1001".
    QString key;
    QString stocknum;
    QString yr;
    QString model;
    QString vin;
    // Compared exactly as a double, so 42100.5 must come back unrounded.
    double msrp = 0;
    bool stamped = false; // lupdate filled

    // The defaulted comparison checks every field, so a row differing only in stamped is unequal.
    bool operator==(const Row&) const = default;
};

// PrintTo lets gtest print rows readably when a comparison fails.
inline void PrintTo(const Row& r, std::ostream* os)
{
    *os << str(r.key) << " " << str(r.stocknum) << " " << str(r.yr) << " " << str(r.model) << " "
        << str(r.vin) << " " << r.msrp << (r.stamped ? " stamped" : "");
}

// The company's rows, after checking what every imported row shares.
inline std::vector<Row> importedRows(core::AppContext& context, qint16 compId)
{
    std::vector<Row> rows;
    // The rows come back ordered by pkey, and the ? is bound to compId.
    QSqlQuery& q = context.db.query(
        u"SELECT [key], stocknum, yr, model, vin, msrp, lupdate, status, cartruck, compid "
        "FROM Data WHERE compid = ? ORDER BY pkey"_s,
        {compId});
    while (q.next()) {
        // Columns 7 and 8 are checked on every row instead of being kept in Row. Every imported
        // row must have status -1 and cartruck 0.
        EXPECT_EQ(q.value(7).toInt(), -1) << "status of " << str(q.value(0).toString());
        EXPECT_EQ(q.value(8).toInt(), 0) << "cartruck of " << str(q.value(0).toString());
        // stamped is true when lupdate has any text.
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString(), q.value(5).toDouble(),
                        !q.value(6).toString().isEmpty()});
    }
    q.finish();
    return rows;
}

inline int dataRowCount(core::AppContext& context)
{
    QSqlQuery& q = context.db.query(u"SELECT COUNT(*) FROM Data"_s);
    // COUNT(*) always yields exactly one row, so the result of next is not checked.
    q.next();
    const int count = q.value(0).toInt();
    q.finish();
    return count;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Because this helper returns void, a failed ASSERT returns only from here, and the caller
    // goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The rows the fixture files give for company 1.
inline const Row camry{u"1-A1001"_s,           u"A1001"_s, u"2024"_s, u"CAMRY LE"_s,
                       u"1HGCM82633A004352"_s, 31450,      true};
// camry and tacoma are stamped, and the later four rows are not. tacoma and f150 share a VIN.
inline const Row tacoma{u"1-A1002"_s,           u"A1002"_s, u"2023"_s, u"TACOMA"_s,
                        u"1FTFW1ET5DFC10312"_s, 42100.5,    true};
// Stock numbers keep their case from the file, as "b2001" beside "B2002" shows.
inline const Row highlander{u"1-b2001"_s,           u"b2001"_s, u"2024"_s, u"Highlander xle"_s,
                            u"5TDGZ3DC1PB123456"_s, 45990,      false};
inline const Row sienna{u"1-B2002"_s,           u"B2002"_s, u"2023"_s, u"Sienna"_s,
                        u"5TDYZ3DC2PS123456"_s, 38250,      false};
inline const Row f150{u"1-c3001"_s,           u"c3001"_s, u"2024"_s, u"F-150 XLT"_s,
                      u"1FTFW1ET5DFC10312"_s, 52315,      false};
inline const Row ranger{u"1-C3002"_s,           u"C3002"_s, u"2024"_s, u"RANGER"_s,
                        u"1FTER4FH5PLE12345"_s, 33100,      false};

} // namespace export_testing
