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
    connect(Command1, &QPushButton::clicked, this, &AboutBox::Command1_Click);
    connect(Timer1, &QTimer::timeout, this, &AboutBox::Timer1_Timer);
    for (QObject* o : {static_cast<QObject*>(Frame1), static_cast<QObject*>(Label6),
                       static_cast<QObject*>(lblVersion), static_cast<QObject*>(lblPlatform),
                       static_cast<QObject*>(imgLogo)})
        o->installEventFilter(this);
    Form_Load();
}

void AboutBox::createControls()
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setFrameShape(QFrame::StyledPanel);
    imgLogo = new QLabel(Frame1);
    imgLogo->setObjectName(u"imgLogo"_s);
    imgLogo->setPixmap(logo());
    Label6 = new QLabel(u"Placard"_s, Frame1);
    Label6->setObjectName(u"Label6"_s);
    QFont title = Label6->font();
    title.setPointSize(title.pointSize() * 2);
    title.setBold(true);
    Label6->setFont(title);
    lblVersion = new QLabel(Frame1);
    lblVersion->setObjectName(u"lblVersion"_s);
    lblPlatform = new QLabel(u"Platform 98,NT,2000,XP"_s, Frame1);
    lblPlatform->setObjectName(u"lblPlatform"_s);
    Command1 = new QPushButton(u"&Close"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command1->setDefault(true);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(60000);
    Timer1->setSingleShot(true);
}

void AboutBox::arrangeControls()
{
    auto* texts = new QVBoxLayout;
    texts->addWidget(Label6);
    texts->addWidget(lblVersion);
    texts->addWidget(lblPlatform);
    texts->addStretch();
    auto* inside = new QHBoxLayout(Frame1);
    inside->addWidget(imgLogo, 0, Qt::AlignTop);
    inside->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttons);
}

void AboutBox::Form_Load()
{
    lblVersion->setText(versionText());
    Timer1->start();
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched != Command1) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::keyPressEvent(QKeyEvent*)
{
    accept();
}

} // namespace vehicles
