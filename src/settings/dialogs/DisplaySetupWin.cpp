/*
 * Builds the five-page dialog for the display options and moves values between its controls and a
 * logic object. Showing the dialog loads the program options into the logic and pushes them to the
 * controls. OK takes the way back: it pulls the controls, lets the logic check and store, then
 * runs the refresh callback and closes. Colours have no editable control of their own, so a picked
 * colour goes straight into the logic and the panels are repainted from there. Until OK succeeds,
 * the program options stay as they were.
 */
#include "settings/dialogs/DisplaySetupWin.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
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
#include "settings/Globals.h"
#include "settings/dialogs/OptionDialogColors.h"
#include "settings/dialogs/OptionDialogLayout.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"

namespace {

// The form's texts, in the order of its controls.
enum : uint32_t {
    kCaption = 7501,
    // The tab index is added to this number, so the ids must stay consecutive and in the order in
    // which the pages are added: page 4 takes 7506.
    kPageUnits = 7502, // to 7506: the five pages
    kMillimetre = 7507,
    kCentimetre = 7508,
    kInch = 7509,
    kResolution = 7510,
    kOutlineMode = 7511,
    kToolSimulation = 7512,
    kResolutionItems = 7513, // to 7515
    kTextFrames = 7516,
    kFirstColor = 7517, // to 7524: the eight colour buttons
    kSystemColors = 7525,
    kDynamicRollup = 7526,
    kRollupDelay = 7527,
    kCurrentSettings = 7528,
    kDefaultLabel = 52,
    kFreeLabel = 53,
};

// QColor::name() yields "#rrggbb", a form that style sheets accept; an alpha value is dropped.
void setPanel(QLabel* panel, const QColor& color) {
    panel->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(color.name()));
}

} // namespace

// Controls are created without texts, which ApplyLanguageTexts fills in at the end. Widgets made
// with this as parent move to their page when its layout takes them, and Qt's parent chain deletes
// them.
TDisplaySetupWin::TDisplaySetupWin(QWidget* parent)
    : QDialog(parent), pages_(new QTabWidget(this)), resolutionLabel_(new QLabel(this)),
      resolutionCombo_(new QComboBox(this)), modeCheck_(new QCheckBox(this)),
      toolSimCheck_(new QCheckBox(this)), textFramesCheck_(new QCheckBox(this)),
      systemColorsButton_(new QPushButton(this)), dynamicCheck_(new QCheckBox(this)),
      delayLabel_(new QLabel(this)), rollUpDelayEdit_(new QLineEdit(this)), currentLabel_(new QLabel(this)),
      useDefaultLabel_(new QLabel(this)), okButton_(new QPushButton(this)),
      cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("DisplaySetupWin"));
    // The default chooser opens Qt's modal colour dialog, which returns an invalid colour when
    // cancelled; pickColor relies on that.
    chooseColor = [this](const QColor& start) {
        const QColor c = QColorDialog::getColor(start, this);
        return c;
    };

    auto* units = new QWidget(pages_);
    auto* unitsLayout = new QVBoxLayout(units);
    for (size_t i = 0; i < unitButtons_.size(); ++i) {
        unitButtons_[i] = new QRadioButton(units);
        unitsLayout->addWidget(unitButtons_[i]);
    }
    unitsLayout->addStretch();

    auto* drawing = new QWidget(pages_);
    auto* drawingLayout = new QFormLayout(drawing);
    // Three empty entries must exist already, because setItemText changes existing entries and
    // adds none.
    resolutionCombo_->addItems({QString(), QString(), QString()});
    drawingLayout->addRow(resolutionLabel_, resolutionCombo_);
    drawingLayout->addRow(modeCheck_);
    drawingLayout->addRow(toolSimCheck_);
    drawingLayout->addRow(textFramesCheck_);

    auto* colors = new QWidget(pages_);
    auto* colorsGrid = new QGridLayout(colors);
    auto* surroundings = new QWidget(pages_);
    auto* surroundingsGrid = new QGridLayout(surroundings);
    // The first five colours, up to ColorProgram, go to the plate page and the other three to the
    // surroundings page, where rows start again at 0: ColorMenu is index 6, so its row is 6 - 5 =
    // 1.
    for (int i = 0; i < settings::DisplayColorCount; ++i) {
        const bool plate = i <= settings::ColorProgram;
        QWidget* page = plate ? colors : surroundings;
        QGridLayout* grid = plate ? colorsGrid : surroundingsGrid;
        const int row = plate ? i : i - settings::ColorWorkspace;
        colorPanels_[size_t(i)] = new QLabel(page);
        colorPanels_[size_t(i)]->setFixedSize(48, 22);
        colorButtons_[size_t(i)] = new QPushButton(page);
        grid->addWidget(colorPanels_[size_t(i)], row, 0);
        grid->addWidget(colorButtons_[size_t(i)], row, 1);
        // The index is captured by value, so each button keeps its own panel number after the loop
        // has ended.
        connect(colorButtons_[size_t(i)], &QPushButton::clicked, this, [this, i] { pickColor(i); });
    }
    // Row 3 is the first free one below the three surroundings colours in rows 0 to 2.
    surroundingsGrid->addWidget(systemColorsButton_, 3, 1);
    colorsGrid->setRowStretch(settings::ColorProgram + 1, 1);
    surroundingsGrid->setRowStretch(4, 1);

    auto* rollups = new QWidget(pages_);
    auto* rollupsLayout = new QFormLayout(rollups);
    rollupsLayout->addRow(dynamicCheck_);
    rollupsLayout->addRow(delayLabel_, rollUpDelayEdit_);

    // This order decides which caption a tab gets, as the text ids are counted up from kPageUnits.
    for (QWidget* page : {units, drawing, colors, surroundings, rollups})
        pages_->addTab(page, QString());

    settings::layOutOptionDialog(this, pages_, currentLabel_, useDefaultLabel_, okButton_, cancelButton_);

    setMinimumWidth(480);
    connect(okButton_, &QPushButton::clicked, this, &TDisplaySetupWin::OKButton1Click);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(systemColorsButton_, &QPushButton::clicked, this, &TDisplaySetupWin::Button4Click);
    // Comes last because it needs the tabs, combo entries and buttons built above.
    ApplyLanguageTexts();
}

