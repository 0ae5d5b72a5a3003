#include "printing/LoadLabels.h"

#include "core/AppContext.h"

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

// A null or unconvertible column fails the whole load.
QVariant required(const core::ResultSet& rows, const QString& column)
{
    const QVariant value = rows.value(column);
    if (value.isNull())
        throw core::PlacardError(94, u"Invalid use of Null: "_s + column, u"LoadLabels"_s);
    return value;
}

double requiredDouble(const core::ResultSet& rows, const QString& column)
{
    bool ok = false;
    const double value = required(rows, column).toDouble(&ok);
    if (!ok)
        throw core::PlacardError(13, u"Type mismatch: "_s + column, u"LoadLabels"_s);
    return value;
}

// A number the bounds refuse is logged by column and value, so the failure
// line that follows can be traced to the row.
double requiredInRange(const core::ResultSet& rows, const QString& column, double low, double high)
{
    const double value = requiredDouble(rows, column);
    std::optional<core::PlacardError> refused;
    try {
        return checkedRange(value, column, low, high, u"LoadLabels"_s);
    } catch (const core::PlacardError& e) {
        refused = e;
    }
    // Outside the handler, so the line is the message alone.
    core::LogError(refused->description());
    throw *refused;
}

double requiredInches(const core::ResultSet& rows, const QString& column)
{
    return requiredInRange(rows, column, -maxInches, maxInches);
}

qint16 requiredShort(const core::ResultSet& rows, const QString& column)
{
    const double value = requiredDouble(rows, column);
    if (value < -32768.5 || value > 32767.5)
        throw core::PlacardError(6, u"Overflow: "_s + column, u"LoadLabels"_s);
    return qint16(qRound(value));
}

core::LabelStock readStock(core::ResultSet& rows)
{
    core::LabelStock stock;
    stock.width = requiredInRange(rows, u"width"_s, 0, maxInches);
    if (stock.width == 0) {
        stock.height = requiredInRange(rows, u"height"_s, 1, maxPaperSizeCode);
        if (stock.height != std::trunc(stock.height)) {
            const QString refused = u"Value out of range: height = "_s +
                                    QString::number(stock.height) + u" (paper size code)"_s;
            core::LogError(refused);
            throw core::PlacardError(6, refused, u"LoadLabels"_s);
        }
    } else {
        stock.height = requiredInRange(rows, u"height"_s, 0, maxInches);
    }
    stock.orientation = requiredShort(rows, u"orientation"_s);
    stock.tray = requiredShort(rows, u"tray"_s);
    // A stock added without saying how many go across keeps the old rule.
    if (!rows.isNull(u"across"_s))
        stock.across = qint16(std::lround(requiredInRange(rows, u"across"_s, 1, maxColumnsAcross)));
    return stock;
}

// Returns false when the stock row is missing; the stock then holds the
// fallback settings.
bool loadStock(core::AppContext& context, core::ResultSet& rows, qint16 labelId)
{
    rows.open(u"SELECT * FROM LabelInfo WHERE LabelID = ?"_s, {labelId});
    if (rows.eof()) {
        core::LogError(u"Error Loading Paper Width & Height"_s);
        context.labelStock = {5, 0, 1, 0};
        return false;
    }
    context.labelStock = readStock(rows);
    rows.close();
    return true;
}

void openElementRows(core::AppContext& context, core::ResultSet& rows, qint16 labelId,
                     qint16 fromCompany)
{
    if (fromCompany != 0) {
        rows.open(u"SELECT * FROM PrintInfo WHERE CompID = ? AND LabelID = ? ORDER BY seq"_s,
                  {context.company.value(u"pkey"_s), labelId});
    } else {
        rows.open(u"SELECT * FROM DefPrintInfo WHERE LabelID = ? ORDER BY seq"_s, {labelId});
    }
}

// Fills table only when the rows of every element load, or those of the text
// elements alone, as a workstation of an earlier version stores them; the
// codes then take their default places, switched off as such a workstation
// leaves them.
bool loadElements(core::AppContext& context, core::ResultSet& rows, qint16 labelId,
                  qint16 fromCompany, core::LayoutTable& table)
{
    openElementRows(context, rows, labelId, fromCompany);
    core::LayoutTable loaded{};
    size_t count = 0;
    for (; !rows.eof(); rows.moveNext()) {
        if (count == loaded.size())
            return false; // a 25th row
        loaded[count++] = readPrintInfoRecord(rows);
    }
    core::CloseResultSet(rows);
    if (count == core::textElementCount) {
        for (int element : {core::vinBarcodeElement, core::qrCodeElement})
            loaded[size_t(element)] = core::defaultCodeElement(element, loaded[1], loaded[14]);
    } else if (count != core::layoutElementCount) {
        return false;
    }
    table = loaded;
    return true;
}

} // namespace

core::PrintInfoRecord readPrintInfoRecord(const core::ResultSet& rows)
{
    core::PrintInfoRecord r;
    r.seq = requiredShort(rows, u"seq"_s);
    r.type = requiredShort(rows, u"type"_s);
    r.xl = requiredInches(rows, u"xl"_s);
    r.xr = requiredInches(rows, u"xr"_s);
    r.yt = requiredInches(rows, u"yt"_s);
    r.yb = requiredInches(rows, u"yb"_s);
    r.alignment = requiredShort(rows, u"alignment"_s);
    r.font = required(rows, u"font"_s).toString();
    r.fontsize = requiredInRange(rows, u"fontsize"_s, minFontPoints, maxFontPoints);
    r.bold = requiredShort(rows, u"bold"_s);
    r.underline = requiredShort(rows, u"underline"_s);
    r.border = requiredShort(rows, u"border"_s);
    r.borderwidth = requiredShort(rows, u"borderwidth"_s);
    r.caps = requiredShort(rows, u"caps"_s);
    return r;
}

double checkedRange(double value, const QString& name, double low, double high,
                    const QString& source)
{
    // Written so that NaN fails too.
    if (value >= low && value <= high)
        return value;
    throw core::PlacardError(
        6, u"Value out of range: "_s + name + u" = "_s + QString::number(value), source);
}

double checkedInches(const QVariant& value, const QString& name, const QString& source)
{
    if (value.isNull())
        throw core::PlacardError(94, u"Invalid use of Null: "_s + name, source);
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw core::PlacardError(13, u"Type mismatch: "_s + name, source);
    return checkedRange(number, name, -maxInches, maxInches, source);
}

qint16 LoadLabels(core::AppContext& context, core::LayoutTable& table, qint16 labelId,
                  qint16 fromCompany)
{
    core::ResultSet rows(context.db);
    // Called inside the catch too, so the log line carries the error's details.
    const auto fail = [&] {
        core::CloseResultSet(rows);
        core::LogError(u"Error in LoadLabels: "_s + QString::number(labelId) + u' ' +
                       QString::number(fromCompany));
        return qint16(-1);
    };
    try {
        if (loadStock(context, rows, labelId) &&
            loadElements(context, rows, labelId, fromCompany, table))
            return 0;
    } catch (const std::exception&) {
        return fail();
    }
    return fail();
}

} // namespace printing
