/*
 * Builds, fills and reads the barcode settings dialog. Load copies the object's settings into
 * values_, the two colour fields and the controls. From then on a change of type goes through
 * ReadBarcodeSettings, which folds the controls into values_, and ShowBarcodeType, which sets the
 * controls again from the result. OKButtonClick checks the lengths, reads the controls once more,
 * tests the object's data and writes the object last. The length edits, the font, the border and
 * the text tick go into the object straight from their controls on OK. The object has to be set
 * before Load.
 */
#include "ui/rollup/ZintModuleSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <tuple>
#include <utility>

#include "core/Numbers.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/NumericChecks.h"
#include "model/QVObject.h"
#include "platform/FontResolver.h"
#include "platform/PromptService.h"
#include "render/steps/BarcodeRendering.h"
#include "settings/Globals.h"
#include "settings/dialogs/OptionDialogColors.h"
#include "settings/ProgramOption.h"
#include "ui/common/LineEditField.h"
#include "ui/rollup/RollUpPanels.h"

TZintModuleSettings* ZintModuleSettings = nullptr;

namespace {

// Dot height and module width are 16-bit plate units; a zero would draw nothing.
constexpr double kMinModule = 1.0;
constexpr double kMaxModule = 65535.0;
// Caption of entry 0 in both the QR size list and the Data Matrix size list.
constexpr uint32_t kTextAutomatic = 51322;
// Added to the list index, so the entry at index 2 takes text 51325.
constexpr uint32_t kTextFirstQRLevel = 51323; // to 51326
constexpr double kMaxTextSize = 65535.0;

// The number in the text times the unit's factor, rounded half to even: with a factor of 100,
// 0.125 gives 12.5 and so 12. Unreadable text counts as 0.
int32_t worldOf(const QString& text, const ui::RollUpUnit& unit) {
    return core::roundHalfEven(core::parseLocaleDouble(text).value_or(0.0) * unit.factor);
}

} // namespace

