#pragma once

#include "printing/StaleStickers.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <unordered_set>
#include <vector>

namespace core {
struct AppContext;
}

namespace vehicles {

// Which of a company's printed vehicles have a sticker out of date: those of
// the keys given, or all of them when none are given.
using StaleCheck = std::function<std::vector<printing::StaleSticker>(const std::vector<int>& keys)>;

// The most vehicle keys one statement names: SQL Server takes about 2,000
// values in a statement, SQLite and PostgreSQL many more.
inline constexpr size_t maxListedKeys = 1000;

enum class StatusFilter { All, NotPrinted, Printed, Imported, OutOfDate };

// The vehicles window's columns, in order.
enum class VehicleColumn { StockNumber, Vin, Year, Model, Msrp, Total, Status, Printed };
inline constexpr int vehicleColumnCount = 8;

struct VehicleQuery {
    QString search;
    StatusFilter filter = StatusFilter::All;
    VehicleColumn sortColumn = VehicleColumn::StockNumber;
    bool descending = false;
};

// One vehicle as the window lists it.
struct VehicleRow {
    int key = 0;
    QString stockNumber;
    QString vin;
    QString year;
    QString model;
    QVariant msrp;
    QVariant total;
    QVariant status;
    bool stale = false;
    QString printed; // when and by whom, from the print history
};

// The status in words: imported (below 0), not printed (0 or null), printed,
// or printed with a sticker out of date.
QString statusText(const VehicleRow& row);

// Reads the current company's vehicles a page at a time, filtered and sorted
// by the query. Throws core::PlacardError on database errors.
class VehiclePages {
public:
    VehiclePages(core::AppContext& context, StaleCheck staleCheck);

    // A new query; the "Out of date" filter asks the check for all printed vehicles now.
    void setQuery(const VehicleQuery& query);
    const VehicleQuery& query() const { return m_query; }
    // Up to `count` rows from `offset` on, with their print state.
    std::vector<VehicleRow> page(int offset, int count);

private:
    // Where the scan of printed vehicles for the "Out of date" filter stands.
    struct StaleScan {
        int read = 0;   // printed vehicles read
        int listed = 0; // out-of-date ones among them
    };

    std::vector<VehicleRow> readRows(int offset, int count) const;
    std::vector<VehicleRow> staleRowsFrom(int offset, int count);
    QString whereClause(QVariantList& params) const;
    QString orderClause() const;
    QString nullsPlacement(bool descending) const;
    QString pageClause() const;
    void markStale(std::vector<VehicleRow>& rows) const;
    void addPrintHistory(std::vector<VehicleRow>& rows) const;

    core::AppContext& m_context;
    StaleCheck m_staleCheck;
    VehicleQuery m_query;
    // The out-of-date vehicles the "Out of date" filter lists; when there are
    // too many to name, also as a set to look them up while scanning.
    std::vector<int> m_staleKeys;
    std::unordered_set<int> m_staleSet;
    StaleScan m_scan;
};

} // namespace vehicles
