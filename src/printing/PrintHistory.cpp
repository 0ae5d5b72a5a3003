#include "printing/PrintHistory.h"

#include "core/Database.h"
#include "core/TimeStamp.h"
#include "printing/PrintText.h"
#include "printing/StickerComposer.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <vector>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

// One printed element. item names the catalogue item of an item line (its
// key, and which of the vehicle's lines of that item), so a changed line can
// be told from an added one; it is kept but never part of the fingerprint.
struct Shown {
    QString tag;
    QString item;
    QString text;
};

// Tab, line ends and the backslash would break the one-line-per-element form.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// For naming an item in words: its escapes as blanks, on one line.
QString readable(const QString& text)
{
    QString out = text;
    for (const QString& escape : {u"\\t"_s, u"\\n"_s, u"\\r"_s})
        out.replace(escape, u" "_s);
    return out.replace(u"\\\\"_s, u"\\"_s).simplified();
}

class ShownBuilder {
public:
    explicit ShownBuilder(const StickerSetup& setup)
        : m_setup(setup)
    {
    }

    // In the composer's order, so the record reads as the sticker does.
    std::vector<Shown> build(const StickerContent& content)
    {
        const std::pair<qint16, QVariant> heading[] = {
            {7, company(7)},   {15, content.stockNumber},
            {8, company(8)},   {16, content.model},
            {9, company(9)},   {17, content.vin},
            {10, company(10)}, {18, content.serviceAgreement},
            {5, company(5)},   {11, company(11)},
        };
        for (const auto& [element, field] : heading)
            single(element, field);
        price(u"msrp"_s, 19, content.msrp);
        items(content.lines);
        single(12, company(12));
        total(content);
        logo();
        for (qint16 element : {0, 2, 3, 4, 6, 14, 13})
            single(element, company(element));
        return std::move(m_shown);
    }

private:
    const QVariant& company(int n) const { return m_setup.texts[size_t(n)]; }

    static QString tagOf(qint16 element)
    {
        switch (element) {
        case 15:
            return u"stock"_s;
        case 16:
            return u"model"_s;
        case 17:
            return u"vin"_s;
        case 18:
            return u"service"_s;
        }
        return u"company "_s + QString::number(element);
    }

    void single(qint16 element, const QVariant& field)
    {
        add(tagOf(element), {}, printedText(m_setup, element, field, 0));
    }

    void price(const QString& tag, qint16 element, const QVariant& amount, const QString& item = {})
    {
        QString text;
        try {
            text = printedText(m_setup, element, amount, PriceFlag);
        } catch (const core::PlacardError& e) {
            text = e.description();
        }
        add(tag, item, text, !item.isEmpty());
    }

    void total(const StickerContent& content)
    {
        try {
            price(u"total"_s, 20, stickerTotal(content));
        } catch (const core::PlacardError& e) {
            add(u"total"_s, {}, e.description());
        }
    }

    void items(const std::vector<StickerLine>& lines)
    {
        QHash<QString, int> seen;
        for (const StickerLine& line : lines) {
            const QString key = line.itemKey.isNull() ? u"-"_s : line.itemKey.toString();
            const QString item = key + u'#' + QString::number(++seen[key]);
            add(u"item"_s, item, printedText(m_setup, itemElement, line.desc, MarkFlag), true);
            price(u"price"_s, 22, line.amount, item);
            if (!line.hasIncludes)
                continue;
            add(u"includes"_s, item,
                printedText(m_setup, itemElement, line.desc, IncludesHeadingFlag));
            for (const QVariant& include : line.includes)
                add(u"includes"_s, item,
                    printedText(m_setup, itemElement, include, IncludesLineFlag), true);
        }
    }

    // The picture is drawn only when it is switched on and its file is there.
    void logo()
    {
        const QVariant& on = m_setup.switches[1];
        const QVariant& path = m_setup.texts[1];
        if (!on.isNull() && on.toDouble() == 1 && !path.isNull() &&
            QFileInfo(path.toString()).isFile())
            add(u"logo"_s, {}, path.toString());
    }

    // An item's line stays even when it prints nothing: it is still the item's.
    void add(const QString& tag, const QString& item, const QString& text, bool keepBlank = false)
    {
        if (!text.isEmpty() || keepBlank)
            m_shown.push_back({tag, item, escaped(text)});
    }

    const StickerSetup& m_setup;
    std::vector<Shown> m_shown;
};

Shown parsed(const QString& line)
{
    const qsizetype tab = line.indexOf(u'\t');
    const QString head = line.left(tab);
    const QString text = tab < 0 ? QString() : line.mid(tab + 1);
    const qsizetype blank = head.indexOf(u' ');
    // Company elements carry their number as part of the tag.
    if (blank < 0 || head.startsWith(u"company "_s))
        return {head, {}, text};
    return {head.left(blank), head.mid(blank + 1), text};
}

