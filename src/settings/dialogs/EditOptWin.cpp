/*
 * Builds the four-page dialog for the editor options and connects its controls to a logic object
 * that converts and checks the values. On show, the snap grid is taken from the program options,
 * the prepare callback may supply the job's data, and the logic then produces the texts that push
 * puts into the controls. The two grid edits are checked when the focus leaves them and once more
 * on OK. OK pulls the controls, has the logic store them and pushes the result back, so corrected
 * texts become visible even when the dialog stays open.
 */
#include "settings/dialogs/EditOptWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/NumericChecks.h"
#include "settings/Globals.h"
#include "settings/dialogs/OptionDialogLayout.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"

namespace {

// The form's texts, in the order of its controls.
enum : uint32_t {
    kCaption = 9501,
    kHorizontal = 9502,
    kVertical = 9503,
    kSnap = 9504,
    kShowGrid = 9505,
    kPointSize = 9506,
    kRulerOrigin = 9507,
    kRulerTop = 9508,
    kRulerBottom = 9509,
    kPageGrid = 9510,
    kPageSteps = 9511,
    kPlateMargin = 9512,
    kSmallSteps = 9513,
    kLargeSteps = 9514,
    kPageDelimiters = 9517,
    kLineBreak = 9518,
    kObjectChange = 9519,
    kCurrentSettings = 9520,
    kPageOther = 9522,
    // The index in editorSwitch is added to this id, so the order of the texts and of that table
    // must agree: switch 11 takes 9534.
    kFirstSwitch = 9523,        // to 9534
    // The four ids follow the order of DelimiterChoice, whose value is also the index in the combo
    // boxes.
    kFirstDelimiterItem = 9549, // to 9552: "individuell", "Tabulator", "Tabulator, Tabulator", "Alt-Enter"
    kDefaultLabel = 52,
    kFreeLabel = 53,
};

// A line edit as the number checks see it.
class EditField : public model::NumberEdit {
  public:
    // Borrows the edit without owning it; an object of this class is made for a single check.
    explicit EditField(QLineEdit* edit) : edit_(edit) {}
    QString text() const override { return edit_->text(); }
    void setText(const QString& text) override { edit_->setText(text); }
    void setFocus() override { edit_->setFocus(); }

  private:
    QLineEdit* edit_;
};

} // namespace

