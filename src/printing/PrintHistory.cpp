#include "printing/PrintHistory.h"

#include "core/Database.h"
#include "core/GroupedInsert.h"
#include "core/TimeStamp.h"
#include "printing/PrintText.h"
#include "printing/StickerCodes.h"
#include "printing/StickerComposer.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

// Tab, line ends and the backslash would break the one-line-per-element form.
QString escaped(const QString& text)
{
    const auto special = [](QChar c) {
        return c == u'\\' || c == u'\t' || c == u'\n' || c == u'\r';
    };
    if (std::none_of(text.begin(), text.end(), special))
        return text;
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

} // namespace

// The two texts of a record as they are written: the printed lines alone,
// which are hashed, and the same lines with their items named.
struct RecordText {
    QString printed;
    QString content;

    // An item's line stays even when it prints nothing: it is still the item's.
    void add(QStringView tag, QStringView item, const QString& text, bool keepBlank = false)
    {
        if (text.isEmpty() && !keepBlank)
            return;
        printed += tag;
        printed += u'\t';
        printed += text;
        printed += u'\n';
        content += tag;
        if (!item.isEmpty()) {
            content += u' ';
            content += item;
        }
        content += u'\t';
        content += text;
        content += u'\n';
    }
};

namespace {

QString tagOf(qint16 element)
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

} // namespace

StickerRecorder::StickerRecorder(const StickerSetup& setup)
    : m_setup(setup)
{
    for (size_t n = 0; n < m_company.size(); ++n)
        m_company[n] = escaped(printedText(setup, qint16(n), setup.texts[n], 0));
    // The picture is drawn only when it is switched on and its file is there.
    const QVariant& on = setup.switches[1];
    const QVariant& path = setup.texts[1];
    if (!on.isNull() && on.toDouble() == 1 && !path.isNull() && QFileInfo(path.toString()).isFile())
        m_logo = escaped(path.toString());
    for (const QString& text : m_company)
        m_reserve += text.size() + 16;
    m_reserve += 1024;
}

// In the composer's order, so the record reads as the sticker does.
StickerRecord StickerRecorder::recordOf(const StickerContent& content) const
{
    RecordText out;
    // Room for a sticker's texts at once: most of the time goes to growing them otherwise.
    out.printed.reserve(m_reserve);
    out.content.reserve(m_reserve);
    const auto company = [&](qint16 element) {
        out.add(tagOf(element), {}, m_company[size_t(element)]);
    };
    const auto single = [&](qint16 element, const QVariant& field) {
        out.add(tagOf(element), {}, escaped(printedText(m_setup, element, field, 0)));
    };
    company(7);
    single(15, content.stockNumber);
    company(8);
    single(16, content.model);
    company(9);
    single(17, content.vin);
    company(10);
    single(18, content.serviceAgreement);
    company(5);
    company(11);
    out.add(u"msrp", {}, priceText(19, content.msrp));
    items(out, content.lines);
    company(12);
    out.add(u"total", {}, totalText(content));
    out.add(u"logo", {}, m_logo);
    for (qint16 element : {0, 2, 3, 4, 6, 14, 13})
        company(element);
    // Only a code that prints is recorded, so a sticker printed before codes
    // were switched on still matches while they stay off.
    codes(out, content);
    const QByteArray hash =
        QCryptographicHash::hash(out.printed.toUtf8(), QCryptographicHash::Sha256);
    return {std::move(out.content), QString::fromLatin1(hash.toHex())};
}

void StickerRecorder::codes(RecordText& out, const StickerContent& content) const
{
    for (int element : {core::vinBarcodeElement, core::qrCodeElement}) {
        QString text;
        try {
            text = codeText(m_setup, element, content);
        } catch (const core::PlacardError& e) {
            text = e.description();
        }
        if (!text.isEmpty())
            out.add(element == core::vinBarcodeElement ? u"barcode" : u"qrcode", {}, escaped(text));
    }
}