// One item line of a sticker, as recorded.
struct ItemShown {
    QString desc;
    QString price;
    QStringList includes;
};

struct Parsed {
    QHash<QString, QString> elements; // by tag
    QStringList elementOrder;
    QStringList itemOrder;
    QHash<QString, ItemShown> items;
};

Parsed parsedContent(const QString& content)
{
    Parsed out;
    for (const QString& line : content.split(u'\n', Qt::SkipEmptyParts)) {
        const Shown shown = parsed(line);
        if (shown.item.isEmpty()) {
            out.elements.insert(shown.tag, shown.text);
            out.elementOrder << shown.tag;
            continue;
        }
        if (!out.items.contains(shown.item))
            out.itemOrder << shown.item;
        ItemShown& item = out.items[shown.item];
        if (shown.tag == u"item"_s)
            item.desc = shown.text;
        else if (shown.tag == u"price"_s)
            item.price = shown.text;
        else
            item.includes << shown.text;
    }
    return out;
}

QString wordsFor(const QString& tag)
{
    static const QHash<QString, QString> words = {
        {u"stock"_s, u"stock number"_s},        {u"model"_s, u"model"_s}, {u"vin"_s, u"VIN"_s},
        {u"service"_s, u"service agreement"_s}, {u"msrp"_s, u"MSRP"_s},   {u"logo"_s, u"logo"_s},
    };
    return tag.startsWith(u"company "_s) ? u"company texts"_s : words.value(tag, tag);
}

QString named(const QString& desc)
{
    const QString name = readable(desc);
    return name.isEmpty() ? u"(no description)"_s : name;
}

void addOnce(QStringList& changes, const QString& change)
{
    if (!changes.contains(change))
        changes << change;
}

void elementChanges(const Parsed& before, const Parsed& now, QStringList& changes)
{
    QStringList tags = now.elementOrder + before.elementOrder;
    tags.removeDuplicates();
    // The total follows from the rest; named only when nothing else explains it.
    tags.removeAll(u"total"_s);
    for (const QString& tag : tags) {
        if (before.elements.value(tag) != now.elements.value(tag))
            addOnce(changes, wordsFor(tag));
    }
}

void itemChanges(const Parsed& before, const Parsed& now, QStringList& changes)
{
    for (const QString& item : before.itemOrder) {
        const ItemShown& old = before.items[item];
        if (!now.items.contains(item)) {
            addOnce(changes, u"item removed: "_s + named(old.desc));
            continue;
        }
        const ItemShown& current = now.items[item];
        if (old.desc != current.desc)
            addOnce(changes, u"description of "_s + named(old.desc));
        if (old.price != current.price)
            addOnce(changes, u"price of "_s + named(current.desc));
        if (old.includes != current.includes)
            addOnce(changes, u"includes of "_s + named(current.desc));
    }
    for (const QString& item : now.itemOrder) {
        if (!before.items.contains(item))
            addOnce(changes, u"item added: "_s + named(now.items[item].desc));
    }
}

} // namespace

StickerRecord stickerRecordOf(const StickerSetup& setup, const StickerContent& content)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QString text;
    for (const Shown& shown : ShownBuilder(setup).build(content)) {
        const QString printed = shown.tag + u'\t' + shown.text + u'\n';
        hash.addData(printed.toUtf8());
        text += shown.item.isEmpty() ? printed
                                     : shown.tag + u' ' + shown.item + u'\t' + shown.text + u'\n';
    }
    return {text, QString::fromLatin1(hash.result().toHex())};
}

void recordPrintedSticker(core::Database& db, const QVariant& vehicleKey,
                          const StickerRecord& record, const QString& user, const QString& printer)
{
    db.execute(u"INSERT INTO PrintHistory (vehicle, luser, lupdate, printer, fingerprint, content) "
               "VALUES (?, ?, ?, ?, ?, ?)"_s,
               {vehicleKey, user, core::timeStamp(), printer, record.fingerprint, record.content});
}

QStringList stickerChanges(const QString& recorded, const QString& now)
{
    const Parsed before = parsedContent(recorded);
    const Parsed current = parsedContent(now);
    QStringList changes;
    elementChanges(before, current, changes);
    itemChanges(before, current, changes);
    if (changes.isEmpty() && before.itemOrder != current.itemOrder)
        changes << u"order of the items"_s;
    if (changes.isEmpty() &&
        before.elements.value(u"total"_s) != current.elements.value(u"total"_s))
        changes << u"total"_s;
    return changes;
}

} // namespace printing
