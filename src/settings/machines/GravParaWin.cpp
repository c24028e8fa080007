/*
 * Shows the plate's engraving parameters on five tab pages and passes the input to logic_, which
 * holds the values and rules. Two copies keep both sides in step: pull() reads the controls into
 * logic_, and pushFields() writes back the fields a rule may change. Leaving an edit, for example,
 * runs pull(), one call of the logic, then pushFields(). FormShow() loads everything through
 * push(), and OkButtonClick() closes the dialog only once the logic accepts the input.
 * ProgramOptions and CurrentJob are shared globals, tested before use.
 */
#include "settings/machines/GravParaWin.h"
#include "settings/machines/GravFieldPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "language/ShippedCaptions.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/StandardIcons.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"
#include "settings/UserData.h"

namespace {

using settings::GravPropLogic;

// The form's texts, in the order of its controls.
enum : uint32_t {
    // The ids named kFirst... begin a run of consecutive ids to which ApplyLanguageTexts() adds an
    // index, so the order of tabs, fields, check boxes and list items has to match the order of
    // the texts.
    kCaption = 9001,
    kSaveHint = 9002,
    kDeleteHint = 9003,
    kFirstPage = 9004,        // to 9008
    kFirstParamLabel = 9009,  // the six engraving fields, to 9014
    kFirstCutOutLabel = 9015, // the six cut-out fields, to 9020
    kPassesLabel = 9021,
    kStartPoint = 9022,
    kOrigin = 9023,
    kVice = 9024,
    kUseVice = 9025,
    kFirstCheck = 9026, // the eleven check boxes, to 9036
    kRadius = 9037,
    kSpindle = 9038,
    kRpm = 9039,
    kGCodeCoor = 9040,
    kTableHeight = 9041,
    kTableWidth = 9042,
    kToolChange = 9043,
    kFirstToolChange = 9044, // to 9046
    kMaterial = 9047,
    kCurrentSettings = 9048,
    kFirstGCodeCoor = 9077,   // to 9080
    kFirstStartPoint = 11200, // to 11208
    kDefaultLabel = 52,
    kFreeLabel = 53,
    kChanged = 60,
    kSeconds = 65,
};

constexpr int kStartPoints = 9;
constexpr int kGCodeCorners = 4;
constexpr int kToolChangeModes = 3;

// The position in this array is the offset of the label text: Depth, at position 4, gets 9009 + 4
// = 9013. The values index fields_, fieldLabels_ and unitLabels_ instead.
constexpr std::array<int, 6> kParamFields = {GravPropLogic::ToolWidth, GravPropLogic::Speed,
                                             GravPropLogic::DownSpeed, GravPropLogic::Height,
                                             GravPropLogic::Depth,     GravPropLogic::Delay};
constexpr std::array<int, 6> kCutOutFields = {GravPropLogic::Thickness,       GravPropLogic::CutOutHeight,
                                              GravPropLogic::PassDepth,       GravPropLogic::CutOutSpeed,
                                              GravPropLogic::CutOutDownSpeed, GravPropLogic::CutOutDelay};

} // namespace

