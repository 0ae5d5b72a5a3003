#pragma once

#include "core/Layout.h"

#include <QString>

#include <array>
#include <optional>

namespace core {
struct AppContext;
}

namespace setup {

using core::elementNames;

// The number a user typed, or nullopt when the text is not a number. Blanks
// around it are allowed; infinities and NaN are not numbers.
std::optional<double> numericText(const QString& text);

// numericText limited to +-maxInches: a position, offset or column distance
// beyond any sheet would make the stored layout unloadable.
std::optional<double> inchesText(const QString& text);

// The print offset the workstation's setting xAdj or yAdj gives: 0 when it is
// not a usable number.
double workstationOffset(const QString& name);

// A company row as the setup window writes it.
struct CompanyValues {
    std::array<QString, 15> s;                     // s0 to s14
    std::array<int, core::layoutElementCount> t{}; // t0 to t24
    QString qrText; // what the QR code carries, with {vin}, {stock}, {msrp}, {total}
    QString printer;
    // Columns whose text was not a number keep their stored value; a column
    // distance left empty is stored as none, which prints at the stock's own.
    std::optional<double> rcol;
    bool rcolEmpty = false;
    std::optional<double> xadj;
    std::optional<double> yadj;
    qint16 labelId = 0;
    QString lupdate;
};

// The first slot that does not hold its own element, or -1.
int firstInconsistentSlot(const core::LayoutTable& layout);

struct SavedCompany {
    qint16 pkey = 0;
    core::LayoutTable layout{};
};

// Writes the company row (the row existingPkey, or a new one), replaces all of
// the company's layout rows by the working slots of every element for values.labelId,
// and reads that layout back. All of it or none: on failure it throws and the
// database is as it was. With readVersion, the row version at which the window
// read the company, the row is written only if nothing has written it since
// (else core::WriteConflict). Leaves context.company open on the saved row;
// sets context.labelStock to the chosen stock (the caller restores it on
// failure).
SavedCompany storeCompany(core::AppContext& context, std::optional<qint16> existingPkey,
                          const CompanyValues& values, const core::LayoutTable& working,
                          std::optional<qint64> readVersion = std::nullopt);

} // namespace setup
