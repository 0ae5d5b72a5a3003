/*
 * Loads the program context at start-up in a fixed order. Settings are checked as numbers, the
 * database is opened, the logon name and version are recorded, the company row is opened, and its
 * label layout is loaded and checked slot by slot. The print offsets are read last. Any step may
 * throw; loadProgramContext catches everything, logs it and can hand back the error's description.
 * showCompanySetup is the user's one chance to supply a missing company or layout before the
 * checks that follow.
 */
#include "startup/Startup.h"

#include "core/AppContext.h"
#include "core/Settings.h"
#include "printing/LoadLabels.h"
#include "ui/Prompts.h"

using namespace Qt::StringLiterals;

namespace startup {
namespace {

// A setting that should be a number but is not stops start-up like any error.
qint16 shortSetting(const QString& name)
{
    bool ok = false;
    // Trimmed, so " 12 " reads as 12. A value outside qint16's range raises the same error 13 as
    // text that is not a number.
    const int value = core::setting(name).trimmed().toInt(&ok);
    if (!ok || value < -32768 || value > 32767)
        throw core::PlacardError(13, u"Type mismatch: "_s + name, u"Settings"_s);
    return qint16(value);
}

// An offset moves every element; one beyond any sheet ("nan", "1e308") would
// print blank stickers or a broken file, so it stops start-up too.
double doubleSetting(const QString& name)
{
    bool ok = false;
    const double value = core::setting(name).trimmed().toDouble(&ok);
    if (!ok)
        throw core::PlacardError(13, u"Type mismatch: "_s + name, u"Settings"_s);
    return printing::checkedRange(value, name, -printing::maxInches, printing::maxInches,
                                  u"Settings"_s);
}

void openCompany(core::AppContext& context)
{
    // Closes any earlier open of the shared company set before reopening it on CompID.
    core::CloseResultSet(context.company);
    context.company.open(u"SELECT * FROM Companies WHERE pkey = ?"_s, {context.CompID},
                         u"Companies"_s);
}

qint16 companyLabelId(const core::AppContext& context)
{
    bool ok = false;
    const int id = context.company.value(u"LABELID"_s).toInt(&ok);
    if (!ok || id < -32768 || id > 32767)
        throw core::PlacardError(94, u"Invalid LABELID in the company row"_s, u"Companies"_s);
    return qint16(id);
}

// The first slot that does not carry its own number, or -1.
int firstInconsistentSlot(const core::LayoutTable& layout)
{
    // Each of the layoutElementCount slots must carry its own index as seq. For example, slot 3
    // holding seq 5 returns 3, and the message then shows "3 5".
    for (int k = 0; k < core::layoutElementCount; ++k) {
        if (layout[size_t(k)].seq != k)
            return k;
    }
    return -1;
}

// Called inside a catch block.
QString currentErrorDescription()
{
    try {
        // Rethrows the exception being handled so each catch can pick its description; called
        // outside a catch, this would end the program.
        throw;
    } catch (const core::PlacardError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return u"Unknown error"_s;
    }
}

} // namespace

bool loadProgramContext(core::AppContext& context, const std::function<void()>& showCompanySetup,
                        QString* unshownReason)
{
    if (unshownReason)
        unshownReason->clear();
    try {
        // Cleared first, so a failure part-way leaves no layout from an earlier load.
        context.layout = {};
        core::checkSettingsFileIsText();
        context.CompID = shortSetting(u"CompID"_s);
        context.DataType = shortSetting(u"DataType"_s);
        // A nonzero result is shown to the user, so unshownReason stays empty for it.
        if (core::OpenDatabase(context) != 0) {
            ui::msgBox(u"Error Loading Database"_s);
            return false;
        }
        context.logonUser = core::logonUserName();
        context.Version = shortSetting(u"Version"_s);
        // Written when missing; blanks a dealer typed around it are no reason to
        // rewrite the file.
        const QString version = QString::number(context.Version);
        if (core::storedSetting(u"Version"_s).value_or(QString()).trimmed() != version)
            core::RegSaveValue(u"Version"_s, version);

        openCompany(context);
        if (context.company.eof()) {
            showCompanySetup();
            // Checked again because the setup callback may do nothing.
            if (context.company.eof()) {
                core::LogError(u"No Company Information"_s);
                ui::msgBox(u"Error, No Company Information"_s);
                return false;
            }
        }
        const qint16 labelId = companyLabelId(context);
        // A failed load opens company setup but does not return; the slot check below decides
        // whether the layout is usable.
        if (printing::LoadLabels(context, context.layout, labelId, 1) != 0)
            showCompanySetup();
        if (const int k = firstInconsistentSlot(context.layout); k >= 0) {
            const QString numbers =
                QString::number(k) + u' ' + QString::number(context.layout[size_t(k)].seq);
            core::LogError(u"Error Loading PrintInfo After Setup: "_s + numbers);
            ui::msgBox(u"Error Loading PrintInfo: "_s + numbers);
            return false;
        }
        // Zeroed first, so an offset whose setting throws stays 0 rather than keeping an earlier
        // value.
        context.xAdj = 0;
        context.yAdj = 0;
        context.xAdj = doubleSetting(u"xAdj"_s);
        context.yAdj = doubleSetting(u"yAdj"_s);
        return true;
    } catch (...) {
        core::LogError(u"Main"_s);
        if (unshownReason)
            *unshownReason = currentErrorDescription();
        return false;
    }
}

} // namespace startup