// Creates the controls without captions, arranges them page by page, connects the signals and
// fills in the texts last. Layouts hand the controls over to their pages, and Qt's parent chain
// deletes them.
TEditOptWin::TEditOptWin(QWidget* parent)
    : QDialog(parent), pages_(new QTabWidget(this)), horLabel_(new QLabel(this)), verLabel_(new QLabel(this)),
      horEdit_(new QLineEdit(this)), verEdit_(new QLineEdit(this)), rasterCheck_(new QCheckBox(this)),
      showGridCheck_(new QCheckBox(this)), pointSizeLabel_(new QLabel(this)),
      pointSizeCombo_(new QComboBox(this)), rulerLabel_(new QLabel(this)), rulerTop_(new QRadioButton(this)),
      rulerBottom_(new QRadioButton(this)), plateMarginCheck_(new QCheckBox(this)),
      smallLabel_(new QLabel(this)), largeLabel_(new QLabel(this)), sStepX_(new QLineEdit(this)),
      sStepY_(new QLineEdit(this)), lStepX_(new QLineEdit(this)), lStepY_(new QLineEdit(this)),
      lfLabel_(new QLabel(this)), ocLabel_(new QLabel(this)), lfCombo_(new QComboBox(this)),
      lfEdit_(new QLineEdit(this)), ocCombo_(new QComboBox(this)), ocEdit_(new QLineEdit(this)),
      currentLabel_(new QLabel(this)), useDefaultLabel_(new QLabel(this)), okButton_(new QPushButton(this)),
      cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("EditOptWin"));
    for (auto& l : unitLabels_)
        l = new QLabel(this);

    auto* grid = new QWidget(pages_);
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->addWidget(horLabel_, 0, 0);
    gridLayout->addWidget(horEdit_, 0, 1);
    gridLayout->addWidget(unitLabels_[0], 0, 2);
    gridLayout->addWidget(verLabel_, 1, 0);
    gridLayout->addWidget(verEdit_, 1, 1);
    gridLayout->addWidget(unitLabels_[1], 1, 2);
    gridLayout->addWidget(rasterCheck_, 2, 0, 1, 3);
    gridLayout->addWidget(showGridCheck_, 3, 0, 1, 3);
    // The entry "1" has index 0, and the index is what gets stored: a point size shown as 3 is
    // kept as 2.
    for (int i = 1; i <= 5; ++i)
        pointSizeCombo_->addItem(QString::number(i));
    gridLayout->addWidget(pointSizeLabel_, 4, 0);
    gridLayout->addWidget(pointSizeCombo_, 4, 1);
    gridLayout->addWidget(rulerLabel_, 5, 0);
    // Both ruler buttons end up on the same page and are its only radio buttons, so Qt makes them
    // exclude each other without a button group.
    gridLayout->addWidget(rulerTop_, 5, 1);
    gridLayout->addWidget(rulerBottom_, 6, 1);
    gridLayout->addWidget(plateMarginCheck_, 7, 0, 1, 3);
    gridLayout->setRowStretch(8, 1);

    auto* steps = new QWidget(pages_);
    auto* stepsLayout = new QGridLayout(steps);
    stepsLayout->addWidget(new QLabel(QStringLiteral("X"), steps), 0, 1);
    stepsLayout->addWidget(new QLabel(QStringLiteral("Y"), steps), 0, 2);
    stepsLayout->addWidget(smallLabel_, 1, 0);
    stepsLayout->addWidget(sStepX_, 1, 1);
    stepsLayout->addWidget(sStepY_, 1, 2);
    stepsLayout->addWidget(largeLabel_, 2, 0);
    stepsLayout->addWidget(lStepX_, 2, 1);
    stepsLayout->addWidget(lStepY_, 2, 2);
    stepsLayout->setRowStretch(3, 1);

    auto* delimiters = new QWidget(pages_);
    auto* delimitersLayout = new QGridLayout(delimiters);
    // The four empty entries reserve the places that ApplyLanguageTexts fills, since setItemText
    // cannot add entries.
    for (QComboBox* c : {lfCombo_, ocCombo_})
        c->addItems({QString(), QString(), QString(), QString()});
    delimitersLayout->addWidget(lfLabel_, 0, 0);
    delimitersLayout->addWidget(lfCombo_, 0, 1);
    delimitersLayout->addWidget(lfEdit_, 0, 2);
    delimitersLayout->addWidget(ocLabel_, 1, 0);
    delimitersLayout->addWidget(ocCombo_, 1, 1);
    delimitersLayout->addWidget(ocEdit_, 1, 2);
    delimitersLayout->setRowStretch(2, 1);

    auto* other = new QWidget(pages_);
    auto* otherLayout = new QVBoxLayout(other);
    // The loop variable is a reference, so each new check box lands in the array that push and
    // pull read.
    for (auto& check : switchChecks_) {
        check = new QCheckBox(other);
        otherLayout->addWidget(check);
    }
    otherLayout->addStretch();

    // The captions are assigned by fixed tab numbers 0 to 3, so a change of order here needs one
    // there too.
    for (QWidget* page : {grid, steps, delimiters, other})
        pages_->addTab(page, QString());

    settings::layOutOptionDialog(this, pages_, currentLabel_, useDefaultLabel_, okButton_, cancelButton_);

    connect(okButton_, &QPushButton::clicked, this, &TEditOptWin::OKButton1Click);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // A free text makes sense for the individual delimiter alone; with a fixed one the edit is
    // locked but keeps its content.
    connect(lfCombo_, &QComboBox::currentIndexChanged, this,
            [this](int i) { lfEdit_->setEnabled(i == settings::DelimiterOwn); });
    connect(ocCombo_, &QComboBox::currentIndexChanged, this,
            [this](int i) { ocEdit_->setEnabled(i == settings::DelimiterOwn); });
    // The form watches these two edits itself to learn when they lose the focus; see eventFilter.
    horEdit_->installEventFilter(this);
    verEdit_->installEventFilter(this);
    ApplyLanguageTexts();
}

