/*
 * Reads a text file line by line, whatever encoding it was saved in. detectEncoding settles the
 * encoding once and leaves the device at its start. It checks for a byte order mark first, then
 * for the NUL pattern of markless UTF-16, then checks the whole file as UTF-8, and falls back to
 * code page 1252. TextLines then decodes 64 KiB chunks into a buffer, hands out lines ended by LF,
 * CR or CR LF, and blanks the control characters in each. fromCp1252 and toCp1252 convert between
 * bytes and text through one shared table for the bytes 0x80 to 0x9F.
 */
#include "import/ReportText.h"

#include "core/ErrorLog.h"

#include <QIODevice>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace importing {

namespace {

// Code points for the bytes 0x80 to 0x9F, indexed by the byte minus 0x80. Every other byte maps to
// the code point of its own value.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr qint64 chunkSize = 64 * 1024;

// Checks UTF-8 a piece at a time, so a file need not be held whole.
class Utf8Check {
public:
    void feed(QByteArrayView bytes)
    {
        // Once a byte has been refused, the rest of the input is ignored, and validity never comes
        // back.
        for (const char c : bytes) {
            if (!m_valid)
                return;
            take(static_cast<unsigned char>(c));
        }
    }
    // A sequence cut off at the end still owes bytes, so it is not valid.
    bool valid() const { return m_valid && m_needed == 0; }
    bool sawNonAscii() const { return m_nonAscii; }

private:
    void take(unsigned char b)
    {
        if (m_needed == 0) {
            start(b);
            return;
        }
        // Only the second byte of a sequence can have a narrowed range; later bytes use 0x80 to
        // 0xBF again. Example: E0 must be followed by A0 to BF, so E0 80 80 is refused.
        if (b < m_low || b > m_high) {
            m_valid = false;
            return;
        }
        m_low = 0x80;
        m_high = 0xBF;
        --m_needed;
    }
    // The first byte says how many follow, and the second byte's range
    // rules out overlong forms, surrogates and values past U+10FFFF.
    void start(unsigned char b)
    {
        m_low = 0x80;
        m_high = 0xBF;
        if (b < 0x80)
            return;
        m_nonAscii = true;
        if (b >= 0xC2 && b <= 0xDF) {
            m_needed = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_needed = 2;
            if (b == 0xE0)
                m_low = 0xA0;
            else if (b == 0xED)
                m_high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_needed = 3;
            if (b == 0xF0)
                m_low = 0x90;
            else if (b == 0xF4)
                m_high = 0x8F;
        } else {
            // A first byte of 0x80 to 0xC1, or of 0xF5 and above, is refused.
            m_valid = false;
        }
    }

