#pragma once

#include "printing/SheetPage.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <functional>
#include <memory>

namespace printing {

// Writes the sheets of one print run as the pages of one PDF file in a folder.
// The file is named by the time of the run and never replaces another; it is
// written whole when the page closes, or not at all when no sheet went out.
class PdfPage final : public SheetPage {
public:
    using Written = std::function<void(const QString& path)>;
    PdfPage(const QString& folder, Written written);
    ~PdfPage() override;

protected:
    void sendSheet(const std::vector<Op>& ops) override;

private:
    void startFile();
    void finishFile();

    QString m_folder;
    Written m_written;
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
};

// A file name in folder that no other run has taken; the reservation is an
// empty file created exclusively. Names sort in the order runs began.
QString reservePdfFileName(const QString& folder);

} // namespace printing
