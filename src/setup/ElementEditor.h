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

    // The element edited, one of the layout's; set before SetPrintInfo.
    void setElement(int element) { m_element = element; }
    int element() const { return m_element; }

    // Fills the fields from the element's working slot: 0, or -1 after a
    // failure (logged), which leaves the fields filled so far.
    qint16 SetPrintInfo();

    // Event handlers.
    void onExitClicked();
    void onSaveClicked();
    void onDefaultsClicked();

    PrintInfoFields fields() const;
    void showFields(const PrintInfoFields& fields);

    // The element being edited and the dealer it is for.
    QLabel* titleLabel = nullptr;
    // Each option group in the order of its stored values.
    std::array<QRadioButton*, 3> typeButtons{};
    QLineEdit* fontEdit = nullptr;
    QLineEdit* fontSizeEdit = nullptr;
    QCheckBox* underlineBox = nullptr;
    QCheckBox* boldBox = nullptr;
    QCheckBox* borderBox = nullptr;
    QLineEdit* borderWidthEdit = nullptr;
    std::array<QRadioButton*, 4> alignmentButtons{};
    std::array<QRadioButton*, 3> capsButtons{};
    // The element's box on the sticker, in inches.
    QLineEdit* xLeftEdit = nullptr;
    QLineEdit* xRightEdit = nullptr;
    QLineEdit* yTopEdit = nullptr;
    QLineEdit* yBottomEdit = nullptr;
    QPushButton* exitButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* defaultsButton = nullptr;

private:
    void createControls();
    void arrangeControls();
    void save();
    void loadDefaults();
    void enableTextControls(bool enabled);
    QString title() const;

    core::AppContext& m_context;
    CompanySetupWindow& m_setup;
    int m_element = 0;
    QButtonGroup* m_type = nullptr;
    QButtonGroup* m_alignment = nullptr;
    QButtonGroup* m_caps = nullptr;
};

} // namespace setup