// Builds the controls once; ApplyLanguageTexts() supplies the texts at the end and FormShow() the
// values later. Qt's parent tree owns the widgets and deletes them with the dialog. Adding a
// widget to a page's layout moves it from the dialog to that page.
TGravParaWin::TGravParaWin(QWidget* parent)
    : QDialog(parent), matTypeLabel_(new QLabel(this)), matType_(new QComboBox(this)),
      saveButton_(new QToolButton(this)), deleteButton_(new QToolButton(this)),
      currentLabel_(new QLabel(this)), useDefaultLabel_(new QLabel(this)), pages_(new QTabWidget(this)),
      passesLabel_(new QLabel(this)), passes_(new QLineEdit(this)), startLabel_(new QLabel(this)),
      startPoint_(new QComboBox(this)), originLabel_(new QLabel(this)), xOrigin_(new QLineEdit(this)),
      yOrigin_(new QLineEdit(this)), viceLabel_(new QLabel(this)), useVice_(new QCheckBox(this)),
      sxPos_(new QLineEdit(this)), syPos_(new QLineEdit(this)), radiusLabel_(new QLabel(this)),
      radius_(new QLineEdit(this)), radiusUnit_(new QLabel(this)), spindleLabel_(new QLabel(this)),
      spindle_(new QLineEdit(this)), coorLabel_(new QLabel(this)), coor_(new QComboBox(this)),
      tableHeightLabel_(new QLabel(this)), tableHeight_(new QLineEdit(this)),
      tableWidthLabel_(new QLabel(this)), tableWidth_(new QLineEdit(this)),
      toolChangeLabel_(new QLabel(this)), toolChange_(new QComboBox(this)), okButton_(new QPushButton(this)),
      cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("GravParaWin"));
    setMinimumWidth(520); // room for the five page tabs
    for (auto& p : pageWidgets_) {
        p = new QWidget(pages_);
        pages_->addTab(p, QString());
    }
    // Has to come before the connections below, because lineEdit() is null while the combo box is
    // not editable.
    matType_->setEditable(true);
    matType_->setInsertPolicy(QComboBox::NoInsert);
    matType_->setMinimumWidth(220);
    saveButton_->setIcon(platform::standardIcon(*this, QStyle::SP_DialogSaveButton));
    deleteButton_->setIcon(platform::standardIcon(*this, QStyle::SP_TrashIcon));
    auto* top = new QHBoxLayout;
    top->addWidget(matTypeLabel_);
    top->addWidget(matType_, 1);
    top->addWidget(saveButton_);
    top->addWidget(deleteButton_);

    // Parameter pages: one row per field.
    auto fieldPage = [this](QWidget* page, const std::array<int, 6>& fields) {
        return settings::buildGravFieldPage(page, fields, fieldLabels_, fields_, unitLabels_, this);
    };
    fieldPage(pageWidgets_[0], kParamFields)->setRowStretch(int(kParamFields.size()), 1);
    QGridLayout* cutOut = fieldPage(pageWidgets_[1], kCutOutFields);
    // The pass count is not one of the numbered fields, so its row is added by hand under the six
    // others: row 6, with the stretch in row 7. It also needs its own event filter.
    passesLabel_->setParent(pageWidgets_[1]);
    passes_->setParent(pageWidgets_[1]);
    passes_->installEventFilter(this);
    cutOut->addWidget(passesLabel_, int(kCutOutFields.size()), 0);
    cutOut->addWidget(passes_, int(kCutOutFields.size()), 1);
    cutOut->setRowStretch(int(kCutOutFields.size()) + 1, 1);

    for (auto& c : checks_)
        c = new QCheckBox(this);
    for (auto& l : lengthUnits_)
        l = new QLabel(QStringLiteral("inch"), this);
    for (auto& l : tableUnits_)
        l = new QLabel(QStringLiteral("inch"), this);

    // Start position: start point, origin, vice.
    auto* start = new QGridLayout(pageWidgets_[2]);
    for (int i = 0; i < kStartPoints; ++i)
        startPoint_->addItem(QString());
    start->addWidget(startLabel_, 0, 0);
    start->addWidget(startPoint_, 0, 1, 1, 2);
    start->addWidget(originLabel_, 1, 0, 1, 3);
    const std::array<QLineEdit*, 4> positions = {xOrigin_, yOrigin_, sxPos_, syPos_};
    for (size_t i = 0; i < positions.size(); ++i) {
        // The origin takes rows 2 and 3. The vice pair skips two more rows for its label (4) and
        // check box (5): i = 2 gives 2 + 2 + 2 = 6, and i = 3 gives 7.
        const int row = int(i) + 2 + (i >= 2 ? 2 : 0);
        start->addWidget(new QLabel(i % 2 ? QStringLiteral("Y :") : QStringLiteral("X :"), pageWidgets_[2]),
                         row, 0);
        start->addWidget(positions[i], row, 1);
        start->addWidget(lengthUnits_[i], row, 2);
        positions[i]->installEventFilter(this);
    }
    start->addWidget(viceLabel_, 4, 0, 1, 3);
    start->addWidget(useVice_, 5, 0, 1, 3);
    start->setRowStretch(8, 1);

    // Machine page.
    auto* machine = new QGridLayout(pageWidgets_[3]);
    int row = 0;
    // Relies on the order of Check: the seven flags up to VertCondensing go here, the four from
    // Cooling on go to the G-code page.
    for (int c = AutoZ; c <= VertCondensing; ++c)
        machine->addWidget(checks_[size_t(c)], row++, 0, 1, 3);
    machine->addWidget(radiusLabel_, row, 0);
    machine->addWidget(radius_, row, 1);
    machine->addWidget(radiusUnit_, row++, 2);
    machine->setRowStretch(row, 1);

    // G-code page.
    auto* gcode = new QGridLayout(pageWidgets_[4]);
    row = 0;
    gcode->addWidget(spindleLabel_, row, 0);
    gcode->addWidget(spindle_, row, 1);
    gcode->addWidget(tableUnits_[2], row++, 2);
    for (int i = 0; i < kGCodeCorners; ++i)
        coor_->addItem(QString());
    gcode->addWidget(coorLabel_, row, 0);
    gcode->addWidget(coor_, row++, 1, 1, 2);
    gcode->addWidget(tableHeightLabel_, row, 0);
    gcode->addWidget(tableHeight_, row, 1);
    gcode->addWidget(tableUnits_[0], row++, 2);
    gcode->addWidget(tableWidthLabel_, row, 0);
    gcode->addWidget(tableWidth_, row, 1);
    gcode->addWidget(tableUnits_[1], row++, 2);
    for (int c = Cooling; c <= MoveXYFirst; ++c)
        gcode->addWidget(checks_[size_t(c)], row++, 0, 1, 3);
    for (int i = 0; i < kToolChangeModes; ++i)
        toolChange_->addItem(QString());
    gcode->addWidget(toolChangeLabel_, row, 0);
    gcode->addWidget(toolChange_, row++, 1, 1, 2);
    gcode->setRowStretch(row, 1);

    auto* current = new QHBoxLayout;
    current->addWidget(currentLabel_);
    current->addWidget(useDefaultLabel_);
    current->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages_);
    layout->addLayout(current);
    layout->addLayout(buttons);
    // Enter does nothing; Escape cancels (the dialog's own key).
    okButton_->setAutoDefault(false);
    cancelButton_->setAutoDefault(false);

    // This signal reports a choice by the user, not a call of setCurrentIndex(), so refilling the
    // list does not load a set.
    connect(matType_, &QComboBox::activated, this, &TGravParaWin::MatTypeComboChange);
    connect(matType_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        // A typed name is a new set, even when it equals an existing one.
        logic_.setItem = -1;
        logic_.setText = text;
    });
    connect(saveButton_, &QToolButton::clicked, this, &TGravParaWin::SaveParaButtonClick);
    connect(deleteButton_, &QToolButton::clicked, this, &TGravParaWin::DeleteParaButtonClick);
    // Uses clicked and not toggled, because setChecked() in pushFields() must not run the vice
    // rule again.
    connect(useVice_, &QCheckBox::clicked, this, &TGravParaWin::UseSCheckBoxClick);
    connect(okButton_, &QPushButton::clicked, this, &TGravParaWin::OkButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TGravParaWin::CancelButtonClick);
    // Comes last, since the tabs and list items it names must already exist.
    ApplyLanguageTexts();
}

