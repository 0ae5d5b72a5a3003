#pragma once

#include "core/Layout.h"

#include <QString>

#include <optional>

namespace core {
class Database;
}

namespace setup {

// What the layout editor's fields show. A choice of -1 means no option button
// of that group is chosen.
struct PrintInfoFields {
    int type = -1; // 0 single-line, 1 multi-line, 2 graphic
    QString font;
    QString fontsize;
    bool underline = false;
    bool bold = false;
    bool border = false;
    QString borderwidth;
    int alignment = -1; // 0 left, 1 right, 2 center, 3 justify
    int caps = -1;      // 0 as typed, 1 initial caps, 2 all caps
    QString xl;
    QString xr;
    QString yt;
    QString yb;

    bool operator==(const PrintInfoFields&) const = default;
};

// How a stored caps value picks its option: an element being edited shows
// anything but 1 and 2 as "As Typed"; a default row shows only 0, 1 and 2.
enum class CapsShown { OtherAsTyped, OwnIndexOnly };

PrintInfoFields fieldsFromRecord(const core::PrintInfoRecord& record, CapsShown caps);

// Stores the fields into slot. A font size that is not a number takes
// programFontSize (the element's size in the program's layout); coordinates
// and choices that are not given leave the slot's own values.
void applyFields(const PrintInfoFields& fields, core::PrintInfoRecord& slot,
                 double programFontSize);

// The stock's default record for element seq, nullopt when there is no row.
// Throws when the row holds a null or a value that is not a number.
std::optional<core::PrintInfoRecord> defaultRecord(core::Database& db, qint16 labelId, int seq);

} // namespace setup
