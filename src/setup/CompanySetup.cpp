/*
 * Reads numbers typed in the setup window and saves a company inside one transaction. storeCompany
 * writes the Companies row through context.company, replaces all the company's PrintInfo rows with
 * the working layout under the chosen label, then reopens the row and loads the saved layout back
 * to check it. Only the final commit makes these writes stand; any throw before it leaves the
 * transaction uncommitted. writeCompanyRow puts the set on the right or a new row and holds it to
 * the version the window read. A conflict on a row that no longer exists is reported as a missing
 * row.
 */
#include "setup/CompanySetup.h"

#include "core/AppContext.h"
#include "core/Settings.h"
#include "printing/LoadLabels.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace setup {

std::optional<double> numericText(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The C locale is tried first, so a point decimal reads the same on every workstation. The
    // system locale is asked only when that fails.
    double value = QLocale::c().toDouble(trimmed, &ok);
    // A dealer's own decimal comma counts too.
    if (!ok)
        value = QLocale::system().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> inchesText(const QString& text)
{
    const std::optional<double> value = numericText(text);
    // The bound applies both ways, so negative offsets down to -maxInches pass.
    if (!value || std::abs(*value) > printing::maxInches)
        return std::nullopt;
    return value;
}

double workstationOffset(const QString& name)
{
    // A missing setting reads as "0". Text that is not a number, or is out of range, also gives 0.
    return inchesText(core::RegGetValue(name, u"0"_s)).value_or(0);
}

int firstInconsistentSlot(const core::LayoutTable& layout)
{
    // Slot k must hold the element whose seq is k. For example, a table whose slot 3 holds seq 4
    // gives 3.
    for (int k = 0; k < core::layoutElementCount; ++k) {
        if (layout[size_t(k)].seq != k)
            return k;
    }
    return -1;
}

namespace {

QVariant optionalNumber(const std::optional<double>& value, const QVariant& stored)
{
    // nullopt means the typed text was not a number, so the stored value stays. For a new row that
    // stored value is null.
    return value ? QVariant(*value) : stored;
}

// The sticker cannot print with a null company offset, so a new company whose
// offset box was left empty gets no offset rather than none at all.
QVariant offsetNumber(const std::optional<double>& value, const QVariant& stored)
{
    const QVariant number = optionalNumber(value, stored);
    // For example, a new company with an empty offset box gets nullopt and a null stored value,
    // and so is written as 0.0.
    return number.isNull() ? QVariant(0.0) : number;
}

core::PlacardError companyRowMissing(qint16 pkey)
{
    return core::PlacardError(3021, u"The company row no longer exists: "_s + QString::number(pkey),
                              u"Save Setup"_s);
}

bool companyRowExists(core::Database& db, qint16 pkey)
{
    QSqlQuery& q = db.query(u"SELECT COUNT(*) FROM Companies WHERE pkey = ?"_s, {pkey});
    // A query that yields no row is taken as no company.
    const bool exists = q.next() && q.value(0).toInt() > 0;
    // The query is finished so it holds nothing open during the write that follows.
    q.finish();
    return exists;
}

// Puts the company set on the row to write: the company's row, or a new one.
// A row the set still holds is written from that reading, so a change made
// elsewhere since to the columns written is found. Whatever other windows did
// to the set, the row is written only at the version the window read.
void openCompanyRow(core::AppContext& context, std::optional<qint16> existingPkey,
                    std::optional<qint64> readVersion)
{
    core::ResultSet& row = context.company;
    if (!existingPkey) {
        core::CloseResultSet(row);
        // WHERE 0 = 1 opens an empty set with the Companies columns, so addNew can start a row.
        row.open(u"SELECT * FROM Companies WHERE 0 = 1"_s, {}, u"Companies"_s);
        row.addNew();
        return;
    }
    // When the set is not on that company's row, it is reopened by key. No row means the company
    // was deleted.
    if (!row.standsOn(u"Companies"_s, *existingPkey)) {
        core::CloseResultSet(row);
        row.open(u"SELECT * FROM Companies WHERE pkey = ?"_s, {*existingPkey}, u"Companies"_s);
        if (row.eof())
            throw companyRowMissing(*existingPkey);
    }
    // The version is required before any value is set, so the update that follows is held to it.
    if (readVersion)
        row.requireRowVersion(*readVersion);
}

qint16 writeCompanyRow(core::AppContext& context, std::optional<qint16> existingPkey,
                       const CompanyValues& values, std::optional<qint64> readVersion)
{
    core::ResultSet& row = context.company;
    openCompanyRow(context, existingPkey, readVersion);
    // The column suffix is the array index: t0 to t24 from values.t, and s0 to s14 from values.s.
    for (int n = 0; n < core::layoutElementCount; ++n)
        row.setValue(u"t"_s + QString::number(n), values.t[size_t(n)]);
    for (int k = 0; k < int(values.s.size()); ++k)
        row.setValue(u"s"_s + QString::number(k), values.s[size_t(k)]);
    // An empty QR text is stored as null.
    row.setValue(u"qrtext"_s, values.qrText.isEmpty() ? QVariant() : QVariant(values.qrText));
    row.setValue(u"printer"_s, values.printer);
    // A column distance left empty is written as null. Otherwise a number is written, or, for text
    // that is not a number, the stored value is kept.
    row.setValue(u"rcol"_s,
                 values.rcolEmpty ? QVariant() : optionalNumber(values.rcol, row.value(u"rcol"_s)));
    row.setValue(u"xadj"_s, offsetNumber(values.xadj, row.value(u"xadj"_s)));
    row.setValue(u"yadj"_s, offsetNumber(values.yadj, row.value(u"yadj"_s)));
    row.setValue(u"labelid"_s, values.labelId);
    row.setValue(u"lupdate"_s, values.lupdate);
    try {
        row.update();
    } catch (const core::WriteConflict&) {
        // Pending edits are dropped so the set is not left mid-edit. A conflict on a row that has
        // vanished becomes a missing-row error; any other conflict is rethrown as it is.
        row.cancelUpdate();
        if (existingPkey && !companyRowExists(context.db, *existingPkey))
            throw companyRowMissing(*existingPkey);
        throw;
    } catch (...) {
        row.cancelUpdate();
        throw;
    }
    const int pkey = row.value(u"pkey"_s).toInt();
    // The key must fit a positive qint16. For example, 40000 throws before any layout row is
    // written.
    if (pkey < 1 || pkey > 32767)
        throw core::PlacardError(6, u"Overflow: company number "_s + QString::number(pkey),
                                 u"Save Setup"_s);
    return qint16(pkey);
}

void writeLayoutRows(core::Database& db, qint16 pkey, qint16 labelId,
                     const core::LayoutTable& working)
{
    // Every stock's rows go: the company keeps one layout, the chosen stock's.
    db.execute(u"DELETE FROM PrintInfo WHERE CompID = ?"_s, {pkey});
    for (int n = 0; n < core::layoutElementCount; ++n) {
        const core::PrintInfoRecord& r = working[size_t(n)];
        // One row per element, taken from working slot n, all under the chosen labelId.
        db.execute(u"INSERT INTO PrintInfo (CompID, LabelID, seq, type, xl, xr, yb, yt, "
                   "alignment, font, fontsize, bold, underline, border, borderwidth, caps) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                   {pkey, labelId, r.seq, r.type, r.xl, r.xr, r.yb, r.yt, r.alignment, r.font,
                    r.fontsize, r.bold, r.underline, r.border, r.borderwidth, r.caps});
    }
}

} // namespace

