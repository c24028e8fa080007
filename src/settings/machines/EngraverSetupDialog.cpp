/*
 * Builds the engraver set-up form and carries its values between widgets, an EngraverSetupLogic
 * and the global options. On show, the options, the user's right to move the origin and the first
 * object of the current job go into the logic, which is then copied to the widgets. OK takes the
 * way back, from widgets to logic to options and plate, and closes the form only if the logic
 * accepts the input. Picking a machine skips that round trip and changes the options at once. The
 * global SetupCancelled records how the form ended.
 */
#include "settings/machines/EngraverSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"
#include "settings/UserData.h"

namespace {

// The form's texts, in the order of its controls.
enum : uint32_t {
    kCaption = 30500,
    kMachine = 30501,
    kStartPoint = 30502,
    kOrigin = 30503,
    kEngraveArea = 30504,
    kUseVice = 41564,
    kViceX = 41565,
    kViceY = 41566,
    kEngraveBorder = 41567,
    kBufferedMultiple = 41568,
    kVertCondensing = 41569,
    kAutoZ = 41570,
    kRotaryUnit = 41571,
    kInsideRing = 41572,
    kRadius = 41573,
    kFirstStartPoint = 11200, // to 11208
};
constexpr int kStartPoints = 9;

// The plate is item 0 of the current job. The result is null without a job or with an empty one,
// so callers test it before use.
TQVObject* plate() {
    return CurrentJob && CurrentJob->Count() > 0 ? CurrentJob->Items(0) : nullptr;
}

} // namespace

TEngraverSetupDialog::TEngraverSetupDialog(QWidget* parent)
    : QDialog(parent), machineGroup_(new QGroupBox(this)), machineCombo_(new QComboBox(this)),
      engraveArea_(new QLabel(this)), startGroup_(new QGroupBox(this)), startPointCombo_(new QComboBox(this)),
      originGroup_(new QGroupBox(this)), xOrigin_(new QLineEdit(this)), yOrigin_(new QLineEdit(this)),
      viceCheck_(new QCheckBox(this)), sxLabel_(new QLabel(this)), syLabel_(new QLabel(this)),
      sxPos_(new QLineEdit(this)), syPos_(new QLineEdit(this)), engraveBorder_(new QCheckBox(this)),
      bufferedMultiple_(new QCheckBox(this)), vertCondensing_(new QCheckBox(this)),
      useAutoZ_(new QCheckBox(this)), rotaryUnit_(new QCheckBox(this)), insideRing_(new QCheckBox(this)),
      radiusLabel_(new QLabel(this)), radius_(new QLineEdit(this)), okButton_(new QPushButton(this)),
      cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("EngraverSetupDialog"));
    for (auto& l : unitLabels_)
        l = new QLabel(QStringLiteral("inch"), this); // room for the longest unit name
    machineCombo_->setMinimumWidth(240);
    // The nine items start out empty because ApplyLanguageTexts only renames existing items by
    // index; they must exist before it runs at the end of the constructor.
    for (int i = 0; i < kStartPoints; ++i)
        startPointCombo_->addItem(QString());

    // The widgets were created with the dialog as parent; adding them to a group's layout moves
    // them into that group box, which then owns them.
    auto* machine = new QVBoxLayout(machineGroup_);
    machine->addWidget(machineCombo_);
    machine->addWidget(engraveArea_);
    auto* start = new QVBoxLayout(startGroup_);
    start->addWidget(startPointCombo_);

    auto* origin = new QGridLayout(originGroup_);
    origin->addWidget(new QLabel(QStringLiteral("X :"), originGroup_), 0, 0);
    origin->addWidget(xOrigin_, 0, 1);
    origin->addWidget(unitLabels_[0], 0, 2);
    origin->addWidget(new QLabel(QStringLiteral("Y :"), originGroup_), 1, 0);
    origin->addWidget(yOrigin_, 1, 1);
    origin->addWidget(unitLabels_[1], 1, 2);
    origin->addWidget(viceCheck_, 2, 0, 1, 3);
    origin->addWidget(sxLabel_, 3, 0);
    origin->addWidget(sxPos_, 3, 1);
    origin->addWidget(unitLabels_[2], 3, 2);
    origin->addWidget(syLabel_, 4, 0);
    origin->addWidget(syPos_, 4, 1);
    origin->addWidget(unitLabels_[3], 4, 2);

    auto* switches = new QGridLayout;
    int row = 0;
    // After the six check boxes row stands at 6, which puts the radius line directly below them.
    for (QCheckBox* c :
         {engraveBorder_, bufferedMultiple_, vertCondensing_, useAutoZ_, rotaryUnit_, insideRing_})
        switches->addWidget(c, row++, 0, 1, 3);
    switches->addWidget(radiusLabel_, row, 0);
    switches->addWidget(radius_, row, 1);
    switches->addWidget(unitLabels_[4], row, 2);

    auto* left = new QVBoxLayout;
    left->addWidget(machineGroup_);
    left->addWidget(startGroup_);
    left->addWidget(originGroup_);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(switches);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    okButton_->setDefault(true);

    // The activated and clicked signals come from user action, not from setCurrentIndex or
    // setChecked. So push() can fill the widgets without running these handlers, which would store
    // a machine or reset the start point.
    connect(machineCombo_, &QComboBox::activated, this, &TEngraverSetupDialog::MachineComboBoxChange);
    connect(viceCheck_, &QCheckBox::clicked, this, &TEngraverSetupDialog::UseSCheckBoxClick);
    connect(okButton_, &QPushButton::clicked, this, &TEngraverSetupDialog::OKButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TEngraverSetupDialog::CancelButtonClick);
    ApplyLanguageTexts();
}