// Sets texts only and leaves the values alone, so it can be repeated after a change of language.
// The length units and set captions come from push() instead.
void TGravParaWin::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kCaption));
    saveButton_->setToolTip(GetLanguageText(kSaveHint));
    deleteButton_->setToolTip(GetLanguageText(kDeleteHint));
    for (size_t i = 0; i < pageWidgets_.size(); ++i)
        pages_->setTabText(int(i), GetLanguageText(kFirstPage + uint32_t(i)));
    for (size_t i = 0; i < kParamFields.size(); ++i)
        fieldLabels_[size_t(kParamFields[i])]->setText(GetLanguageText(kFirstParamLabel + uint32_t(i)));
    for (size_t i = 0; i < kCutOutFields.size(); ++i)
        fieldLabels_[size_t(kCutOutFields[i])]->setText(GetLanguageText(kFirstCutOutLabel + uint32_t(i)));
    passesLabel_->setText(GetLanguageText(kPassesLabel));
    startLabel_->setText(GetLanguageText(kStartPoint));
    for (int i = 0; i < kStartPoints; ++i)
        startPoint_->setItemText(i, GetLanguageText(kFirstStartPoint + uint32_t(i)));
    originLabel_->setText(GetLanguageText(kOrigin));
    viceLabel_->setText(GetLanguageText(kVice));
    useVice_->setText(GetLanguageText(kUseVice));
    for (size_t i = 0; i < checks_.size(); ++i)
        checks_[i]->setText(GetLanguageText(kFirstCheck + uint32_t(i)));
    radiusLabel_->setText(GetLanguageText(kRadius));
    spindleLabel_->setText(GetLanguageText(kSpindle));
    tableUnits_[2]->setText(GetLanguageText(kRpm));
    coorLabel_->setText(GetLanguageText(kGCodeCoor));
    for (int i = 0; i < kGCodeCorners; ++i)
        coor_->setItemText(i, GetLanguageText(kFirstGCodeCoor + uint32_t(i)));
    tableHeightLabel_->setText(GetLanguageText(kTableHeight));
    tableWidthLabel_->setText(GetLanguageText(kTableWidth));
    toolChangeLabel_->setText(GetLanguageText(kToolChange));
    for (int i = 0; i < kToolChangeModes; ++i)
        toolChange_->setItemText(i, GetLanguageText(kFirstToolChange + uint32_t(i)));
    matTypeLabel_->setText(GetLanguageText(kMaterial));
    currentLabel_->setText(GetLanguageText(kCurrentSettings));
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
}