    bool m_valid = true;
    bool m_nonAscii = false;
    int m_needed = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

qint64 readChunk(QIODevice& device, char* into, qint64 size)
{
    const qint64 got = device.read(into, size);
    // A negative count is a read error. A count of 0 is the end of the data and is returned as it
    // is.
    if (got < 0)
        throw core::PlacardError(57, u"Cannot read the file: "_s + device.errorString(),
                                 u"Import"_s);
    return got;
}

std::optional<TextEncoding> byteOrderMark(QByteArrayView start)
{
    if (start.startsWith("\xEF\xBB\xBF"))
        return TextEncoding::Utf8;
    if (start.startsWith("\xFF\xFE"))
        return TextEncoding::Utf16LE;
    if (start.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16BE;
    return std::nullopt;
}

// Code page 1252 has no mark, so nothing is skipped for it.
qsizetype byteOrderMarkSize(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return 3;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return 2;
    case TextEncoding::Cp1252:
        break;
    }
    return 0;
}

// Text saved as UTF-16 without its mark: a NUL in nearly every high byte.
std::optional<TextEncoding> markless16(QByteArrayView start)
{
    // Example: "AB" saved as UTF-16LE is 41 00 42 00. That is two pairs with both odd bytes NUL
    // and no even one, so 2*2 > 2 and 0 < 2 give Utf16LE. Fewer than two pairs is too little to
    // judge, and an odd last byte is ignored.
    const qsizetype pairs = start.size() / 2;
    if (pairs < 2)
        return std::nullopt;
    qsizetype nulEven = 0;
    qsizetype nulOdd = 0;
    for (qsizetype i = 0; i < pairs * 2; i += 2) {
        nulEven += start[i] == '\0';
        nulOdd += start[i + 1] == '\0';
    }
    if (nulOdd * 2 > pairs && nulEven * 8 < pairs)
        return TextEncoding::Utf16LE;
    if (nulEven * 2 > pairs && nulOdd * 8 < pairs)
        return TextEncoding::Utf16BE;
    return std::nullopt;
}

bool isControl(char16_t c, bool keepTabs)
{
    // A tab counts as a control only when tabs are to be blanked.
    if (c < 0x20)
        return !(keepTabs && c == u'\t');
    return c >= 0x7F && c <= 0x9F;
}

} // namespace

QString fromCp1252(QByteArrayView bytes)
{
    // Each byte gives exactly one character, so the text is sized to the bytes and filled in
    // place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? cp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

std::optional<char> toCp1252(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    // Characters outside the single-byte ranges are looked up in the table. A character the table
    // lacks cannot be written and gives nullopt.
    for (size_t i = 0; i < cp1252High.size(); ++i)
        if (cp1252High[i] == u)
            return char(0x80 + i);
    return std::nullopt;
}

QString blankControls(QString text, bool keepTabs)
{
    QChar* chars = text.data();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = chars[i].unicode();
        // U+FEFF is dropped wherever it appears rather than blanked. Later characters move down,
        // and the text is shortened at the end.
        if (c == 0xFEFF)
            continue;
        chars[kept++] = isControl(c, keepTabs) ? QChar(u' ') : QChar(c);
    }
    text.truncate(kept);
    return text;
}

bool isValidUtf8(QByteArrayView bytes)
{
    Utf8Check check;
    check.feed(bytes);
    return check.valid();
}

TextEncoding detectEncoding(QIODevice& device)
{
    // Detection reads from the start whatever the device position. It seeks back afterwards so
    // that TextLines also reads from the start.
    device.seek(0);
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    chunk.truncate(readChunk(device, chunk.data(), chunkSize));
    std::optional<TextEncoding> found = byteOrderMark(chunk);
    // Only the first chunk is examined for marks and NUL patterns.
    if (!found)
        found = markless16(chunk);
    if (!found) {
        Utf8Check utf8;
        // The whole file runs through the UTF-8 check a chunk at a time, until a read returns
        // nothing.
        while (!chunk.isEmpty()) {
            utf8.feed(chunk);
            chunk.resize(chunkSize);
            chunk.truncate(readChunk(device, chunk.data(), chunkSize));
        }
        // A file of ASCII only is taken as code page 1252, which reads it the same way. Valid
        // UTF-8 with non-ASCII bytes is UTF-8, and anything else is code page 1252.
        found = utf8.valid() && utf8.sawNonAscii() ? TextEncoding::Utf8 : TextEncoding::Cp1252;
    }
    device.seek(0);
    return *found;
}

TextLines::TextLines(QIODevice& device, Tabs tabs)
    : m_device(device)
    , m_tabs(tabs)
    , m_encoding(detectEncoding(device))
{
    switch (m_encoding) {
    case TextEncoding::Utf8:
        m_decoder = QStringDecoder(QStringConverter::Utf8);
        break;
    case TextEncoding::Utf16LE:
        m_decoder = QStringDecoder(QStringConverter::Utf16LE);
        break;
    case TextEncoding::Utf16BE:
        m_decoder = QStringDecoder(QStringConverter::Utf16BE);
        break;
    case TextEncoding::Cp1252:
        break;
    }
    // A mark at the start is no part of the first line; one further in is
    // dropped with the control characters.
    QByteArray start = device.peek(byteOrderMarkSize(m_encoding));
    if (byteOrderMark(start) == m_encoding)
        m_bytes = m_device.skip(start.size());
}

QString TextLines::decode(QByteArrayView bytes)
{
    if (m_encoding == TextEncoding::Cp1252)
        return fromCp1252(bytes);
    // The decoder keeps the state of a character split between chunks, so a multi-byte sequence
    // cut at a chunk edge still decodes.
    return m_decoder.decode(bytes);
}

void TextLines::fill()
{
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    chunk.truncate(readChunk(m_device, chunk.data(), chunkSize));
    m_bytes += chunk.size();
    // Lines already handed out are dropped before more text is added, so the buffer holds only the
    // unfinished line and the new text. m_searched moves with it, so the scan resumes where it
    // stopped.
    m_buffer.remove(0, m_at);
    m_searched -= m_at;
    m_at = 0;
    // An empty read marks the end, and next then returns whatever is left.
    if (chunk.isEmpty())
        m_atEnd = true;
    else
        m_buffer += decode(chunk);
}

bool TextLines::next(QString& line)
{
    for (;;) {
        const QChar* data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        // A long line is read in many pieces: search each piece once.
        qsizetype end = std::max(m_at, m_searched);
        while (end < size && data[end] != u'\n' && data[end] != u'\r')
            ++end;
        m_searched = end;
        // A CR at the end of what is decoded so far may yet have its LF to come.
        if (end < size && (data[end] == u'\n' || end + 1 < size || m_atEnd)) {
            // Example: when more input may follow, a buffer of "ab\r" waits for more text. Then
            // "ab\r\ncd" gives "ab", and m_at skips both the CR and the LF to land on "c".
            line = m_buffer.mid(m_at, end - m_at);
            m_at = end + 1;
            if (data[end] == u'\r' && m_at < size && data[m_at] == u'\n')
                ++m_at;
            break;
        }
        if (m_atEnd) {
            if (m_at >= size)
                return false;
            // A last line with no line end is still returned. A file that ends in a line end gives
            // no extra empty line.
            line = m_buffer.mid(m_at);
            m_at = size;
            break;
        }
        fill();
    }
    // Every line, including the last, has its controls blanked before m_number counts it.
    line = blankControls(std::move(line), m_tabs == Tabs::Keep);
    ++m_number;
    return true;
}

} // namespace importing
