#include "core/Settings.h"

#include "core/Paths.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace core {
namespace {
const QString group = u"Setup"_s;
}

QString settingsFilePath()
{
    return programDirectory() + u'/' + programName() + u".ini"_s;
}

namespace {
// Value names are matched without regard to case, as a hand-edited file may
// spell them differently.
QString storedKey(QSettings& settings, const QString& valueName)
{
    settings.beginGroup(group);
    const QStringList keys = settings.childKeys();
    settings.endGroup();
    for (const QString& key : keys) {
        if (key.compare(valueName, Qt::CaseInsensitive) == 0)
            return group + u'/' + key;
    }
    return group + u'/' + valueName;
}
} // namespace

QString RegGetValue(const QString& valueName, const QString& defaultText)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    const QVariant value = settings.value(storedKey(settings, valueName));
    if (value.typeId() != QMetaType::QString)
        return defaultText;
    return value.toString();
}

void RegSaveValue(const QString& valueName, const QString& value)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.setValue(storedKey(settings, valueName), value);
    settings.sync();
}

QString importFileDefault(int importVariant)
{
    return importVariant == 2 ? u"C:\\rurizuz.txt"_s : u"c:\\importfile.txt"_s;
}

QString settingDefault(const QString& valueName)
{
    const QString dir = programDirectory();
    struct Entry {
        QString name;
        QString value;
    };
    const Entry defaults[] = {
        {u"CompID"_s, u"0"_s},
        {u"DataType"_s, u"2"_s},
        {u"Database"_s, dir + u"/placard.db"_s},
        {u"Server"_s, u"localhost"_s},
        {u"Version"_s, u"1"_s},
        {u"xAdj"_s, u"0"_s},
        {u"yAdj"_s, u"0"_s},
        {u"Printer"_s, QString()},
        {u"ServAgreeTxt"_s, u"Yes"_s},
        {u"Cin"_s, dir + u"/placard.cin"_s},
        {u"UCSDownload"_s, u"c:\\ucc\\download\\"_s},
        {u"ReportName"_s, u"*PLACAR"_s},
        {u"SettingsFile"_s, dir + u"/Placard.cin"_s},
        {u"ImportFile"_s, importFileDefault(RegGetValue(u"Version"_s, u"1"_s).toInt())},
        {u"PdfFolder"_s, dir + u"/Stickers"_s},
        {u"OdbcDriver"_s, u"FreeTDS"_s},
        {u"DbUser"_s, QString()},
        {u"DbPassword"_s, QString()},
    };
    for (const Entry& entry : defaults) {
        if (entry.name == valueName)
            return entry.value;
    }
    return {};
}

QString setting(const QString& valueName)
{
    return RegGetValue(valueName, settingDefault(valueName));
}

} // namespace core
