#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// A fresh program directory for one test: PLACARD_HOME points at it while the
// object lives, so settings, database and logs never leak between tests.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Whole text of a file in the directory, empty when missing.
    QString read(const QString& name) const;
    // The error log's lines without their CR LF.
    QStringList errorLogLines() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace testing_support
