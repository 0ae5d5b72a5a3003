/*
 * Reads, checks and writes import definition files, and keeps their Fields= entries in order.
 * applyFile drives reading: fileLines turns Windows-1252 bytes into lines, ResetSettings clears
 * the holder, and applyLine takes each line up to the first Fields= line, handing Q1= to Q4= to
 * applyQualifier; after that, lines only add field entries. GetSettings logs a failure and returns
 * false, while readDefinition rethrows it with the path in front. definitionText builds the bytes
 * that SaveSettings writes after copying the old file to backupPath. parseFieldEntry, fieldSortKey
 * and sortFields all take apart the same comma-separated entry text.
 */
#include "import/Definition.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "import/ReportText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace importing {

namespace {

// Error numbers as the log has always shown them.
constexpr int typeMismatch = 13;
constexpr int fileNotFound = 53;
constexpr int pathAccessError = 75;
constexpr int invalidPropertyValue = 380;

const QString source = u"Definition"_s;

// A number as the program has always converted it: blanks around it allowed,
// decimals rounded half to even.
std::optional<long long> wholeNumber(const QString& text)
{
    bool ok = false;
    // The C locale keeps "." as the decimal point whatever the system locale is; under the default
    // rounding mode "2.5" becomes 2 and "3.5" becomes 4.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Infinity and NaN are refused first, and the 1e15 bound keeps the cast to long long in range.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e15)
        return std::nullopt;
    return static_cast<long long>(std::nearbyint(value));
}

std::optional<int> int16Number(const QString& text)
{
    const auto n = wholeNumber(text);
    // Example: "40000" passes wholeNumber but exceeds 32767, so it gives nullopt; "-3.6" gives -4.
    if (!n || *n < std::numeric_limits<qint16>::min() || *n > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return int(*n);
}

[[noreturn]] void malformed(int lineNumber, const QString& reason, int number = typeMismatch)
{
    throw core::PlacardError(number, u"line %1: %2"_s.arg(lineNumber).arg(reason), source);
}

// Order matters: applyLine takes the first key in this list that occurs anywhere in a line, so a
// line holding both DataFile= and Database= counts as DataFile=. Matching is case-sensitive.
const std::array<QString, 11> keys = {
    u"DataFile="_s, u"Database="_s, u"CompanyID="_s, u"Table="_s, u"Overwrite="_s, u"Fieldcount="_s,
    u"Q1="_s,       u"Q2="_s,       u"Q3="_s,        u"Q4="_s,    u"Fields="_s};
const QString fieldsKey = u"Fields="_s;

void applyQualifier(Qualifier& q, const QString& value, int lineNumber, const QString& key)
{
    // Five items split at commas; the decimal takes the rest of the line.
    QStringList items;
    qsizetype start = 0;
    // Each item is the text before the next comma. Example: "1,2,10,Exact,ABC,.,x" gives "1", "2",
    // "10", "Exact" and "ABC", and the decimal ".,x".
    for (int i = 0; i < 5; ++i) {
        const qsizetype comma = value.indexOf(u',', start);
        // Fewer than five commas means fewer than six items; q is left as it was.
        if (comma < 0)
            malformed(lineNumber, u"%1 needs six items separated by \",\""_s.arg(key.chopped(1)),
                      5);
        items.append(value.mid(start, comma - start));
        start = comma + 1;
    }
    const auto enabled = wholeNumber(items[0]);
    if (!enabled)
        malformed(lineNumber,
                  u"%1 check value \"%2\" is not a whole number"_s.arg(key.chopped(1), items[0]));
    // The check value may carry decimals: "1.4" rounds to 1 and passes, "2.6" rounds to 3 and is
    // refused.
    if (*enabled < 0 || *enabled > 2)
        malformed(lineNumber,
                  u"%1 check value %2 is not 0, 1 or 2"_s.arg(key.chopped(1)).arg(*enabled),
                  invalidPropertyValue);
    // Line, position and expression type stay text and are not checked here.
    q = {int(*enabled), items[1], items[2], items[3], items[4], value.mid(start)};
}

// Applies one line before the first Fields= line; returns whether it was that.
bool applyLine(Definition& d, const QString& line, int lineNumber)
{
    for (const QString& key : keys) {
        // The key may stand anywhere in the line, and value is everything after it, so "
        // Table=Stage" gives the table "Stage".
        const qsizetype at = line.indexOf(key);
        if (at < 0)
            continue;
        const QString value = line.mid(at + key.size());
        if (key == u"DataFile="_s) {
            d.dataFile = value;
        } else if (key == u"Database="_s) {
            d.database = value;
        } else if (key == u"CompanyID="_s) {
            d.companyId = value;
        } else if (key == u"Table="_s) {
            // The check trims and ignores case, so " DATA " is refused too.
            if (isProgramTable(value))
                malformed(lineNumber, programTableReason(value), invalidPropertyValue);
            d.table = value;
        } else if (key == u"Overwrite="_s || key == u"Fieldcount="_s) {
            const auto n = wholeNumber(value);
            if (!n)
                malformed(lineNumber,
                          u"%1 value \"%2\" is not a whole number"_s.arg(key.chopped(1), value));
            if (key == u"Overwrite="_s)
                d.overwrite = *n >= 1;
        } else if (key == fieldsKey) {
            // 7 is the length of "Fields="; a line of exactly "Fields=" adds no entry but still
            // returns true, so the key section ends there.
            if (line.size() > 7)
                d.fields.append(value);
            return true;
        } else if (line.size() >= 4) {
            applyQualifier(d.qualifiers[key[1].digitValue() - 1], value, lineNumber, key);
        }
        // Only the first key found is applied; a line with no key changes nothing.
        return false;
    }
    return false;
}

QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::PlacardError(pathAccessError,
                                 u"Cannot read %1: %2"_s.arg(path, file.errorString()), source);
    const QByteArray bytes = file.readAll();
    QStringList lines;
    // Example: the bytes "A=1\r\nB=2\r\n" split into "A=1\r", "B=2\r" and "", which become the
    // lines "A=1" and "B=2".
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(fromCp1252(line));
    }
    // The last line's terminator leaves one empty piece behind.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Throws at the first malformed line; what was read before stays in d.
void applyFile(const QString& path, Definition& d)
{
    // The lines are read before the reset, so a file that cannot be opened throws with d
    // untouched.
    const QStringList lines = fileLines(path);
    ResetSettings(d);
    bool inFields = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!inFields) {
            inFields = applyLine(d, line, i + 1);
        } else if (line.size() >= 8) {
            const qsizetype at = line.indexOf(fieldsKey);
            if (at >= 0)
                d.fields.append(line.mid(at + fieldsKey.size()));
        }
    }
}

