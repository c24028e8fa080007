/*
 * Builds the dialog for the engraving properties of the selected objects and moves values between
 * its controls and a GravPropLogic, which holds the rules. On showing, FormShow loads the
 * selection into logic_ and push copies logic_ into the controls. On leaving a field and on OK,
 * pull copies the controls back, the logic checks them, and pushFields shows what the check left.
 * The two colours have no control that could be read back, so they live only in logic_.
 * CurrentSelection is written solely through logic_.ok, so Cancel has nothing to undo.
 */
#include "settings/machines/GravPropWin.h"
#include "settings/machines/GravFieldPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"
#include "settings/UserData.h"

namespace {

using settings::GravPropLogic;

// The form's texts, in the order of its controls; the colour group is shared
// with the object defaults.
enum : uint32_t {
    // Ranges are read as first id plus index, so the controls of a range must keep the order of
    // their texts. The third cut-out row, index 2, takes 8518 + 2 = 8520.
    kCaption = 8501,
    kFirstPage = 8502, // to 8505
    kFirstType = 8506, // to 8509
    kTypeGroup = 8510,
    kAnchorGroup = 8511,
    kFirstParamLabel = 8512,  // the six engraving fields, to 8517
    kFirstCutOutLabel = 8518, // the six cut-out fields, to 8523
    kPassesLabel = 8524,
    kCorrectionGroup = 8525,
    kFirstCorrection = 8526, // to 8528
    kDirectionGroup = 8529,
    kFirstDirection = 8530, // to 8531
    kFillGroup = 8532,
    kFirstFillItem = 8533, // to 8536
    kColorGroup = 2130,
    kUseFillColor = 2131,
    kUseBorderColor = 2132,
    kFillColor = 2133,
    kBorderColor = 2134,
    kChangeFillColor = 2135,
    kChangeBorderColor = 2136,
    kFillColorHint = 51038,
    kBorderColorHint = 51039,
    kSeconds = 65,
};

// Row order of the engraving page. ApplyLanguageTexts uses the same index for the label's text id,
// so moving an entry here also needs the texts moved.
constexpr std::array<int, 6> kParamFields = {GravPropLogic::ToolWidth, GravPropLogic::Speed,
                                             GravPropLogic::DownSpeed, GravPropLogic::Height,
                                             GravPropLogic::Depth,     GravPropLogic::Delay};
// Row order of the cut-out page, which differs from the field numbers: CutOutSpeed is field 12 but
// stands in row 3 and takes text 8521.
constexpr std::array<int, 6> kCutOutFields = {GravPropLogic::Thickness,       GravPropLogic::CutOutHeight,
                                              GravPropLogic::PassDepth,       GravPropLogic::CutOutSpeed,
                                              GravPropLogic::CutOutDownSpeed, GravPropLogic::CutOutDelay};

// Red sits in the lowest byte of a stored colour, the reverse of the usual RGB notation:
// 0x000080FF gives red 255, green 128, blue 0.
QColor shown(uint32_t color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Inverse of shown: red 255, green 128, blue 0 becomes 255 + 128 * 256 = 33023, which is
// 0x000080FF. Alpha is dropped and the top byte stays zero.
uint32_t stored(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

void setPanel(QLabel* panel, uint32_t color) {
    panel->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray;").arg(shown(color).name()));
}

// Radios of one group with none of them checked.
void checkOnly(QAbstractButton* const* buttons, size_t count, int index) {
    // An index of -1 matches no button and so clears the whole group, which is how differing or
    // unset values are shown.
    for (size_t i = 0; i < count; ++i) {
        QButtonGroup* g = buttons[i]->group();
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted around each change and restored afterwards.
        if (g) g->setExclusive(false);
        buttons[i]->setChecked(int(i) == index);
        if (g) g->setExclusive(true);
    }
}

// Gives the array position, not the button group's id. The -1 for no checked radio is the same
// value the logic uses for no selection.
template <size_t N> int checkedIndex(const std::array<QRadioButton*, N>& radios) {
    for (size_t i = 0; i < N; ++i)
        if (radios[i]->isChecked()) return int(i);
    return -1;
}

} // namespace

// Creates the controls once, without texts or values; ApplyLanguageTexts supplies the texts at the
// end and FormShow the values at each showing.
TGravPropWin::TGravPropWin(QWidget* parent)
    : QDialog(parent), pages_(new QTabWidget(this)), typeGroupLabel_(new QLabel(this)),
      anchorGroupLabel_(new QLabel(this)), colorGroupLabel_(new QLabel(this)),
      useFillColor_(new QCheckBox(this)), useBorderColor_(new QCheckBox(this)),
      fillColorLabel_(new QLabel(this)), borderColorLabel_(new QLabel(this)),
      fillColorPreview_(new QLabel(this)), borderColorPreview_(new QLabel(this)),
      changeFillColor_(new QPushButton(this)), changeBorderColor_(new QPushButton(this)),
      passesLabel_(new QLabel(this)), passes_(new QLineEdit(this)), correctionLabel_(new QLabel(this)),
      directionLabel_(new QLabel(this)), fillLabel_(new QLabel(this)), fillCombo_(new QComboBox(this)),
      okButton_(new QPushButton(this)), cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("GravPropWin"));
    // Default colour picker. A cancelled QColorDialog returns an invalid colour, and color is then
    // left as it was. A caller may replace this function after construction.
    chooseColor = [this](uint32_t& color) {
        const QColor c = QColorDialog::getColor(shown(color), this);
        if (!c.isValid()) return false;
        color = stored(c);
        return true;
    };
    for (auto& p : pageWidgets_) {
        p = new QWidget(pages_);
        pages_->addTab(p, QString());
    }

