#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace core {
struct AppContext;
}

namespace setup {

// The longest model name the Models table stores; every box that takes one is
// limited to it.
inline constexpr int modelNameLength = 50;

// The main window's model box lists the current company's models: entry
// text `model`, item data `cartruck` (0 car, 1 truck). The box is an editable
// combo box; give it QComboBox::NoInsert so Enter never adds a typed text as an
// entry behind the database's back.

// Reopens the shared models result set on the company's models in name order
// and refills modelBox from it, selecting the first entry whose text equals
// `select` exactly (case counts), or none when `select` is empty or not listed.
// A failure leaves the box with what could be read, logs and never throws.
void fillModelList(core::AppContext& context, QComboBox& modelBox, const QString& select);

// The entry of modelBox that is selected as the user sees it: the current entry
// while the box's text is still that entry's text, else -1 (typing over a
// chosen entry leaves no entry selected).
int selectedModel(const QComboBox& modelBox);

// Where the main window puts the focus after checkTypedModel.
enum class ModelFocus {
    Unchanged, // nothing to do: the box was empty or held a listed model
    ModelBox,  // back to the model box
    Msrp,      // on to the MSRP box
};

// The model box lost the focus. A listed model typed in any case selects that entry
// (and shows its own spelling). Any other text asks "... model is not in the
// database." under "Model Not Found"; Yes opens AddModelDialog through showAddModel.
// Call from the main window's model-box focus-loss handler and move the focus as
// the result says. Never throws.
ModelFocus checkTypedModel(core::AppContext& context, QComboBox& modelBox, QWidget* mainWindow);

// Hides mainWindow (may be null), shows the add-model dialog AddModelDialog modally
// through the prompt layer, shows mainWindow again. True when modelBox has a
// selected entry afterwards. Also for the vehicle save's own model check.
bool showAddModel(core::AppContext& context, QComboBox& modelBox, QWidget* mainWindow);

// Double-click on the "Model :  " label: with a model
// selected in modelBox, asks "Delete Model: <name>" under "DELETE MODEL" and on
// Yes deletes the company's rows of that name (any case), refills modelBox with
// no selection and reports the count, or "Could not Delete Model: <name>" when
// there was none. Does nothing without a selection. Never throws.
void deleteModel(core::AppContext& context, QComboBox& modelBox);

// Plain database steps behind the window code; these throw core::PlacardError.

// Whether the company has a model of that name, in any case. Changes nothing.
bool modelInDatabase(core::AppContext& context, const QString& model);

// Rewrites the company's rows named `key` in any case to `key` itself and
// returns how many there were: the add dialog's existence test, which also
// upper-cases an existing model's name when `key` is upper-cased.
int renameModelRows(core::AppContext& context, const QString& key);

// Sets the car/truck code (0 car, 1 truck) of the company's rows named `model`
// in any case; returns how many rows changed.
int setModelKind(core::AppContext& context, const QString& model, int cartruck);

// Appends a model row through the shared models result set, stamped with the
// logon user and the current date and time.
void appendModel(core::AppContext& context, const QString& model, int cartruck);

// Deletes the company's rows named `model` in any case; returns how many.
int deleteModelRows(core::AppContext& context, const QString& model);

} // namespace setup
