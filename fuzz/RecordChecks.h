#pragma once

// What both fuzz targets share: a report's bytes read and cut into records by
// the import's own reader and record cutter, with each record checked against
// what the cutter promises of its values.

#include "core/Amount.h"
#include "core/ErrorLog.h"
#include "import/Engine.h"
#include "import/ImportLog.h"
#include "import/RecordCutter.h"
#include "import/ReportText.h"

#include <QBuffer>
#include <QDate>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace fuzzing {

// A broken promise of the code under test: stop as a crash does, so the
// fuzzer keeps the input. With the text it was given, escaped, when there is one.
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

inline bool hasControl(const QString& text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFEFF)
            return true;
    }
    return false;
}

// Whether value is what a field of this definition may give.
inline bool keepsPromise(const importing::FieldDef& field, const QVariant& value)
{
    using importing::FieldKind;
    if (value.isNull())
        return true;
    switch (field.kind) {
    case FieldKind::Date:
        return value.typeId() == QMetaType::QDate && value.toDate().isValid();
    case FieldKind::Currency:
        return value.typeId() == QMetaType::Double && core::isStorableAmount(value.toDouble());
    case FieldKind::Number:
        return value.typeId() == QMetaType::Int;
    case FieldKind::IntCaps: {
        const QString text = value.toString();
        return !text.isEmpty() && !text.startsWith(u' ') && !hasControl(text);
    }
    case FieldKind::Text:
        break;
    }
    const QString text = value.toString();
    return !text.isEmpty() && !text.startsWith(u' ') && !text.endsWith(u' ') &&
           text.size() <= field.length && !hasControl(text);
}

// The report's lines as the import reads them.
inline QStringList reportLines(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    importing::TextLines lines(buffer, importing::TextLines::Tabs::AsBlanks);
    QStringList read;
    QString line;
    while (lines.next(line)) {
        require(!hasControl(line), "a report line holds no control character", line);
        read << line;
    }
    require(lines.bytesRead() == bytes.size(), "the reader takes every byte");
    return read;
}

// Cuts the lines by the definition as the import does and checks every
// record: one value per column, each as its field promises, and notes of a
// bounded length. nullopt when the cutter refuses the definition; else the
// number of records.
inline std::optional<int> cutAndCheck(const importing::Definition& definition,
                                      const QStringList& lines)
{
    const std::vector<importing::FieldDef> fields = [&definition] {
        try {
            return importing::fieldDefinitions(definition);
        } catch (const core::PlacardError&) {
            return std::vector<importing::FieldDef>();
        }
    }();
    importing::ImportLog notes([](const QString& note) {
        require(note.size() <= importing::ImportLog::maxLineLength + 3, "a note is bounded", note);
    });
    std::optional<importing::RecordCutter> cutter;
    QStringList columns;
    const auto check = [&fields, &columns](const QVariantList& record) {
        require(record.size() == columns.size(), "a record has a value per column");
        for (qsizetype c = 0; c < columns.size(); ++c) {
            bool kept = false;
            for (const importing::FieldDef& field : fields)
                kept = kept || (field.name.compare(columns[c], Qt::CaseInsensitive) == 0 &&
                                keepsPromise(field, record[c]));
            require(kept, "a value is what its field promises", record[c].toString());
        }
    };
    try {
        cutter.emplace(definition, check, notes);
    } catch (const core::PlacardError&) {
        return std::nullopt;
    }
    columns = cutter->columns();
    for (qsizetype i = 0; i < lines.size(); ++i)
        cutter->addLine(lines[i], int(i + 1));
    cutter->finish();
    return cutter->records();
}

} // namespace fuzzing
