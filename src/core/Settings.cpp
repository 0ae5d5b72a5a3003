#include "core/Settings.h"

#include "core/ErrorLog.h"
#include "core/Paths.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace core {

QString settingsFilePath()
{
    return programDirectory() + u'/' + programName() + u".ini"_s;
}

namespace {

const QString setupGroup = u"Setup"_s;

// A line's text and its end are kept apart, so that a rewrite keeps the end.
struct Line {
    QByteArray text;
    QByteArray end; // "\r\n", "\n", or what the last line has
};

struct IniText {
    QByteArray bom; // an editor's UTF-8 mark, kept as it was
    std::vector<Line> lines;
};

IniText splitLines(const QByteArray& bytes)
{
    IniText ini;
    qsizetype pos = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        ini.bom = bytes.first(3);
        pos = 3;
    }
    while (pos < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', pos);
        const qsizetype next = newline < 0 ? bytes.size() : newline + 1;
        qsizetype textEnd = newline < 0 ? bytes.size() : newline;
        if (textEnd > pos && bytes[textEnd - 1] == '\r')
            --textEnd;
        ini.lines.push_back(
            {bytes.sliced(pos, textEnd - pos), bytes.sliced(textEnd, next - textEnd)});
        pos = next;
    }
    return ini;
}

QByteArray joinLines(const IniText& ini)
{
    QByteArray bytes = ini.bom;
    for (const Line& line : ini.lines)
        bytes += line.text + line.end;
    return bytes;
}

QByteArray lineEndStyle(const IniText& ini)
{
    for (const Line& line : ini.lines) {
        if (line.end.endsWith('\n'))
            return line.end;
    }
    return "\n";
}

bool isCommentOrBlank(const QByteArray& text)
{
    const QByteArray trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#');
}

// The name of the group a "[name]" line starts.
std::optional<QString> groupName(const QByteArray& text)
{
    const QByteArray trimmed = text.trimmed();
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    const QByteArray name = close < 0 ? trimmed.sliced(1) : trimmed.sliced(1, close - 1);
    return QString::fromUtf8(name.trimmed());
}

// The trimmed name of a "name=value" line, nullopt for any other line.
std::optional<QString> nameOfValueLine(const QByteArray& text)
{
    if (isCommentOrBlank(text))
        return std::nullopt;
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    const QByteArray name = text.first(equals).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(name);
}

bool isHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

uint hexDigitValue(char16_t ch)
{
    if (ch <= u'9')
        return ch - u'0';
    return (ch | 0x20) - u'a' + 10;
}

