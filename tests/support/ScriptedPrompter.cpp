/*
 * Answers the UI's prompts from a queued script during a test. The constructor registers the
 * object through ui::setPrompter and the destructor clears it, so prompts raised by the code under
 * test reach it only while it lives. The answer* methods queue Steps tagged with a kind. Each
 * prompt override first records what was shown, then takes the front step through next, which
 * requires the kinds to match. A missing or mismatched step fails the test and the prompt returns
 * a neutral result.
 */
#include "support/ScriptedPrompter.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace testing_support {

ScriptedPrompter::ScriptedPrompter()
{
    ui::setPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    // The destructor clears the prompter rather than restoring an earlier one, so nested instances
    // leave no prompter installed.
    ui::setPrompter(nullptr);
}

ScriptedPrompter& ScriptedPrompter::answer(ui::Answer a)
{
    m_script.push_back({u"message"_s, a, std::nullopt, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerInput(std::optional<QString> text)
{
    // A nullopt text scripts a cancelled input. The answer is set to Ok, but input does not read
    // it.
    m_script.push_back({u"input"_s, ui::Answer::Ok, std::move(text), {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerFile(const QString& path)
{
    m_script.push_back({u"file"_s, ui::Answer::Ok, path, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerModal(std::function<int(QWidget&)> handler)
{
    m_script.push_back({u"modal"_s, ui::Answer::Ok, std::nullopt, std::move(handler)});
    return *this;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.text;
    return out;
}

// text is used only in the failure message. ADD_FAILURE records the failure and lets the test go
// on.
std::optional<ScriptedPrompter::Step> ScriptedPrompter::next(const QString& kind,
                                                             const QString& text)
{
    if (m_script.empty()) {
        ADD_FAILURE() << "Unexpected " << kind.toStdString() << " prompt: " << text.toStdString();
        return std::nullopt;
    }
    Step step = std::move(m_script.front());
    // The front step is consumed even when its kind is wrong, so later prompts meet the steps
    // after it.
    m_script.pop_front();
    if (step.kind != kind) {
        ADD_FAILURE() << "Expected a " << step.kind.toStdString() << " prompt, got a "
                      << kind.toStdString() << ": " << text.toStdString();
        return std::nullopt;
    }
    return step;
}

ui::Answer ScriptedPrompter::message(const QString& text, const QString& title, ui::Buttons,
                                     ui::Answer defaultAnswer)
{
    // Recorded before the script is consulted, so unexpected prompts also appear in shown().
    m_shown.push_back({u"message"_s, text, title});
    const auto step = next(u"message"_s, text);
    // On a missing or mismatched step, the caller's own default answer is returned.
    return step ? step->answer : defaultAnswer;
}

std::optional<QString> ScriptedPrompter::input(const QString& text, const QString& title,
                                               const QString&)
{
    m_shown.push_back({u"input"_s, text, title});
    const auto step = next(u"input"_s, text);
    return step ? step->text : std::nullopt;
}

QString ScriptedPrompter::openFile(const QString& title, const QString&, const QString&)
{
    m_shown.push_back({u"file"_s, QString(), title});
    const auto step = next(u"file"_s, title);
    // An empty path on failure.
    return step && step->text ? *step->text : QString();
}

int ScriptedPrompter::modal(QWidget& window)
{
    // The object name is recorded as the text, but the window title is what a failure message
    // reports.
    m_shown.push_back({u"modal"_s, window.objectName(), window.windowTitle()});
    const auto step = next(u"modal"_s, window.windowTitle());
    // Returns 0 on failure or when no handler was given.
    return step && step->modal ? step->modal(window) : 0;
}

} // namespace testing_support