// The German captions set here are placeholders until ApplyLanguageTexts runs at the end. The
// control pointers have no initial value in the class, so each one has to be made before that
// call. A replacement for runModal or chooseColour has to be put in after construction, which sets
// both.
TZintModuleSettings::TZintModuleSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ZintModuleSettings"));
    setWindowTitle(QStringLiteral("Eigenschaften Barcode"));
    auto* top = new QVBoxLayout(this);
    // Registers the widget for ApplyLanguageTexts and hands it back, so that the call can stand
    // inside an addWidget.
    auto caption = [&](QWidget* w, uint32_t id) {
        captions_.emplace_back(w, id);
        return w;
    };
    // An id of 0 leaves the label out of captions_, and its text then stays as given. The label
    // starts as a child of the dialog; the layout of a group box takes it over into that box.
    auto label = [&](const QString& text, uint32_t id = 0) {
        auto* l = new QLabel(text, this);
        if (id) captions_.emplace_back(l, id);
        return l;
    };

    auto* typeRow = new QHBoxLayout;
    BarcodeTypeComboBox = new QComboBox(this);
    BarcodeTypeComboBox->setObjectName(QStringLiteral("BarcodeTypeComboBox"));
    // The position in the list is what choice() passes on as the type, so the entries have to stay
    // in the order of barcodeTypeItem.
    for (int i = 0; i < ui::barcodeTypeItemCount(); ++i)
        BarcodeTypeComboBox->addItem(ui::barcodeTypeItem(i));
    // The activated signal comes from a choice by the user and not from setCurrentIndex.
    // ShowBarcodeType can therefore set the type without starting another read.
    connect(BarcodeTypeComboBox, &QComboBox::activated, this, [this] { BarcodeTypeComboBoxChange(); });
    typeRow->addWidget(label(QStringLiteral("Barcodetype:"), 28701));
    typeRow->addWidget(BarcodeTypeComboBox, 1);
    top->addLayout(typeRow);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    middle->addLayout(left);
    middle->addLayout(right);
    top->addLayout(middle);

    // Options.
    {
        auto* box = new QGroupBox(QStringLiteral("Optionen"), this);
        caption(box, 28702);
        auto* g = new QGridLayout(box);
        BarCodePixelSizeEdit = new QLineEdit(box);
        ModulWidthEdit = new QLineEdit(box);
        for (QLineEdit* e : {BarCodePixelSizeEdit, ModulWidthEdit})
            e->setMinimumWidth(70);
        g->addWidget(label(QStringLiteral("Punktaulösung:"), 28703), 0, 0);
        g->addWidget(BarCodePixelSizeEdit, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("mm"), box), 0, 2);
        g->addWidget(label(QStringLiteral("Modulbreite:"), 28704), 1, 0);
        g->addWidget(ModulWidthEdit, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("mm"), box), 1, 2);
        left->addWidget(box);
    }
    // Data encoding.
    {
        auto* box = new QGroupBox(QStringLiteral("Datenverschlüsselung "), this);
        caption(box, 28705);
        auto* v = new QVBoxLayout(box);
        CStandardCheck = new QCheckBox(QStringLiteral("Standard"), box);
        CGS1Check = new QCheckBox(QStringLiteral("GS1"), box);
        HIBCCheck = new QCheckBox(QStringLiteral("HIBC"), box);
        CSubsetCCheck = new QCheckBox(QStringLiteral("Subset C Supression"), box);
        caption(CStandardCheck, 28706);
        caption(CGS1Check, 28707);
        caption(HIBCCheck, 28708);
        caption(CSubsetCCheck, 28709);
        CMod43Check = new QCheckBox(QStringLiteral("Mod 43 Check"), box);
        caption(CMod43Check, 51319);
        for (QCheckBox* c : {CStandardCheck, CGS1Check, HIBCCheck, CSubsetCCheck, CMod43Check})
            v->addWidget(c);
        left->addWidget(box);
    }
    // Borders.
    {
        auto* box = new QGroupBox(QStringLiteral("Ränder"), this);
        caption(box, 42969);
        auto* v = new QVBoxLayout(box);
        // The button ids are the positions 0 to 2 in items. Load picks a button by this id and
        // OKButtonClick turns the checked id back into the option byte.
        OutputOptionRadioGroup = new QButtonGroup(this);
        const QStringList items{QStringLiteral("keine"), QStringLiteral("Ränder"),
                                QStringLiteral("Rechteck")};
        // Runs in step with items: a new border kind needs an entry in both. The second button
        // shares its text with the group box.
        static constexpr uint32_t kBorderIds[] = {42970, 42969, 42971};
        for (int i = 0; i < items.size(); ++i) {
            auto* r = new QRadioButton(items[i], box);
            caption(r, kBorderIds[i]);
            OutputOptionRadioGroup->addButton(r, i);
            v->addWidget(r);
        }
        left->addWidget(box);
    }
    // Colours.
    {
        auto* box = new QGroupBox(QStringLiteral("Farbe"), this);
        caption(box, 28713);
        auto* g = new QGridLayout(box);
        // A small framed field that fills itself with its palette's Window colour; showColours
        // changes that colour to show the choice.
        auto preview = [box] {
            auto* f = new QFrame(box);
            f->setFrameShape(QFrame::Box);
            f->setAutoFillBackground(true);
            f->setFixedSize(40, 18);
            return f;
        };
        FGColorPreview = preview();
        BGColorPreview = preview();
        ChangeFGButton = new QPushButton(QStringLiteral(">>"), box);
        ChangeBGColorButton = new QPushButton(QStringLiteral(">>"), box);
        for (QPushButton* b : {ChangeFGButton, ChangeBGColorButton})
            b->setFixedWidth(30);
        connect(ChangeFGButton, &QPushButton::clicked, this, &TZintModuleSettings::ChangeFGButtonClick);
        connect(ChangeBGColorButton, &QPushButton::clicked, this,
                &TZintModuleSettings::ChangeBGColorButtonClick);
        g->addWidget(label(QStringLiteral("Vordergrund:"), 28714), 0, 0);
        g->addWidget(FGColorPreview, 0, 1);
        g->addWidget(ChangeFGButton, 0, 2);
        g->addWidget(label(QStringLiteral("Hintergrund:"), 28715), 1, 0);
        g->addWidget(BGColorPreview, 1, 1);
        g->addWidget(ChangeBGColorButton, 1, 2);
        right->addWidget(box);
    }
    // Human-readable text.
    {
        auto* box = new QGroupBox(QStringLiteral("Klartext"), this);
        caption(box, 28716);
        auto* g = new QGridLayout(box);
        ShowBarCodeTextCheck = new QCheckBox(QStringLiteral("Klartext anzeigen"), box);
        caption(ShowBarCodeTextCheck, 28717);
        FontComboBox = new QComboBox(box);
        FontSizeEdit = new QLineEdit(box);
        g->addWidget(ShowBarCodeTextCheck, 0, 0, 1, 3);
        g->addWidget(label(QStringLiteral("Schriftart:"), 28718), 1, 0);
        g->addWidget(FontComboBox, 1, 1, 1, 2);
        g->addWidget(label(QStringLiteral("Schriftgröße:"), 28719), 2, 0);
        g->addWidget(FontSizeEdit, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("mm"), box), 2, 2);
        right->addWidget(box);
    }
    // The extras place: one of four panels.
    {
        // The four boxes lie one below the other in the right column, and ShowBarcodeType makes at
        // most one of them visible. A hidden box takes up no room in the layout, so the visible
        // one appears in the same place each time.
        ExtrasNoneGroupBox = new QGroupBox(QStringLiteral("Extras "), this);
        ExtrasNoneGroupBox->setMinimumHeight(70);
        caption(ExtrasNoneGroupBox, 51320);

        ExtrasQRCodeGroupBox = new QGroupBox(QStringLiteral("Extras QR-Code"), this);
        caption(ExtrasQRCodeGroupBox, 51321);
        auto* q = new QGridLayout(ExtrasQRCodeGroupBox);
        // Radio buttons with the same parent exclude each other, so ticking one of these two
        // clears the other without touching the border buttons.
        QRSizeRadio = new QRadioButton(QStringLiteral("Größe:"), ExtrasQRCodeGroupBox);
        QRLevelRadio = new QRadioButton(QStringLiteral("Fehlerkorr.:"), ExtrasQRCodeGroupBox);
        caption(QRSizeRadio, 28711);
        caption(QRLevelRadio, 28712);
        QRSizeComboBox = new QComboBox(ExtrasQRCodeGroupBox);
        QRSizeComboBox->addItems(ui::qrSizeItems());
        QRLevelComboBox = new QComboBox(ExtrasQRCodeGroupBox);
        QRLevelComboBox->addItems(ui::qrLevelItems());
        q->addWidget(QRSizeRadio, 0, 0);
        q->addWidget(QRSizeComboBox, 0, 1);
        q->addWidget(QRLevelRadio, 1, 0);
        q->addWidget(QRLevelComboBox, 1, 1);

        ExtrasDatamatrixGroupBox = new QGroupBox(QStringLiteral("Extras Datamatrix"), this);
        caption(ExtrasDatamatrixGroupBox, 28710);
        auto* d = new QGridLayout(ExtrasDatamatrixGroupBox);
        DataMatrixSizeComboBox = new QComboBox(ExtrasDatamatrixGroupBox);
        DataMatrixSizeComboBox->addItems(ui::dataMatrixSizeItems());
        d->addWidget(caption(new QLabel(QStringLiteral("Größe:"), ExtrasDatamatrixGroupBox), 42972), 0, 0);
        d->addWidget(DataMatrixSizeComboBox, 0, 1);

        ChecksumGroupBox = new QGroupBox(QStringLiteral("Prüfziffern"), this);
        auto* c = new QVBoxLayout(ChecksumGroupBox);
        CalcCheckSumCheckBox = new QCheckBox(QStringLiteral("Prüfziffer berechnen"), ChecksumGroupBox);
        ViewCheckSumCheckBox = new QCheckBox(QStringLiteral("Prüfziffer anzeigen"), ChecksumGroupBox);
        caption(ChecksumGroupBox, 42973);
        caption(CalcCheckSumCheckBox, 42974);
        caption(ViewCheckSumCheckBox, 42975);
        c->addWidget(CalcCheckSumCheckBox);
        c->addWidget(ViewCheckSumCheckBox);
        for (QGroupBox* b :
             {ExtrasNoneGroupBox, ExtrasQRCodeGroupBox, ExtrasDatamatrixGroupBox, ChecksumGroupBox})
            right->addWidget(b);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    OKButton->setDefault(true);
    caption(OKButton, 178);
    caption(CancelButton, 179);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    top->addLayout(buttons);
    // The dialog closes only when OKButtonClick returns true; after a failed check or refused data
    // it goes on running with the input kept.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        if (OKButtonClick()) accept();
    });
    // Escape ends the dialog without passing here. okPressed_ is then still false from Load, so
    // the result is the same.
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        CancelButtonClick();
        reject();
    });

    runModal = [](TZintModuleSettings& d) { return d.exec() == QDialog::Accepted; };
    // Red goes into the lowest byte, then green, then blue: red 255, green 128, blue 0 gives 255 +
    // 128 * 256 = 33023. An invalid colour means that the chooser was cancelled.
    chooseColour = [this](uint32_t current) -> std::optional<uint32_t> {
        const QColor c = QColorDialog::getColor(settings::screenColor(int32_t(current)), this);
        if (!c.isValid()) return std::nullopt;
        return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
    };
    ApplyLanguageTexts();
}

