/*
 * Shows a job's laser settings and material presets in a dialog, while the decisions stay in
 * logic_. Opening it loads the program options and the job's settings into logic_, and push copies
 * the result to the widgets. A button that acts on the fields runs the other way: pull copies the
 * widgets into logic_, logic_ does the work, and push shows the outcome or the dialog closes. Pull
 * therefore has to come before each such call, or logic_ would work on old values. The globals
 * ProgramOptions and CurrentJob may be null, and the handlers then return without doing anything.
 */
#include "settings/machines/Laserparameter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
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

namespace {

// The form's texts, in the order of its controls, then its questions and messages.
enum : uint32_t {
    kCaption = 41574,
    kPresets = 41575,
    // Used for two captions, raster and vector power, just as kFocus serves both focus fields.
    kPower = 41576,
    kRasterSpeed = 41577,
    kRasterFreq = 41578,
    kFocus = 41579,
    kDoRaster = 41580,
    kBlackWhite = 41581,
    kVectorSpeed = 41582,
    kVectorFreq = 41583,
    kPasses = 41584,
    kDoVector = 41585,
    kAutoFocus = 41586,
    kCopies = 41587,
    kCorrection = 41588,
    kSpoolSize = 41589,
    kSaveHint = 41590,
    kDeleteHint = 41591,
    kOverwrite = 41592,
    kSaveCaption = 41593,
    kSaved = 41594,
    kStandardKept = 41595,
    kDeleteCaption = 41596,
    kDeleted = 41597,
    kApplyVector = 41598,
    kApplyCaption = 41599,
};

// A label, an edit and its unit in one grid row.
void addRow(QGridLayout* grid, int row, QLabel* label, QWidget* field, const QString& unit = QString()) {
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    // By now a grid that sits on a group box has taken over the field, so the unit label gets that
    // same parent and is owned by it. An empty unit adds no third column entry.
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, field->parentWidget()), row, 2);
}

} // namespace