// Maps a check box to its flag in logic_, so push() and pull() can share one loop form. The array
// must follow the order of Check; a missing last entry would be a null pointer that both loops
// dereference.
bool* TGravParaWin::flag(Check c) {
    settings::GravParaLogic& l = logic_;
    bool* const flags[kCheckCount] = {&l.useAutoZ,       &l.useViceCorr,   &l.useRotaryUnit,
                                      &l.useInsideRing,  &l.engraveBorder, &l.bufferedMultiple,
                                      &l.vertCondensing, &l.cooling,       &l.sprayCooling,
                                      &l.swarfRemoval,   &l.moveXYFirst};
    return flags[c];
}

// Loads before the base class handles the event, so a reopened dialog starts from the stored
// state, not the last input.
void TGravParaWin::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// The order matters: prepare sets the unit and number format, and the rights and the text for a
// changed set follow, all before logic_.show() works with them. Without options or a job the
// controls stay untouched.
void TGravParaWin::FormShow() {
    if (!ProgramOptions || !CurrentJob) return;
    if (prepare) prepare(logic_);
    logic_.changedText = GetLanguageText(kChanged);
    logic_.materialAllowed = UserData.HasRight(settings::UserRight::MaterialSelection);
    logic_.parametersAllowed = UserData.HasRight(settings::UserRight::IndividualParameters);
    logic_.offsetAllowed = UserData.HasRight(settings::UserRight::Offset);
    logic_.show(*ProgramOptions, *CurrentJob);
    // Set only here, so the label tells the state at opening and does not follow later edits.
    useDefaultLabel_->setText(
        GetLanguageText(ProgramOptions->EngraveParamsAreDefault() ? kDefaultLabel : kFreeLabel));
    push();
    layout()->activate();
}

// Rebuilds the set list from logic_. The items show captions that may differ from the stored
// names, so the combo's text must not be read back as the name of a chosen set.
void TGravParaWin::pushSets() {
    pushing_ = true;
    matType_->clear();
    matType_->addItems(language::shippedCaptions(logic_.setNames));
    matType_->setCurrentIndex(logic_.setItem);
    // Must follow setCurrentIndex(), which replaces the edit text: index -1 would leave it empty
    // and lose a typed name.
    matType_->setEditText(logic_.setItem >= 0 ? language::shippedCaption(logic_.setText, logic_.setNames)
                                              : logic_.setText);
    pushing_ = false;
}

