/*
 * Formats catalogue items as fixed-width list lines and does the index arithmetic for ordered
 * lists.
 */
#include "vehicles/ItemLists.h"

#include "printing/TextFormat.h"

using namespace Qt::StringLiterals;

namespace vehicles {

QString bandText(int pos)
{
    switch (pos) {
    case 10:
        return u"   Top"_s;
    case 20:
        return u"   M-T"_s;
    case 40:
        return u"   M-L"_s;
    case 50:
        return u"   Bot"_s;
    default:
        return u"   Mid"_s;
    }
}

QString catalogueLine(const CatalogueItem& item)
{
    // The columns are: part number cut to 10 characters in a width of 11, description cut to 20 in
    // 21, then "$" and the amount right-aligned in 10, then the band.
    QString line = item.pn.left(10).leftJustified(11) + item.desc.left(20).leftJustified(21) +
                   (u'$' + printing::formatCurrency(item.amount)).rightJustified(10) +
                   bandText(item.pos);
    if (item.status == 2)
        line += u" Y"_s;
    return line;
}

int bandInsertIndex(const QList<int>& bands, int pos)
{
    // Gives the index after the last band not above pos: with bands {10,20,40}, pos 20 gives 2 and
    // pos 5 gives 0.
    int index = 0;
    for (int k = 0; k < bands.size(); ++k) {
        if (pos >= bands[k])
            index = k + 1;
    }
    return index;
}

QStringList movedEntry(QStringList texts, int from, int to)
{
    // An index out of range, or from equal to to, returns the list unchanged.
    if (from < 0 || from >= texts.size() || to < 0 || to >= texts.size() || from == to)
        return texts;
    texts.move(from, to);
    return texts;
}

} // namespace vehicles
