#pragma once

// What both fuzz targets share: report lines read and cut into records as the
// import does, minus the staging table, with every cut field put through every
// conversion so each kind meets hostile text, not only the one its field has.

#include "core/ErrorLog.h"
#include "import/Engine.h"

#include <QStringDecoder>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzzing {

// A broken promise of the code under test: stop as a crash does, so the
// fuzzer keeps the input.
// With the text it was given, escaped, when there is one.
inline void require(bool condition, const char* what, const QString& text = {})
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    if (!text.isNull()) {
        std::fprintf(stderr, "  text:");
        for (QChar ch : text)
            std::fprintf(stderr, ch.unicode() >= 0x20 && ch.unicode() < 0x7F ? "%c" : "\\u%04x",
                         unsigned(ch.unicode()));
        std::fprintf(stderr, "\n");
    }
    std::abort();
}

// Split at LF with one CR before it dropped, as the report reader does.
inline QStringList reportLines(std::string_view bytes)
{
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    QStringList lines;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.append(decoder.decode(QByteArrayView(line.data(), qsizetype(line.size()))));
    }
    return lines;
}

inline bool hasOuterBlank(const QString& text)
{
    return text.startsWith(u' ') || text.endsWith(u' ');
}

// The promises Engine.h makes about each conversion's result.
inline void convertAll(const QString& text)
{
    using importing::FieldKind;
    const QVariant date = importing::convertField(text, FieldKind::Date);
    require(date.isNull() || date.toDate().isValid(), "a Date field gives a valid date or null",
            text);

    const QVariant amount = importing::convertField(text, FieldKind::Currency);
    require(amount.isNull() ||
                (std::isfinite(amount.toDouble()) && std::fabs(amount.toDouble()) < 1e15),
            "a Currency field fits a 64-bit amount of four decimals", text);

    const QVariant number = importing::convertField(text, FieldKind::Number);
    require(number.isNull() || number.typeId() == QMetaType::Int,
            "a Number field gives a whole number or null", text);

    const QVariant plain = importing::convertField(text, FieldKind::Text);
    require(plain.isNull() || (!plain.toString().isEmpty() && !hasOuterBlank(plain.toString())),
            "a Text field gives trimmed text or null", text);
    const QVariant words = importing::convertField(text, FieldKind::IntCaps);
    require(words.isNull() || !words.toString().isEmpty(), "an IntCaps field gives text or null",
            text);

    // A trailing blank can stay ("DOE ," gives "Doe "): the comma goes after the trim.
    const QString capitals = importing::CapWords(text);
    require(!capitals.startsWith(u' ') && !capitals.contains(u"  "),
            "CapWords folds blanks between words into one", text);
    QString fixed = text;
    importing::FixDate(fixed);
    importing::reportDate(text);
    importing::reportNumber(text);
}

inline void checkedCut(const QString& line, int position, int length)
{
    const QString cut = importing::cutField(line, position, length);
    if (cut.isNull())
        return;
    require(position >= 1 && position <= line.size(), "a cut starts inside the line", line);
    require(cut.size() <= std::max(length, 0), "a cut is no longer than its length", line);
    require(QStringView(line).sliced(position - 1).startsWith(cut), "a cut is part of its line",
            line);
}

// A definition ready to cut with: its line groups and first qualifier.
struct Cutter {
    std::vector<std::vector<importing::FieldDef>> groups;
    int qualifierAt = 1;
    QString qualifier;
};

// nullopt where the import refuses the definition before reading a line.
inline std::optional<Cutter> cutterFor(const importing::Definition& definition)
{
    Cutter cutter;
    try {
        cutter.groups = importing::lineGroups(importing::fieldDefinitions(definition));
    } catch (const core::PlacardError&) {
        return std::nullopt;
    }
    bool ok = false;
    cutter.qualifierAt = definition.qualifiers[0].position.trimmed().toInt(&ok);
    if (!ok || cutter.qualifierAt < 1)
        return std::nullopt;
    cutter.qualifier = definition.qualifiers[0].value;
    return cutter;
}

// A record starts at each line carrying the qualifier; its lines, blank ones
// skipped, feed the line groups in turn. Returns the number of records.
inline int cutRecords(const QStringList& lines, const Cutter& cutter)
{
    int records = 0;
    int group = -1;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        if (line.mid(cutter.qualifierAt - 1, cutter.qualifier.size()) == cutter.qualifier) {
            ++records;
            group = 0;
        } else if (group < 0) {
            continue;
        }
        if (group < importing::maxLineGroups && group < int(cutter.groups.size())) {
            for (const importing::FieldDef& field : cutter.groups[size_t(group)]) {
                checkedCut(line, field.position, field.length);
                convertAll(importing::cutField(line, field.position, field.length));
            }
        }
        ++group;
    }
    return records;
}

} // namespace fuzzing
