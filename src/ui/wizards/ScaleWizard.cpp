/*
 * Builds and runs a four-page dialog that collects the kind, size, ticks and labels of a scale and
 * then creates it. The constructor makes the widgets but leaves the number fields empty; each show
 * fills them from params_, with lengths divided by the job's unit factor. Next and Previous only
 * change the page and the buttons. On the last page the Cancel button turns into Finish, which
 * reads every field back into a copy of params_, checks it and hands it to ui::CreateScale. Only a
 * successful Finish stores that copy, so the values return when the same dialog object is shown
 * again.
 */
#include "ui/wizards/ScaleWizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/FontResolver.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/wizards/DrillWizardLogic.h"
#include "ui/common/FontPreviews.h"
#include "ui/common/Globals.h"
#include "ui/rollup/ObjektSettings.h"

namespace {

// Ids of the language texts. The four from kTextLineTop on must stay consecutive, because the base
// line buttons take theirs as kTextLineTop + i.
enum : uint32_t {
    kTextCaption = 13501,
    kTextHorizontal = 13502,
    kTextVertical = 13503,
    kTextDial = 13504,
    kTextWidth = 13505,
    kTextHeight = 13506,
    kTextRadius = 13507,
    kTextStartAngle = 13508,
    kTextEndAngle = 13509,
    kTextStartValue = 13510,
    kTextEndValue = 13511,
    kTextStep = 13512,
    kTextLineTop = 13513, // to 13516: top, middle, bottom, none
    kTextLabelEvery = 13517,
    kTextLabelPlace = 13518,
    kTextLarge = 13519,
    kTextMiddle = 13520,
    kTextSmall = 13521,
    kTextEvery = 13522,
    kTextLength = 13523,
    kTextCharHeight = 13524,
    kTextTrueType = 13525,
    kTextEngraving = 13526,
    kTextPrevious = 13527,
    kTextNext = 13528,
    kTextKindPage = 13529,
    kTextSizePage = 13530,
    kTextTickPage = 13531,
    kTextLabelPage = 13532,
    kTextBaseLine = 13533,
    kTextFinish = 70,
    kTextCancel = 71,
};

// Internal length units per displayed unit, used both to show and to read lengths. Without a job,
// or with a factor of zero or less, it is 100, so the division in FormShow never meets zero.
double unitFactor() {
    return CurrentJob && CurrentJob->UnitFactor > 0 ? CurrentJob->UnitFactor : 100.0;
}

} // namespace