// Changes captions and leaves the values alone, so it can be called again after a change of
// language. The default/free label is not refreshed here but in showEvent, since it depends on the
// options.
void TDisplaySetupWin::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kCaption));
    for (int i = 0; i < pages_->count(); ++i)
        pages_->setTabText(i, GetLanguageText(kPageUnits + uint32_t(i)));
    unitButtons_[0]->setText(GetLanguageText(kMillimetre));
    unitButtons_[1]->setText(GetLanguageText(kCentimetre));
    unitButtons_[2]->setText(GetLanguageText(kInch));
    resolutionLabel_->setText(GetLanguageText(kResolution));
    modeCheck_->setText(GetLanguageText(kOutlineMode));
    toolSimCheck_->setText(GetLanguageText(kToolSimulation));
    for (int i = 0; i < 3; ++i)
        resolutionCombo_->setItemText(i, GetLanguageText(kResolutionItems + uint32_t(i)));
    textFramesCheck_->setText(GetLanguageText(kTextFrames));
    for (int i = 0; i < settings::DisplayColorCount; ++i)
        colorButtons_[size_t(i)]->setText(GetLanguageText(kFirstColor + uint32_t(i)));
    systemColorsButton_->setText(GetLanguageText(kSystemColors));
    dynamicCheck_->setText(GetLanguageText(kDynamicRollup));
    delayLabel_->setText(GetLanguageText(kRollupDelay));
    currentLabel_->setText(GetLanguageText(kCurrentSettings));
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
}

// Loading on show rather than in the constructor lets a reused dialog drop edits that were
// cancelled before. Without program options the logic's present values are displayed.
void TDisplaySetupWin::showEvent(QShowEvent* event) {
    if (ProgramOptions) {
        logic_.show(*ProgramOptions);
        useDefaultLabel_->setText(
            GetLanguageText(ProgramOptions->DisplayOptionsAreDefault() ? kDefaultLabel : kFreeLabel));
    }
    push();
    QDialog::showEvent(event);
}

void TDisplaySetupWin::push() {
    // The unit system counts from 1, the buttons from 0. Qt ignores unchecking the checked button
    // of an exclusive group, so the change happens when the matching button is checked and the
    // others give way.
    for (int i = 0; i < 3; ++i)
        unitButtons_[size_t(i)]->setChecked(logic_.unitSystem == i + 1);
    resolutionCombo_->setCurrentIndex(logic_.resolution);
    modeCheck_->setChecked(logic_.outlineMode);
    toolSimCheck_->setChecked(logic_.toolSimulation);
    textFramesCheck_->setChecked(logic_.showTextFrames);
    for (int i = 0; i < settings::DisplayColorCount; ++i)
        setPanel(colorPanels_[size_t(i)], settings::screenColor(logic_.colors[size_t(i)]));
    dynamicCheck_->setChecked(logic_.dynamicRollup);
    rollUpDelayEdit_->setText(logic_.rollupDelay);
}

// Colours are missing here on purpose: the logic already holds the current ones, and the panels
// merely display them.
void TDisplaySetupWin::pull() {
    for (int i = 0; i < 3; ++i)
        if (unitButtons_[size_t(i)]->isChecked()) logic_.unitSystem = i + 1;
    // A combo box without a selection reports -1; the former resolution then stays.
    if (resolutionCombo_->currentIndex() >= 0) logic_.resolution = resolutionCombo_->currentIndex();
    logic_.outlineMode = modeCheck_->isChecked();
    logic_.toolSimulation = toolSimCheck_->isChecked();
    logic_.showTextFrames = textFramesCheck_->isChecked();
    logic_.dynamicRollup = dynamicCheck_->isChecked();
    logic_.rollupDelay = rollUpDelayEdit_->text();
}

void TDisplaySetupWin::pickColor(int panel) {
    // The dialog starts from the colour chosen last, not from the panel.
    const QColor chosen = chooseColor(lastColor_);
    // A cancelled choice changes neither the panel nor the colour the next dialog starts from.
    if (!chosen.isValid()) return;
    lastColor_ = chosen;
    // Edits not yet in the logic must be fetched first, or the push below would overwrite them,
    // such as a half-typed delay, with older values.
    pull();
    logic_.colors[size_t(panel)] = settings::storedColor(chosen);
    push();
}

// Pulls first for the same reason as pickColor. The new colours are a preview until OK stores
// them.
void TDisplaySetupWin::Button4Click() {
    pull();
    logic_.systemColors();
    push();
}

void TDisplaySetupWin::OKButton1Click() {
    pull();
    if (!ProgramOptions || !logic_.ok(*ProgramOptions)) {
        // The delay is the one field whose content can be refused, so the focus goes there and the
        // dialog stays open.
        rollUpDelayEdit_->setFocus();
        return;
    }
    // Runs after storing, so the callback sees the new options, and before the dialog closes.
    if (afterOk) afterOk();
    accept();
}