// Builds the widgets with the dialog as parent, then lets the layouts move them into their group
// boxes. The texts come last, from ApplyLanguageTexts, because it writes to the scroll bar
// captions that are created in the loop below.
TLaserparameter::TLaserparameter(QWidget* parent)
    : QDialog(parent), materialLabel_(new QLabel(this)), materialCombo_(new QComboBox(this)),
      saveButton_(new QToolButton(this)), deleteButton_(new QToolButton(this)),
      dpiCombo_(new QComboBox(this)), rasterFreqLabel_(new QLabel(this)), rasterFreq_(new QLineEdit(this)),
      rasterFocusLabel_(new QLabel(this)), rasterFocus_(new QLineEdit(this)), doRaster_(new QCheckBox(this)),
      blackWhite_(new QCheckBox(this)), vectorFreqLabel_(new QLabel(this)), vectorFreq_(new QLineEdit(this)),
      passesLabel_(new QLabel(this)), passes_(new QLineEdit(this)), vectorFocusLabel_(new QLabel(this)),
      vectorFocus_(new QLineEdit(this)), doVector_(new QCheckBox(this)), autoFocus_(new QCheckBox(this)),
      copiesLabel_(new QLabel(this)), copies_(new QLineEdit(this)), corrLabel_(new QLabel(this)),
      corr_(new QLineEdit(this)), spoolLabel_(new QLabel(this)), spool_(new QLineEdit(this)),
      okButton_(new QPushButton(this)), cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("Laserparameter"));
    materialCombo_->setEditable(true);
    // Typed text must not become an entry by itself: push rebuilds the list from logic_.names, and
    // each entry needs its stored name as item data.
    materialCombo_->setInsertPolicy(QComboBox::NoInsert);
    saveButton_->setIcon(platform::standardIcon(*this, QStyle::SP_DialogSaveButton));
    deleteButton_->setIcon(platform::standardIcon(*this, QStyle::SP_TrashIcon));
    dpiCombo_->addItems(settings::laserResolutionCaptions());
    for (size_t i = 0; i < bars_.size(); ++i) {
        bars_[i] = new QScrollBar(Qt::Horizontal, this);
        barCaptions_[i] = new QLabel(this);
        barLabels_[i] = new QLabel(this);
        barLabels_[i]->setMinimumWidth(32);
        bars_[i]->setMinimumWidth(120);
        QLabel* shown = barLabels_[i];
        // The label is also the context object, so the connection ends with it. The signal comes
        // only when the value changes, which is why push sets the labels itself.
        connect(bars_[i], &QScrollBar::valueChanged, shown, [shown](int v) { shown->setNum(v); });
    }

    auto* presets = new QHBoxLayout;
    presets->addWidget(materialLabel_);
    presets->addWidget(materialCombo_, 1);
    presets->addWidget(saveButton_);
    presets->addWidget(deleteButton_);

    // Takes the row in the grid and the index into the bar arrays separately: the raster group
    // uses bars 0 and 1, the vector group bars 2 and 3, each in rows 0 and 1.
    auto barRow = [this](QGridLayout* grid, int row, size_t bar) {
        grid->addWidget(barCaptions_[bar], row, 0);
        grid->addWidget(bars_[bar], row, 1);
        grid->addWidget(barLabels_[bar], row, 2);
    };
    auto* raster = new QGroupBox(this);
    auto* r = new QGridLayout(raster);
    barRow(r, 0, 0);
    barRow(r, 1, 1);
    r->addWidget(dpiCombo_, 2, 1);
    addRow(r, 3, rasterFreqLabel_, rasterFreq_);
    addRow(r, 4, rasterFocusLabel_, rasterFocus_, QStringLiteral("mm"));
    r->addWidget(doRaster_, 5, 0, 1, 3);
    r->addWidget(blackWhite_, 6, 0, 1, 3);

    auto* vector = new QGroupBox(this);
    auto* v = new QGridLayout(vector);
    barRow(v, 0, 2);
    barRow(v, 1, 3);
    addRow(v, 2, vectorFreqLabel_, vectorFreq_);
    addRow(v, 3, passesLabel_, passes_);
    addRow(v, 4, vectorFocusLabel_, vectorFocus_, QStringLiteral("mm"));
    v->addWidget(doVector_, 5, 0, 1, 3);
    v->addWidget(autoFocus_, 6, 0, 1, 3);

    auto* general = new QGridLayout;
    addRow(general, 0, copiesLabel_, copies_);
    addRow(general, 1, corrLabel_, corr_, QStringLiteral("%"));
    addRow(general, 2, spoolLabel_, spool_, QStringLiteral("KB"));

    auto* groups = new QHBoxLayout;
    groups->addWidget(raster);
    groups->addWidget(vector);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(presets);
    layout->addLayout(groups);
    layout->addLayout(general);
    layout->addLayout(buttons);
    okButton_->setDefault(true);

    // The activated signal reports a user's choice, not an index set by code, so push can select
    // an entry without loading that preset.
    connect(materialCombo_, &QComboBox::activated, this, &TLaserparameter::LaserMat_ComboBoxSelect);
    connect(saveButton_, &QToolButton::clicked, this, &TLaserparameter::SaveButtonClick);
    connect(deleteButton_, &QToolButton::clicked, this, &TLaserparameter::DeleteButtonClick);
    connect(okButton_, &QPushButton::clicked, this, &TLaserparameter::OkayButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
}