// An amount no sticker can print is recorded as the reason it cannot.
QString StickerRecorder::priceText(qint16 element, const QVariant& amount) const
{
    try {
        return escaped(printedText(m_setup, element, amount, PriceFlag));
    } catch (const core::PlacardError& e) {
        return escaped(e.description());
    }
}

QString StickerRecorder::totalText(const StickerContent& content) const
{
    try {
        return priceText(20, stickerTotal(content));
    } catch (const core::PlacardError& e) {
        return escaped(e.description());
    }
}

// A catalogue item prints alike on every sticker that carries it, so its
// texts are shaped once and taken again while its line is the same.
const StickerRecorder::ShapedItem& StickerRecorder::shaped(const StickerLine& line) const
{
    const auto same = [&line](const ShapedItem& item) {
        return item.desc == line.desc && item.amount == line.amount &&
               item.hasIncludes == line.hasIncludes && item.includes == line.includes;
    };
    ShapedItem& item = m_shaped[line.itemKey.isNull() ? -1 : line.itemKey.toLongLong()];
    if (same(item) && !item.descText.isNull())
        return item;
    item = {line.desc, line.amount, line.hasIncludes, line.includes, {}, {}, {}};
    item.descText = escaped(printedText(m_setup, itemElement, line.desc, MarkFlag));
    item.priceText = priceText(22, line.amount);
    if (line.hasIncludes) {
        item.includesTexts << escaped(
            printedText(m_setup, itemElement, line.desc, IncludesHeadingFlag));
        for (const QVariant& include : line.includes)
            item.includesTexts << escaped(
                printedText(m_setup, itemElement, include, IncludesLineFlag));
    }
    // Never null once shaped, so an item that prints nothing is not shaped again.
    if (item.descText.isNull())
        item.descText = u""_s;
    return item;
}

void StickerRecorder::items(RecordText& out, const std::vector<StickerLine>& lines) const
{
    QHash<QString, int> seen;
    for (const StickerLine& line : lines) {
        const QString key = line.itemKey.isNull() ? u"-"_s : line.itemKey.toString();
        const QString item = key + u'#' + QString::number(++seen[key]);
        const ShapedItem& shapedItem = shaped(line);
        out.add(u"item", item, shapedItem.descText, true);
        out.add(u"price", item, shapedItem.priceText, true);
        for (qsizetype i = 0; i < shapedItem.includesTexts.size(); ++i)
            out.add(u"includes", item, shapedItem.includesTexts[i], i > 0);
    }
}