void TEngraverSetupDialog::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kCaption));
    machineGroup_->setTitle(GetLanguageText(kMachine));
    startGroup_->setTitle(GetLanguageText(kStartPoint));
    originGroup_->setTitle(GetLanguageText(kOrigin));
    viceCheck_->setText(GetLanguageText(kUseVice));
    sxLabel_->setText(GetLanguageText(kViceX));
    syLabel_->setText(GetLanguageText(kViceY));
    engraveBorder_->setText(GetLanguageText(kEngraveBorder));
    bufferedMultiple_->setText(GetLanguageText(kBufferedMultiple));
    vertCondensing_->setText(GetLanguageText(kVertCondensing));
    useAutoZ_->setText(GetLanguageText(kAutoZ));
    rotaryUnit_->setText(GetLanguageText(kRotaryUnit));
    insideRing_->setText(GetLanguageText(kInsideRing));
    radiusLabel_->setText(GetLanguageText(kRadius));
    // The start point texts have consecutive ids: item 8 gets 11200 + 8 = 11208.
    for (int i = 0; i < kStartPoints; ++i)
        startPointCombo_->setItemText(i, GetLanguageText(kFirstStartPoint + uint32_t(i)));
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
}

void TEngraverSetupDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TEngraverSetupDialog::FormShow() {
    // Closing the window any other way than OK counts as cancelled.
    SetupCancelled = true;
    // Without options the fields stay as they are; only the cancelled state has been set.
    if (!ProgramOptions) return;
    logic_.areaText = GetLanguageText(kEngraveArea);
    // This must come before show(), which converts every length with the unit factor and format
    // that prepare supplies.
    if (prepare) prepare(logic_);
    logic_.offsetAllowed = UserData.HasRight(settings::UserRight::Offset);
    const TQVObject* p = plate();
    // Without a plate the form shows start point 0 and no border.
    logic_.show(*ProgramOptions, p ? p->EngravingParameters->StartPoint : 0, p && p->EngraveBorder);
    push();
}

// The new default machine is in the options from here on, so Cancel does not take it back. Only
// the machine list and the area line are refreshed, because a full push() would overwrite text
// that was typed but not yet pulled.
void TEngraverSetupDialog::MachineComboBoxChange(int item) {
    if (pushing_ || !ProgramOptions) return;
    logic_.machineChanged(*ProgramOptions, item);
    pushMachines();
}

