#pragma once

#include "vehicles/VehicleRecords.h"

#include <QList>
#include <QString>

namespace vehicles {

// "   Top", "   M-T", "   Mid", "   M-L" or "   Bot"; unknown bands read "   Mid".
QString bandText(int pos);

// A catalogue list line: part number and description in fixed columns, the
// amount right-aligned after "$", the band and " Y" for a default item.
QString catalogueLine(const CatalogueItem& item);

// Where an item of band pos goes in an item list whose entries carry bands:
// after every entry of its own band and of lower bands.
int bandInsertIndex(const QList<int>& bands, int pos);

// The item list after the entry at from has moved to place to. Texts move,
// each place keeps its band, so the bands stay as they were.
QStringList movedEntry(QStringList texts, int from, int to);

} // namespace vehicles
