#pragma once

#include "vehicles/VehicleQuery.h"

#include <QAbstractTableModel>

#include <vector>

namespace vehicles {

// The current company's vehicles for a table view, read a page at a time as
// the view scrolls to them, never the whole table at once.
class VehicleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int pageSize = 200;

    VehicleTableModel(core::AppContext& context, StaleCheck staleCheck, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setSearchText(const QString& text);
    void setStatusFilter(StatusFilter filter);
    // Reads the first page again, after vehicles changed.
    void refresh();

    const VehicleRow& vehicle(int row) const { return m_rows[size_t(row)]; }

private:
    void setQuery(const VehicleQuery& query);
    void appendPage();

    VehiclePages m_pages;
    std::vector<VehicleRow> m_rows;
    bool m_complete = false;
};

} // namespace vehicles