// Sets the texts of the registered widgets and the list entries in the current language. It can
// run again at any time after construction, since it changes neither the selection nor the ticks.
// The window title has its own id because the dialog is not in captions_.
void TZintModuleSettings::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(28700));
    // The middle cast covers check boxes, radio buttons and push buttons alike. A widget of a kind
    // outside the three casts would keep its old text, so a new kind needs its own branch.
    for (const auto& [widget, id] : captions_) {
        if (auto* l = qobject_cast<QLabel*>(widget))
            l->setText(GetLanguageText(id));
        else if (auto* b = qobject_cast<QAbstractButton*>(widget))
            b->setText(GetLanguageText(id));
        else if (auto* g = qobject_cast<QGroupBox*>(widget))
            g->setTitle(GetLanguageText(id));
    }
    // The lists are read by index: only their words change.
    for (int i = 0; i < BarcodeTypeComboBox->count(); ++i)
        BarcodeTypeComboBox->setItemText(i, ui::barcodeTypeItem(i));
    // Only entry 0 is a word to translate here; the other entries keep the text they were added
    // with.
    QRSizeComboBox->setItemText(0, GetLanguageText(kTextAutomatic));
    DataMatrixSizeComboBox->setItemText(0, GetLanguageText(kTextAutomatic));
    for (int i = 0; i < QRLevelComboBox->count(); ++i)
        QRLevelComboBox->setItemText(i, GetLanguageText(kTextFirstQRLevel + uint32_t(i)));
}

