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
// Combo2 with that model selected. It starts with Combo2's text as the name.
// Accepted after an add or update; rejected by Cancel or Escape.
class AddModelDialog : public QDialog {
public:
    AddModelDialog(core::AppContext& context, QComboBox& Combo2, QWidget* parent = nullptr);

    // Event handlers.
    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    // Index 0 "Model :  ", index 1 "Car Truck :  ".
    std::array<QLabel*, 2> Label1{};
    // "Car" (0) and "Truck" (1); nothing chosen at first.
    QComboBox* Combo1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    void createControls();
    void arrangeControls();
    void addModel();
    void updateExisting(const QString& key, int cartruck);
    void addNew(const QString& name, const QString& kind, int cartruck);

    core::AppContext& m_context;
    QComboBox& m_Combo2;
};

} // namespace setup