// Sets captions without touching values, so it can be repeated after a change of language. The
// unit labels are left to push because their text comes from the job, and the default/free label
// is left to showEvent because it depends on the options.
void TEditOptWin::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kCaption));
    horLabel_->setText(GetLanguageText(kHorizontal));
    verLabel_->setText(GetLanguageText(kVertical));
    rasterCheck_->setText(GetLanguageText(kSnap));
    showGridCheck_->setText(GetLanguageText(kShowGrid));
    pointSizeLabel_->setText(GetLanguageText(kPointSize));
    rulerLabel_->setText(GetLanguageText(kRulerOrigin));
    rulerTop_->setText(GetLanguageText(kRulerTop));
    rulerBottom_->setText(GetLanguageText(kRulerBottom));
    pages_->setTabText(0, GetLanguageText(kPageGrid));
    pages_->setTabText(1, GetLanguageText(kPageSteps));
    pages_->setTabText(2, GetLanguageText(kPageDelimiters));
    pages_->setTabText(3, GetLanguageText(kPageOther));
    plateMarginCheck_->setText(GetLanguageText(kPlateMargin));
    smallLabel_->setText(GetLanguageText(kSmallSteps));
    largeLabel_->setText(GetLanguageText(kLargeSteps));
    lfLabel_->setText(GetLanguageText(kLineBreak));
    ocLabel_->setText(GetLanguageText(kObjectChange));
    // Both boxes offer the same four choices and share their texts.
    for (QComboBox* c : {lfCombo_, ocCombo_})
        for (int i = 0; i < 4; ++i)
            c->setItemText(i, GetLanguageText(kFirstDelimiterItem + uint32_t(i)));
    for (int i = 0; i < settings::kEditorSwitchCount; ++i)
        switchChecks_[size_t(i)]->setText(GetLanguageText(kFirstSwitch + uint32_t(i)));
    currentLabel_->setText(GetLanguageText(kCurrentSettings));
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
}

void TEditOptWin::showEvent(QShowEvent* event) {
    if (ProgramOptions) {
        // The options provide the starting values of the snap grid, which prepare may then
        // replace.
        logic_.snapX = ProgramOptions->GridXSize;
        logic_.snapY = ProgramOptions->GridYSize;
        logic_.snapOn = ProgramOptions->UseGrid;
        // Has to run before show, which formats the lengths with the unit and number format held
        // in the logic at that moment.
        if (prepare) prepare(logic_);
        logic_.show(*ProgramOptions);
        useDefaultLabel_->setText(
            GetLanguageText(ProgramOptions->EditorOptionsAreDefault() ? kDefaultLabel : kFreeLabel));
    }
    // Also runs without program options, so the controls then display the logic's present values.
    push();
    QDialog::showEvent(event);
}

bool TEditOptWin::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a grid edit for another control of the form checks it; OK checks again.
    if (event->type() == QEvent::FocusOut && isVisible() && !okButton_->hasFocus() &&
        !cancelButton_->hasFocus()) {
        // When the focus-out event arrives, Qt has already moved the focus, so the test above can
        // see the button it went to. Going to Cancel thus raises no message about a number that is
        // to be discarded.
        if (watched == horEdit_) HorEditExit();
        if (watched == verEdit_) VerEditExit();
    }
    // The event is passed on after the check, as the edit needs it for its own focus handling.
    return QDialog::eventFilter(watched, event);
}

// The check works directly on the visible edit and may replace its text. Its result is not needed
// here, since pull reads the edit later.
void TEditOptWin::HorEditExit() {
    EditField field(horEdit_);
    logic_.gridXExit(field);
}