// Without an object it returns at once and the controls keep what they showed before. Lengths are
// shown in the current unit, the same one OKButtonClick asks for when it reads them back.
void TZintModuleSettings::Load() {
    if (!object) return;
    const model::ZintSettings z = ui::zintSettingsToEdit(*object);
    const ui::RollUpUnit unit = ui::currentRollUpUnit();
    FontComboBox->clear();
    QStringList fonts = platform::installedFontFamilies();
    fonts.sort(Qt::CaseInsensitive);
    FontComboBox->addItems(fonts);
    // Filling an empty combo box selects its first entry. Going back to -1 keeps a font that is
    // not installed from turning silently into the first one of the list: OKButtonClick writes no
    // font name while nothing is selected.
    FontComboBox->setCurrentIndex(-1);
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts[i].compare(z.FontName, Qt::CaseInsensitive) == 0) {
            FontComboBox->setCurrentIndex(i);
            break;
        }
    ShowBarCodeTextCheck->setChecked(z.ShowText != 0);
    FontSizeEdit->setText(ui::rollUpLength(z.TextSize, unit));
    BarCodePixelSizeEdit->setText(ui::rollUpLength(z.DotHeight, unit));
    ModulWidthEdit->setText(ui::rollUpLength(z.ModuleWidth, unit));
    // Needs an item of 0 to 2, since button() returns null for an id outside the group.
    OutputOptionRadioGroup->button(ui::borderItemOfOption(z.OptionByte))->setChecked(true);

    // values_ has to be complete before ShowBarcodeType at the end, which sets the type controls
    // from it.
    values_.zint = z;
    values_.calcChecksum = object->Barcode->Checksum != 0;
    // This tick belongs to the program options and not to the object, so it is the same for every
    // barcode; without options it counts as off.
    values_.viewChecksum = ProgramOptions && ProgramOptions->BarcodeViewChecksum;
    foreground_ = z.ForeColor;
    background_ = z.BackColor;
    showColours();
    // An OK from an earlier run must not count for this one.
    okPressed_ = false;
    ShowBarcodeType();
}

// Asks for both the dialog's result and okPressed_, because a runModal put in from outside could
// return true without OKButtonClick having written anything.
bool TZintModuleSettings::EditBarcodeSettings() {
    if (!object) return false;
    Load();
    const bool ok = runModal(*this);
    return ok && okPressed_;
}