void appendLine(QByteArray& out, const QString& text)
{
    for (QChar ch : text) {
        // A line break inside a value would split it into two lines when read back.
        if (ch == u'\r' || ch == u'\n')
            throw core::PlacardError(typeMismatch, u"A line break cannot be saved: %1"_s.arg(text),
                                     source);
        // A character with no Windows-1252 byte fails the whole save; nothing is substituted for
        // it.
        const auto byte = toCp1252(ch);
        if (!byte)
            throw core::PlacardError(
                typeMismatch, u"\"%1\" cannot be saved in a definition file: %2"_s.arg(ch, text),
                source);
        out.append(*byte);
    }
    out.append("\r\n");
}

} // namespace

bool isProgramTable(const QString& name)
{
    static const QStringList programTables = {
        u"Data"_s,      u"Details"_s,   u"Items"_s,     u"ItemDetails"_s,  u"Models"_s,
        u"Companies"_s, u"LabelInfo"_s, u"PrintInfo"_s, u"DefPrintInfo"_s, u"SchemaVersion"_s};
    // Example: "  data " matches "Data".
    return programTables.contains(name.trimmed(), Qt::CaseInsensitive);
}

QString programTableReason(const QString& name)
{
    return u"the table %1 holds the program's own data and cannot be the staging table"_s.arg(
        name.trimmed());
}