// The logic moves the start point along with the vice, hence the combo update. The edits keep
// their typed text; just their enabled state follows.
void TEngraverSetupDialog::UseSCheckBoxClick() {
    logic_.viceClicked(viceCheck_->isChecked());
    startPointCombo_->setCurrentIndex(logic_.startPoint);
    sxPos_->setEnabled(logic_.useVice && logic_.offsetAllowed);
    syPos_->setEnabled(logic_.useVice && logic_.offsetAllowed);
}

// Rebuilds the combo from the logic's list. While pushing_ is set, MachineComboBoxChange ignores
// calls, so a half-filled list cannot select a machine.
void TEngraverSetupDialog::pushMachines() {
    pushing_ = true;
    machineCombo_->clear();
    machineCombo_->addItems(logic_.machineItems);
    machineCombo_->setCurrentIndex(logic_.machineItem);
    engraveArea_->setText(logic_.engraveArea);
    pushing_ = false;
}

void TEngraverSetupDialog::push() {
    pushMachines();
    for (QLabel* l : unitLabels_)
        l->setText(logic_.unitName);
    startPointCombo_->setCurrentIndex(logic_.startPoint);
    xOrigin_->setText(logic_.xOrigin);
    yOrigin_->setText(logic_.yOrigin);
    viceCheck_->setChecked(logic_.useVice);
    sxPos_->setText(logic_.sxPos);
    syPos_->setText(logic_.syPos);
    engraveBorder_->setChecked(logic_.engraveBorder);
    bufferedMultiple_->setChecked(logic_.bufferedMultiple);
    vertCondensing_->setChecked(logic_.vertCondensing);
    useAutoZ_->setChecked(logic_.useAutoZ);
    rotaryUnit_->setChecked(logic_.rotaryUnit);
    insideRing_->setChecked(logic_.insideRing);
    radius_->setText(logic_.radius);
    const bool offset = logic_.offsetAllowed;
    // The list type is spelled out because the pointers have different types, from which no common
    // element type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{startPointCombo_, xOrigin_, yOrigin_, viceCheck_})
        w->setEnabled(offset);
    // The vice position needs both the right to move the origin and the vice switched on.
    sxPos_->setEnabled(offset && logic_.useVice);
    syPos_->setEnabled(offset && logic_.useVice);
}

// Copies the widgets back unchecked; the texts are tested later, in the logic's ok(). The machine
// is left out since its choice is already stored.
void TEngraverSetupDialog::pull() {
    // The combo reports -1 when no item is current; that becomes 0, the left/top start point.
    logic_.startPoint = std::max(0, startPointCombo_->currentIndex());
    logic_.xOrigin = xOrigin_->text();
    logic_.yOrigin = yOrigin_->text();
    logic_.useVice = viceCheck_->isChecked();
    logic_.sxPos = sxPos_->text();
    logic_.syPos = syPos_->text();
    logic_.engraveBorder = engraveBorder_->isChecked();
    logic_.bufferedMultiple = bufferedMultiple_->isChecked();
    logic_.vertCondensing = vertCondensing_->isChecked();
    logic_.useAutoZ = useAutoZ_->isChecked();
    logic_.rotaryUnit = rotaryUnit_->isChecked();
    logic_.insideRing = insideRing_->isChecked();
    logic_.radius = radius_->text();
}

// SetupCancelled turns false only after everything is stored, so each early return leaves the form
// open and still counted as cancelled.
void TEngraverSetupDialog::OKButtonClick() {
    pull();
    TQVObject* p = plate();
    if (!ProgramOptions || !p) return;
    if (!logic_.ok(*ProgramOptions, p->EngravingParameters.edit(), p->EngraveBorder)) return;
    // The points are cleared after the new values are in place and before afterOk, so its refresh
    // sees the final state of the job.
    CurrentJob->ClearAllPoints();
    if (afterOk) afterOk();
    SetupCancelled = false;
    accept();
}

void TEngraverSetupDialog::CancelButtonClick() {
    SetupCancelled = true;
    reject();
}