// Collects the type controls as they stand now. A disabled variant box counts as not ticked. A
// list without a selection gives index 0 instead of -1, except for the type, whose index is passed
// on unchanged.
ui::BarcodeChoice TZintModuleSettings::choice() const {
    ui::BarcodeChoice c;
    c.item = BarcodeTypeComboBox->currentIndex();
    c.boxes.gs1 = CGS1Check->isEnabled() && CGS1Check->isChecked();
    c.boxes.hibc = HIBCCheck->isEnabled() && HIBCCheck->isChecked();
    c.boxes.subsetC = CSubsetCCheck->isEnabled() && CSubsetCCheck->isChecked();
    c.calcChecksumBox = CalcCheckSumCheckBox->isChecked();
    c.viewChecksumBox = ViewCheckSumCheckBox->isChecked();
    // With neither radio button ticked the size counts as chosen.
    c.qrBySize = !QRLevelRadio->isChecked();
    c.qrSize = std::max(QRSizeComboBox->currentIndex(), 0);
    c.qrLevel = std::max(QRLevelComboBox->currentIndex(), 0);
    c.dataMatrixSize = std::max(DataMatrixSizeComboBox->currentIndex(), 0);
    return c;
}

// Brings values_ up to date from the controls and shows the result, because a new type can change
// which variants and extras apply. The object is not touched.
void TZintModuleSettings::ReadBarcodeSettings() {
    // Square modules: the module width follows the dot height.
    if (ui::readBarcodeChoice(values_, choice())) ModulWidthEdit->setText(BarCodePixelSizeEdit->text());
    values_.zint.ForeColor = foreground_;
    values_.zint.BackColor = background_;
    ShowBarcodeType();
}

// Sets the type, the variant boxes and the extras from values_. A negative index in the view means
// there is nothing to show for that list, which then keeps its selection.
void TZintModuleSettings::ShowBarcodeType() {
    const ui::BarcodeTypeView v = ui::barcodeTypeView(values_.zint);
    if (v.item >= 0) BarcodeTypeComboBox->setCurrentIndex(v.item);
    CStandardCheck->setEnabled(true);
    CStandardCheck->setChecked(v.standardChecked);
    // Ties each box to its two flags of the view, so that enabling and ticking cannot get out of
    // step.
    const std::array<std::tuple<QCheckBox*, bool, bool>, 3> variants{
        {{CGS1Check, v.gs1Enabled, v.gs1Checked},
         {HIBCCheck, v.hibcEnabled, v.hibcChecked},
         {CSubsetCCheck, v.subsetCEnabled, v.subsetCChecked}}};
    for (const auto& [box, enabled, checked] : variants) {
        box->setEnabled(enabled);
        box->setChecked(checked);
    }
    ModulWidthEdit->setEnabled(v.moduleWidthEnabled);
    ExtrasNoneGroupBox->setVisible(v.extras == ui::BarcodeExtras::None);
    ExtrasQRCodeGroupBox->setVisible(v.extras == ui::BarcodeExtras::QRCode);
    ExtrasDatamatrixGroupBox->setVisible(v.extras == ui::BarcodeExtras::DataMatrix);
    ChecksumGroupBox->setVisible(v.extras == ui::BarcodeExtras::Checksum);
    QRSizeComboBox->setVisible(v.extras == ui::BarcodeExtras::QRCode);
    QRLevelComboBox->setVisible(v.extras == ui::BarcodeExtras::QRCode);
    DataMatrixSizeComboBox->setVisible(v.extras == ui::BarcodeExtras::DataMatrix);
    // The two check digit boxes are set only when the view shows them. Otherwise they keep their
    // last tick, which choice() still passes on.
    if (v.showCalcChecksum) CalcCheckSumCheckBox->setChecked(values_.calcChecksum);
    ViewCheckSumCheckBox->setVisible(v.showViewChecksum);
    if (v.showViewChecksum) ViewCheckSumCheckBox->setChecked(values_.viewChecksum);
    if (v.extras == ui::BarcodeExtras::QRCode) {
        (v.qrBySize ? QRSizeRadio : QRLevelRadio)->setChecked(true);
        if (v.qrSize >= 0) QRSizeComboBox->setCurrentIndex(v.qrSize);
        if (v.qrLevel >= 0) QRLevelComboBox->setCurrentIndex(v.qrLevel);
    }
    if (v.dataMatrixSize >= 0) DataMatrixSizeComboBox->setCurrentIndex(v.dataMatrixSize);
}

// The new type is read together with the ticks and sizes set for the old one; readBarcodeChoice
// gets them all in one choice.
void TZintModuleSettings::BarcodeTypeComboBoxChange() {
    ReadBarcodeSettings();
}