namespace {

// One recorded line, viewed in place: a check reads two records per sticker
// and most of its time would otherwise go to copying them. item names the
// catalogue item of an item line (its key, and which of the vehicle's lines
// of that item), so a changed line can be told from an added one; it is never
// part of the fingerprint.
struct Shown {
    QStringView tag;
    QStringView item;
    QStringView text;
};

Shown parsed(QStringView line)
{
    const qsizetype tab = line.indexOf(u'\t');
    const QStringView head = tab < 0 ? line : line.left(tab);
    const QStringView text = tab < 0 ? QStringView() : line.mid(tab + 1);
    const qsizetype blank = head.indexOf(u' ');
    // Company elements carry their number as part of the tag.
    if (blank < 0 || head.startsWith(u"company "))
        return {head, {}, text};
    return {head.left(blank), head.mid(blank + 1), text};
}

// One item line of a sticker, as recorded.
struct ItemShown {
    QStringView item;
    QStringView desc;
    QStringView price;
    std::vector<QStringView> includes;
};

struct Parsed {
    std::vector<Shown> elements; // in sticker order
    std::vector<ItemShown> items;
};

// A sticker has a few dozen lines: looking them up one by one beats hashing.
template <typename T>
const T* findShown(const std::vector<T>& shown, QStringView T::*field, QStringView value)
{
    for (const T& s : shown) {
        if (s.*field == value)
            return &s;
    }
    return nullptr;
}

Parsed parsedContent(const QString& content)
{
    Parsed out;
    for (const QStringView line : QStringView(content).tokenize(u'\n', Qt::SkipEmptyParts)) {
        const Shown shown = parsed(line);
        if (shown.item.isEmpty()) {
            out.elements.push_back(shown);
            continue;
        }
        // An item's lines follow each other.
        if (out.items.empty() || out.items.back().item != shown.item)
            out.items.push_back({shown.item, {}, {}, {}});
        ItemShown& item = out.items.back();
        if (shown.tag == u"item")
            item.desc = shown.text;
        else if (shown.tag == u"price")
            item.price = shown.text;
        else
            item.includes.push_back(shown.text);
    }
    return out;
}

QString wordsFor(QStringView tag)
{
    static const std::pair<QStringView, QString> words[] = {
        {u"stock", u"stock number"_s},        {u"model", u"model"_s},    {u"vin", u"VIN"_s},
        {u"service", u"service agreement"_s}, {u"msrp", u"MSRP"_s},      {u"logo", u"logo"_s},
        {u"barcode", u"VIN barcode"_s},       {u"qrcode", u"QR code"_s},
    };
    if (tag.startsWith(u"company "))
        return u"company texts"_s;
    for (const auto& [shown, word] : words) {
        if (shown == tag)
            return word;
    }
    return tag.toString();
}

QString named(QStringView desc)
{
    const QString name = readable(desc.toString());
    return name.isEmpty() ? u"(no description)"_s : name;
}

void addOnce(QStringList& changes, const QString& change)
{
    if (!changes.contains(change))
        changes << change;
}

QStringView textOf(const Parsed& parsed, QStringView tag)
{
    const Shown* shown = findShown(parsed.elements, &Shown::tag, tag);
    return shown ? shown->text : QStringView();
}

void elementChanges(const Parsed& before, const Parsed& now, QStringList& changes)
{
    for (const Parsed* side : {&now, &before}) {
        for (const Shown& shown : side->elements) {
            // The total follows from the rest; named only when nothing else explains it.
            if (shown.tag != u"total" && textOf(before, shown.tag) != textOf(now, shown.tag))
                addOnce(changes, wordsFor(shown.tag));
        }
    }
}

void itemChanges(const Parsed& before, const Parsed& now, QStringList& changes)
{
    for (const ItemShown& old : before.items) {
        const ItemShown* current = findShown(now.items, &ItemShown::item, old.item);
        if (!current) {
            addOnce(changes, u"item removed: "_s + named(old.desc));
            continue;
        }
        if (old.desc != current->desc)
            addOnce(changes, u"description of "_s + named(old.desc));
        if (old.price != current->price)
            addOnce(changes, u"price of "_s + named(current->desc));
        if (old.includes != current->includes)
            addOnce(changes, u"includes of "_s + named(current->desc));
    }
    for (const ItemShown& current : now.items) {
        if (!findShown(before.items, &ItemShown::item, current.item))
            addOnce(changes, u"item added: "_s + named(current.desc));
    }
}

bool sameItemOrder(const Parsed& before, const Parsed& now)
{
    return std::equal(before.items.begin(), before.items.end(), now.items.begin(), now.items.end(),
                      [](const ItemShown& a, const ItemShown& b) { return a.item == b.item; });
}

} // namespace

void recordPrintedStickers(core::Database& db, const std::vector<PrintedSticker>& stickers,
                           const QString& user, const QString& printer)
{
    core::GroupedInsert rows(
        db, u"INSERT INTO PrintHistory (vehicle, luser, lupdate, printer, fingerprint, content)"_s,
        6);
    const QString now = core::timeStamp();
    for (const PrintedSticker& sticker : stickers)
        rows.add({sticker.vehicleKey, user, now, printer, sticker.record.fingerprint,
                  sticker.record.content});
    rows.flush();
}

QStringList stickerChanges(const QString& recorded, const QString& now)
{
    const Parsed before = parsedContent(recorded);
    const Parsed current = parsedContent(now);
    QStringList changes;
    elementChanges(before, current, changes);
    itemChanges(before, current, changes);
    if (changes.isEmpty() && !sameItemOrder(before, current))
        changes << u"order of the items"_s;
    if (changes.isEmpty() && textOf(before, u"total") != textOf(current, u"total"))
        changes << u"total"_s;
    return changes;
}

} // namespace printing