// Writes the complete state, including rights and unit labels, which stay fixed during editing.
// Handlers use the smaller pushSets() and pushFields() afterwards.
void TGravParaWin::push() {
    pushSets();
    matType_->setEnabled(logic_.materialAllowed);
    saveButton_->setEnabled(logic_.materialAllowed);
    deleteButton_->setEnabled(logic_.materialAllowed);
    for (int f = 0; f < GravPropLogic::kFieldCount; ++f)
        if (GravPropLogic::isField(f)) fields_[size_t(f)]->setEnabled(logic_.parametersAllowed);
    passes_->setEnabled(logic_.parametersAllowed);
    const QString seconds = GetLanguageText(kSeconds);
    for (int f = 0; f < GravPropLogic::kFieldCount; ++f) {
        if (!GravPropLogic::isField(f)) continue;
        const bool speed = f == GravPropLogic::Speed || f == GravPropLogic::DownSpeed ||
                           f == GravPropLogic::CutOutSpeed || f == GravPropLogic::CutOutDownSpeed;
        const bool delay = f == GravPropLogic::Delay || f == GravPropLogic::CutOutDelay;
        unitLabels_[size_t(f)]->setText(delay   ? seconds
                                        : speed ? logic_.unitName + u'/' + seconds
                                                : logic_.unitName);
    }
    for (QLabel* l : lengthUnits_)
        l->setText(logic_.unitName);
    radiusUnit_->setText(logic_.unitName);
    tableUnits_[0]->setText(logic_.unitName);
    tableUnits_[1]->setText(logic_.unitName);
    pushFields();
    for (int c = 0; c < kCheckCount; ++c)
        checks_[size_t(c)]->setChecked(*flag(Check(c)));
    radius_->setText(logic_.radius);
    spindle_->setText(logic_.spindleSpeed);
    coor_->setCurrentIndex(logic_.gcodeCoor);
    tableHeight_->setText(logic_.tableHeight);
    tableWidth_->setText(logic_.tableWidth);
    toolChange_->setCurrentIndex(logic_.toolChangeMode);
}

// The fields a set, the vice rule or a check changes.
void TGravParaWin::pushFields() {
    for (int f = 0; f < GravPropLogic::kFieldCount; ++f)
        if (GravPropLogic::isField(f)) fields_[size_t(f)]->setText(logic_.params.fields[size_t(f)]);
    passes_->setText(logic_.params.passes);
    startPoint_->setCurrentIndex(logic_.startPoint);
    xOrigin_->setText(logic_.xOrigin);
    yOrigin_->setText(logic_.yOrigin);
    useVice_->setChecked(logic_.useVice);
    sxPos_->setText(logic_.sxPos);
    syPos_->setText(logic_.syPos);
    const bool offset = logic_.offsetAllowed;
    for (QWidget* w : std::initializer_list<QWidget*>{startPoint_, xOrigin_, yOrigin_, useVice_})
        w->setEnabled(offset);
    // The vice position needs both the offset right and the ticked box. The box can change during
    // editing, so the enabling happens here and not in push().
    sxPos_->setEnabled(offset && logic_.useVice);
    syPos_->setEnabled(offset && logic_.useVice);
}

// Has to run before any pushFields() in a handler, or input not yet read would be overwritten by
// older values. The selected set is left out, because the combo shows captions instead of stored
// names.
void TGravParaWin::pull() {
    for (int f = 0; f < GravPropLogic::kFieldCount; ++f)
        if (GravPropLogic::isField(f)) logic_.params.fields[size_t(f)] = fields_[size_t(f)]->text();
    logic_.params.passes = passes_->text();
    // Without a selection currentIndex() is -1, which is stored as item 0.
    logic_.startPoint = std::max(0, startPoint_->currentIndex());
    logic_.xOrigin = xOrigin_->text();
    logic_.yOrigin = yOrigin_->text();
    logic_.useVice = useVice_->isChecked();
    logic_.sxPos = sxPos_->text();
    logic_.syPos = syPos_->text();
    for (int c = 0; c < kCheckCount; ++c)
        *flag(Check(c)) = checks_[size_t(c)]->isChecked();
    logic_.radius = radius_->text();
    logic_.spindleSpeed = spindle_->text();
    logic_.gcodeCoor = std::max(0, coor_->currentIndex());
    logic_.tableHeight = tableHeight_->text();
    logic_.tableWidth = tableWidth_->text();
    logic_.toolChangeMode = std::max(0, toolChange_->currentIndex());
}