TScalWizWin::TScalWizWin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ScalWizWin"));
    texts_.add(language::caption(kTextCaption, this));
    // Without program options the parameters are made with false and the engraving fonts are
    // preselected.
    params_ = ui::defaultScaleParams(ProgramOptions && ProgramOptions->MSystem == 3);
    params_.TrueType = ProgramOptions && ProgramOptions->UseTT ? 1 : 0;
    auto* root = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    root->addWidget(Pages, 1);

    auto heading = [this](QWidget* page, uint32_t id, const char*) {
        auto* l = texts_.text(id, new QLabel(page));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    auto edit = [](QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setMaximumWidth(90);
        return e;
    };
    // Adds caption, field and unit label as one grid row. The new field comes back through the
    // reference, and the unit label is remembered so that FormShow can write the current job's
    // unit into it.
    auto lengthRow = [&](QGridLayout* grid, int row, uint32_t id, const char* fallback, QLineEdit*& field,
                         QWidget* parent) {
        grid->addWidget(texts_.text(id, new QLabel(parent)), row, 0);
        field = edit(parent);
        grid->addWidget(field, row, 1);
        auto* unit = new QLabel(parent);
        unitLabels_.push_back(unit);
        grid->addWidget(unit, row, 2);
    };

    // Page 1: the kind.
    auto* kindPage = new QWidget(Pages);
    auto* kindLayout = new QVBoxLayout(kindPage);
    kindLayout->addWidget(heading(kindPage, kTextKindPage, "Art der Skala"));
    const std::pair<uint32_t, const char*> kinds[] = {{kTextHorizontal, "waagerechte Skala"},
                                                      {kTextVertical, "senkrechte Skala"},
                                                      {kTextDial, "Kreisskala"}};
    // The index is the scale kind itself: 0 horizontal, 1 vertical, 2 dial. FormShow and
    // CreateScaleFromControls rely on this order, and showSizePage on the dial being button 2.
    for (size_t i = 0; i < 3; ++i) {
        KindButtons[i] = texts_.text(kinds[i].first, new QRadioButton(kindPage));
        kindLayout->addWidget(KindButtons[i]);
        // The handler uses sizePages_, which is created further down. That works because no kind
        // button is checked before FormShow runs.
        connect(KindButtons[i], &QRadioButton::toggled, this, [this] { showSizePage(); });
    }
    kindLayout->addStretch();
    Pages->addWidget(kindPage);

    // Page 2: size and values.
    auto* sizePage = new QWidget(Pages);
    auto* sizeLayout = new QVBoxLayout(sizePage);
    sizeLayout->addWidget(heading(sizePage, kTextSizePage, "Größe und Werte"));
    sizePages_ = new QStackedWidget(sizePage);
    auto* straight = new QWidget(sizePages_);
    auto* straightGrid = new QGridLayout(straight);
    lengthRow(straightGrid, 0, kTextWidth, "Breite", WidthEdit, straight);
    lengthRow(straightGrid, 1, kTextHeight, "Höhe", HeightEdit, straight);
    auto* dial = new QWidget(sizePages_);
    auto* dialGrid = new QGridLayout(dial);
    lengthRow(dialGrid, 0, kTextRadius, "Radius", RadiusEdit, dial);
    dialGrid->addWidget(texts_.text(kTextStartAngle, new QLabel(dial)), 1, 0);
    StartAngleEdit = edit(dial);
    dialGrid->addWidget(StartAngleEdit, 1, 1);
    dialGrid->addWidget(new QLabel(QStringLiteral("°"), dial), 1, 2);
    dialGrid->addWidget(texts_.text(kTextEndAngle, new QLabel(dial)), 2, 0);
    EndAngleEdit = edit(dial);
    dialGrid->addWidget(EndAngleEdit, 2, 1);
    dialGrid->addWidget(new QLabel(QStringLiteral("°"), dial), 2, 2);
    // The label column is as wide here as in the value grid below, so the fields of both line up.
    // The stretch in the empty column 3 keeps them to the left.
    for (QGridLayout* grid : {straightGrid, dialGrid}) {
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setColumnMinimumWidth(0, 160);
        grid->setColumnStretch(3, 1);
    }
    // The order fixes the indexes showSizePage uses: 0 for the straight scales, 1 for the dial.
    sizePages_->addWidget(straight);
    sizePages_->addWidget(dial);
    sizeLayout->addWidget(sizePages_);
    auto* valueGrid = new QGridLayout;
    // The table holds the addresses of the member pointers, since the loop below creates the edits
    // and stores them through these.
    const std::tuple<uint32_t, const char*, QLineEdit**> values[] = {
        {kTextStartValue, "Startwert", &StartValueEdit},
        {kTextEndValue, "Endwert", &EndValueEdit},
        {kTextStep, "Schrittweite", &StepEdit}};
    int row = 0;
    for (const auto& [id, fallback, field] : values) {
        valueGrid->addWidget(texts_.text(id, new QLabel(sizePage)), row, 0);
        *field = edit(sizePage);
        valueGrid->addWidget(*field, row++, 1);
    }
    valueGrid->setColumnMinimumWidth(0, 160);
    valueGrid->setColumnStretch(2, 1);
    sizeLayout->addLayout(valueGrid);
    sizeLayout->addStretch();
    Pages->addWidget(sizePage);

    // Page 3: ticks and base line.
    auto* tickPage = new QWidget(Pages);
    auto* tickLayout = new QVBoxLayout(tickPage);
    tickLayout->addWidget(heading(tickPage, kTextTickPage, "Striche"));
    auto* tickGrid = new QGridLayout;
    UseLLines = texts_.text(kTextLarge, new QCheckBox(tickPage));
    UseMLines = texts_.text(kTextMiddle, new QCheckBox(tickPage));
    UseSLines = texts_.text(kTextSmall, new QCheckBox(tickPage));
    // These edits must exist before the ticks table is built, because it copies the pointers
    // rather than their addresses.
    LLinePosEdit = edit(tickPage);
    MLinePosEdit = edit(tickPage);
    LargeLineEdit = edit(tickPage);
    MiddleLineEdit = edit(tickPage);
    SmallLineEdit = edit(tickPage);
    // Small ticks have no interval field; the null pointer makes the loop leave columns 1 and 2 of
    // that row empty, so the length fields still line up.
    const std::tuple<QCheckBox*, QLineEdit*, QLineEdit*> ticks[] = {{UseLLines, LLinePosEdit, LargeLineEdit},
                                                                    {UseMLines, MLinePosEdit, MiddleLineEdit},
                                                                    {UseSLines, nullptr, SmallLineEdit}};
    row = 0;
    for (const auto& [use, interval, length] : ticks) {
        tickGrid->addWidget(use, row, 0);
        if (interval) {
            tickGrid->addWidget(texts_.text(kTextEvery, new QLabel(tickPage)), row, 1);
            tickGrid->addWidget(interval, row, 2);
        }
        tickGrid->addWidget(texts_.text(kTextLength, new QLabel(tickPage)), row, 3);
        tickGrid->addWidget(length, row, 4);
        auto* unit = new QLabel(tickPage);
        unitLabels_.push_back(unit);
        tickGrid->addWidget(unit, row++, 5);
    }
    tickLayout->addLayout(tickGrid);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(texts_.text(kTextBaseLine, new QLabel(tickPage)));
    lineGroup_ = new QButtonGroup(this);
    const char* const lineCaptions[] = {"Oben", "Mitte", "Unten", "keine"};
    const char* const lineNames[] = {"TopLineButton", "MiddleLineButton", "BottomLineButton",
                                     "NoLineSpeedButton"};
    // One index ties together the text id, the group id and the place in LineButtons, and it is
    // also the value of LinePosition: 0 top, 1 middle, 2 bottom, 3 none. Changing the order
    // changes what stored positions mean.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(tickPage);
        b->setObjectName(QLatin1String(lineNames[i]));
        texts_.text(kTextLineTop + uint32_t(i), b);
        b->setCheckable(true);
        lineGroup_->addButton(b, i);
        lineRow->addWidget(b);
        LineButtons[size_t(i)] = b;
    }
    lineRow->addStretch();
    tickLayout->addLayout(lineRow);
    tickLayout->addStretch();
    Pages->addWidget(tickPage);

    // Page 4: labels.
    auto* labelPage = new QWidget(Pages);
    auto* labelLayout = new QVBoxLayout(labelPage);
    labelLayout->addWidget(heading(labelPage, kTextLabelPage, "Beschriftung"));
    auto* everyRow = new QHBoxLayout;
    everyRow->addWidget(texts_.text(kTextLabelEvery, new QLabel(labelPage)));
    TextStepEdit = edit(labelPage);
    everyRow->addWidget(TextStepEdit);
    everyRow->addWidget(texts_.text(kTextLabelPlace, new QLabel(labelPage)));
    everyRow->addStretch();
    labelLayout->addLayout(everyRow);
    auto* fontRow = new QHBoxLayout;
    TruetypeSpeedButton = new QToolButton(labelPage);
    texts_.text(kTextTrueType, TruetypeSpeedButton);
    EngraveSpeedButton = new QToolButton(labelPage);
    texts_.text(kTextEngraving, EngraveSpeedButton);
    auto* fontKinds = new QButtonGroup(this);
    for (QToolButton* b : {TruetypeSpeedButton, EngraveSpeedButton}) {
        b->setCheckable(true);
        fontKinds->addButton(b);
        fontRow->addWidget(b);
    }
    FontComboBox = new QComboBox(labelPage);
    FontComboBox->setMinimumContentsLength(20);
    fontRow->addWidget(FontComboBox, 1);
    labelLayout->addLayout(fontRow);
    // The font kind goes into params_ at once, not at Finish, so it stays changed even when the
    // dialog is cancelled. With no name passed to select, the list starts at its first font.
    connect(TruetypeSpeedButton, &QToolButton::clicked, this, [this] {
        params_.TrueType = 1;
        fillFontList(QString());
    });
    connect(EngraveSpeedButton, &QToolButton::clicked, this, [this] {
        params_.TrueType = 0;
        fillFontList(QString());
    });
    auto* heightGrid = new QGridLayout;
    QLineEdit* charHeight = nullptr;
    lengthRow(heightGrid, 0, kTextCharHeight, "Höhe:", charHeight, labelPage);
    CharHeightEdit = charHeight;
    labelLayout->addLayout(heightGrid);
    labelLayout->addStretch();
    Pages->addWidget(labelPage);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    PreviousButton = texts_.text(kTextPrevious, new QPushButton(this));
    NextButton = texts_.text(kTextNext, new QPushButton(this));
    CancelButton = texts_.text(kTextCancel, new QPushButton(this));
    // Without this, Enter in a text field could press one of the buttons, as QDialog makes its
    // push buttons auto-default.
    for (QPushButton* b : {PreviousButton, NextButton, CancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(PreviousButton, &QPushButton::clicked, this, &TScalWizWin::PreviousButtonClick);
    connect(NextButton, &QPushButton::clicked, this, &TScalWizWin::NextButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TScalWizWin::CancelButtonClick);
    resize(480, 340);
    ApplyLanguageTexts();
}

void TScalWizWin::ApplyLanguageTexts() {
    texts_.apply();
}

// The fields are refilled before the base class handles the event. Text typed earlier but not
// taken over by a successful Finish is replaced here.
void TScalWizWin::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Both straight kinds share the width and height page; the dial has its own with radius and
// angles.
void TScalWizWin::showSizePage() {
    sizePages_->setCurrentIndex(KindButtons[2]->isChecked() ? 1 : 0);
}

// Rebuilds the list for the font kind in params_.TrueType, so that flag must be set before the
// call. The name is compared without regard to case; if it isn't found, the first font is
// selected, and an empty list selects nothing.
void TScalWizWin::fillFontList(const QString& select) {
    FontComboBox->clear();
    QStringList fonts;
    if (params_.TrueType)
        fonts = platform::installedFontFamilies();
    else if (ObjektSettings)
        fonts = ObjektSettings->EngravingFontList;
    FontComboBox->addItems(fonts);
    // Engraving fonts show their preview pictures beside the names.
    if (!params_.TrueType)
        FontComboBox->setIconSize(QSize(ui::kFontPreviewWidth / 2, ui::kFontPreviewHeight / 2));
    // The list was cleared before filling, so item i belongs to fonts[i]. The TrueType test in the
    // condition skips the loop for installed fonts, and a font without a preview just keeps its
    // name.
    for (int i = 0; !params_.TrueType && i < fonts.size(); ++i) {
        const QImage preview = ui::loadFontPreview(fonts[i]);
        if (!preview.isNull()) FontComboBox->setItemIcon(i, QIcon(QPixmap::fromImage(preview)));
    }
    int index = 0;
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts[i].compare(select, Qt::CaseInsensitive) == 0) index = i;
    FontComboBox->setCurrentIndex(fonts.isEmpty() ? -1 : index);
    // An exclusive group ignores unchecking its checked button, so the switch is really made by
    // whichever of the two calls passes true. Neither call emits clicked, so the list isn't filled
    // a second time.
    TruetypeSpeedButton->setChecked(params_.TrueType);
    EngraveSpeedButton->setChecked(!params_.TrueType);
}

