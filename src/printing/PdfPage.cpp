#include "printing/PdfPage.h"

#include "core/ErrorLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace printing {

QString reservePdfFileName(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw core::PlacardError(76, u"Path not found: "_s + folder, u"PDF"_s);
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_s);
    for (int n = 1; n < 1000; ++n) {
        const QString path = folder + u"/placards-"_s + stamp + u'-' +
                             QString::number(n).rightJustified(3, u'0') + u".pdf"_s;
        QFile reservation(path);
        if (reservation.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (reservation.error() != QFileDevice::OpenError || !QFile::exists(path))
            throw core::PlacardError(
                75, u"Cannot create "_s + path + u": "_s + reservation.errorString(), u"PDF"_s);
    }
    throw core::PlacardError(58, u"File already exists: "_s + folder, u"PDF"_s);
}

PdfPage::PdfPage(const QString& folder, Written written)
    : m_folder(folder)
    , m_written(std::move(written))
{
}

PdfPage::~PdfPage()
{
    try {
        finishFile();
    } catch (...) {
        core::LogError(u"Error writing PDF "_s + m_path);
    }
}

void PdfPage::startFile()
{
    m_path = reservePdfFileName(m_folder);
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly))
        throw core::PlacardError(75, u"Cannot write "_s + m_path + u": "_s + m_file->errorString(),
                                 u"PDF"_s);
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
        m_writer->newPage();
    }
    paintSheet(*m_painter, ops);
}

void PdfPage::finishFile()
{
    if (!m_painter)
        return;
    m_painter->end();
    m_painter.reset();
    m_writer.reset();
    const bool committed = m_file->commit();
    m_file.reset();
    if (!committed) {
        QFile::remove(m_path);
        throw core::PlacardError(75, u"Cannot write "_s + m_path, u"PDF"_s);
    }
    if (m_written)
        m_written(m_path);
}

} // namespace printing