    // Object page: type, reference point, colours.
    auto* object = new QGridLayout(pageWidgets_[0]);
    auto* typeGroup = new QButtonGroup(this);
    auto* typeBox = new QVBoxLayout;
    typeBox->addWidget(typeGroupLabel_);
    for (size_t i = 0; i < typeRadios_.size(); ++i) {
        typeRadios_[i] = new QRadioButton(pageWidgets_[0]);
        typeGroup->addButton(typeRadios_[i], int(i));
        typeBox->addWidget(typeRadios_[i]);
        // The signal is clicked, which setChecked does not emit. With toggled, push would run the
        // type handler while loading and replace the selection's colours by the option colours.
        connect(typeRadios_[i], &QRadioButton::clicked, this, [this, i] { TypeRadioButtonClick(int(i)); });
    }
    typeBox->addStretch();
    object->addLayout(typeBox, 0, 0);
    auto* anchorGroup = new QButtonGroup(this);
    auto* anchors = new QGridLayout;
    anchors->addWidget(anchorGroupLabel_, 0, 0, 1, 3);
    for (size_t i = 0; i < anchorRadios_.size(); ++i) {
        anchorRadios_[i] = new QRadioButton(pageWidgets_[0]);
        anchorGroup->addButton(anchorRadios_[i], int(i) + 1);
        // Anchors 1 to 9 fill a 3 by 3 grid below the label in row 0. Anchor 6 has i = 5 and lands
        // in row 1 + 5 / 3 = 2, column 5 % 3 = 2.
        anchors->addWidget(anchorRadios_[i], 1 + int(i) / 3, int(i) % 3);
    }
    object->addLayout(anchors, 0, 1);
    auto* colors = new QGridLayout;
    colors->addWidget(colorGroupLabel_, 0, 0, 1, 3);
    colors->addWidget(useFillColor_, 1, 0, 1, 3);
    colors->addWidget(useBorderColor_, 2, 0, 1, 3);
    colors->addWidget(fillColorLabel_, 3, 0);
    colors->addWidget(fillColorPreview_, 3, 1);
    colors->addWidget(changeFillColor_, 3, 2);
    colors->addWidget(borderColorLabel_, 4, 0);
    colors->addWidget(borderColorPreview_, 4, 1);
    colors->addWidget(changeBorderColor_, 4, 2);
    for (QLabel* p : {fillColorPreview_, borderColorPreview_})
        p->setMinimumSize(40, 20);
    object->addLayout(colors, 1, 0, 1, 2);