FieldKind fieldKind(const QString& dataType)
{
    // The checks run in order, so "NumDate" is a Date. Of the editor's types, "IntCapStr" gives
    // IntCaps and "String" gives Text.
    if (dataType.contains(u"Dat"_s))
        return FieldKind::Date;
    if (dataType.contains(u"Num"_s))
        return FieldKind::Number;
    if (dataType.contains(u"Cur"_s))
        return FieldKind::Currency;
    if (dataType.contains(u"IntC"_s))
        return FieldKind::IntCaps;
    return FieldKind::Text;
}

std::optional<FieldDef> parseFieldEntry(const QString& entry)
{
    if (entry.size() <= 3)
        return std::nullopt;
    const QStringList items = entry.split(u',');
    if (items.size() < 5)
        throw core::PlacardError(
            typeMismatch, u"Field \"%1\" needs line, position, length, name and type"_s.arg(entry),
            source);
    const auto line = int16Number(items[0]);
    const auto position = int16Number(items[1]);
    const auto length = int16Number(items[2]);
    // Name and type are not checked; an empty name passes.
    if (!line || !position || !length)
        throw core::PlacardError(
            typeMismatch,
            u"Field \"%1\": line, position and length must be whole numbers"_s.arg(entry), source);
    FieldDef def;
    def.line = *line;
    def.position = *position;
    def.length = *length;
    def.name = items[3];
    // The type joins every item from the fifth on, so a comma inside it survives.
    def.dataType = items.mid(4).join(u',');
    def.kind = fieldKind(def.dataType);
    return def;
}

std::vector<FieldDef> fieldDefinitions(const Definition& definition)
{
    std::vector<FieldDef> defs;
    // Short entries are skipped, so the vector may be shorter than fields; one entry that throws
    // stops the whole list.
    for (const QString& entry : definition.fields)
        if (auto def = parseFieldEntry(entry))
            defs.push_back(*def);
    return defs;
}

std::optional<int> fieldSortKey(const QString& entry)
{
    if (entry.size() <= 3)
        return 0;
    const QStringList items = entry.split(u',');
    if (items.size() < 2)
        return std::nullopt;
    const auto line = int16Number(items[0]);
    const auto position = int16Number(items[1]);
    if (!line || !position)
        return std::nullopt;
    const long long key = *line * 1000LL + *position;
    if (key < std::numeric_limits<qint16>::min() || key > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return int(key);
}

QString fieldName(const QString& entry)
{
    const QStringList items = entry.split(u',');
    // Only the fourth item: "1,5,10" has three items and gives an empty name.
    return items.size() > 3 ? items[3] : QString();
}

namespace {

// Exchange sort by key; *tracked follows the entry it points at.
void sortFields(QStringList& entries, qsizetype* tracked)
{
    std::vector<int> key;
    key.reserve(entries.size());
    for (const QString& entry : entries)
        key.push_back(fieldSortKey(entry).value_or(0));
    const auto n = entries.size();
    // Each pass i swaps slot i with every later smaller key. Example: keys 2015, 1005, 1003: i=0
    // swaps with 1005 and then with 1003, giving 1003, 2015, 1005; i=1 swaps once more, giving
    // 1003, 1005, 2015. Equal keys can change order.
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = i; j < n; ++j)
            if (key[j] < key[i]) {
                std::swap(key[i], key[j]);
                entries.swapItemsAt(i, j);
                // Only the two swapped slots can hold the tracked entry. If 2015 in the example
                // above is tracked, it moves from 0 to 1 and then from 1 to 2.
                if (tracked && *tracked == i)
                    *tracked = j;
                else if (tracked && *tracked == j)
                    *tracked = i;
            }
}

} // namespace

void SortFields(QStringList& entries)
{
    sortFields(entries, nullptr);
}

