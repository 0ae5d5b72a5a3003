/*
 * Implements the prompter with Qt's standard dialogs: message boxes, a text input dialog, the
 * open-file dialog and a modal loop for any widget. Texts get line-feed breaks and are shown as
 * plain text, so typed paths or names appear as typed. Answers are mapped to QMessageBox buttons
 * and back.
 */
#include "ui/QtPrompter.h"

#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace ui {
namespace {

// Message texts break lines with a lone carriage return; Qt wants a line feed.
QString displayText(QString text)
{
    // "\r\n" is replaced first; otherwise each pair would become two line feeds and show an empty
    // line.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

// A label that names an input box reads "&" as the mark of a shortcut key.
QString withoutShortcutMarks(QString text)
{
    // Doubling each '&' makes the label show it literally, so "R&D" displays as typed rather than
    // marking D as a shortcut.
    return text.replace(u'&', u"&&"_s);
}

QMessageBox::StandardButton toStandard(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    // Reached only for a value outside the enum's four cases.
    return QMessageBox::Ok;
}

Answer fromStandard(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // Any other button code, Ok included, maps to Ok.
        return Answer::Ok;
    }
}

} // namespace

Answer QtPrompter::message(const QString& text, const QString& title, Buttons buttons,
                           Answer defaultAnswer)
{
    // A box with Ok alone is shown as information; the button sets that ask something are shown as
    // questions.
    QMessageBox box(buttons == Buttons::Ok ? QMessageBox::Information : QMessageBox::Question,
                    title, displayText(text));
    // Texts carry what was typed (paths, model names), never markup.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    box.setDefaultButton(toStandard(defaultAnswer));
    return fromStandard(box.exec());
}

std::optional<QString> QtPrompter::input(const QString& text, const QString& title,
                                         const QString& defaultText)
{
    QInputDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(withoutShortcutMarks(displayText(text)));
    // Applied to every label child after setLabelText, so the prompt text is not read as rich
    // text.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(defaultText);
    // Any result but Accepted, such as Cancel, gives nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtPrompter::openFile(const QString& title, const QString& directory, const QString& filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, directory, filter);
}

int QtPrompter::modal(QWidget& window)
{
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        return dialog->exec();
    // A plain widget runs modally until it closes.
    window.setWindowModality(Qt::ApplicationModal);
    // WA_DeleteOnClose is cleared so closing does not delete the widget; the QPointer guard still
    // ends the loop if the widget is destroyed some other way.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QEventLoop loop;
    QPointer<QWidget> guard(&window);
    // Waits for events until the widget hides or is destroyed. A plain widget has no result code,
    // so 0 is returned.
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

} // namespace ui
