// Dealer reports come from outside: any bytes must be cut into records and
// converted without a crash, a sanitizer report or a hang.

#include "ReportCutting.h"

#include <climits>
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
std::vector<fuzzing::Cutter> makeCutters()
{
    const importing::Definition engine = definition(
        u"NEW"_s,
        {u"1,5,6,stocknum,String"_s, u"1,12,2,yr,Number"_s, u"1,15,20,model,String"_s,
         u"1,36,17,vin,String"_s, u"1,54,10,MSRP,Currency"_s, u"1,65,8,received,Date"_s,
         u"1,74,1,cartruck,String"_s, u"2,5,20,color,IntCapStr"_s, u"2,30,20,buyer,IntCapStr"_s});
    const importing::Definition stock =
        definition(u"STOCK:"_s, {u"1,8,8,stocknum,String"_s, u"1,20,17,vin,String"_s,
                                 u"1,40,1,cartruck,String"_s, u"2,10,20,model,IntCapStr"_s,
                                 u"2,35,12,MSRP,Currency"_s, u"2,50,8,received,Date"_s});
    std::vector<fuzzing::Cutter> cutters;
    for (const importing::Definition& d : {engine, stock}) {
        const std::optional<fuzzing::Cutter> cutter = fuzzing::cutterFor(d);
        fuzzing::require(cutter.has_value(), "the fixed definitions are usable");
        cutters.push_back(*cutter);
    }
    return cutters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<fuzzing::Cutter> cutters = makeCutters();
    const QStringList lines =
        fuzzing::reportLines(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const fuzzing::Cutter& cutter : cutters)
        fuzzing::cutRecords(lines, cutter);
    // Whole lines too, so the conversions meet text longer than any field.
    for (const QString& line : lines) {
        fuzzing::convertAll(line);
        const int end = int(line.size());
        for (int position : {INT_MIN, 0, 1, end, end + 1, INT_MAX})
            for (int length : {INT_MIN, -1, 0, 1, end, INT_MAX})
                fuzzing::checkedCut(line, position, length);
    }
    return 0;
}