// The text QSettings' INI format wrote for a string value.
QString qsettingsForm(const QString& value)
{
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    QString out;
    bool needsQuotes = false;
    bool escapeHexDigit = false;
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        if (escapeHexDigit && isHexDigit(ch)) {
            out += u"\\x"_s + QString::number(ch, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (ch) {
        case u'\0':
            out += u"\\0"_s;
            escapeHexDigit = true;
            break;
        case u'\a':
            out += u"\\a"_s;
            break;
        case u'\b':
            out += u"\\b"_s;
            break;
        case u'\f':
            out += u"\\f"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        case u'\v':
            out += u"\\v"_s;
            break;
        case u'"':
        case u'\\':
            out += u'\\';
            out += qch;
            break;
        default:
            if (ch <= 0x1F) {
                out += u"\\x"_s + QString::number(ch, 16);
                escapeHexDigit = true;
            } else {
                out += qch;
            }
        }
    }
    if (needsQuotes || out.startsWith(u' ') || out.endsWith(u' '))
        return u'"' + out + u'"';
    return out;
}

// Undoes the escapes QSettings writes; nullopt for text it would not write.
std::optional<QString> qsettingsUnescaped(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch == u'"')
            return std::nullopt;
        if (ch != u'\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        const char16_t escape = text[i].unicode();
        static constexpr std::pair<char16_t, char16_t> simple[] = {
            {u'a', u'\a'}, {u'b', u'\b'}, {u'f', u'\f'}, {u'n', u'\n'}, {u'r', u'\r'},
            {u't', u'\t'}, {u'v', u'\v'}, {u'"', u'"'},  {u'\\', u'\\'}};
        const auto found = std::find_if(std::begin(simple), std::end(simple),
                                        [&](const auto& pair) { return pair.first == escape; });
        if (found != std::end(simple)) {
            out += QChar(found->second);
        } else if (escape == u'0') {
            out += QChar(u'\0');
        } else if (escape == u'x') {
            uint code = 0;
            qsizetype digits = 0;
            while (i + 1 < text.size() && isHexDigit(text[i + 1].unicode()) && digits < 4) {
                code = code * 16 + hexDigitValue(text[++i].unicode());
                ++digits;
            }
            if (digits == 0)
                return std::nullopt;
            out += QChar(char16_t(code));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// The value of a line, read literally. The one exception is a value wholly in
// double quotes that is exactly what QSettings (which wrote these files before)
// wrote for some text: it quoted values holding ',' ';' '=' or edge blanks and
// escaped them, so that text is what was stored. A hand-typed "C:\temp" is not
// such a form (QSettings would not have quoted it) and stays literal. Unquoted
// values are always literal: QSettings doubled their backslashes, but a doubled
// backslash cannot be told from a typed \\server\share path.
QString lineValue(const QByteArray& text)
{
    QByteArray raw = text.sliced(text.indexOf('=') + 1);
    if (const qsizetype nul = raw.indexOf('\0'); nul >= 0)
        raw.truncate(nul);
    const QString literal = QString::fromUtf8(raw);
    if (literal.size() < 2 || !literal.startsWith(u'"') || !literal.endsWith(u'"'))
        return literal;
    const std::optional<QString> unescaped =
        qsettingsUnescaped(QStringView(literal).sliced(1, literal.size() - 2));
    if (!unescaped)
        return literal;
    // QSettings doubled a leading '@', which otherwise marks a typed value.
    QString value = unescaped->startsWith(u"@@"_s) ? unescaped->sliced(1) : *unescaped;
    if (qsettingsForm(value) != literal)
        return literal;
    if (const qsizetype nul = value.indexOf(QChar(u'\0')); nul >= 0)
        value.truncate(nul);
    return value;
}

struct Found {
    // The line holding the value, -1 when none does.
    qsizetype valueLine = -1;
    // The line a new value goes after: the last line of the first [Setup]
    // group that is neither blank nor a comment; -1 when there is no group.
    qsizetype appendAfter = -1;
};

// A name may appear twice in a hand-edited file. The first one wins, the one a
// reader looking down the file finds first; a write changes that same line, so
// what is written is what is read next.
Found findValue(const IniText& ini, const QString& name)
{
    Found found;
    bool inSetup = false;
    bool inFirstSetup = false;
    for (qsizetype i = 0; i < qsizetype(ini.lines.size()); ++i) {
        const QByteArray& text = ini.lines[size_t(i)].text;
        if (const std::optional<QString> group = groupName(text)) {
            inSetup = group->compare(setupGroup, Qt::CaseInsensitive) == 0;
            inFirstSetup = inSetup && found.appendAfter < 0;
            if (inFirstSetup)
                found.appendAfter = i;
            continue;
        }
        if (!inSetup || isCommentOrBlank(text))
            continue;
        if (inFirstSetup)
            found.appendAfter = i;
        if (found.valueLine < 0) {
            const std::optional<QString> key = nameOfValueLine(text);
            if (key && key->compare(name, Qt::CaseInsensitive) == 0)
                found.valueLine = i;
        }
    }
    return found;
}

bool isUtf8(const QByteArray& text)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(text);
    return !decoder.hasError();
}

bool hasControlCharacter(const QByteArray& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char ch) { return uchar(ch) < 0x20 && ch != '\t' && ch != '\r'; });
}

