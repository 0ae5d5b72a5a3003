#pragma once

#include "import/Definition.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace importing {

class ImportFeedback;

// ---- Text of one field -------------------------------------------------

// Normalises a report date in place and returns it: shorter than 6 characters
// gives empty; a text holding "/" or "-" stays; otherwise the first two
// characters, the next two and the last two are joined by "/" (MMDDYY and
// MMDDYYYY become MM/DD/YY).
QString FixDate(QString& text);

// Initial capitals for names typed in capitals: "SMITH,JOHN A" gives
// "Smith, John A". Empty or all-blank text gives an empty text.
QString CapWords(const QString& text);

// A date written month/day/year or year-month-day with "/" or "-"; a year of
// one or two digits lies in 1930 to 2029. nullopt when it is no such date.
std::optional<QDate> reportDate(const QString& text);

// A number as reports print it: blanks around, an optional sign, "$" and
// thousands separators of the system's conventions (or plain C ones).
std::optional<double> reportNumber(const QString& text);

// The value a field's text is stored as, by kind; a null QVariant when the
// text is rejected (no date, no number, an amount no sticker can print:
// core::isStorableAmount) or empty after trimming.
QVariant convertField(const QString& text, FieldKind kind);

// The characters of a report line from a 1-based position, at most length of
// them; a null QString when the line ends before the position.
QString cutField(const QString& line, int position, int length);

// Consecutive fields with the same line number, in list order: group 0 is
// read from a record's first line, group 1 from the next, and so on.
std::vector<std::vector<FieldDef>> lineGroups(const std::vector<FieldDef>& fields);

// A record takes at most this many line groups; later lines are ignored.
inline constexpr int maxLineGroups = 31;

// ---- Vehicle columns -------------------------------------------------------

// The widths of the vehicle table's text columns, as the schema sizes them.
inline constexpr int stockNumberWidth = 50;
inline constexpr int vinWidth = 50;
inline constexpr int yearWidth = 10;
inline constexpr int modelWidth = 50;

// Text as a column of width characters holds it: control characters become
// blanks, blanks around it go, and what is left past width is cut off.
QString storableText(const QString& text, int width);

// ---- Names from a definition file ---------------------------------------

// A table or column name a definition may use: letters, digits, "_", "#" and
// inner blanks, at most 64 characters, not an engine-internal name.
bool isSafeName(const QString& name);

// The name in double quotes; throws core::PlacardError naming what is wrong
// when isSafeName refuses it, so no definition can run a statement of its own.
QString quotedName(const QString& name, const QString& what);

// The staging table's name in double quotes, refused as quotedName refuses a
// name and also when it is one of the program's own tables, which an import
// would empty and reshape.
QString quotedStagingTable(const QString& name);

// A column of the staging table as the definition wants it.
struct StagingColumn {
    enum class Type { Text, Long, Currency, Date, Other };
    QString name;
    Type type = Type::Text;
    int size = 0; // characters, for Text only

    bool operator==(const StagingColumn&) const = default;
};

// The column type a field's data type text asks for: "Dat" date, "Num" long,
// "Cur" currency, anything else text of the field's length.
StagingColumn stagingColumn(const FieldDef& field);

// The SQL type written for a column, and the column a declared SQL type reads
// back as (Other for one the definitions never make).
QString columnTypeSql(const StagingColumn& column);
StagingColumn declaredColumn(const QString& name, const QString& declaredType);

// Whether an existing column can stay as it is for the wanted one: same type,
// and for text the same size.
bool columnFits(const StagingColumn& existing, const StagingColumn& wanted);

// ---- The two stages -------------------------------------------------------

// Makes sure the definition's database file exists and its staging table has a
// column of the right type for every field and CompID. A column of another
// type is recreated only when the user agrees, losing its data. Errors are
// shown ("Error in CheckData ...") and logged; returns false then.
bool CheckData(const Definition& definition);

// Cuts the report at reportPath into records by the definition and stores one
// staging row per record, after CheckData. Rows are committed in batches, so
// an error keeps every row stored before it (the pending record is lost) and
// an interrupted run leaves whole rows only. Returns the number of rows
// stored. Throws core::PlacardError (report or database missing, a company
// number or qualifier position that is not a whole number, a bad field entry
// or name); the caller reports it.
int ReadReport(const Definition& definition, const QString& reportPath);

// Copies the vehicles of the staging table "Input" into the table data of the
// definition's database file for company compId, as status -1, skipping stock
// numbers the company already has (so a second run adds nothing), also those
// another workstation adds meanwhile. Rows go in batches, each looking afresh
// at the stock numbers present while it holds the write lock. Text is fitted
// to data's columns (storableText), an amount no sticker prints is left empty
// and a stock number too long for its column is not imported, each noted in
// the error log. Errors are shown and logged ("Error In ImportData");
// vehicles added before stay. feedback, when given, hears of each staging
// row. Returns the number of vehicles added.
int ImportData(const Definition& definition, qint16 compId, ImportFeedback* feedback = nullptr);

} // namespace importing