SavedCompany storeCompany(core::AppContext& context, std::optional<qint16> existingPkey,
                          const CompanyValues& values, const core::LayoutTable& working,
                          std::optional<qint64> readVersion)
{
    core::Transaction transaction(context.db);
    SavedCompany saved;
    saved.pkey = writeCompanyRow(context, existingPkey, values, readVersion);
    writeLayoutRows(context.db, saved.pkey, values.labelId, working);

    // The set is reopened on the saved key, which for a new company is known only after update.
    core::CloseResultSet(context.company);
    context.company.open(u"SELECT * FROM Companies WHERE pkey = ?"_s, {saved.pkey}, u"Companies"_s);
    // A nonzero result means the layout just written does not load, so the throw discards the
    // whole save.
    if (printing::LoadLabels(context, saved.layout, values.labelId, 1) != 0)
        throw core::PlacardError(
            0, u"The saved layout does not load: label "_s + QString::number(values.labelId),
            u"Save Setup"_s);
    if (const int k = firstInconsistentSlot(saved.layout); k >= 0)
        throw core::PlacardError(0,
                                 u"Error Loading PrintInfo After Setup: "_s + QString::number(k) +
                                     u' ' + QString::number(saved.layout[size_t(k)].seq),
                                 u"Save Setup"_s);
    // The commit comes only after the read-back passed both checks.
    transaction.commit();
    return saved;
}

} // namespace setup