// Why the bytes are not text a person typed: UTF-8 with no control character
// but tabs. A NUL may end a value, as the registry's strings could; the rest
// of its line is not read.
std::optional<QString> whyNotText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return u"it is UTF-16 text"_s;
    const IniText ini = splitLines(bytes);
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        QByteArray text = ini.lines[i].text;
        const QString where = u"line %1 holds "_s.arg(i + 1);
        const qsizetype nul = text.indexOf('\0');
        if (nul >= 0) {
            const qsizetype equals = text.indexOf('=');
            if (equals < 0 || nul < equals)
                return where + u"a NUL byte"_s;
            text.truncate(nul);
        }
        if (!isUtf8(text))
            return where + u"bytes that are not UTF-8"_s;
        if (hasControlCharacter(text))
            return where + u"a control character"_s;
    }
    return std::nullopt;
}

enum class FileState { Missing, Read, Unreadable, NotText };

struct SettingsFile {
    FileState state = FileState::Missing;
    QByteArray bytes;
    QString notTextBecause;
};

SettingsFile readSettingsFile()
{
    SettingsFile read;
    QFile file(settingsFilePath());
    if (!file.exists())
        return read;
    if (!file.open(QIODevice::ReadOnly)) {
        read.state = FileState::Unreadable;
        return read;
    }
    read.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.state = FileState::Unreadable;
    } else if (const std::optional<QString> why = whyNotText(read.bytes)) {
        read.state = FileState::NotText;
        read.notTextBecause = *why;
    } else {
        read.state = FileState::Read;
    }
    return read;
}

QString notTextMessage(const SettingsFile& read)
{
    return u"the settings file "_s + settingsFilePath() + u" cannot be read as text ("_s +
           read.notTextBecause + u')';
}

bool isStorableName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && !name.contains(u'=') && !name.contains(u'\n') &&
           !name.contains(u'\r') && !name.contains(QChar(u'\0')) && !trimmed.startsWith(u'[') &&
           !trimmed.startsWith(u';') && !trimmed.startsWith(u'#');
}

// A write that stops part-way (a full disk, a size limit) returns a short
// count without an error; writing the rest gives the reason.
bool writeWhole(QSaveFile& file, const QByteArray& bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The new file would belong to whoever saves, and to their group; the file may
// hold the server password that only a group of colleagues is to read.
std::optional<QString> keepOwnerGroupAndMode(QSaveFile& file, const struct stat& old)
{
    const int fd = file.handle();
    struct stat now {};
    if (fstat(fd, &now) != 0)
        return systemError();
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0)
        return systemError();
    if (fchmod(fd, old.st_mode & 07777) != 0)
        return systemError();
    return std::nullopt;
}