void TScalWizWin::FormShow() {
    Pages->setCurrentIndex(0);
    PreviousButton->setEnabled(false);
    NextButton->setEnabled(true);
    CancelButton->setText(GetLanguageText(kTextCancel));
    const ui::ScaleParams& p = params_;
    // A kind outside 0 to 2 falls back to the horizontal scale instead of indexing past the three
    // buttons.
    KindButtons[p.Kind < 3 ? p.Kind : 0]->setChecked(true);
    // Needed besides the toggled handler, since checking a button that is already checked emits no
    // signal.
    showSizePage();
    const double f = unitFactor();
    const QString format = UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat;
    // With a factor of 100 and the format 0.00, a stored 1250 appears as 12.50.
    auto length = [&](QLineEdit* e, int32_t v) { e->setText(core::formatFloat(format, v / f)); };
    length(WidthEdit, p.Width);
    length(HeightEdit, p.Height);
    length(RadiusEdit, p.Radius);
    length(LargeLineEdit, p.LargeLength);
    length(MiddleLineEdit, p.MiddleLength);
    length(SmallLineEdit, p.SmallLength);
    length(CharHeightEdit, p.CharHeight);
    StartValueEdit->setText(core::formatFloat(format, p.StartValue));
    EndValueEdit->setText(core::formatFloat(format, p.EndValue));
    // Angles are kept in tenths of a degree: 455 is shown as 45.5.
    StartAngleEdit->setText(ui::scaleValueText(p.StartAngle / 10.0));
    EndAngleEdit->setText(ui::scaleValueText(p.EndAngle / 10.0));
    StepEdit->setText(ui::scaleValueText(p.Step));
    TextStepEdit->setText(QString::number(p.LabelStep));
    LLinePosEdit->setText(QString::number(p.LargeInterval));
    MLinePosEdit->setText(QString::number(p.MiddleInterval));
    UseLLines->setChecked(p.UseLarge);
    UseMLines->setChecked(p.UseMiddle);
    UseSLines->setChecked(p.UseSmall);
    // The mask keeps the index within the four buttons.
    LineButtons[p.LinePosition & 3]->setChecked(true);
    // The font comes from the program options at every show, replacing the one stored by the last
    // Finish.
    if (ProgramOptions) params_.FontName = ProgramOptions->Font;
    fillFontList(params_.FontName);
    const QString unit = CurrentJob ? CurrentJob->UnitName : QStringLiteral("mm");
    for (QLabel* l : unitLabels_)
        l->setText(unit);
}

