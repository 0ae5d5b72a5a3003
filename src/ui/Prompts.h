#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace ui {

inline const QString programTitle = QStringLiteral("Placard");

enum class Answer { Ok, Cancel, Yes, No };
enum class Buttons { Ok, OkCancel, YesNo };

// Every question and message the program puts to the user goes through the
// installed Prompter: Qt dialogs in the window program, a scripted responder in
// tests, an unattended one in the command-line companion.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual Answer message(const QString& text, const QString& title, Buttons buttons,
                           Answer defaultAnswer) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> input(const QString& text, const QString& title,
                                         const QString& defaultText) = 0;
    // Empty when the user cancels.
    virtual QString openFile(const QString& title, const QString& directory,
                             const QString& filter) = 0;
    // Shows a window modally and returns its result code.
    virtual int modal(QWidget& window) = 0;
};

Prompter& prompter();
// Installs p (not owned) as the program's prompter; nullptr restores the default,
// which answers every question with its default answer.
void setPrompter(Prompter* p);

// Shorthands for the common forms.
void msgBox(const QString& text, const QString& title = programTitle);
bool askYesNo(const QString& text, const QString& title, Answer defaultAnswer = Answer::Yes);

} // namespace ui