// The order matters: lengths first, then the type controls, then the test of the data, and the
// object last. Each return of false comes before the first write, so the object is then unchanged,
// while values_ may already hold the new choice.
bool TZintModuleSettings::OKButtonClick() {
    const ui::RollUpUnit unit = ui::currentRollUpUnit();
    const model::ZintSettings& old = object ? *std::as_const(*object).Zint : values_.zint;
    struct Check {
        QLineEdit* edit;
        double current, minimum, maximum;
    };
    // Limits and current values are in world units. Unlike the two module lengths, the text size
    // may be 0.
    const std::array<Check, 3> checks{{{BarCodePixelSizeEdit, double(old.DotHeight), kMinModule, kMaxModule},
                                       {ModulWidthEdit, double(old.ModuleWidth), kMinModule, kMaxModule},
                                       {FontSizeEdit, double(old.TextSize), 0.0, kMaxTextSize}}};
    // Divides by the factor to get the unit of the edit: with a factor of 100 the module limits
    // become 0.01 and 655.35. The first edit that fails ends the check.
    for (const Check& c : checks) {
        ui::LineEditField field(c.edit);
        if (!CheckEditRange(field, unit.format, c.current / unit.factor, c.minimum / unit.factor,
                            c.maximum / unit.factor))
            return false;
    }
    // May copy the dot height into the module width after the checks. That text has already passed
    // the same limits, so it needs no second check.
    ReadBarcodeSettings();
    // There is nothing to write to, and the choice is left in values_ for the caller.
    if (!object) {
        okPressed_ = true;
        return true;
    }
    // Data the symbology refuses would only show the error picture: the dialog stays open.
    if (const std::optional<ui::BarcodeRefusal> refusal =
            ui::refusedBarcodeData(*object, values_.zint, render::barcodeTargetFromOptions())) {
        platform::prompts().message(ui::barcodeRefusalMessage(values_.zint.BarcodeType, *refusal),
                                    windowTitle(), platform::PromptIcon::Warning,
                                    platform::PromptButtons::Ok);
        return false;
    }
    okPressed_ = true;
    model::ZintSettings& z = object->Zint.edit();
    // Copies the whole set first and then overwrites the fields whose controls choice() does not
    // carry; the other way round, the old values from Load would replace the new input.
    z = values_.zint;
    // Keeps the value inside 16 bits before the cast: 0 becomes 1, and 70000 becomes 65535 instead
    // of wrapping round to 4464.
    z.DotHeight = uint16_t(std::clamp(worldOf(BarCodePixelSizeEdit->text(), unit), 1, 65535));
    z.ModuleWidth = uint16_t(std::clamp(worldOf(ModulWidthEdit->text(), unit), 1, 65535));
    z.TextSize = worldOf(FontSizeEdit->text(), unit);
    // The colours are stored twice, in the Zint settings and in the barcode settings, and both
    // have to agree.
    z.ForeColor = object->Barcode.edit().ForeColor = foreground_;
    z.BackColor = object->Barcode.edit().BackColor = background_;
    z.ShowText = ShowBarCodeTextCheck->isChecked() ? 1 : 0;
    // With no entry selected the font name from Load stays, even if that font is not installed
    // here.
    if (FontComboBox->currentIndex() >= 0) z.FontName = FontComboBox->currentText();
    // Stored as -1 for on; Load takes any value other than 0 as on.
    object->Barcode.edit().Checksum = values_.calcChecksum ? -1 : 0;
    if (ProgramOptions) ProgramOptions->BarcodeViewChecksum = values_.viewChecksum;
    // checkedId() is -1 when no button is ticked, which counts as the first item.
    z.OptionByte = ui::borderOptionOfItem(std::max(OutputOptionRadioGroup->checkedId(), 0));
    return true;
}

// Only withdraws the OK; closing the dialog is left to the handler of the button.
void TZintModuleSettings::CancelButtonClick() {
    okPressed_ = false;
}

// Has to run after each change of foreground_ or background_, as the frames do not follow the
// fields by themselves. The palette is changed in a copy and takes effect with setPalette.
void TZintModuleSettings::showColours() {
    for (auto [frame, colour] :
         {std::pair{FGColorPreview, foreground_}, std::pair{BGColorPreview, background_}}) {
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, settings::screenColor(int32_t(colour)));
        frame->setPalette(p);
    }
}

// Changes only the dialog's own colour; the object gets it on OK. Without a choice the old colour
// stays.
void TZintModuleSettings::ChangeFGButtonClick() {
    if (const auto c = chooseColour(foreground_)) foreground_ = *c;
    showColours();
}

void TZintModuleSettings::ChangeBGColorButtonClick() {
    if (const auto c = chooseColour(background_)) background_ = *c;
    showColours();
}