// Can run again after a language change, since it overwrites texts in place and leaves the field
// values alone. The preset names are not renewed here; push sets their captions.
void TLaserparameter::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kCaption));
    materialLabel_->setText(GetLanguageText(kPresets));
    saveButton_->setToolTip(GetLanguageText(kSaveHint));
    deleteButton_->setToolTip(GetLanguageText(kDeleteHint));
    barCaptions_[0]->setText(GetLanguageText(kPower));
    barCaptions_[1]->setText(GetLanguageText(kRasterSpeed));
    barCaptions_[2]->setText(GetLanguageText(kPower));
    barCaptions_[3]->setText(GetLanguageText(kVectorSpeed));
    rasterFreqLabel_->setText(GetLanguageText(kRasterFreq));
    rasterFocusLabel_->setText(GetLanguageText(kFocus));
    doRaster_->setText(GetLanguageText(kDoRaster));
    blackWhite_->setText(GetLanguageText(kBlackWhite));
    vectorFreqLabel_->setText(GetLanguageText(kVectorFreq));
    passesLabel_->setText(GetLanguageText(kPasses));
    vectorFocusLabel_->setText(GetLanguageText(kFocus));
    doVector_->setText(GetLanguageText(kDoVector));
    autoFocus_->setText(GetLanguageText(kAutoFocus));
    copiesLabel_->setText(GetLanguageText(kCopies));
    corrLabel_->setText(GetLanguageText(kCorrection));
    spoolLabel_->setText(GetLanguageText(kSpoolSize));
    const QStringList resolutions = settings::laserResolutionCaptions();
    // Renames the entries instead of refilling the combo, which keeps the current selection. The
    // double bound covers a caption list whose length differs from the combo's.
    for (int i = 0; i < resolutions.size() && i < dpiCombo_->count(); ++i)
        dpiCombo_->setItemText(i, resolutions[i]);
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
}

settings::LaserParameterTexts TLaserparameter::texts() const {
    // Filled by position, so this order has to match the members of LaserParameterTexts.
    return {GetLanguageText(kOverwrite),    GetLanguageText(kSaveCaption),   GetLanguageText(kSaved),
            GetLanguageText(kStandardKept), GetLanguageText(kDeleteCaption), GetLanguageText(kDeleted),
            GetLanguageText(kApplyVector),  GetLanguageText(kApplyCaption)};
}

// Loads the fields before the base class handles the event, so the dialog appears with the job's
// values.
void TLaserparameter::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Without options or a job the widgets keep what they held before.
void TLaserparameter::FormShow() {
    if (!ProgramOptions || !CurrentJob) return;
    logic_.FormShow(*ProgramOptions, CurrentJob->LaserSettings);
    push();
}

// Takes the preset by the stored name in the item data, not by the visible caption. The name is
// read before push clears the combo and its data.
void TLaserparameter::LaserMat_ComboBoxSelect(int item) {
    if (pushing_ || !ProgramOptions || item < 0) return;
    logic_.LaserMat_ComboBoxSelect(*ProgramOptions, materialCombo_->itemData(item).toString());
    push();
}

// Pushes only when logic_ reports success; otherwise the widgets keep what the user entered. A
// successful save may change the list of names, so the whole form is refreshed.
void TLaserparameter::SaveButtonClick() {
    if (!ProgramOptions) return;
    pull();
    if (logic_.SaveButtonClick(*ProgramOptions, texts())) push();
}

// Needs pull first, because the preset to delete is the one named in the combo at this moment,
// whether chosen or typed.
void TLaserparameter::DeleteButtonClick() {
    if (!ProgramOptions) return;
    pull();
    if (logic_.DeleteButtonClick(*ProgramOptions, texts())) push();
}

// The job's settings are handed over for writing here and nowhere else in the dialog. If logic_
// returns false, the dialog stays open with the entries intact.
void TLaserparameter::OkayButtonClick() {
    if (!CurrentJob) return;
    pull();
    if (logic_.OkayButtonClick(CurrentJob->LaserSettings, texts())) accept();
}