// Checks an edit when it loses the focus. Qt moves the focus before it sends FocusOut, so an edit
// left for the Cancel button is recognised here and skipped; a wrong value need not be corrected
// before cancelling. The event is still passed on to the line edit.
bool TGravParaWin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && isVisible() && !cancelButton_->hasFocus()) {
        // These edits are told apart by pointer. The numbered fields carry their number as a
        // property, which is invalid on other widgets.
        if (watched == passes_)
            AnzDBDurchlEditExit();
        else if (watched == xOrigin_ || watched == yOrigin_)
            OriginExit(watched == yOrigin_);
        else if (watched == sxPos_ || watched == syPos_)
            ViceExit(watched == syPos_);
        else if (const QVariant f = watched->property(settings::kGravFieldProperty); f.isValid())
            FieldExit(f.toInt());
    }
    return QDialog::eventFilter(watched, event);
}

// Returns the user to a refused field. The page is turned first, because the field may have been
// left by changing the tab.
void TGravParaWin::focusFailed(QWidget* field) {
    for (size_t i = 0; i < pageWidgets_.size(); ++i)
        if (pageWidgets_[i]->isAncestorOf(field)) pages_->setCurrentIndex(int(i));
    field->setFocus();
}

// Reads all edits, since pushFields() rewrites them all. It writes back even after a successful
// check, because the logic can replace the text or derive the pass count anew.
void TGravParaWin::FieldExit(int field) {
    if (!ProgramOptions) return;
    pull();
    const bool valid = logic_.fieldExit(*ProgramOptions, field);
    pushFields();
    if (!valid) focusFailed(fields_[size_t(field)]);
}

// Needs no options, as the count is measured against thickness and depth per pass. A different
// count can change that depth, so all fields are refreshed.
void TGravParaWin::AnzDBDurchlEditExit() {
    pull();
    const bool valid = logic_.passesExit();
    pushFields();
    if (!valid) focusFailed(passes_);
}

void TGravParaWin::OriginExit(bool y) {
    if (!ProgramOptions) return;
    pull();
    const bool valid = logic_.originExit(*ProgramOptions, y);
    pushFields();
    if (!valid) focusFailed(originEdit(y));
}

void TGravParaWin::ViceExit(bool y) {
    if (!ProgramOptions) return;
    pull();
    const bool valid = logic_.viceExit(*ProgramOptions, y);
    pushFields();
    if (!valid) focusFailed(viceEdit(y));
}

// The combo already shows the choice, so only the fields are written back. pull() first keeps
// current input that the set does not replace.
void TGravParaWin::MatTypeComboChange(int item) {
    if (pushing_ || !ProgramOptions) return;
    pull();
    logic_.setChosen(*ProgramOptions, item);
    pushFields();
}

// List and fields are shown anew whatever saveSet() returns, so the controls match logic_ in both
// cases.
void TGravParaWin::SaveParaButtonClick() {
    if (!ProgramOptions) return;
    pull();
    // A chosen set keeps its stored name; a typed one is the user's.
    logic_.setText = logic_.setItem >= 0 ? logic_.setNames.value(logic_.setItem) : matType_->currentText();
    logic_.saveSet(*ProgramOptions);
    pushSets();
    pushFields();
}

void TGravParaWin::DeleteParaButtonClick() {
    if (!ProgramOptions) return;
    pull();
    if (logic_.deleteSet(*ProgramOptions)) {
        pushSets();
        pushFields();
    }
}

// The box has already changed when this runs, so pull() takes over the new state. pushFields()
// then shows the origin and start point and switches the vice edits.
void TGravParaWin::UseSCheckBoxClick() {
    pull();
    logic_.viceClicked(useVice_->isChecked());
    pushFields();
}

// A refusal keeps the dialog open and shows texts the checks may have replaced. On success afterOk
// runs once the values are stored, before the dialog closes.
void TGravParaWin::OkButtonClick() {
    if (!ProgramOptions || !CurrentJob) return;
    pull();
    if (!logic_.ok(*ProgramOptions, *CurrentJob)) {
        pushFields();
        return;
    }
    if (afterOk) afterOk();
    accept();
}

// Drops the input, as the next FormShow() loads afresh. Sets saved or deleted meanwhile are not
// taken back, because those buttons work on ProgramOptions directly.
void TGravParaWin::CancelButtonClick() {
    reject();
}
