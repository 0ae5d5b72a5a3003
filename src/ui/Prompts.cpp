/*
 * Keeps the single program-wide prompter pointer and routes msgBox and askYesNo through it. Until
 * setPrompter installs one, DefaultAnswers answers each message with its default, gives no input,
 * no file and a modal result of 0.
 */
#include "ui/Prompts.h"

namespace ui {
namespace {

// Used until a program installs its own: nobody is there to answer.
class DefaultAnswers final : public Prompter {
public:
    Answer message(const QString&, const QString&, Buttons, Answer defaultAnswer) override
    {
        return defaultAnswer;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    int modal(QWidget&) override { return 0; }
};

DefaultAnswers defaultAnswers;
Prompter* installed = nullptr;

} // namespace

Prompter& prompter()
{
    // Checked on every call, so setPrompter(nullptr) takes effect at once.
    return installed ? *installed : defaultAnswers;
}

void setPrompter(Prompter* p)
{
    installed = p;
}

void msgBox(const QString& text, const QString& title)
{
    prompter().message(text, title, Buttons::Ok, Answer::Ok);
}

bool askYesNo(const QString& text, const QString& title, Answer defaultAnswer)
{
    // Only Yes counts as true; No or any other answer gives false.
    return prompter().message(text, title, Buttons::YesNo, defaultAnswer) == Answer::Yes;
}

} // namespace ui
