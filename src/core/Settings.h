#pragma once

#include <QString>

#include <optional>

namespace core {

// Workstation values live in <program directory>/<program name>.ini, group
// [Setup], one "Name=value" line each, often typed by hand. The value is read
// as written: everything after the first '=' up to the line end (or a NUL),
// blanks included, no escapes. Group and value names match without regard to
// case. Every value is text; callers convert numbers themselves.

// The value's text, or defaultText when the file or the value is missing, or
// when the file cannot be read as text (UTF-8, where a NUL may end a value).
// An empty value reads as empty.
QString RegGetValue(const QString& valueName, const QString& defaultText);

// The value's text, or nullopt when the file does not hold the value.
std::optional<QString> storedSetting(const QString& valueName);

// Rewrites the value's own line, or adds one to the [Setup] group, keeping every
// other line byte for byte, and the file's owner, group and mode. Nothing is
// written when the file already holds that text. A value that could not be
// read back as itself (a line break or NUL in it) is not written but logged.
// A file that cannot be read as text is never written. A failed write asks
// nothing, leaves the file as it was and is logged with its reason.
void RegSaveValue(const QString& valueName, const QString& value);

// Raises an error naming the file and why, when the settings file cannot be
// read as text: every value would read as its default.
void checkSettingsFileIsText();

// The default of a known workstation value (empty for an unknown name).
QString settingDefault(const QString& valueName);

// RegGetValue with the value's own default.
QString setting(const QString& valueName);

// ImportFile's default differs by import variant.
QString importFileDefault(int importVariant);

QString settingsFilePath();

} // namespace core
