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

    void Form_Load();
    void Command1_Click() { accept(); }
    void Timer1_Timer() { accept(); }

    QFrame* Frame1 = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblPlatform = nullptr;
    QPushButton* Command1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void arrangeControls();
};

// "Version <major>.<minor>.<revision>" of this build.
QString versionText();

} // namespace vehicles
