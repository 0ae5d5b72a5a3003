#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
struct AppContext;
}

namespace setup {

// The "Add Model" dialog: adds a model to the company's list or changes an
// existing model's car/truck kind, then refills the main window's model box
// with that model selected. It starts with the model box's text as the name.
// Accepted after an add or update; rejected by Cancel or Escape.
class AddModelDialog : public QDialog {
public:
    AddModelDialog(core::AppContext& context, QComboBox& modelBox, QWidget* parent = nullptr);

    // Event handlers.
    void load();
    void onAddClicked();
    void onCancelClicked();

    QLabel* kindLabel = nullptr;
    // "Car" (0) and "Truck" (1); nothing chosen at first.
    QComboBox* kindBox = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void createControls();
    void arrangeControls();
    void addModel();
    void updateExisting(const QString& key, int cartruck);
    void addNew(const QString& name, const QString& kind, int cartruck);

    core::AppContext& m_context;
    QComboBox& m_modelBox;
};

} // namespace setup