bool AddFieldInfo(QStringList& entries, const QString& name, const QString& entry, int index,
                  int* newIndex)
{
    // Entries of 3 characters or fewer have no name and are passed over, as is the entry being
    // replaced.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (i != index && entries[i].size() > 3 && fieldName(entries[i]) == name)
            return false;
    // An index out of range, such as -1, replaces nothing, and the entry is only added.
    if (index >= 0 && index < entries.size())
        entries.removeAt(index);
    entries.append(entry);
    // The new entry starts last, and sortFields carries at to its sorted place.
    qsizetype at = entries.size() - 1;
    sortFields(entries, &at);
    if (newIndex)
        *newIndex = int(at);
    return true;
}

void ResetSettings(Definition& definition)
{
    // Assigning a default Definition clears fields and qualifiers and sets overwrite back to
    // nullopt in one step.
    Definition empty;
    empty.companyId = definition.companyId;
    definition = empty;
}

bool GetSettings(const QString& path, Definition& definition)
{
    // A path that is not a regular file, missing or a folder, counts as success with nothing read.
    if (!QFileInfo(path).isFile())
        return true;
    try {
        applyFile(path, definition);
        return true;
    } catch (const std::exception&) {
        core::LogError(u"Error in GetSettings"_s);
        return false;
    }
}

Definition readDefinition(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw core::PlacardError(fileNotFound, u"Definition file not found: %1"_s.arg(path),
                                 source);
    Definition definition;
    try {
        applyFile(path, definition);
    } catch (const core::PlacardError& e) {
        throw core::PlacardError(e.number(), path + u": "_s + e.description(), source);
    }
    return definition;
}

QByteArray definitionText(const Definition& d)
{
    // Checked first, so nothing is produced for a refused table.
    if (isProgramTable(d.table))
        throw core::PlacardError(invalidPropertyValue, programTableReason(d.table), source);
    QByteArray out;
    appendLine(out, u"DataFile="_s + d.dataFile);
    appendLine(out, u"Database="_s + d.database);
    appendLine(out, u"CompanyID="_s + d.companyId);
    appendLine(out, u"Table="_s + d.table);
    // nullopt is written as 0, so reading the file back gives false, not nullopt.
    appendLine(out, u"Overwrite="_s + (d.overwrite.value_or(false) ? u"1"_s : u"0"_s));
    // Counts every entry, the short ones included.
    appendLine(out, u"Fieldcount="_s + QString::number(d.fields.size()));
    for (size_t i = 0; i < d.qualifiers.size(); ++i) {
        const Qualifier& q = d.qualifiers[i];
        appendLine(out, u"Q%1="_s.arg(i + 1) + QStringList{QString::number(q.enabled), q.line,
                                                           q.position, q.expressionType, q.value,
                                                           q.decimal}
                                                   .join(u','));
    }
    for (const QString& entry : d.fields)
        appendLine(out, fieldsKey + entry);
    return out;
}

QString backupPath(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Only the last extension is replaced: "Placard.v2.cin" gives "Placard.v2.BAK". dot > 0 keeps
    // a name like ".cin" whole, which gives ".cin.BAK".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    return info.dir().filePath(base + u".BAK"_s);
}

void SaveSettings(const QString& path, const Definition& definition)
{
    // Built before any file is touched, so a refused definition leaves both the file and its
    // backup as they were.
    const QByteArray text = definitionText(definition);
    if (QFileInfo(path).isFile()) {
        // A copy rather than a rename keeps the definition in place should
        // the new one fail to be written.
        const QString backup = backupPath(path);
        // QFile::copy does not overwrite an existing file, so the old backup is removed first.
        if (QFileInfo::exists(backup) && !QFile::remove(backup))
            throw core::PlacardError(pathAccessError, u"Cannot replace the backup %1"_s.arg(backup),
                                     source);
        if (!QFile::copy(path, backup))
            throw core::PlacardError(pathAccessError,
                                     u"Cannot back up %1 to %2"_s.arg(path, backup), source);
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw core::PlacardError(pathAccessError,
                                 u"Cannot write %1: %2"_s.arg(path, file.errorString()), source);
    // Stored only after a successful commit; the editor's load reads this value back.
    core::RegSaveValue(u"Cin"_s, path);
}

} // namespace importing
