#include "import/DefinitionEditor.h"

#include "core/Settings.h"
#include "ui/WindowKit.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace importing {

namespace {

const QStringList expressionTypes{u"Alpha"_s, u"Between"_s, u"Exact"_s, u"Number"_s};
const QStringList dataTypes{u"Currency"_s, u"Date"_s, u"IntCapStr"_s, u"Number"_s, u"String"_s};

QLineEdit* lineEdit(QWidget* parent, const QString& name, int maxWidth = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxWidth > 0)
        edit->setMaximumWidth(maxWidth);
    return edit;
}

QComboBox* comboBox(QWidget* parent, const QString& name, const QStringList& items = {})
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed text is the value; it must not turn into a list entry on Enter.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setEditText(QString());
    return combo;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* label(const QString& caption, QWidget* buddy)
{
    auto* l = new QLabel(caption);
    l->setBuddy(buddy);
    return l;
}

} // namespace

DefinitionEditor::DefinitionEditor(std::function<void(const Definition&)> checkData,
                                   QWidget* parent)
    : QDialog(parent)
    , m_checkData(std::move(checkData))
{
    setObjectName(u"definitionEditor"_s);
    setWindowTitle(u"File Conversion Settings"_s);
    createControls();
    arrangeControls();
    connectEvents();
    Form_Load();
}