// Moves one page on, stopping at the last. There Next is disabled and the Cancel button takes the
// Finish caption, which CancelButtonClick reads to decide what a click does.
void TScalWizWin::NextButtonClick() {
    const int next = std::min(Pages->currentIndex() + 1, Pages->count() - 1);
    Pages->setCurrentIndex(next);
    const bool last = next == Pages->count() - 1;
    NextButton->setEnabled(!last);
    CancelButton->setText(last ? GetLanguageText(kTextFinish) : GetLanguageText(kTextCancel));
    PreviousButton->setEnabled(true);
}

void TScalWizWin::PreviousButtonClick() {
    const int previous = std::max(Pages->currentIndex() - 1, 0);
    Pages->setCurrentIndex(previous);
    PreviousButton->setEnabled(previous > 0);
    // Any step back leaves the last page, so the button must cancel again.
    CancelButton->setText(GetLanguageText(kTextCancel));
    NextButton->setEnabled(true);
}

void TScalWizWin::CancelButtonClick() {
    // The caption is the only record of whether this button cancels or finishes, so the two
    // language texts must differ and the caption must be set from the same id compared here.
    if (CancelButton->text() != GetLanguageText(kTextFinish)) {
        reject();
        return;
    }
    // If a field is rejected, the dialog stays open with the typed values.
    if (CreateScaleFromControls()) accept();
}

