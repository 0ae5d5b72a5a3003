/*
 * Presents VehiclePages to Qt views as a table that loads on demand. m_rows holds the rows read so
 * far; each fetchMore appends a page at offset m_rows.size(), until a short page sets m_complete.
 * Sorting, search text, status filter and refresh all build a new VehicleQuery from the current
 * one and pass it to setQuery. setQuery resets the model, hands the query to the pages and loads
 * the first page at once. Database errors are logged and end the list, keeping the rows already
 * loaded.
 */
#include "vehicles/VehicleTableModel.h"

#include "core/ErrorLog.h"
#include "printing/TextFormat.h"

using namespace Qt::StringLiterals;

namespace vehicles {
namespace {

QString amountText(const QVariant& amount)
{
    // A null amount shows as an empty cell, not as zero.
    return amount.isNull() ? QString() : printing::formatCurrency(amount.toDouble());
}

} // namespace

VehicleTableModel::VehicleTableModel(core::AppContext& context, StaleCheck staleCheck,
                                     QObject* parent)
    : QAbstractTableModel(parent)
    , m_pages(context, std::move(staleCheck))
{
}

int VehicleTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int VehicleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : vehicleColumnCount;
}

QVariant VehicleTableModel::data(const QModelIndex& index, int role) const
{
    // Rows past those loaded give nothing.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const VehicleRow& row = vehicle(index.row());
    const auto column = VehicleColumn(index.column());
    // Amount columns are right-aligned; any role other than display gives nothing.
    if (role == Qt::TextAlignmentRole &&
        (column == VehicleColumn::Msrp || column == VehicleColumn::Total))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case VehicleColumn::StockNumber:
        return row.stockNumber;
    case VehicleColumn::Vin:
        return row.vin;
    case VehicleColumn::Year:
        return row.year;
    case VehicleColumn::Model:
        return row.model;
    case VehicleColumn::Msrp:
        return amountText(row.msrp);
    case VehicleColumn::Total:
        return amountText(row.total);
    case VehicleColumn::Status:
        return statusText(row);
    case VehicleColumn::Printed:
        return row.printed;
    }
    return {};
}

QVariant VehicleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{u"Stock Number"_s, u"VIN"_s,   u"Year"_s,   u"Model"_s,
                                    u"MSRP"_s,         u"Total"_s, u"Status"_s, u"Printed"_s};
    // value gives an empty string for a section outside the eight titles.
    return titles.value(section);
}

bool VehicleTableModel::canFetchMore(const QModelIndex& parent) const
{
    // Only the top level has rows; once a short page or an error sets m_complete, no more are
    // asked for.
    return !parent.isValid() && !m_complete;
}

void VehicleTableModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        appendPage();
}

void VehicleTableModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the eight is ignored and the query stays as it is.
    if (column < 0 || column >= vehicleColumnCount)
        return;
    VehicleQuery query = m_pages.query();
    query.sortColumn = VehicleColumn(column);
    query.descending = order == Qt::DescendingOrder;
    setQuery(query);
}

void VehicleTableModel::setSearchText(const QString& text)
{
    VehicleQuery query = m_pages.query();
    query.search = text;
    setQuery(query);
}

void VehicleTableModel::setStatusFilter(StatusFilter filter)
{
    VehicleQuery query = m_pages.query();
    query.filter = filter;
    setQuery(query);
}

void VehicleTableModel::refresh()
{
    // Rerunning the same query reads again from the database and, under the out-of-date filter,
    // asks the stale check again.
    setQuery(m_pages.query());
}

void VehicleTableModel::setQuery(const VehicleQuery& query)
{
    beginResetModel();
    m_rows.clear();
    m_complete = false;
    try {
        m_pages.setQuery(query);
    } catch (const core::PlacardError&) {
        core::LogError(u"Vehicles window"_s);
        // On failure the list is marked complete, so the fetch after the reset adds nothing and
        // the table stays empty.
        m_complete = true;
    }
    endResetModel();
    // The first page at once, so the count the window shows is never a blank.
    fetchMore();
}

void VehicleTableModel::appendPage()
{
    std::vector<VehicleRow> page;
    try {
        page = m_pages.page(int(m_rows.size()), pageSize);
    } catch (const core::PlacardError&) {
        // A database that stopped answering ends the list; the log says why.
        core::LogError(u"Vehicles window"_s);
    }
    // A failed read leaves page empty, so it too counts as the end of the list.
    m_complete = int(page.size()) < pageSize;
    if (page.empty())
        return;
    // New rows are announced after the loaded ones, so views keep their place.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(page.begin()),
                  std::make_move_iterator(page.end()));
    endInsertRows();
}

} // namespace vehicles
