// Dealer reports come from outside: any bytes must be read as text and cut
// into records by the import's own reader and cutter without a crash, a
// sanitizer report or a hang, and every value must be what its field promises.

#include "RecordChecks.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

importing::Definition definition(const QString& qualifier, const QStringList& fields)
{
    importing::Definition d;
    d.qualifiers[0].enabled = 1;
    d.qualifiers[0].position = u"1"_s;
    d.qualifiers[0].value = qualifier;
    d.fields = fields;
    return d;
}

// The two layouts the import's fixtures use: one line per record with a
// second for colour and buyer, and a two-line record keyed "STOCK:".
const importing::Definition& engineLayout()
{
    static const importing::Definition d = definition(
        u"NEW"_s,
        {u"1,5,6,stocknum,String"_s, u"1,12,2,yr,Number"_s, u"1,15,20,model,String"_s,
         u"1,36,17,vin,String"_s, u"1,54,10,MSRP,Currency"_s, u"1,65,8,received,Date"_s,
         u"1,74,1,cartruck,String"_s, u"2,5,20,color,IntCapStr"_s, u"2,30,20,buyer,IntCapStr"_s});
    return d;
}

const importing::Definition& stockLayout()
{
    static const importing::Definition d =
        definition(u"STOCK:"_s, {u"1,8,8,stocknum,String"_s, u"1,20,17,vin,String"_s,
                                 u"1,40,1,cartruck,String"_s, u"2,10,20,model,IntCapStr"_s,
                                 u"2,35,12,MSRP,Currency"_s, u"2,50,8,received,Date"_s});
    return d;
}

// Every conversion on text longer than any field: the promises Engine.h makes.
void convertAll(const QString& text)
{
    using importing::FieldKind;
    for (const FieldKind kind : {FieldKind::Date, FieldKind::Currency, FieldKind::Number,
                                 FieldKind::Text, FieldKind::IntCaps}) {
        importing::FieldDef field;
        field.kind = kind;
        field.length = INT_MAX;
        fuzzing::require(fuzzing::keepsPromise(field, importing::convertField(text, kind)),
                         "a conversion gives what its kind promises", text);
    }
    // A trailing blank can stay ("DOE ," gives "Doe "): the comma goes after the trim.
    const QString capitals = importing::CapWords(text);
    fuzzing::require(!capitals.startsWith(u' ') && !capitals.contains(u"  "),
                     "CapWords folds blanks between words into one", text);
    QString fixed = text;
    importing::FixDate(fixed);
    importing::reportDate(text);
    importing::reportNumber(text);
}

void checkedCut(const QString& line, int position, int length)
{
    const QString cut = importing::cutField(line, position, length);
    if (cut.isNull())
        return;
    fuzzing::require(position >= 1 && position <= line.size(), "a cut starts inside the line",
                     line);
    fuzzing::require(cut.size() <= std::max(length, 0), "a cut is no longer than its length", line);
    fuzzing::require(QStringView(line).sliced(position - 1).startsWith(cut),
                     "a cut is part of its line", line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines =
        fuzzing::reportLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const importing::Definition* layout : {&engineLayout(), &stockLayout()})
        fuzzing::require(fuzzing::cutAndCheck(*layout, lines).has_value(),
                         "the fixed layouts are usable");
    for (const QString& line : lines) {
        convertAll(line);
        const int end = int(line.size());
        for (int position : {INT_MIN, 0, 1, end, end + 1, INT_MAX})
            for (int length : {INT_MIN, -1, 0, 1, end, INT_MAX})
                checkedCut(line, position, length);
    }
    return 0;
}
