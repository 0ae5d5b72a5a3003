#include "printing/PdfPage.h"

#include "core/ErrorLog.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

const QString partialFolder = u"/.partial"_s;
const QString partSuffix = u".part"_s;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A writer holds an exclusive lock on its partial file for as long as it lives,
// so a file nobody holds was left by a run that ended without finishing it.
bool lockExclusively(QFile& file)
{
    return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Gives the complete file its name without ever replacing another file.
void linkIntoPlace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return;
    }
    // Some shared folders have no hard links.
    if (errno != EEXIST && !QFile::exists(to) &&
        ::rename(source.constData(), target.constData()) == 0)
        return;
    throw core::PlacardError(75, u"Cannot write "_s + to + u": "_s + systemError(), u"PDF"_s);
}

} // namespace

qint64 PdfPage::CompleteWriteFile::writeData(const char* data, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        errno = 0;
        const qint64 written = QFile::writeData(data + done, length - done);
        if (written <= 0) {
            failure = errno != 0 ? systemError() : errorString();
            return -1;
        }
        done += written;
    }
    return done;
}

void removeAbandonedPdfFiles(const QString& folder)
{
    const QDir partial(folder + partialFolder);
    for (const QString& name : partial.entryList({u"*"_s + partSuffix}, QDir::Files)) {
        QFile file(partial.filePath(name));
        if (file.open(QIODevice::ReadWrite) && lockExclusively(file))
            file.remove();
    }
}

PdfPage::PdfPage(const QString& folder, Written written, int sheetsPerFile)
    : m_folder(folder)
    , m_written(std::move(written))
    , m_sheetsPerFile(std::max(1, sheetsPerFile))
    , m_stamp(QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_s))
{
}

PdfPage::~PdfPage()
{
    discardOutput();
}

void PdfPage::startFile()
{
    const QString partial = m_folder + partialFolder;
    if (!QDir().mkpath(partial))
        throw core::PlacardError(76, u"Path not found: "_s + m_folder, u"PDF"_s);
    removeAbandonedPdfFiles(m_folder);
    while (++m_number < 1000) {
        const QString name = u"placards-"_s + m_stamp + u'-' +
                             QString::number(m_number).rightJustified(3, u'0') + u".pdf"_s;
        const QString path = m_folder + u'/' + name;
        if (QFile::exists(path))
            continue;
        auto file = std::make_unique<CompleteWriteFile>(partial + u'/' + name + partSuffix);
        if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file->exists())
                continue;
            throw core::PlacardError(
                75, u"Cannot create "_s + file->fileName() + u": "_s + file->errorString(),
                u"PDF"_s);
        }
        lockExclusively(*file);
        m_path = path;
        m_partPath = file->fileName();
        m_file = std::move(file);
        break;
    }
    if (!m_file)
        throw core::PlacardError(58, u"File already exists: "_s + m_folder, u"PDF"_s);
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setResolution(int(twipsPerInch));
    m_writer->setCreator(u"Placard"_s);
    m_writer->setTitle(u"Placard stickers"_s);
    m_writer->setPageLayout(pageLayout());
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get()))
        throw core::PlacardError(482, u"Printer error: cannot start "_s + m_path, u"PDF"_s);
}

void PdfPage::sendSheet(const std::vector<Op>& ops)
{
    if (!m_painter) {
        startFile();
    } else {
        m_writer->setPageLayout(pageLayout());
        if (!m_writer->newPage())
            throw writeError(m_file->failure.isEmpty() ? u"cannot add a page"_s : m_file->failure);
    }
    paintSheet(*m_painter, ops);
    // A full disk shows here, not only when the file is closed.
    if (!m_file->failure.isEmpty())
        throw writeError(m_file->failure);
}

core::PlacardError PdfPage::writeError(const QString& reason) const
{
    return core::PlacardError(75, u"Cannot write "_s + m_path + u": "_s + reason, u"PDF"_s);
}

// The whole file on disk, or an error naming why not.
void PdfPage::finishFile()
{
    const bool ended = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    errno = 0;
    if (!ended || !m_file->flush() || !m_file->failure.isEmpty() ||
        ::fsync(m_file->handle()) != 0) {
        throw writeError(!m_file->failure.isEmpty()                ? m_file->failure
                         : m_file->error() != QFileDevice::NoError ? m_file->errorString()
                                                                   : systemError());
    }
}

void PdfPage::publishFile()
{
    linkIntoPlace(m_partPath, m_path);
    m_partPath.clear();
}

void PdfPage::commitOutput(const std::function<void()>& markPrinted)
{
    if (!m_painter) {
        markPrinted();
        return;
    }
    finishFile();
    // Named before the vehicles are marked: a process killed in between leaves
    // a sticker that prints again rather than a vehicle marked with no sticker.
    publishFile();
    const QString path = m_path;
    closeFile();
    try {
        markPrinted();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    syncFolder(m_folder);
    if (m_written)
        m_written(path);
}

void PdfPage::discardOutput()
{
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    if (!m_partPath.isEmpty())
        QFile::remove(m_partPath);
    closeFile();
}

void PdfPage::closeFile()
{
    m_file.reset();
    m_partPath.clear();
}

} // namespace printing
