/*
 * Builds the about dialog in code. createControls makes and names the widgets, arrangeControls
 * lays them out, and load fills in the version and starts the one-minute timer. The constructor
 * calls them in that order, because the connections and event filters need the widgets to exist. A
 * click on the panel or labels, any key, the Close button or the timer each end the dialog through
 * accept.
 */
#include "vehicles/AboutBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vehicles {
namespace {

QPixmap logo()
{
    // Draws a 64 by 64 logo at run time: a rounded square inset 2 pixels on a transparent
    // background, with a white centred letter.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x4e, 0x79));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8);
    painter.setPen(Qt::white);
    QFont font(u"Arial"_s);
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, u"P"_s);
    return picture;
}

} // namespace

QString versionText()
{
    // The three numbers come from build macros; for example 2, 1 and 0 give "Version 2.1.0".
    return u"Version %1.%2.%3"_s.arg(PLACARD_VERSION_MAJOR)
        .arg(PLACARD_VERSION_MINOR)
        .arg(PLACARD_VERSION_PATCH);
}

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(u"About Placard"_s);
    createControls();
    arrangeControls();
    connect(closeButton, &QPushButton::clicked, this, &AboutBox::accept);
    connect(closeTimer, &QTimer::timeout, this, &AboutBox::accept);
    // Filters go on the panel and the labels, not the button, so a mouse release on any of them
    // closes the box.
    for (QObject* o : {static_cast<QObject*>(panel), static_cast<QObject*>(titleLabel),
                       static_cast<QObject*>(versionLabel), static_cast<QObject*>(platformLabel),
                       static_cast<QObject*>(logoLabel)})
        o->installEventFilter(this);
    load();
}

void AboutBox::createControls()
{
    panel = new QFrame(this);
    panel->setObjectName(u"panel"_s);
    panel->setFrameShape(QFrame::StyledPanel);
    logoLabel = new QLabel(panel);
    logoLabel->setObjectName(u"logoLabel"_s);
    logoLabel->setPixmap(logo());
    titleLabel = new QLabel(u"Placard"_s, panel);
    titleLabel->setObjectName(u"titleLabel"_s);
    QFont title = titleLabel->font();
    // Doubles the label font's point size.
    title.setPointSize(title.pointSize() * 2);
    title.setBold(true);
    titleLabel->setFont(title);
    versionLabel = new QLabel(panel);
    versionLabel->setObjectName(u"versionLabel"_s);
    platformLabel = new QLabel(u"Platform 98,NT,2000,XP"_s, panel);
    platformLabel->setObjectName(u"platformLabel"_s);
    // The '&' makes Alt+C the button's shortcut.
    closeButton = new QPushButton(u"&Close"_s, this);
    closeButton->setObjectName(u"closeButton"_s);
    closeButton->setDefault(true);
    closeTimer = new QTimer(this);
    closeTimer->setObjectName(u"closeTimer"_s);
    // A 60000 ms single shot: one minute after load starts it, the box accepts once.
    closeTimer->setInterval(60000);
    closeTimer->setSingleShot(true);
}

void AboutBox::arrangeControls()
{
    auto* texts = new QVBoxLayout;
    texts->addWidget(titleLabel);
    texts->addWidget(versionLabel);
    texts->addWidget(platformLabel);
    texts->addStretch();
    auto* inside = new QHBoxLayout(panel);
    inside->addWidget(logoLabel, 0, Qt::AlignTop);
    inside->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
}

void AboutBox::load()
{
    versionLabel->setText(versionText());
    closeTimer->start();
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched != closeButton) {
        accept();
        // Returning true keeps the release from reaching the watched widget.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::keyPressEvent(QKeyEvent*)
{
    // Every key, Escape included, closes through accept, so exec returns Accepted.
    accept();
}

} // namespace vehicles