    // Parameter pages: one row per field.
    auto fieldPage = [this](QWidget* page, const std::array<int, 6>& fields) {
        // The three arrays are indexed by field number, not by row, so both pages share them
        // without overlapping.
        return settings::buildGravFieldPage(page, fields, fieldLabels_, fields_, unitLabels_, this);
    };
    fieldPage(pageWidgets_[1], kParamFields)->setRowStretch(int(kParamFields.size()), 1);
    QGridLayout* cutOut = fieldPage(pageWidgets_[2], kCutOutFields);
    passesLabel_->setParent(pageWidgets_[2]);
    passes_->setParent(pageWidgets_[2]);
    // The pass count is not one of the fields, so it needs its own event filter for the check on
    // leaving it.
    passes_->installEventFilter(this);
    // The six fields take rows 0 to 5, so the pass count goes into row 6 and the stretch into row
    // 7.
    cutOut->addWidget(passesLabel_, int(kCutOutFields.size()), 0);
    cutOut->addWidget(passes_, int(kCutOutFields.size()), 1);
    cutOut->setRowStretch(int(kCutOutFields.size()) + 1, 1);

    // Tool path page.
    auto* path = new QVBoxLayout(pageWidgets_[3]);
    // Each call makes its own button group. Without that, the correction and direction radios,
    // which share one parent page, would exclude each other.
    auto radioGroup = [&](QLabel* label, auto& radios) {
        auto* group = new QButtonGroup(this);
        path->addWidget(label);
        for (size_t i = 0; i < radios.size(); ++i) {
            radios[i] = new QRadioButton(pageWidgets_[3]);
            group->addButton(radios[i], int(i));
            path->addWidget(radios[i]);
        }
    };
    radioGroup(correctionLabel_, correctionRadios_);
    radioGroup(directionLabel_, directionRadios_);
    path->addWidget(fillLabel_);
    // The items are added blank because setItemText, used when the texts are applied, changes only
    // items that exist.
    for (int i = 0; i < GravPropLogic::kFillItems; ++i)
        fillCombo_->addItem(QString());
    path->addWidget(fillCombo_);
    path->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    okButton_->setDefault(true);

    connect(changeFillColor_, &QPushButton::clicked, this, &TGravPropWin::ChangeFillColorButtonClick);
    connect(changeBorderColor_, &QPushButton::clicked, this, &TGravPropWin::ChangeBorderColorButtonClick);
    connect(okButton_, &QPushButton::clicked, this, &TGravPropWin::OkButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TGravPropWin::CancelButtonClick);
    // Must stay last, since it writes to radios and field labels that are created above.
    ApplyLanguageTexts();
}

// Sets texts only and leaves values and checked states alone, so it can be repeated. The unit
// labels depend on the job's unit and are filled by push instead.
void TGravPropWin::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kCaption));
    for (size_t i = 0; i < pageWidgets_.size(); ++i)
        pages_->setTabText(int(i), GetLanguageText(kFirstPage + uint32_t(i)));
    for (size_t i = 0; i < typeRadios_.size(); ++i)
        typeRadios_[i]->setText(GetLanguageText(kFirstType + uint32_t(i)));
    typeGroupLabel_->setText(GetLanguageText(kTypeGroup));
    anchorGroupLabel_->setText(GetLanguageText(kAnchorGroup));
    for (size_t i = 0; i < kParamFields.size(); ++i)
        fieldLabels_[size_t(kParamFields[i])]->setText(GetLanguageText(kFirstParamLabel + uint32_t(i)));
    for (size_t i = 0; i < kCutOutFields.size(); ++i)
        fieldLabels_[size_t(kCutOutFields[i])]->setText(GetLanguageText(kFirstCutOutLabel + uint32_t(i)));
    passesLabel_->setText(GetLanguageText(kPassesLabel));
    correctionLabel_->setText(GetLanguageText(kCorrectionGroup));
    for (size_t i = 0; i < correctionRadios_.size(); ++i)
        correctionRadios_[i]->setText(GetLanguageText(kFirstCorrection + uint32_t(i)));
    directionLabel_->setText(GetLanguageText(kDirectionGroup));
    for (size_t i = 0; i < directionRadios_.size(); ++i)
        directionRadios_[i]->setText(GetLanguageText(kFirstDirection + uint32_t(i)));
    fillLabel_->setText(GetLanguageText(kFillGroup));
    for (int i = 0; i < GravPropLogic::kFillItems; ++i)
        fillCombo_->setItemText(i, GetLanguageText(kFirstFillItem + uint32_t(i)));
    colorGroupLabel_->setText(GetLanguageText(kColorGroup));
    useFillColor_->setText(GetLanguageText(kUseFillColor));
    useBorderColor_->setText(GetLanguageText(kUseBorderColor));
    fillColorLabel_->setText(GetLanguageText(kFillColor));
    borderColorLabel_->setText(GetLanguageText(kBorderColor));
    changeFillColor_->setText(GetLanguageText(kChangeFillColor));
    changeBorderColor_->setText(GetLanguageText(kChangeBorderColor));
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
    fillColorPreview_->setToolTip(GetLanguageText(kFillColorHint));
    borderColorPreview_->setToolTip(GetLanguageText(kBorderColorHint));
}

