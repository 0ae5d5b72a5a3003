#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace vehicles {

// The about box: the program's name and version. Closes on its button, a click
// on its frame or texts, any key, or by itself after a minute.
class AboutBox : public QDialog {
public:
    explicit AboutBox(QWidget* parent = nullptr);

    // The panel around the logo and the texts.
    QFrame* panel = nullptr;
    QLabel* logoLabel = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* platformLabel = nullptr;
    QPushButton* closeButton = nullptr;
    QTimer* closeTimer = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void arrangeControls();
    void load();
};

// "Version <major>.<minor>.<revision>" of this build.
QString versionText();

} // namespace vehicles