// Copies logic_ to the widgets. While it runs, pushing_ makes LaserMat_ComboBoxSelect return at
// once, so rebuilding the combo cannot load a preset halfway through.
void TLaserparameter::push() {
    pushing_ = true;
    materialCombo_->clear();
    // Each entry keeps its stored name: choosing, saving and deleting go by it, never by the caption.
    const QStringList captions = language::shippedCaptions(logic_.names);
    for (int i = 0; i < logic_.names.size(); ++i)
        materialCombo_->addItem(captions[i], logic_.names[i]);
    // A name missing from the list falls back to entry 0, or to -1 when there are no entries.
    const int chosen = int(logic_.names.indexOf(logic_.name));
    materialCombo_->setCurrentIndex(chosen >= 0 ? chosen : (logic_.names.isEmpty() ? -1 : 0));
    // Has to follow setCurrentIndex, which puts the entry's caption into the edit. With an
    // unlisted name the edit then differs from entry 0, and pull treats it as typed text.
    materialCombo_->setEditText(language::shippedCaption(logic_.name, logic_.names));
    const TLaserParamSet& s = logic_.current;
    // Pairs of value and usual maximum, in the order of bars_. Powers go up to 100, speeds up to
    // the limits of the current parameter set.
    const std::array<std::pair<int, int>, 4> values{{{logic_.rasterPower, 100},
                                                     {logic_.rasterSpeed, s.MaxRasterSpeed},
                                                     {logic_.vectorPower, 100},
                                                     {logic_.vectorSpeed, s.MaxVectorSpeed}}};
    for (size_t i = 0; i < bars_.size(); ++i) {
        // A stored value beyond the usual range still shows as it is.
        bars_[i]->setRange(0, std::max(values[i].first, values[i].second));
        // The range must be set first, since a scroll bar clamps its value to it. A stored power
        // of 120 gives the range 0 to 120 and stays 120; with 0 to 100 it would become 100, and
        // pull would hand that back.
        bars_[i]->setValue(values[i].first);
        // Needed when the bar already has this value, for example 0 on a new form, because no
        // valueChanged arrives then.
        barLabels_[i]->setNum(values[i].first);
    }
    rasterFreq_->setText(logic_.rasterFreq);
    rasterFocus_->setText(logic_.rasterFocus);
    doRaster_->setChecked(logic_.doRaster);
    blackWhite_->setChecked(logic_.blackWhite);
    vectorFreq_->setText(logic_.vectorFreq);
    passes_->setText(logic_.passes);
    vectorFocus_->setText(logic_.vectorFocus);
    doVector_->setChecked(logic_.doVector);
    autoFocus_->setChecked(logic_.autoFocus);
    copies_->setText(logic_.copies);
    corr_->setText(logic_.powerCorr);
    spool_->setText(logic_.spoolSize);
    pushing_ = false;
}

// The counterpart of push: copies the widgets to logic_ without checking them. Numbers in the
// edits are passed on as text.
void TLaserparameter::pull() {
    // The chosen entry by its stored name; a typed text by the entry that shows it, else as typed.
    const int item = materialCombo_->currentIndex();
    const QString text = materialCombo_->currentText();
    // Typing can leave currentIndex on the earlier entry, so the index counts only while the text
    // still equals that entry's caption. If two entries share a caption, the index tells them
    // apart.
    if (item >= 0 && text == materialCombo_->itemText(item))
        logic_.name = materialCombo_->itemData(item).toString();
    else
        logic_.name = language::shippedName(text, QStringList(logic_.names) << logic_.current.Name);
    logic_.rasterPower = bars_[0]->value();
    logic_.rasterSpeed = bars_[1]->value();
    logic_.vectorPower = bars_[2]->value();
    logic_.vectorSpeed = bars_[3]->value();
    logic_.rasterFreq = rasterFreq_->text();
    logic_.rasterFocus = rasterFocus_->text();
    logic_.doRaster = doRaster_->isChecked();
    logic_.blackWhite = blackWhite_->isChecked();
    logic_.vectorFreq = vectorFreq_->text();
    logic_.passes = passes_->text();
    logic_.vectorFocus = vectorFocus_->text();
    logic_.doVector = doVector_->isChecked();
    logic_.autoFocus = autoFocus_->isChecked();
    logic_.copies = copies_->text();
    logic_.powerCorr = corr_->text();
    logic_.spoolSize = spool_->text();
}