// Written beside the file and renamed over it, so a crash leaves the old
// file. Unbuffered, so a failed write shows here: commit() would rename a
// file whose buffered last write failed. The reason when it failed.
std::optional<QString> replaceSettingsFile(const QByteArray& bytes)
{
    const QString path = settingsFilePath();
    struct stat old {};
    const bool replacing = stat(QFile::encodeName(path).constData(), &old) == 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (replacing) {
        if (const std::optional<QString> failed = keepOwnerGroupAndMode(file, old)) {
            file.cancelWriting();
            return u"its owner, group and mode cannot be kept: "_s + *failed;
        }
    }
    if (!writeWhole(file, bytes) || !file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace

std::optional<QString> storedSetting(const QString& valueName)
{
    const SettingsFile read = readSettingsFile();
    if (read.state != FileState::Read)
        return std::nullopt;
    const IniText ini = splitLines(read.bytes);
    const Found found = findValue(ini, valueName);
    if (found.valueLine < 0)
        return std::nullopt;
    return lineValue(ini.lines[size_t(found.valueLine)].text);
}

QString RegGetValue(const QString& valueName, const QString& defaultText)
{
    return storedSetting(valueName).value_or(defaultText);
}

void RegSaveValue(const QString& valueName, const QString& value)
{
    const QByteArray line = valueName.toUtf8() + '=' + value.toUtf8();
    // A line break would make the rest a setting of its own; a value that would
    // read back as something else is refused too rather than changed.
    if (!isStorableName(valueName) || value.contains(u'\n') || value.contains(u'\r') ||
        value.contains(QChar(u'\0')) || lineValue(line) != value) {
        LogError(u"Setting not saved, its text cannot be stored in "_s + settingsFilePath() +
                 u": "_s + valueName);
        return;
    }
    const SettingsFile read = readSettingsFile();
    if (read.state == FileState::Unreadable) {
        LogError(u"Setting not saved, cannot read "_s + settingsFilePath() + u": "_s + valueName);
        return;
    }
    // Whatever it holds, adding a line would not make it readable.
    if (read.state == FileState::NotText) {
        LogError(u"Setting not saved, "_s + notTextMessage(read) + u": "_s + valueName);
        return;
    }
    IniText ini = splitLines(read.bytes);
    const Found found = findValue(ini, valueName);
    const QByteArray end = lineEndStyle(ini);
    if (found.valueLine >= 0) {
        QByteArray& text = ini.lines[size_t(found.valueLine)].text;
        if (lineValue(text) == value)
            return;
        text = text.first(text.indexOf('=') + 1) + value.toUtf8();
    } else if (found.appendAfter >= 0) {
        Line& before = ini.lines[size_t(found.appendAfter)];
        if (!before.end.endsWith('\n'))
            before.end = end;
        ini.lines.insert(ini.lines.begin() + found.appendAfter + 1, Line{line, end});
    } else {
        if (!ini.lines.empty()) {
            if (!ini.lines.back().end.endsWith('\n'))
                ini.lines.back().end = end;
            if (!ini.lines.back().text.trimmed().isEmpty())
                ini.lines.push_back({QByteArray(), end});
        }
        ini.lines.push_back({'[' + setupGroup.toUtf8() + ']', end});
        ini.lines.push_back({line, end});
    }
    if (const std::optional<QString> failed = replaceSettingsFile(joinLines(ini)))
        LogError(u"Setting not saved to "_s + settingsFilePath() + u": "_s + valueName + u": "_s +
                 *failed);
}

void checkSettingsFileIsText()
{
    const SettingsFile read = readSettingsFile();
    if (read.state == FileState::NotText)
        throw PlacardError(13, notTextMessage(read), u"Settings"_s);
}

QString importFileDefault(int importVariant)
{
    return importVariant == 2 ? u"C:\\rurizuz.txt"_s : u"c:\\importfile.txt"_s;
}

QString settingDefault(const QString& valueName)
{
    const QString dir = programDirectory();
    struct Entry {
        QString name;
        QString value;
    };
    const Entry defaults[] = {
        {u"CompID"_s, u"0"_s},
        {u"DataType"_s, u"2"_s},
        {u"Database"_s, dir + u"/placard.db"_s},
        {u"Server"_s, u"localhost"_s},
        {u"Version"_s, u"1"_s},
        {u"xAdj"_s, u"0"_s},
        {u"yAdj"_s, u"0"_s},
        {u"Printer"_s, QString()},
        {u"ServAgreeTxt"_s, u"Yes"_s},
        {u"Cin"_s, dir + u"/placard.cin"_s},
        {u"UCSDownload"_s, u"c:\\ucc\\download\\"_s},
        {u"ReportName"_s, u"*PLACAR"_s},
        {u"SettingsFile"_s, dir + u"/placard.cin"_s},
        {u"ImportFile"_s, importFileDefault(RegGetValue(u"Version"_s, u"1"_s).toInt())},
        {u"PdfFolder"_s, dir + u"/Stickers"_s},
        {u"OdbcDriver"_s, u"FreeTDS"_s},
        {u"SupportContact"_s, u"Please call your Placard support contact."_s},
        {u"SupportPhone"_s, u"Have the label number above at hand when you call."_s},
        {u"DbUser"_s, QString()},
        {u"DbPassword"_s, QString()},
        {u"ShowPreview"_s, u"1"_s},
    };
    for (const Entry& entry : defaults) {
        if (entry.name == valueName)
            return entry.value;
    }
    return {};
}

QString setting(const QString& valueName)
{
    return RegGetValue(valueName, settingDefault(valueName));
}

} // namespace core
