/*
 * Shows the dialog that sets which table columns a variable text prints and how their values are
 * joined, and runs the command that pours the table into the layout afterwards. The widgets hold
 * no rules of their own: on each showing logic_ works out the values and push copies them into the
 * controls, and on OK pull copies them back before logic_ stores them. One dialog instance serves
 * all calls of SelectLayoutOrder. The selection, the job and the options are read from globals at
 * the moment of use.
 */
#include "texttable/dialogs/SelectLayoutOrder.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"

namespace {

constexpr uint32_t kTextCaption = 29500;
constexpr uint32_t kTextNoVariableText = 27717;
constexpr uint32_t kTextNoVariableTextCaption = 27718;

QStringList comboItems() {
    // ApplyLanguageTexts replaces this wording, but it only renames entries, so all three must
    // exist by then. Their order is that of the combo values 0 to 2 in the logic.
    return {QStringLiteral("individuell"), QStringLiteral("Tabulator"),
            QStringLiteral("Tabulator, Tabulator")};
}

} // namespace

TSelectLayoutOrder::TSelectLayoutOrder(QWidget* parent)
    : QDialog(parent), UseColsLabel(new QLabel(this)), UseColsEdit(new QLineEdit(this)),
      SeparatorRadioGroup(new QGroupBox(this)), LFDelimiterComboBox(new QComboBox(this)),
      ZeilenTrennEdit(new QLineEdit(this)), SeparationComboBox(new QComboBox(this)),
      SeparationStrEdit(new QLineEdit(this)), OKButton(new QPushButton(this)),
      CancelButton(new QPushButton(this)), radioGroup_(new QButtonGroup(this)) {
    setModal(true);
    LFDelimiterComboBox->addItems(comboItems());
    SeparationComboBox->addItems(comboItems());
    auto* grid = new QGridLayout(SeparatorRadioGroup);
    for (int i = 0; i < 3; ++i) {
        SeparatorItems[i] = new QRadioButton(SeparatorRadioGroup);
        // The button ids 0 to 2 are the values of separatorChoice, so pull and push can use them
        // directly.
        radioGroup_->addButton(SeparatorItems[i], i);
        grid->addWidget(SeparatorItems[i], i, 0);
    }
    grid->addWidget(LFDelimiterComboBox, 0, 1);
    grid->addWidget(ZeilenTrennEdit, 0, 2);
    grid->addWidget(SeparationComboBox, 1, 1);
    grid->addWidget(SeparationStrEdit, 1, 2);

    auto* cols = new QHBoxLayout;
    cols->addWidget(UseColsLabel);
    cols->addWidget(UseColsEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(cols);
    layout->addWidget(SeparatorRadioGroup);
    layout->addLayout(buttons);
    OKButton->setDefault(true);

    // Entry 0 stands for a custom text and is the only one that needs the edit beside it.
    connect(LFDelimiterComboBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { ZeilenTrennEdit->setEnabled(i == 0); });
    connect(SeparationComboBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { SeparationStrEdit->setEnabled(i == 0); });
    connect(OKButton, &QPushButton::clicked, this, &TSelectLayoutOrder::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

void TSelectLayoutOrder::ApplyLanguageTexts() {
    // Each text id is paired with a target number for the switch. Targets 2 to 4 are the radio
    // buttons: 29504 has target 3 and so labels SeparatorItems[1].
    static const std::pair<uint32_t, int> kTexts[] = {{29501, 0}, {29502, 1}, {29503, 2}, {29504, 3},
                                                      {29505, 4}, {29506, 5}, {178, 6},   {179, 7}};
    setWindowTitle(GetLanguageText(kTextCaption));
    for (const auto& [id, target] : kTexts) {
        const QString text = GetLanguageText(id);
        switch (target) {
        case 0:
            UseColsLabel->setText(text);
            break;
        case 1:
            SeparatorRadioGroup->setTitle(text);
            break;
        case 2:
        case 3:
        case 4:
            SeparatorItems[target - 2]->setText(text);
            break;
        case 5:
            UseColsEdit->setToolTip(text);
            break;
        case 6:
            OKButton->setText(text);
            break;
        case 7:
            CancelButton->setText(text);
            break;
        }
    }
    // Both lists are read by index only.
    for (QComboBox* list : {LFDelimiterComboBox, SeparationComboBox}) {
        // Renaming the entries must not reach the handlers as a change of choice.
        const QSignalBlocker block(list);
        for (int i = 0; i < 3; ++i)
            list->setItemText(i, GetLanguageText(uint32_t(42982 + i)));
    }
}

void TSelectLayoutOrder::showEvent(QShowEvent* event) {
    // One instance lives for the whole run: each showing takes the language in use.
    ApplyLanguageTexts();
    // This must run before push, which only copies what logic_ has worked out. SelectionMode has
    // to be set before the dialog is shown, because it decides here whether the selection is read.
    logic_.show(CurrentSelection, ProgramOptions ? ProgramOptions->DivString : QStringLiteral(" | "));
    push();
    QDialog::showEvent(event);
}

void TSelectLayoutOrder::pull() {
    logic_.useColsText = UseColsEdit->text();
    // checkedId is -1 while no button is checked; that is taken as choice 0.
    logic_.separatorChoice = std::max(radioGroup_->checkedId(), 0);
    logic_.lineBreakCombo = LFDelimiterComboBox->currentIndex();
    logic_.lineBreakEdit = ZeilenTrennEdit->text();
    logic_.separatorCombo = SeparationComboBox->currentIndex();
    logic_.separatorEdit = SeparationStrEdit->text();
}

void TSelectLayoutOrder::push() {
    UseColsEdit->setText(logic_.useColsText);
    // The clamp keeps a choice outside 0 to 2 from indexing past the three buttons.
    SeparatorItems[std::clamp(logic_.separatorChoice, 0, 2)]->setChecked(true);
    LFDelimiterComboBox->setCurrentIndex(logic_.lineBreakCombo);
    ZeilenTrennEdit->setText(logic_.lineBreakEdit);
    // Set directly, because setCurrentIndex sends no signal when the index stays the same and the
    // connected handler would then not run.
    ZeilenTrennEdit->setEnabled(logic_.lineBreakEditEnabled());
    SeparationComboBox->setCurrentIndex(logic_.separatorCombo);
    SeparationStrEdit->setText(logic_.separatorEdit);
    SeparationStrEdit->setEnabled(logic_.separatorEditEnabled());
}

void TSelectLayoutOrder::OKButtonClick() {
    // pull comes first, since ok works on the copies in logic_ and not on the widgets. The objects
    // are written before accept ends exec, so a caller that sees Accepted finds them up to date.
    // Cancel goes to reject and writes nothing.
    pull();
    logic_.ok(CurrentJob);
    accept();
}

// The first call builds a widget and so needs an existing QApplication. Only the pointer is
// static: the dialog is not destroyed along with the static objects at program end, when the
// application object may already be gone.
TSelectLayoutOrder& SelectLayoutOrder() {
    // Lives for the whole run and keeps its choices between uses.
    static auto* dialog = new TSelectLayoutOrder();
    return *dialog;
}

namespace texttable {

bool runColumnAssignmentCommand() {
    QString list, lineBreak, separator;
    uint8_t useLineBreak = 0, useSeparator = 0;
    // The call serves only as a test here. The values it delivers are dropped, and showEvent has
    // logic_ read them again.
    if (!CurrentSelection ||
        !CurrentSelection->GetVariableTextSource(list, useLineBreak, lineBreak, useSeparator, separator)) {
        platform::prompts().message(GetLanguageText(kTextNoVariableText),
                                    GetLanguageText(kTextNoVariableTextCaption),
                                    platform::PromptIcon::Information, platform::PromptButtons::Ok);
        return false;
    }
    TSelectLayoutOrder& dialog = SelectLayoutOrder();
    // Set before exec, since both the reading on show and the writing on OK depend on it.
    dialog.logic().SelectionMode = 1;
    if (dialog.exec() != QDialog::Accepted) return false;
    // The selected texts already hold their new assignment at this point. With 5 table rows the
    // range is 1 to 4, so row 0 is left out.
    ApplyTextTableToLayout(1, TextList->rowCount() - 1, 0);
    ShowSelectionColumns();
    return true;
}

} // namespace texttable