void DefinitionEditor::createControls()
{
    Text21 = lineEdit(this, u"Text21"_s);
    Command1 = button(this, u"Command1"_s, u"&Settings"_s);
    Text22 = lineEdit(this, u"Text22"_s);
    Command2 = button(this, u"Command2"_s, u"I&nput"_s);
    Text23 = lineEdit(this, u"Text23"_s);
    Command3 = button(this, u"Command3"_s, u"&Database"_s);
    Text4 = lineEdit(this, u"Text4"_s, 80);
    Combo5 = comboBox(this, u"Combo5"_s);
    Combo5->setMinimumContentsLength(16);
    Option1 = new QRadioButton(u"Overwrite"_s, this);
    Option1->setObjectName(u"Option1"_s);
    Option2 = new QRadioButton(u"Append"_s, this);
    Option2->setObjectName(u"Option2"_s);

    Frame1 = new QGroupBox(u"Line Qualifiers"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    const auto check = [this](const QString& name) {
        auto* box = new QCheckBox(Frame1);
        box->setObjectName(name);
        return box;
    };
    Check1 = check(u"Check1"_s);
    Check2 = check(u"Check2"_s);
    Check3 = check(u"Check3"_s);
    Check4 = check(u"Check4"_s);
    const auto edit = [this](const QString& name) { return lineEdit(Frame1, name); };
    Text6 = edit(u"Text6"_s), Text7 = edit(u"Text7"_s), Text8 = edit(u"Text8"_s);
    Text9 = edit(u"Text9"_s);
    Text12 = edit(u"Text12"_s), Text11 = edit(u"Text11"_s), Text10 = edit(u"Text10"_s);
    Text5 = edit(u"Text5"_s);
    Text16 = edit(u"Text16"_s), Text15 = edit(u"Text15"_s), Text14 = edit(u"Text14"_s);
    Text13 = edit(u"Text13"_s);
    Text20 = edit(u"Text20"_s), Text19 = edit(u"Text19"_s), Text18 = edit(u"Text18"_s);
    Text17 = edit(u"Text17"_s);
    Combo1 = comboBox(Frame1, u"Combo1"_s, expressionTypes);
    Combo2 = comboBox(Frame1, u"Combo2"_s, expressionTypes);
    Combo3 = comboBox(Frame1, u"Combo3"_s, expressionTypes);
    Combo4 = comboBox(Frame1, u"Combo4"_s, expressionTypes);

    Text1 = lineEdit(this, u"Text1"_s, 60);
    Text2 = lineEdit(this, u"Text2"_s, 60);
    Text3 = lineEdit(this, u"Text3"_s, 60);
    Combo6 = comboBox(this, u"Combo6"_s);
    Combo6->setMinimumContentsLength(14);
    Combo7 = comboBox(this, u"Combo7"_s, dataTypes);
    List1 = new QListWidget(this);
    List1->setObjectName(u"List1"_s);
    List1->setFont(ui::fixedPitchFont());
    Command6 = button(this, u"Command6"_s, u"&Add Field Info"_s);
    Command7 = button(this, u"Command7"_s, u"&Change Field Info"_s);
    Command9 = button(this, u"Command9"_s, u"&Delete Field Info"_s);
    Command4 = button(this, u"Command4"_s, u"&Ok"_s);
    Command4->setDefault(true);
    Command5 = button(this, u"Command5"_s, u"&Cancel"_s);
}

void DefinitionEditor::arrangeControls()
{
    auto* files = new QGridLayout;
    files->addWidget(label(u"Settings File:"_s, Text21), 0, 0);
    files->addWidget(Text21, 0, 1);
    files->addWidget(Command1, 0, 2);
    files->addWidget(label(u"Data File:"_s, Text22), 1, 0);
    files->addWidget(Text22, 1, 1);
    files->addWidget(Command2, 1, 2);
    files->addWidget(label(u"Database File:"_s, Text23), 2, 0);
    files->addWidget(Text23, 2, 1);
    files->addWidget(Command3, 2, 2);
    auto* target = new QHBoxLayout;
    target->addWidget(Text4);
    target->addSpacing(12);
    target->addWidget(label(u"Table:"_s, Combo5));
    target->addWidget(Combo5, 1);
    target->addSpacing(12);
    target->addWidget(Option1);
    target->addWidget(Option2);
    files->addWidget(label(u"Company ID:"_s, Text4), 3, 0);
    files->addLayout(target, 3, 1, 1, 2);

    auto* rows = new QGridLayout(Frame1);
    const QStringList headers{u"Line #"_s, u"Position"_s, u"Expression Type"_s,
                              u"Value(s) Decimal"_s};
    for (int c = 0; c < headers.size(); ++c)
        rows->addWidget(new QLabel(headers[c]), 0, c + 1, 1, c == 3 ? 2 : 1);
    int r = 1;
    for (const QualifierRow& row : qualifierRows()) {
        const QList<QWidget*> cells{row.enabled,        row.line,  row.position,
                                    row.expressionType, row.value, row.decimal};
        for (int c = 0; c < cells.size(); ++c)
            rows->addWidget(cells[c], r, c);
        ++r;
    }

    auto* field = new QGridLayout;
    const QList<QWidget*> edits{Text1, Text2, Text3, Combo6, Combo7};
    const QStringList captions{u"Line"_s, u"Position"_s, u"Length"_s, u"Field Name"_s,
                               u"Data Type"_s};
    for (int c = 0; c < edits.size(); ++c) {
        field->addWidget(label(captions[c], edits[c]), 0, c);
        field->addWidget(edits[c], 1, c);
    }
    auto* fieldButtons = new QVBoxLayout;
    for (QPushButton* b : {Command6, Command7, Command9})
        fieldButtons->addWidget(b);
    fieldButtons->addStretch();
    auto* fieldArea = new QGridLayout;
    fieldArea->addLayout(field, 0, 0);
    fieldArea->addWidget(List1, 1, 0);
    fieldArea->addLayout(fieldButtons, 0, 1, 2, 1);
    fieldArea->setRowStretch(1, 1);

    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(Command4);
    closing->addWidget(Command5);

    auto* main = new QVBoxLayout(this);
    main->addLayout(files);
    main->addWidget(Frame1);
    main->addLayout(fieldArea, 1);
    main->addLayout(closing);

    QList<QWidget*> order{Text21,   Command1, Text22, Command2, Text23,
                          Command3, Text4,    Combo5, Option1,  Option2};
    for (const QualifierRow& row : qualifierRows())
        order << row.enabled << row.line << row.position << row.expressionType << row.value
              << row.decimal;
    order << Text1 << Text2 << Text3 << Combo6 << Combo7 << Command6 << Command7 << Command9
          << List1 << Command4 << Command5;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(720, 640);
}

void DefinitionEditor::connectEvents()
{
    Text21->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &DefinitionEditor::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &DefinitionEditor::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &DefinitionEditor::Command3_Click);
    connect(Text23, &QLineEdit::textChanged, this, &DefinitionEditor::Text23_Change);
    connect(Combo5, &QComboBox::activated, this, &DefinitionEditor::Combo5_Click);
    connect(List1, &QListWidget::currentRowChanged, this, &DefinitionEditor::List1_Click);
    connect(List1, &QListWidget::itemClicked, this, &DefinitionEditor::List1_Click);
    connect(Command6, &QPushButton::clicked, this, &DefinitionEditor::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &DefinitionEditor::Command7_Click);
    connect(Command9, &QPushButton::clicked, this, &DefinitionEditor::Command9_Click);
    connect(Command4, &QPushButton::clicked, this, &DefinitionEditor::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &DefinitionEditor::Command5_Click);
}

bool DefinitionEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text21 && ui::focusLeftWithinWindow(event))
        Text21_LostFocus();
    return QDialog::eventFilter(watched, event);
}

std::array<DefinitionEditor::QualifierRow, 4> DefinitionEditor::qualifierRows() const
{
    return {{{Check1, Text6, Text7, Combo1, Text8, Text9},
             {Check2, Text12, Text11, Combo2, Text10, Text5},
             {Check3, Text16, Text15, Combo3, Text14, Text13},
             {Check4, Text20, Text19, Combo4, Text18, Text17}}};
}

void DefinitionEditor::Form_Load()
{
    Text21->setText(core::setting(u"Cin"_s));
}

} // namespace importing