void TGravPropWin::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Without a selection the controls keep what they had. The order matters: prepare sets the unit
// and number format and the machine limits follow, before show turns the selection into field
// texts. push comes last because it only copies what the logic holds.
void TGravPropWin::FormShow() {
    if (!CurrentSelection) return;
    if (prepare) prepare(logic_);
    // Without program options the limits already in logic_ stay in force, at first the defaults of
    // GravPropLogic.
    if (ProgramOptions) {
        logic_.maxSpeed = ProgramOptions->XYSpeed;
        logic_.maxZSpeed = ProgramOptions->ZSpeed;
        logic_.maxZSize = ProgramOptions->ZSize;
    }
    logic_.cutOutAllowed = UserData.HasRight(settings::UserRight::CutOut);
    logic_.show(*CurrentSelection);
    push();
}

// Copies everything from the logic to the controls, the counterpart of pull. Calling it discards
// input that has not been pulled yet.
void TGravPropWin::push() {
    checkOnly(reinterpret_cast<QAbstractButton* const*>(anchorRadios_.data()), anchorRadios_.size(),
              logic_.anchor - 1);
    // Only the cut-out type depends on the user's right; the radio's index 3 equals engrave type
    // 3. It is disabled but can still be checked, so a selection already set to cut-out shows its
    // type.
    typeRadios_[3]->setEnabled(logic_.cutOutAllowed);
    checkOnly(reinterpret_cast<QAbstractButton* const*>(typeRadios_.data()), typeRadios_.size(),
              logic_.engraveType);
    checkOnly(reinterpret_cast<QAbstractButton* const*>(correctionRadios_.data()), correctionRadios_.size(),
              logic_.toolPathCorrection);
    checkOnly(reinterpret_cast<QAbstractButton* const*>(directionRadios_.data()), directionRadios_.size(),
              logic_.millingDirection);
    // An index of -1 leaves the combo without a current item, the state for no fill selected.
    fillCombo_->setCurrentIndex(logic_.fillItem);
    const QString seconds = GetLanguageText(kSeconds);
    for (int f = 0; f < GravPropLogic::kFieldCount; ++f) {
        // Number 6 has no edit and no unit label, so its array entries must not be dereferenced.
        if (!GravPropLogic::isField(f)) continue;
        const bool speed = f == GravPropLogic::Speed || f == GravPropLogic::DownSpeed ||
                           f == GravPropLogic::CutOutSpeed || f == GravPropLogic::CutOutDownSpeed;
        const bool delay = f == GravPropLogic::Delay || f == GravPropLogic::CutOutDelay;
        // Delays show the seconds text alone, speeds the length unit per seconds, and the rest the
        // length unit. With the unit mm, Speed gets mm, a slash and the seconds text, while Depth
        // gets mm.
        unitLabels_[size_t(f)]->setText(delay   ? seconds
                                        : speed ? logic_.unitName + u'/' + seconds
                                                : logic_.unitName);
    }
    pushFields();
    useFillColor_->setChecked(logic_.useFillColor);
    useBorderColor_->setChecked(logic_.useBorderColor);
    pushColors();
}

// Kept apart from push because the checks change only these texts; the radios, boxes and combo
// need no refresh after them.
void TGravPropWin::pushFields() {
    for (int f = 0; f < GravPropLogic::kFieldCount; ++f)
        if (GravPropLogic::isField(f)) fields_[size_t(f)]->setText(logic_.fields[size_t(f)]);
    passes_->setText(logic_.passes);
}

