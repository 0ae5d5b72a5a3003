#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace importing {

// One line qualifier row. Only the first row's position and value take part
// in an import; the rest is kept so a definition reads back as it was written.
struct Qualifier {
    int enabled = 0; // check box value: 0 off, 1 on, 2 greyed
    QString line;
    QString position;
    QString expressionType;
    QString value;
    QString decimal;

    bool operator==(const Qualifier&) const = default;
};

// An import definition (".cin" file): where a dealer report is cut into
// records and fields and which staging table receives them.
struct Definition {
    QString dataFile;  // DataFile=: report the definition was made for (shown only)
    QString database;  // Database=: SQLite file holding the staging and vehicle tables
    QString companyId; // CompanyID=: company number text written into staging rows
    QString table;     // Table=: staging table name
    // Overwrite=: true empties the staging table before a report is read;
    // nullopt when neither Overwrite nor Append is chosen (no Overwrite= line).
    std::optional<bool> overwrite;
    std::array<Qualifier, 4> qualifiers; // Q1= to Q4=
    // Fields=: "line,position,length,field name,data type" entries in list
    // order, as they stand (an entry of 3 characters or fewer is kept but is
    // no field).
    QStringList fields;

    bool operator==(const Definition&) const = default;
};

// Whether name is one of the program's own tables (blanks around it and case
// aside). No definition may name one as its staging table: the import empties
// and reshapes that table.
bool isProgramTable(const QString& name);
// Why such a table is refused, for a message or the log.
QString programTableReason(const QString& name);

// What a field's data type text makes of its value.
enum class FieldKind { Text, Date, Number, Currency, IntCaps };

// By what the text contains, case-sensitive, in this order: "Dat" Date, "Num"
// Number (long integer), "Cur" Currency, "IntC" IntCaps, else Text.
FieldKind fieldKind(const QString& dataType);

// A field entry taken apart.
struct FieldDef {
    int line = 0;     // line of the record, from 1; groups fields only
    int position = 0; // 1-based column of the first character
    int length = 0;
    QString name;     // staging column
    QString dataType; // the entry's text from the fifth item to its end
    FieldKind kind = FieldKind::Text;

    bool operator==(const FieldDef&) const = default;
};

// nullopt for an entry of 3 characters or fewer (the engine skips those).
// Throws core::PlacardError naming the entry when line, position or length is
// not a whole number or the entry has fewer than five items.
std::optional<FieldDef> parseFieldEntry(const QString& entry);

// Every field of the definition in list order; throws as parseFieldEntry.
std::vector<FieldDef> fieldDefinitions(const Definition& definition);

// The list order key line * 1000 + position of an entry longer than 3
// characters, 0 for a shorter one; nullopt when line or position is not a
// whole number or the key does not fit a 16-bit signed integer.
std::optional<int> fieldSortKey(const QString& entry);

// The field name (fourth item) of an entry, empty when it has fewer items.
QString fieldName(const QString& entry);

// Reorders the entries ascending by fieldSortKey (an entry without a key
// counts as 0), by the exchange sort definition files have always been
// sorted with, so entries with equal keys end where they always did.
void SortFields(QStringList& entries);

// Adds entry (replacing the one at index when index is not -1) and sorts.
// Refused when another entry has the field name fieldName (case-sensitive):
// the list is then as it was. Returns whether the entry went in; on success
// *newIndex (when given) is where it now stands.
bool AddFieldInfo(QStringList& entries, const QString& fieldName, const QString& entry, int index,
                  int* newIndex = nullptr);

// Empties a definition as the holder is emptied before a file is read: all
// but the company number.
void ResetSettings(Definition& definition);

// Reads the file at path into definition, as the holder has always read it:
// a missing file leaves definition unchanged; otherwise it is reset
// (ResetSettings) and each line applied. Any key after the first Fields= line
// is ignored. On a malformed line "Error in GetSettings" goes to the error log,
// what was read so far stays and the rest is not read; returns false then.
// Lines may end in CR LF or LF; bytes are Windows-1252.
bool GetSettings(const QString& path, Definition& definition);

// Reads a definition file strictly: throws core::PlacardError with the file and
// the reason (file missing or unreadable, "line 7: Q1 needs six items", a
// non-numeric Overwrite, Fieldcount or qualifier check value, a staging table
// that is one of the program's own).
Definition readDefinition(const QString& path);

// The file's bytes: one "Key=value" line per key in the fixed order, each
// ended by CR LF, Windows-1252. Throws core::PlacardError when a value holds a
// line break or a character Windows-1252 cannot hold, or the staging table is
// one of the program's own.
QByteArray definitionText(const Definition& definition);

// The backup of a definition file: same folder, name with the extension "BAK"
// in place of its own ("Placard.cin" -> "Placard.BAK", "defs" -> "defs.BAK").
QString backupPath(const QString& path);

// Writes definition to path whole or not at all. An existing file is first
// copied to its backup (replacing an older backup). Stores path as the
// workstation value "Cin". Throws core::PlacardError with the reason when the
// file cannot be written; the previous file is then still in place.
void SaveSettings(const QString& path, const Definition& definition);

} // namespace importing
