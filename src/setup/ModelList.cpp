/*
 * Works the current company's list of models. The shared context.models result set and a combo box
 * whose items are model names, with the cartruck value as item data. fillModelList reloads the box
 * from the database. checkTypedModel resolves text typed into the box, either matching a listed
 * model or offering to add it through AddModelDialog. deleteModel confirms and removes every row
 * of the chosen name. The SQL helpers below limit every statement to context.CompID.
 */
#include "setup/ModelList.h"
#include "core/TimeStamp.h"

#include "core/AppContext.h"
#include "core/ErrorLog.h"
#include "setup/AddModelDialog.h"
#include "ui/Prompts.h"

#include <QComboBox>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace setup {

namespace {

void openCompanyModels(core::AppContext& context)
{
    // Reopening replaces whatever query the shared set held. It lists only the current company's
    // models, sorted by name.
    context.models.open(u"SELECT * FROM Models WHERE compid = ? ORDER BY model"_s, {context.CompID},
                        u"Models"_s);
}

int firstEntryNamed(const QComboBox& modelBox, const QString& name, Qt::CaseSensitivity cs)
{
    // The first matching entry wins; -1 means no entry matches.
    for (int i = 0; i < modelBox.count(); ++i) {
        if (modelBox.itemText(i).compare(name, cs) == 0)
            return i;
    }
    return -1;
}

} // namespace

void fillModelList(core::AppContext& context, QComboBox& modelBox, const QString& select)
{
    // Updates are held rather than the box hidden: hiding it would take the
    // focus away and run the typed-model check in the middle of a fill.
    const bool updates = modelBox.updatesEnabled();
    modelBox.setUpdatesEnabled(false);
    modelBox.clear();
    try {
        openCompanyModels(context);
        for (context.models.moveFirst(); !context.models.eof(); context.models.moveNext())
            modelBox.addItem(context.models.value(u"model"_s).toString(),
                             qint32(context.models.value(u"cartruck"_s).toInt()));
    } catch (...) {
        // A failed load is only logged. The box keeps the entries added before the failure, and
        // the selection is still applied.
        core::LogError(u"Error in fillModelList"_s);
    }
    // An empty name, or a name not in the box, leaves no entry selected.
    modelBox.setCurrentIndex(
        select.isEmpty() ? -1 : firstEntryNamed(modelBox, select, Qt::CaseSensitive));
    modelBox.setUpdatesEnabled(updates);
}

int selectedModel(const QComboBox& modelBox)
{
    const int index = modelBox.currentIndex();
    // Text typed over a chosen entry no longer counts as a selection.
    if (index < 0 || modelBox.currentText() != modelBox.itemText(index))
        return -1;
    return index;
}

ModelFocus checkTypedModel(core::AppContext& context, QComboBox& modelBox, QWidget* mainWindow)
{
    try {
        // An empty entry changes nothing. A case-insensitive match selects the listed spelling.
        const QString typed = modelBox.currentText().trimmed();
        if (typed.isEmpty())
            return ModelFocus::Unchanged;
        const int listed = firstEntryNamed(modelBox, typed, Qt::CaseInsensitive);
        if (listed >= 0) {
            modelBox.setCurrentIndex(listed);
            return ModelFocus::Unchanged;
        }
        // Clearing the index also clears the edit text, so the typed text is put back after it.
        modelBox.setCurrentIndex(-1);
        modelBox.setEditText(typed);
        if (!ui::askYesNo(typed + u" model is not in the database.\rWould you like to add it?"_s,
                          u"Model Not Found"_s))
            return ModelFocus::ModelBox;
        // Msrp is returned only when the dialog leaves a model selected; declining, a failed add
        // or an error keeps the focus on the model box.
        return showAddModel(context, modelBox, mainWindow) ? ModelFocus::Msrp
                                                           : ModelFocus::ModelBox;
    } catch (...) {
        core::LogError(u"Error in Combo2_LostFocus"_s);
        return ModelFocus::ModelBox;
    }
}

bool showAddModel(core::AppContext& context, QComboBox& modelBox, QWidget* mainWindow)
{
    // The main window is hidden for as long as the dialog runs.
    if (mainWindow)
        mainWindow->hide();
    {
        // The dialog lives in its own block, so it is destroyed before the main window returns.
        AddModelDialog dialog(context, modelBox, mainWindow);
        ui::prompter().modal(dialog);
    }
    if (mainWindow)
        mainWindow->show();
    // The result is judged by the selection the dialog left in the box.
    return selectedModel(modelBox) >= 0;
}

void deleteModel(core::AppContext& context, QComboBox& modelBox)
{
    if (selectedModel(modelBox) < 0)
        return;
    const QString model = modelBox.currentText();
    try {
        // The confirmation defaults to No.
        if (!ui::askYesNo(u"Delete Model: "_s + model, u"DELETE MODEL"_s, ui::Answer::No))
            return;
        // Every row with this name for the company is deleted, and the count is shown. A refill
        // afterwards leaves no entry selected.
        const int deleted = deleteModelRows(context, model);
        if (deleted > 0) {
            fillModelList(context, modelBox, QString());
            ui::msgBox(model + u" Deleted, Cnt: "_s + QString::number(deleted));
        } else {
            ui::msgBox(u"Could not Delete Model: "_s + model);
        }
    } catch (...) {
        core::LogError(u"Error in Delete Model: "_s + model);
    }
}

bool modelInDatabase(core::AppContext& context, const QString& model)
{
    QSqlQuery& q = context.db.query(u"SELECT COUNT(*) FROM Models WHERE compid = ? AND model = ?"_s,
                                    {context.CompID, model});
    // finish releases the query's result, so the query can be reused.
    const bool found = q.next() && q.value(0).toInt() > 0;
    q.finish();
    return found;
}

int renameModelRows(core::AppContext& context, const QString& key)
{
    return context.db.execute(u"UPDATE Models SET model = ? WHERE compid = ? AND model = ?"_s,
                              {key, context.CompID, key});
}

int setModelKind(core::AppContext& context, const QString& model, int cartruck)
{
    // Returns the number of rows changed, which is 0 when the model is not listed for the company.
    return context.db.execute(u"UPDATE Models SET cartruck = ? WHERE compid = ? AND model = ?"_s,
                              {cartruck, context.CompID, model});
}

void appendModel(core::AppContext& context, const QString& model, int cartruck)
{
    core::ResultSet& models = context.models;
    // Another window may have left the shared set on a query it cannot add to.
    openCompanyModels(context);
    models.addNew();
    try {
        models.setValue(u"compid"_s, context.CompID);
        models.setValue(u"model"_s, model);
        models.setValue(u"cartruck"_s, cartruck);
        models.setValue(u"luser"_s, context.logonUser);
        models.setValue(u"lupdate"_s, core::timeStamp());
        models.update();
    } catch (...) {
        // The pending new row is discarded before the error is passed on.
        models.cancelUpdate();
        throw;
    }
}

int deleteModelRows(core::AppContext& context, const QString& model)
{
    // Returns the number of rows deleted, and deleteModel treats 0 as a failure.
    return context.db.execute(u"DELETE FROM Models WHERE compid = ? AND model = ?"_s,
                              {context.CompID, model});
}

} // namespace setup
