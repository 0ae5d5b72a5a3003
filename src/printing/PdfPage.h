#pragma once

#include "core/ErrorLog.h"
#include "printing/SheetPage.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <functional>
#include <memory>

namespace printing {

// Writes the sheets of a print run as the pages of a PDF file in a folder.
// The file is written under a hidden name in the folder's ".partial" folder
// and appears under its own name only when it is complete, so the folder never
// holds an empty or partial file. Names carry the time the run began and a
// number, never replace another file, and sort in printing order. The hidden
// name carries the run id the file is recorded under, and stays until the
// record of its vehicles is stored.
class PdfPage final : public SheetPage {
public:
    using Written = std::function<void(const QString& path)>;
    // sheetsPerFile bounds how long a run keeps its vehicles claimed before
    // they are marked printed; a longer run continues in a further file.
    PdfPage(const QString& folder, Written written, int sheetsPerFile = defaultSheetsPerFile);
    ~PdfPage() override;

    int sheetsPerCommit() const override { return m_sheetsPerFile; }
    void commitOutput(const std::function<void()>& markPrinted) override;
    void discardOutput() override;
    OutputRecord pendingOutput() const override;
    void settleEarlierOutput(const Recorded& recorded) override;

    static constexpr int defaultSheetsPerFile = 250;

protected:
    void sendSheet(const std::vector<Op>& ops) override;

private:
    // Short writes (a disk that fills up) are errors rather than silently lost
    // bytes: the PDF writer never looks at what a write returned.
    class CompleteWriteFile final : public QFile {
    public:
        using QFile::QFile;
        QString failure; // why a write failed; empty while none has

    protected:
        qint64 writeData(const char* data, qint64 length) override;
    };

    void startFile();
    void finishFile();
    void publishFile();
    void takeNextFreeName();
    QString fileName(int number) const;
    void closeFile();
    core::PlacardError writeError(const QString& reason) const;

    QString m_folder;
    Written m_written;
    int m_sheetsPerFile;
    QString m_stamp;
    int m_number = 0;
    QString m_path;
    QString m_partPath;
    QString m_runId;
    std::unique_ptr<CompleteWriteFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
};

// Settles the files in folder's ".partial" folder that no live run is writing
// (left by a run that was killed or lost its database): a file whose record
// was stored keeps its own name, one whose record was not loses it, both lose
// the hidden name; one whose record cannot be told (or without a recorded
// argument) stays as it is. Hidden files of earlier versions, which name no
// run and were never named, are removed. Never throws.
void settleAbandonedPdfFiles(const QString& folder, const Page::Recorded& recorded = {});

} // namespace printing
