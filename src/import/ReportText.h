#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

class QIODevice;

namespace importing {

// Windows-1252 bytes as text. The five bytes it leaves undefined map to the
// control characters of the same value, as Windows itself reads them.
QString fromCp1252(QByteArrayView bytes);

// The Windows-1252 byte of a character; nullopt for one it cannot hold.
std::optional<char> toCp1252(QChar ch);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut off at the end).
bool isValidUtf8(QByteArrayView bytes);

// The text with every control character (NUL included; tabs too unless kept)
// as a blank, so text keeps its length and positions, and byte-order marks
// dropped.
QString blankControls(QString text, bool keepTabs = false);

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Cp1252 };

// How a file's bytes are text: by its byte-order mark (UTF-8, UTF-16 LE or
// BE); else UTF-16 when every other byte is NUL, as a Windows "Unicode" file
// without its mark is; else UTF-8 when the bytes are valid UTF-8, else
// Windows-1252. Reads the device from its start and leaves it there.
TextEncoding detectEncoding(QIODevice& device);

// Reads a text file that comes from outside (a dealer report or export) line
// by line, in the encoding detectEncoding finds. A line ends at CR LF, LF or
// CR alone. Byte-order marks wherever they stand are dropped, and every other
// control character (NUL included) becomes a blank, so a fixed-position field
// keeps its place and none reaches a stored value; tabs stay when asked to,
// since they separate an export's columns.
class TextLines {
public:
    enum class Tabs { Keep, AsBlanks };

    // device must be open for reading and able to seek back to its start.
    TextLines(QIODevice& device, Tabs tabs);

    // The next line without its ending; false at the end of the file. Throws
    // core::PlacardError when the device fails to read.
    bool next(QString& line);

    TextEncoding encoding() const { return m_encoding; }
    int number() const { return m_number; }      // lines returned so far
    qint64 bytesRead() const { return m_bytes; } // bytes taken from the device

private:
    void fill();
    QString decode(QByteArrayView bytes);

    QIODevice& m_device;
    Tabs m_tabs;
    TextEncoding m_encoding;
    QStringDecoder m_decoder;
    QString m_buffer;
    qsizetype m_at = 0;       // where the next line starts
    qsizetype m_searched = 0; // where the search for its end goes on
    bool m_atEnd = false;
    int m_number = 0;
    qint64 m_bytes = 0;
};

} // namespace importing
