/*
 * Declares the Qt-dialog prompter that a window program installs with setPrompter; each override
 * shows a standard dialog and waits until the user answers.
 */
#pragma once

#include "ui/Prompts.h"

namespace ui {

// Answers prompts with Qt's standard dialogs.
class QtPrompter final : public Prompter {
public:
    Answer message(const QString& text, const QString& title, Buttons buttons,
                   Answer defaultAnswer) override;
    std::optional<QString> input(const QString& text, const QString& title,
                                 const QString& defaultText) override;
    QString openFile(const QString& title, const QString& directory,
                     const QString& filter) override;
    int modal(QWidget& window) override;
};

} // namespace ui
