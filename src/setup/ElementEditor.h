#pragma once

#include "setup/PrintInfoFields.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {
struct AppContext;
}

namespace setup {

class CompanySetupWindow;

// The layout editor: one element of the setup window's working layout. Its
// changes stay in the working layout until the setup window saves.
class ElementEditor : public QDialog {
public:
    ElementEditor(core::AppContext& context, CompanySetupWindow& setup, QWidget* parent = nullptr);

    // The element edited, 0 to 22; set before SetPrintInfo.
    void setElement(int element) { m_element = element; }
    int element() const { return m_element; }

    // Fills the fields from the element's working slot: 0, or -1 after a
    // failure (logged), which leaves the fields filled so far.
    qint16 SetPrintInfo();

    // Index 0 "&Exit", 1 "&Save", 2 "&Defaults".
    void Command1_Click(int index);

    PrintInfoFields fields() const;
    void showFields(const PrintInfoFields& fields);

    QLabel* Label2 = nullptr;
    // Index 0 to 9 as the captions of the fields (9 is "Type: ").
    std::array<QLabel*, 10> Label1{};
    std::array<QRadioButton*, 3> Option3{};
    // Index 0 font, 1 size, 2 border width, 3 XL, 4 XR, 5 YT, 6 YB.
    std::array<QLineEdit*, 7> Text1{};
    // Index 1 underline, 2 bold, 3 border; index 0 stays null.
    std::array<QCheckBox*, 4> Check1{};
    std::array<QRadioButton*, 4> Option1{};
    std::array<QRadioButton*, 3> Option2{};
    std::array<QPushButton*, 3> Command1{};

private:
    void createControls();
    void arrangeControls();
    void save();
    void loadDefaults();
    QString title() const;

    core::AppContext& m_context;
    CompanySetupWindow& m_setup;
    int m_element = 0;
    QButtonGroup* m_type = nullptr;
    QButtonGroup* m_alignment = nullptr;
    QButtonGroup* m_caps = nullptr;
};

} // namespace setup
