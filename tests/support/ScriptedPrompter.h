#pragma once

#include "ui/Prompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace testing_support {

// Answers prompts from a script, in order, and records each one shown. A prompt
// the script did not expect fails the running test. Installs itself while alive.
class ScriptedPrompter final : public ui::Prompter {
public:
    struct Shown {
        QString kind; // "message", "input", "file", "modal"
        QString text;
        QString title;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Queue the next answers.
    ScriptedPrompter& answer(ui::Answer a);
    ScriptedPrompter& answerInput(std::optional<QString> text);
    ScriptedPrompter& answerFile(const QString& path);
    // A modal window: the callback may work the window, the result is returned.
    ScriptedPrompter& answerModal(std::function<int(QWidget&)> handler);

    const std::vector<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    bool allAnswered() const { return m_script.empty(); }

    ui::Answer message(const QString& text, const QString& title, ui::Buttons buttons,
                       ui::Answer defaultAnswer) override;
    std::optional<QString> input(const QString& text, const QString& title,
                                 const QString& defaultText) override;
    QString openFile(const QString& title, const QString& directory,
                     const QString& filter) override;
    int modal(QWidget& window) override;

private:
    struct Step {
        QString kind;
        ui::Answer answer = ui::Answer::Ok;
        std::optional<QString> text;
        std::function<int(QWidget&)> modal;
    };
    std::optional<Step> next(const QString& kind, const QString& text);

    std::deque<Step> m_script;
    std::vector<Shown> m_shown;
};

} // namespace testing_support