void TGravPropWin::pushColors() {
    setPanel(fillColorPreview_, logic_.fillColor);
    setPanel(borderColorPreview_, logic_.borderColor);
}

// Reads every control before a check or OK. The colours are left out because the pickers and the
// type radios write them straight into logic_.
void TGravPropWin::pull() {
    // No checked radio gives -1, which becomes type 0, none.
    logic_.engraveType = std::max(0, checkedIndex(typeRadios_));
    logic_.anchor = checkedIndex(anchorRadios_) + 1;
    // With no anchor checked the sum is -1 + 1 = 0, outside 1 to 9, so the value falls back to 5,
    // the logic's own default.
    if (logic_.anchor < 1) logic_.anchor = 5;
    logic_.useFillColor = useFillColor_->isChecked();
    logic_.useBorderColor = useBorderColor_->isChecked();
    for (int f = 0; f < GravPropLogic::kFieldCount; ++f)
        if (GravPropLogic::isField(f)) logic_.fields[size_t(f)] = fields_[size_t(f)]->text();
    logic_.passes = passes_->text();
    logic_.toolPathCorrection = checkedIndex(correctionRadios_);
    logic_.millingDirection = checkedIndex(directionRadios_);
    logic_.fillItem = fillCombo_->currentIndex();
}

// Turns the loss of focus into the field checks. The visibility test keeps a hiding or closing
// dialog from running them. The field number comes from a property on the edit, and objects
// without it are passed over.
bool TGravPropWin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && isVisible()) {
        if (watched == passes_)
            AnzDBDurchlEditExit();
        else if (const QVariant f = watched->property(settings::kGravFieldProperty); f.isValid())
            FieldExit(f.toInt());
    }
    return QDialog::eventFilter(watched, event);
}

// The text must be pulled first, since the logic checks its own copy. pushFields runs for both
// results: after a refusal it shows the restore value, and only then does the focus go back.
void TGravPropWin::FieldExit(int field) {
    pull();
    const bool valid = logic_.fieldExit(field);
    pushFields();
    if (!valid) fields_[size_t(field)]->setFocus();
}

// Same sequence as FieldExit, but a changed pass count also derives the pass depth, so all field
// texts are refreshed and not just this edit.
void TGravPropWin::AnzDBDurchlEditExit() {
    pull();
    const bool valid = logic_.passesExit();
    pushFields();
    if (!valid) passes_->setFocus();
}

// Only the colours are shown again, because a full push would overwrite input that is still only
// in the controls. The checked type itself reaches the logic with the next pull.
void TGravPropWin::TypeRadioButtonClick(int type) {
    if (!ProgramOptions) return;
    logic_.typeClicked(type, *ProgramOptions);
    pushColors();
}

// The picker gets the logic's colour by reference and changes it in place, so a true result needs
// nothing but a redrawn preview.
void TGravPropWin::ChangeFillColorButtonClick() {
    if (chooseColor && chooseColor(logic_.fillColor)) pushColors();
}

void TGravPropWin::ChangeBorderColorButtonClick() {
    if (chooseColor && chooseColor(logic_.borderColor)) pushColors();
}

// A refused field leaves the selection unchanged and the dialog open. The initial -1 in failed
// covers a refusal that names no field.
void TGravPropWin::OkButtonClick() {
    if (!CurrentSelection) return;
    pull();
    int failed = -1;
    if (!logic_.ok(*CurrentSelection, &failed)) {
        pushFields();
        if (failed >= 0) {
            // The refused field may be on another tab. Its page is brought to the front first,
            // because a widget on a hidden page cannot show the focus.
            for (size_t i = 0; i < pageWidgets_.size(); ++i)
                if (pageWidgets_[i]->isAncestorOf(fields_[size_t(failed)])) pages_->setCurrentIndex(int(i));
            fields_[size_t(failed)]->setFocus();
        }
        return;
    }
    // Runs after the selection has its new values and before the dialog closes; it is skipped on
    // refusal and on Cancel.
    if (afterOk) afterOk();
    accept();
}

void TGravPropWin::CancelButtonClick() {
    reject();
}
