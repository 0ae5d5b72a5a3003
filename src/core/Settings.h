#pragma once

#include <QString>

namespace core {

// Workstation values live in <program directory>/<program name>.ini, group
// "Setup". Every value is text; callers convert numbers themselves.

// The value's text, or defaultText when the file, the value or its text form is
// missing (a list or typed value written by another tool counts as missing).
// An empty value reads as empty.
QString RegGetValue(const QString& valueName, const QString& defaultText);

// Writes the value as text. A failed write is silent and leaves the file as it was.
void RegSaveValue(const QString& valueName, const QString& value);

// The default of a known workstation value (empty for an unknown name).
QString settingDefault(const QString& valueName);

// RegGetValue with the value's own default.
QString setting(const QString& valueName);

// ImportFile's default differs by import variant.
QString importFileDefault(int importVariant);

QString settingsFilePath();

} // namespace core
