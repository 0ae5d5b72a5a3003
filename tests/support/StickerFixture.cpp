/*
 * Builds a test database holding one company row, then loads that company's layout. The home
 * member is declared before context, so TempHome has already pointed PLACARD_HOME at a fresh
 * directory when the constructor reads DataType and opens the database. The constructor inserts
 * the company row with an explicit key, moves the key sequences past it, opens context.company on
 * that row and loads the label layout. addItem and addVehicle insert rows and read back the new
 * key as MAX(pkey). setCompany changes one column and re-reads the row.
 */
#include "support/StickerFixture.h"

#include "core/Schema.h"
#include "core/Settings.h"
#include "printing/LoadLabels.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace testing_support {

StickerFixture::StickerFixture(int labelId, int companyId)
{
    context.DataType = qint16(core::setting(u"DataType"_s).toInt());
    // A non-zero return means the open failed.
    if (core::OpenDatabase(context) != 0)
        throw std::runtime_error("cannot open the test database");
    context.CompID = qint16(companyId);
    QStringList columns{u"pkey"_s, u"rcol"_s, u"xadj"_s, u"yadj"_s, u"labelid"_s};
    // rcol is 3.667 for label 2 and 4.25 for every other label; both adjustments start at zero.
    QVariantList values{companyId, labelId == 2 ? 3.667 : 4.25, 0.0, 0.0, labelId};
    // Fifteen texts for columns s0 to s14; s1 is a null QString.
    const QStringList texts = {u"Riverside Motors"_s,
                               QString(),
                               u"100 Main Street"_s,
                               u"Springfield, IL 62701"_s,
                               u"(217) 555-0100"_s,
                               u"Dealer Added Equipment"_s,
                               u"Thank you"_s,
                               u"Stock #:"_s,
                               u"Model:"_s,
                               u"VIN:"_s,
                               u"Service Agreement:"_s,
                               u"MSRP"_s,
                               u"Total"_s,
                               u"Misc text"_s,
                               u"Prices exclude tax."_s};
    for (int i = 0; i < 15; ++i) {
        columns << u"s"_s + QString::number(i);
        // A null QString becomes a null QVariant, so s1 is written as SQL NULL rather than as an
        // empty string.
        values << (texts[i].isNull() ? QVariant() : QVariant(texts[i]));
    }
    // Each of the 23 t columns is set to 1.
    for (int i = 0; i < 23; ++i) {
        columns << u"t"_s + QString::number(i);
        values << 1;
    }
    // One placeholder per column: 5 + 15 + 23 gives 43.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << u"?"_s;
    context.db.execute(
        u"INSERT INTO Companies (%1) VALUES (%2)"_s.arg(columns.join(u','), marks.join(u',')),
        values);
    // The company was written with its own key; a company added later needs the next one.
    core::continueKeysAfterExistingRows(context.db, {u"Companies"_s});
    // Opened after the insert so the query sees the new row.
    context.company.open(u"SELECT * FROM Companies WHERE pkey = ?"_s, {companyId}, u"Companies"_s);
    if (printing::LoadLabels(context, context.layout, qint16(labelId), 0) != 0)
        throw std::runtime_error("cannot load the test layout");
}

void StickerFixture::setCompany(const QString& column, const QVariant& value)
{
    // The column name is pasted into the SQL; the value and the key are bound.
    context.db.execute(u"UPDATE Companies SET [%1] = ? WHERE pkey = ?"_s.arg(column),
                       {value, context.CompID});
    // Re-reads the row so context.company reflects the change.
    context.company.requery();
}

int StickerFixture::addItem(const QString& pn, const QString& desc, double amount, int pos,
                            const QStringList& includes, int status)
{
    // icnt holds the number of included lines.
    context.db.execute(u"INSERT INTO Items (compid, pn, [desc], amount, pos, status, icnt) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                       {context.CompID, pn, desc, amount, pos, status, includes.size()});
    // The new key is read back as the largest pkey. The query is a reference the database owns, so
    // it is finished before the next statement runs.
    QSqlQuery& q = context.db.query(u"SELECT MAX(pkey) FROM Items"_s);
    q.next();
    const int key = q.value(0).toInt();
    q.finish();
    // Detail lines are numbered from seq 1.
    for (qsizetype i = 0; i < includes.size(); ++i)
        context.db.execute(u"INSERT INTO ItemDetails (seq, pnkey, [desc]) VALUES (?, ?, ?)"_s,
                           {i + 1, key, includes[i]});
    return key;
}

int StickerFixture::addVehicle(const QString& stock, const QString& model, int cartruck,
                               double msrp, const QStringList& items, const QVariant& status,
                               const QString& vin)
{
    // total is the MSRP plus the amount of each listed item found by part number: an MSRP of 30000
    // with one 495 item gives 30495. A part number with no Items row adds nothing.
    double total = msrp;
    for (const QString& pn : items) {
        QSqlQuery& q = context.db.query(u"SELECT amount FROM Items WHERE pn = ?"_s, {pn});
        if (q.next())
            total += q.value(0).toDouble();
        q.finish();
    }
    // [key] is the company id, a hyphen and the stock number, so company 1 with stock A100 gives
    // "1-A100". servagree is always "Yes" and items holds the count of part numbers.
    context.db.execute(u"INSERT INTO Data (compid, [key], stocknum, vin, model, cartruck, msrp, "
                       "servagree, items, total, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?)"_s,
                       {context.CompID, QString::number(context.CompID) + u'-' + stock, stock, vin,
                        model, cartruck, msrp, u"Yes"_s, items.size(), total, status});
    QSqlQuery& q = context.db.query(u"SELECT MAX(pkey) FROM Data"_s);
    q.next();
    const int key = q.value(0).toInt();
    q.finish();
    for (const QString& pn : items) {
        // Each Details row copies pos and pn from this company's Items row; a part number with no
        // such row inserts nothing.
        context.db.execute(u"INSERT INTO Details (compid, id, pos, pn, stocknum) SELECT ?, ?, "
                           "pos, pn, ? FROM Items WHERE pn = ? AND compid = ?"_s,
                           {context.CompID, key, stock, pn, context.CompID});
    }
    return key;
}

} // namespace testing_support