// Returns false after a warning, with params_ unchanged, if a field can't be read or the values
// don't fit together. The helpers below only ever clear ok, so one bad field among many is enough,
// and a single message covers them all.
bool TScalWizWin::CreateScaleFromControls() {
    const double f = unitFactor();
    bool ok = true;
    auto length = [&](QLineEdit* e) {
        const std::optional<double> v = core::parseLocaleDouble(e->text());
        // The limit keeps the product inside the 32-bit range before it is cut to an integer;
        // written as a negation, the test also rejects NaN. With a factor of 100, a typed 12.5
        // gives 1250.
        if (!v || !(std::abs(*v * f) < 1.0e9)) {
            ok = false;
            return 0;
        }
        return core::truncToInt(*v * f);
    };
    auto real = [&](QLineEdit* e) {
        const std::optional<double> v = core::parseLocaleDouble(e->text());
        if (!v) ok = false;
        return v.value_or(0.0);
    };
    auto integer = [&](QLineEdit* e) {
        const std::optional<int> v = core::parseInteger(e->text());
        if (!v) ok = false;
        return v.value_or(0);
    };
    // Starting from a copy keeps what no field below supplies, such as TrueType, which the font
    // buttons have already set.
    ui::ScaleParams p = params_;
    p.Kind = uint8_t(KindButtons[1]->isChecked() ? 1 : KindButtons[2]->isChecked() ? 2 : 0);
    p.Width = length(WidthEdit);
    p.Height = length(HeightEdit);
    // Radius and angles are read for straight scales too, and width and height for the dial, so
    // the fields of the hidden size page must also hold valid numbers.
    p.Radius = length(RadiusEdit);
    const double startAngle = real(StartAngleEdit), endAngle = real(EndAngleEdit);
    ok = ok && std::abs(startAngle) < 1.0e6 && std::abs(endAngle) < 1.0e6;
    // Back to tenths of a degree: 45.5 becomes 455, and any further decimals are cut off.
    p.StartAngle = core::truncToInt(startAngle * 10);
    p.EndAngle = core::truncToInt(endAngle * 10);
    p.StartValue = real(StartValueEdit);
    p.EndValue = real(EndValueEdit);
    p.Step = real(StepEdit);
    p.LabelStep = integer(TextStepEdit);
    p.LargeInterval = integer(LLinePosEdit);
    p.MiddleInterval = integer(MLinePosEdit);
    p.LargeLength = length(LargeLineEdit);
    p.MiddleLength = length(MiddleLineEdit);
    p.SmallLength = length(SmallLineEdit);
    p.CharHeight = length(CharHeightEdit);
    p.UseLarge = UseLLines->isChecked();
    p.UseMiddle = UseMLines->isChecked();
    p.UseSmall = UseSLines->isChecked();
    // checkedId is -1 when no button is checked; that counts as 0, the top line.
    p.LinePosition = uint8_t(std::max(lineGroup_->checkedId(), 0));
    p.FontName = FontComboBox->currentText();
    // The parameters are checked against each other only once every field could be read, as an
    // unreadable one has left a 0 in p. An empty text means no error.
    const QString error = ok ? ui::scaleParamsError(p) : ui::unusableFieldsMessage();
    if (!error.isEmpty()) {
        platform::prompts().message(error, GetLanguageText(51), platform::PromptIcon::Warning,
                                    platform::PromptButtons::Ok);
        return false;
    }
    params_ = p;
    ui::CreateScale(p);
    return true;
}
