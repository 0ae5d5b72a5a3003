#pragma once

#include "core/AppContext.h"
#include "support/TempHome.h"

#include <QStringList>

namespace testing_support {

// A program directory with a database holding one dealer company (every
// element switched on), its layout loaded from a label stock's defaults, and
// helpers to add catalogue items and vehicles.
class StickerFixture {
public:
    explicit StickerFixture(int labelId = 1, int companyId = 1);

    int addItem(const QString& pn, const QString& desc, double amount, int pos,
                const QStringList& includes = {}, int status = 1);
    // Adds a vehicle with the given items (by part number); returns its pkey.
    int addVehicle(const QString& stock, const QString& model, int cartruck, double msrp,
                   const QStringList& items = {}, const QVariant& status = 0,
                   const QString& vin = QStringLiteral("1HGCM82633A004352"));
    // Sets one company column and re-reads the company row.
    void setCompany(const QString& column, const QVariant& value);

    TempHome home;
    core::AppContext context;
};

} // namespace testing_support