void TEditOptWin::VerEditExit() {
    EditField field(verEdit_);
    logic_.gridYExit(field);
}

// Overwrites the controls with the logic's fields, so edits made since the last pull are lost.
void TEditOptWin::push() {
    pushing_ = true;
    for (QLabel* l : unitLabels_)
        l->setText(logic_.unitName);
    horEdit_->setText(logic_.gridX);
    verEdit_->setText(logic_.gridY);
    rasterCheck_->setChecked(logic_.useGrid);
    showGridCheck_->setChecked(logic_.showGrid);
    pointSizeCombo_->setCurrentIndex(logic_.gridPointSize);
    // 1 and 7 are the two values with a button; for another value neither call checks one.
    rulerTop_->setChecked(logic_.rulerOrigin == 1);
    rulerBottom_->setChecked(logic_.rulerOrigin == 7);
    plateMarginCheck_->setChecked(logic_.usePlateMargin);
    sStepX_->setText(logic_.smallStepX);
    sStepY_->setText(logic_.smallStepY);
    lStepX_->setText(logic_.largeStepX);
    lStepY_->setText(logic_.largeStepY);
    lfCombo_->setCurrentIndex(logic_.lineBreakChoice);
    lfEdit_->setText(logic_.lineBreakText);
    // Set explicitly because currentIndexChanged is not emitted when the index stays the same, for
    // instance when the box already stands at the individual entry.
    lfEdit_->setEnabled(logic_.lineBreakChoice == settings::DelimiterOwn);
    ocCombo_->setCurrentIndex(logic_.objectChangeChoice);
    ocEdit_->setText(logic_.objectChangeText);
    ocEdit_->setEnabled(logic_.objectChangeChoice == settings::DelimiterOwn);
    for (int i = 0; i < settings::kEditorSwitchCount; ++i)
        switchChecks_[size_t(i)]->setChecked(logic_.switches[size_t(i)]);
    pushing_ = false;
}

// Fetches raw texts without checking them; the numbers are judged later in ok.
void TEditOptWin::pull() {
    logic_.gridX = horEdit_->text();
    logic_.gridY = verEdit_->text();
    logic_.useGrid = rasterCheck_->isChecked();
    logic_.showGrid = showGridCheck_->isChecked();
    // Without a selection the index is -1, and the former point size is kept.
    if (pointSizeCombo_->currentIndex() >= 0) logic_.gridPointSize = pointSizeCombo_->currentIndex();
    // With neither button checked, the loaded origin survives unchanged.
    if (rulerTop_->isChecked()) logic_.rulerOrigin = 1;
    if (rulerBottom_->isChecked()) logic_.rulerOrigin = 7;
    logic_.usePlateMargin = plateMarginCheck_->isChecked();
    logic_.smallStepX = sStepX_->text();
    logic_.smallStepY = sStepY_->text();
    logic_.largeStepX = lStepX_->text();
    logic_.largeStepY = lStepY_->text();
    // A box without a selection reports -1, which is raised to 0, the individual delimiter, so
    // that the edit's text is used.
    logic_.lineBreakChoice = std::max(0, lfCombo_->currentIndex());
    logic_.lineBreakText = lfEdit_->text();
    logic_.objectChangeChoice = std::max(0, ocCombo_->currentIndex());
    logic_.objectChangeText = ocEdit_->text();
    for (int i = 0; i < settings::kEditorSwitchCount; ++i)
        logic_.switches[size_t(i)] = switchChecks_[size_t(i)]->isChecked();
}

void TEditOptWin::OKButton1Click() {
    pull();
    // Missing program options count as not stored, so the dialog stays open in that case as well.
    const bool stored = ProgramOptions && logic_.ok(*ProgramOptions);
    // Needed after a refusal too: ok may have replaced a grid text by the current step, and the
    // edits must show that.
    push();
    if (!stored) return;
    // Called once the new values are in place and before the dialog closes, so the callback can
    // already work with them.
    if (afterOk) afterOk();
    accept();
}
