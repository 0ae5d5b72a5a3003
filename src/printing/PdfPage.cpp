#include "printing/PdfPage.h"

#include "core/ErrorLog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace printing {
namespace {

const QString partialFolder = u"/.partial"_s;
const QString partSuffix = u".part"_s;
// A partial file is created under this suffix and takes its ".part" name only
// once it is locked: another run settling the folder must never find a live
// file without its lock.
const QString creatingSuffix = u".creating"_s;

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

enum class Placed { Linked, Renamed, NameTaken };

// Gives the complete file its name without ever replacing another file. The
// hidden name stays beside it (Linked) until the run's record settles it; a
// shared folder without hard links gets the file renamed (Renamed).
Placed linkIntoPlace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::link(source.constData(), target.constData()) == 0)
        return Placed::Linked;
    if (errno == EEXIST || QFile::exists(to))
        return Placed::NameTaken;
    if (::rename(source.constData(), target.constData()) == 0)
        return Placed::Renamed;
    throw core::PlacardError(75, u"Cannot write "_s + to + u": "_s + systemError(), u"PDF"_s);
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The run id a partial file's name carries after the final name; empty for
// files of versions that named none.
QString runIdOf(const QString& partialName, QString& finalName)
{
    const QString base = partialName.chopped(partSuffix.size());
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot < 0 || !base.left(dot).endsWith(u".pdf"_s))
        return {};
    finalName = base.left(dot);
    return base.mid(dot + 1);
}

// A file named before its vehicles were marked: kept when its record was
// stored, removed with its hidden name when not; left while that cannot be told.
void settleAbandonedPdfFile(const QString& folder, const QString& path, const QString& runId,
                            const QString& finalName, const Page::Recorded& recorded)
{
    try {
        const QString named = folder + u'/' + finalName;
        if (!recorded(runId) && sameFile(path, named)) {
            QFile::remove(named);
            core::LogText(u"Removed the PDF file of an earlier run whose vehicles were not "
                          "marked printed: "_s +
                          named);
        }
        QFile::remove(path);
        syncFolder(folder);
    } catch (const std::exception&) {
        core::LogError(u"Kept until its run can be told: "_s + path);
    }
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

void settleAbandonedPdfFiles(const QString& folder, const Page::Recorded& recorded)
{
    const QDir partial(folder + partialFolder);
    // A run killed between creating its file and naming it leaves the file
    // empty and unlocked; one that young may still be about to be locked.
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-60);
    for (const QFileInfo& info : partial.entryInfoList({u"*"_s + creatingSuffix}, QDir::Files)) {
        QFile file(info.filePath());
        if (info.lastModified() < longAgo && file.open(QIODevice::ReadWrite) &&
            lockExclusively(file))
            file.remove();
    }
    for (const QString& name : partial.entryList({u"*"_s + partSuffix}, QDir::Files)) {
        QFile file(partial.filePath(name));
        if (!file.open(QIODevice::ReadWrite) || !lockExclusively(file))
            continue;
        QString finalName;
        const QString runId = runIdOf(name, finalName);
        if (runId.isEmpty())
            file.remove();
        else if (recorded)
            settleAbandonedPdfFile(folder, file.fileName(), runId, finalName, recorded);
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
    settleAbandonedPdfFiles(m_folder);
    const QString runId = newRunId();
    while (++m_number < 1000) {
        const QString name = fileName(m_number);
        const QString path = m_folder + u'/' + name;
        if (QFile::exists(path))
            continue;
        const QString partPath = partial + u'/' + name + u'.' + runId + partSuffix;
        auto file = std::make_unique<CompleteWriteFile>(partPath.chopped(partSuffix.size()) +
                                                        creatingSuffix);
        if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file->exists())
                continue;
            throw core::PlacardError(
                75, u"Cannot create "_s + file->fileName() + u": "_s + file->errorString(),
                u"PDF"_s);
        }
        // The lock goes with the open file through the rename.
        if (!lockExclusively(*file) || ::rename(QFile::encodeName(file->fileName()).constData(),
                                                QFile::encodeName(partPath).constData()) != 0) {
            const QString reason = systemError();
            file->remove();
            throw core::PlacardError(75, u"Cannot create "_s + partPath + u": "_s + reason,
                                     u"PDF"_s);
        }
        m_path = path;
        m_partPath = partPath;
        m_runId = runId;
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

// Another workstation's run that began in the same millisecond may have
// taken the name meanwhile: the file moves on to the next free number, its
// hidden name with it, so the two still tell each other's files apart.
void PdfPage::publishFile()
{
    for (;;) {
        switch (linkIntoPlace(m_partPath, m_path)) {
        case Placed::Linked:
            return;
        case Placed::Renamed:
            m_partPath.clear();
            return;
        case Placed::NameTaken:
            takeNextFreeName();
            break;
        }
    }
}

void PdfPage::takeNextFreeName()
{
    while (++m_number < 1000) {
        const QString name = fileName(m_number);
        const QString path = m_folder + u'/' + name;
        if (QFile::exists(path))
            continue;
        const QString partPath =
            m_folder + partialFolder + u'/' + name + u'.' + m_runId + partSuffix;
        if (::rename(QFile::encodeName(m_partPath).constData(),
                     QFile::encodeName(partPath).constData()) != 0)
            throw writeError(systemError());
        m_partPath = partPath;
        m_path = path;
        return;
    }
    throw core::PlacardError(58, u"File already exists: "_s + m_folder, u"PDF"_s);
}

QString PdfPage::fileName(int number) const
{
    return u"placards-"_s + m_stamp + u'-' + QString::number(number).rightJustified(3, u'0') +
           u".pdf"_s;
}

void PdfPage::commitOutput(const std::function<void()>& markPrinted)
{
    if (!m_painter) {
        markPrinted();
        return;
    }
    finishFile();
    // Named before the vehicles are marked, so a vehicle is never marked
    // without its sticker; the hidden name, which carries the run id, stays
    // until the record says which way it went. A process killed in between
    // leaves both names for a later run to settle.
    publishFile();
    const QString path = m_path;
    try {
        markPrinted();
    } catch (const OutcomeUnknown&) {
        closeFile();
        throw;
    } catch (...) {
        QFile::remove(path);
        discardOutput();
        throw;
    }
    // Recorded: the hidden name has done its work.
    if (!m_partPath.isEmpty())
        QFile::remove(m_partPath);
    closeFile();
    syncFolder(m_folder);
    if (m_written)
        m_written(path);
}

OutputRecord PdfPage::pendingOutput() const
{
    if (!m_file)
        return {};
    return {m_runId, QFileInfo(m_path).fileName()};
}

void PdfPage::settleEarlierOutput(const Recorded& recorded)
{
    settleAbandonedPdfFiles(m_folder, recorded);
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
