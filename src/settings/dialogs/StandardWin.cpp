/*
 * Builds a tabbed dialog for editing the program's defaults and moves values between its widgets
 * and a StandardLogic. On showing, the options go into the logic and push fills the widgets; on
 * OK, pull reads the widgets and the logic checks and stores them. Number fields are also checked
 * when they lose the focus. The constructor records each captioned widget with its text id, so a
 * language change needs one loop. Choosers, font list and follow-up actions are callbacks that the
 * owner can replace or leave empty.
 */
#include "settings/dialogs/StandardWin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"

namespace {

using L = settings::StandardLogic;

// The ids named first in a run are counted upwards in the code, so the texts must stay
// consecutive: page 0 uses 2002 and page 6 uses 2008.
enum : uint32_t {
    kCaption = 2001,
    kFirstPage = 2002, // to 2008
    kColorGroup = 2130,
    kUseFillColor = 2131,
    kUseBorderColor = 2132,
    kFillColor = 2133,
    kBorderColor = 2134,
    kChangeFillColor = 2135,
    kChangeBorderColor = 2136,
    kFirstHint = 51020, // to 51028
};

// Size of both the preview label and the image drawn for it; the two have to agree or the picture
// is cut or leaves a gap.
constexpr int kPreviewWidth = 157;
constexpr int kPreviewHeight = 37;
constexpr int kCurveResolutionMax = 20;
// Name of the dynamic property that carries a field's number; eventFilter uses it to tell number
// fields from other widgets.
const char* const kNumberProperty = "standardNumber";

// The stored colour has red in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
// Passing the number straight to QColor would swap red and blue.
QColor shown(uint32_t color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The reverse of shown. The top byte comes out as 0, so alpha is not kept.
uint32_t stored(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

void setPanel(QLabel* panel, uint32_t color) {
    panel->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray;").arg(shown(color).name()));
}

// An exclusive group refuses to uncheck its checked button, so exclusivity is lifted during each
// change. This lets an index of -1 leave the whole row unchecked, as for an engraving type without
// a button.
template <size_t N> void checkIndex(const std::array<QRadioButton*, N>& radios, int index) {
    for (size_t i = 0; i < N; ++i) {
        QButtonGroup* g = radios[i]->group();
        if (g) g->setExclusive(false);
        radios[i]->setChecked(int(i) == index);
        if (g) g->setExclusive(true);
    }
}

template <typename T, size_t N> int checkedIndex(const std::array<T*, N>& buttons) {
    for (size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked()) return int(i);
    return -1;
}

} // namespace

// The callback runs before the list opens, so listOpen_ is already set when the first highlighted
// signals arrive.
void FontPreviewCombo::showPopup() {
    if (opened) opened();
    QComboBox::showPopup();
}

// The callback comes after the base class has closed the list; it may be empty, like the one for
// opening.
void FontPreviewCombo::hidePopup() {
    QComboBox::hidePopup();
    if (closed) closed();
}

// Creates and connects the widgets page by page but loads no values; those arrive with FormShow.
// The members start as children of the dialog and are moved to their page where they are placed.
// The local lambdas register widgets in numbers_, switches_ and captions_, and push and pull use
// those arrays without testing for null, so each number and switch of the logic needs a widget
// here.
TStandardWin::TStandardWin(QWidget* parent)
    : QDialog(parent), pages_(new QTabWidget(this)), trueTypeButton_(new QToolButton(this)),
      engraveFontButton_(new QToolButton(this)), fontCombo_(new FontPreviewCombo(this)),
      preview_(new QLabel(this)), fillColorPreview_(new QLabel(this)), borderColorPreview_(new QLabel(this)),
      unicodeLabel_(new QLabel(this)), curveRes_(new QSlider(Qt::Horizontal, this)),
      curveResLabel_(new QLabel(this)), okButton_(new QPushButton(this)),
      cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("StandardWin"));
    setMinimumWidth(700); // room for the seven page tabs
    // The dialog returns an invalid colour when cancelled; the caller's value is then left as it
    // was.
    chooseColor = [this](uint32_t& color) {
        const QColor c = QColorDialog::getColor(shown(color), this);
        if (!c.isValid()) return false;
        color = stored(c);
        return true;
    };
    // The name changes only after a confirmed choice, and just the family is taken over, not size
    // or style.
    chooseUnicodeFont = [this](QString& name) {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, QFont(name), this);
        if (ok) name = f.family();
        return ok;
    };
    // Lists the installed families for TrueType and nothing for engraving fonts; a list of those
    // has to come from a replacement callback.
    fontList = [](bool trueType) {
        QStringList fonts;
        if (trueType) {
            fonts = QFontDatabase::families();
            fonts.sort(Qt::CaseInsensitive);
        }
        return fonts;
    };
    for (auto& p : pageWidgets_) {
        p = new QWidget(pages_);
        pages_->addTab(p, QString());
    }
    // Only records the pair. The text itself is set by ApplyLanguageTexts, which the constructor
    // calls at its end and which can be called again for another language.
    auto caption = [this](QWidget* w, uint32_t id) {
        captions_.emplace_back(w, id);
        return w;
    };
    auto check = [&](int s, uint32_t id, QWidget* page) {
        auto* c = new QCheckBox(page);
        switches_[size_t(s)] = c;
        caption(c, id);
        return c;
    };
    // The buttons are checkable but not exclusive, so several styles or fitting options can be on
    // together.
    auto toggle = [&](uint32_t id, QWidget* page) {
        auto* b = new QToolButton(page);
        b->setCheckable(true);
        caption(b, id);
        return b;
    };
    // A labelled number field; a unit label after lengths.
    auto number = [&](QGridLayout* grid, int row, int n, uint32_t id, QWidget* page,
                      const QString& unit = {}) {
        auto* label = new QLabel(page);
        caption(label, id);
        numbers_[size_t(n)] = new QLineEdit(page);
        // Installed together with the filter below: the property tells eventFilter which field
        // lost the focus.
        numbers_[size_t(n)]->setProperty(kNumberProperty, n);
        numbers_[size_t(n)]->installEventFilter(this);
        grid->addWidget(label, row, 0);
        grid->addWidget(numbers_[size_t(n)], row, 1);
        // The word unit is a marker and not a caption. Its label goes into unitLabels_, and push
        // replaces the initial text with the unit name of the logic. Other suffixes such as the
        // percent sign are shown as given.
        if (unit == u"unit") {
            auto* u = new QLabel(QStringLiteral("inch"), page);
            unitLabels_.push_back(u);
            grid->addWidget(u, row, 2);
        } else if (!unit.isEmpty()) {
            grid->addWidget(new QLabel(unit, page), row, 2);
        }
    };
    // Gives each row its own button group. Radio buttons on the same page would otherwise exclude
    // each other across rows. The texts are consecutive from firstId, so the third button uses
    // firstId + 2.
    auto radios = [&](auto& array, uint32_t firstId, QWidget* page, QLayout* into) {
        auto* group = new QButtonGroup(this);
        for (size_t i = 0; i < array.size(); ++i) {
            array[i] = new QRadioButton(page);
            group->addButton(array[i], int(i));
            caption(array[i], firstId + uint32_t(i));
            into->addWidget(array[i]);
        }
    };
    const QString unit = QStringLiteral("unit");
    const QString percent = QStringLiteral("%");

    // Font page.
    {
        QWidget* page = pageWidgets_[0];
        auto* grid = new QGridLayout(page);
        auto* kinds = new QHBoxLayout;
        for (QToolButton* b : {trueTypeButton_, engraveFontButton_}) {
            b->setParent(page);
            b->setCheckable(true);
            // Exclusivity works among auto-exclusive siblings of one parent, so both buttons are
            // moved to the page first. The style buttons on this page are not auto-exclusive and
            // stay independent.
            b->setAutoExclusive(true);
            kinds->addWidget(b);
        }
        caption(trueTypeButton_, 2009);
        caption(engraveFontButton_, 2010);
        kinds->addStretch();
        grid->addLayout(kinds, 0, 0, 1, 3);
        auto* fontLabel = new QLabel(page);
        caption(fontLabel, 2011);
        fontCombo_->setParent(page);
        fontCombo_->setMinimumWidth(220);
        grid->addWidget(fontLabel, 1, 0);
        grid->addWidget(fontCombo_, 1, 1);
        auto* styles = new QHBoxLayout;
        const uint32_t styleIds[] = {2012, 2013, 2014};
        for (int s = L::Bold; s <= L::Underline; ++s) {
            QToolButton* b = toggle(styleIds[s - L::Bold], page);
            switches_[size_t(s)] = b;
            styles->addWidget(b);
        }
        styles->addStretch();
        grid->addLayout(styles, 2, 1);
        number(grid, 3, L::FontSize, 2015, page, unit);
        number(grid, 4, L::LineDist, 2016, page, percent);
        number(grid, 5, L::CharDistance, 2017, page, percent);
        number(grid, 6, L::FillLines, 2018, page);
        number(grid, 7, L::UpCharSize, 2019, page, percent);
        number(grid, 8, L::UpCharPos, 2020, page, percent);
        number(grid, 9, L::DownCharSize, 2021, page, percent);
        number(grid, 10, L::DownCharPos, 2022, page, percent);
        number(grid, 11, L::UnderlinePos, 2023, page, percent);
        grid->addWidget(check(L::ManKerning, 2024, page), 12, 0, 1, 3);
        grid->addWidget(check(L::SelfKerning, 2025, page), 13, 0, 1, 3);
        grid->setRowStretch(14, 1);
        // The preview stays a child of the dialog and is in no layout, so it can float beside the
        // font list.
        preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
        preview_->setStyleSheet(QStringLiteral("background: white;"));
        preview_->hide();
        fontCombo_->opened = [this] { FontComboBoxDropDown(); };
        fontCombo_->closed = [this] { FontComboBoxCloseUp(); };
        connect(fontCombo_, &QComboBox::highlighted, this, &TStandardWin::PreviewEntry);
        connect(trueTypeButton_, &QToolButton::clicked, this, [this] { FontButtonClick(true); });
        connect(engraveFontButton_, &QToolButton::clicked, this, [this] { FontButtonClick(false); });
    }

    // Text fitting page.
    {
        QWidget* page = pageWidgets_[1];
        auto* grid = new QGridLayout(page);
        for (size_t i = 0; i < fitting_.size(); ++i) {
            // Button i stands for bit i of kFittingBits, so the text ids from 2026 have to follow
            // the order of that array.
            fitting_[i] = toggle(2026 + uint32_t(i), page);
            grid->addWidget(fitting_[i], int(i) / 3, int(i) % 3);
        }
        // Rounds up to the first free row: 11 buttons in three columns give 13 / 3 = 4, and rows 0
        // to 3 are taken.
        int row = int(fitting_.size() + 2) / 3;
        grid->addWidget(check(L::Kerning, 2037, page), row++, 0, 1, 3);
        auto* condensingLabel = new QLabel(page);
        caption(condensingLabel, 2038);
        grid->addWidget(condensingLabel, row++, 0, 1, 3);
        auto* condensing = new QHBoxLayout;
        radios(condensingRadios_, 2039, page, condensing);
        grid->addLayout(condensing, row++, 0, 1, 3);
        auto* ideal = new QGridLayout;
        number(ideal, 0, L::IdealWidth, 2042, page, percent);
        grid->addLayout(ideal, row++, 0, 1, 3);
        grid->addWidget(check(L::BarcodeStretchAlways, 2043, page), row++, 0, 1, 3);
        grid->setRowStretch(row, 1);
    }

    // Engraving property page.
    {
        QWidget* page = pageWidgets_[2];
        auto* grid = new QGridLayout(page);
        auto* types = new QVBoxLayout;
        auto* typeLabel = new QLabel(page);
        caption(typeLabel, 2044);
        types->addWidget(typeLabel);
        radios(typeRadios_, 2045, page, types);
        types->addStretch();
        grid->addLayout(types, 0, 0);
        auto* anchors = new QGridLayout;
        auto* anchorLabel = new QLabel(page);
        caption(anchorLabel, 2048);
        anchors->addWidget(anchorLabel, 0, 0, 1, 3);
        auto* anchorGroup = new QButtonGroup(this);
        for (size_t i = 0; i < anchorRadios_.size(); ++i) {
            anchorRadios_[i] = new QRadioButton(page);
            // The anchors are numbered from 1 in a 3 by 3 grid without captions. Anchor 5 has
            // index 4 and lands in grid row 2, column 1, the centre, since row 0 holds the label.
            anchorGroup->addButton(anchorRadios_[i], int(i) + 1);
            anchors->addWidget(anchorRadios_[i], 1 + int(i) / 3, int(i) % 3);
        }
        grid->addLayout(anchors, 0, 1);
        auto* colors = new QGridLayout;
        auto* colorLabel = new QLabel(page);
        caption(colorLabel, kColorGroup);
        colors->addWidget(colorLabel, 0, 0, 1, 3);
        colors->addWidget(check(L::UseFillColor, kUseFillColor, page), 1, 0, 1, 3);
        colors->addWidget(check(L::UseBorderColor, kUseBorderColor, page), 2, 0, 1, 3);
        const std::pair<QLabel*, uint32_t> panels[] = {{fillColorPreview_, kFillColor},
                                                       {borderColorPreview_, kBorderColor}};
        // The first pass is the fill colour and the second the border colour; the caption and the
        // slot of the button depend on that order.
        for (int i = 0; i < 2; ++i) {
            auto* label = new QLabel(page);
            caption(label, panels[i].second);
            panels[i].first->setParent(page);
            panels[i].first->setMinimumSize(40, 20);
            auto* change = new QPushButton(page);
            caption(change, i == 0 ? kChangeFillColor : kChangeBorderColor);
            connect(change, &QPushButton::clicked, this,
                    i == 0 ? &TStandardWin::ChangeFillColorButtonClick
                           : &TStandardWin::ChangeBorderColorButtonClick);
            colors->addWidget(label, 3 + i, 0);
            colors->addWidget(panels[i].first, 3 + i, 1);
            colors->addWidget(change, 3 + i, 2);
        }
        grid->addLayout(colors, 1, 0, 1, 2);
        grid->setRowStretch(2, 1);
    }

    // Layout page.
    {
        QWidget* page = pageWidgets_[3];
        auto* grid = new QGridLayout(page);
        const std::pair<int, uint32_t> fields[] = {
            {L::TBMultiplier, 2050}, {L::TBOffset, 2051}, {L::LRMargin, 2052}, {L::TxtPerA, 2053},
            {L::NumLines, 2054},     {L::NumCol, 2055},   {L::FLine, 2056},    {L::TLine, 2057}};
        int row = 0;
        // The order of the table is the order of the rows, and row then carries on below it.
        for (const auto& [n, id] : fields)
            number(grid, row++, n, id, page);
        grid->addWidget(check(L::LayoutMode, 2058, page), row++, 0, 1, 3);
        auto* unicodeCaption = new QLabel(page);
        caption(unicodeCaption, 2059);
        unicodeLabel_->setParent(page);
        auto* unicodeButton = new QPushButton(page);
        caption(unicodeButton, 2060);
        connect(unicodeButton, &QPushButton::clicked, this, &TStandardWin::ChangeUnicodeFontButtonClick);
        grid->addWidget(unicodeCaption, row, 0);
        grid->addWidget(unicodeLabel_, row, 1);
        grid->addWidget(unicodeButton, row++, 2);
        grid->setRowStretch(row, 1);
    }

    // Drill page.
    {
        QWidget* page = pageWidgets_[4];
        auto* grid = new QGridLayout(page);
        auto* typeLabel = new QLabel(page);
        caption(typeLabel, 2061);
        grid->addWidget(typeLabel, 0, 0, 1, 3);
        auto* types = new QHBoxLayout;
        radios(drillTypeRadios_, 2062, page, types);
        grid->addLayout(types, 1, 0, 1, 3);
        auto* layoutLabel = new QLabel(page);
        caption(layoutLabel, 2065);
        grid->addWidget(layoutLabel, 2, 0, 1, 3);
        auto* layouts = new QHBoxLayout;
        for (size_t i = 0; i < drillLayoutButtons_.size(); ++i) {
            drillLayoutButtons_[i] = new QToolButton(page);
            drillLayoutButtons_[i]->setCheckable(true);
            // Makes the buttons behave like radio buttons without a group. Their texts are plain
            // numbers, so they are not in captions_ and do not change with the language.
            drillLayoutButtons_[i]->setAutoExclusive(true);
            drillLayoutButtons_[i]->setText(QString::number(i + 1));
            layouts->addWidget(drillLayoutButtons_[i]);
        }
        layouts->addStretch();
        grid->addLayout(layouts, 3, 0, 1, 3);
        number(grid, 4, L::DrillDistance, 2066, page, unit);
        number(grid, 5, L::DrillMeas, 2067, page, unit);
        number(grid, 6, L::DrillCutter, 2068, page, unit);
        grid->setRowStretch(7, 1);
    }

    // Miscellaneous page.
    {
        QWidget* page = pageWidgets_[5];
        auto* grid = new QGridLayout(page);
        int row = 0;
        number(grid, row++, L::MachinePrice, 2069, page);
        number(grid, row++, L::CutterPrice, 2070, page);
        number(grid, row++, L::MaterialPrice, 2071, page);
        grid->addWidget(check(L::ShowPrice, 2072, page), row++, 0, 1, 3);
        number(grid, row++, L::HPGLFactor, 2073, page);
        grid->addWidget(check(L::OptimizeBmp, 2074, page), row++, 0, 1, 3);
        number(grid, row++, L::HatchOverlap, 2075, page, percent);
        number(grid, row++, L::HatchOptimize, 2076, page, percent);
        auto* curveLabel = new QLabel(page);
        caption(curveLabel, 2077);
        curveRes_->setParent(page);
        // The slider clamps values to this range, so a stored resolution outside 1 to 20 is shown,
        // and later read back, as the nearest limit.
        curveRes_->setRange(1, kCurveResolutionMax);
        curveResLabel_->setParent(page);
        connect(curveRes_, &QSlider::valueChanged, this,
                [this](int v) { curveResLabel_->setText(QString::number(v)); });
        grid->addWidget(curveLabel, row, 0);
        grid->addWidget(curveRes_, row, 1);
        grid->addWidget(curveResLabel_, row++, 2);
        number(grid, row++, L::WmfResolution, 2078, page);
        grid->addWidget(check(L::ImportWmfAsBmp, 2079, page), row++, 0, 1, 3);
        auto* scaleLabel = new QLabel(page);
        caption(scaleLabel, 2080);
        grid->addWidget(scaleLabel, row++, 0, 1, 3);
        auto* scales = new QHBoxLayout;
        radios(scaleRadios_, 2081, page, scales);
        grid->addLayout(scales, row++, 0, 1, 3);
        grid->addWidget(check(L::UseProtocolFile, 2084, page), row++, 0, 1, 3);
        number(grid, row++, L::LaserStepRes, 2085, page);
        // The signal is textChanged and not textEdited, so texts set by push are passed on too.
        grid->setRowStretch(row, 1);
        // The hatch command reads what these two fields show.
        connect(numbers_[L::HatchOverlap], &QLineEdit::textChanged, this,
                [](const QString& t) { settings::hatchSettings().overlap = t; });
        connect(numbers_[L::HatchOptimize], &QLineEdit::textChanged, this,
                [](const QString& t) { settings::hatchSettings().optimize = t; });
    }

    // Extras page.
    {
        QWidget* page = pageWidgets_[6];
        auto* grid = new QGridLayout(page);
        int row = 0;
        grid->addWidget(check(L::UseCABBorderCorr, 2086, page), row++, 0, 1, 3);
        number(grid, row++, L::CABBorderXCorr, 2087, page, unit);
        grid->addWidget(check(L::UsePrinterBorder, 2088, page), row++, 0, 1, 3);
        grid->addWidget(check(L::UsePrintPageSize, 2089, page), row++, 0, 1, 3);
        grid->addWidget(check(L::UseKT2PrinterSettings, 2090, page), row++, 0, 1, 3);
        grid->addWidget(check(L::UseAdvancedMachineCommands, 2091, page), row++, 0, 1, 3);
        number(grid, row++, L::VarPageSizeCorr, 2092, page, unit);
        grid->addWidget(check(L::BarcodeVersion2, 2093, page), row++, 0, 1, 3);
        grid->addWidget(check(L::SaveAs186, 2094, page), row++, 0, 1, 3);
        grid->addWidget(check(L::ClearSpacesFromBarcode, 2095, page), row++, 0, 1, 3);
        auto* lineLabel = new QLabel(page);
        caption(lineLabel, 2096);
        grid->addWidget(lineLabel, row++, 0, 1, 3);
        number(grid, row++, L::ThinLineWidth, 2097, page, unit);
        number(grid, row++, L::MiddleLineWidth, 2098, page, unit);
        number(grid, row++, L::ThickLineWidth, 2099, page, unit);
        grid->setRowStretch(row, 1);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    // Enter and Escape are handled on key-up.
    okButton_->setAutoDefault(false);
    // As auto-default buttons, these would be pressed by QDialog on the key press already, ahead
    // of keyReleaseEvent.
    cancelButton_->setAutoDefault(false);
    connect(okButton_, &QPushButton::clicked, this, &TStandardWin::OkButton1Click);
    connect(cancelButton_, &QPushButton::clicked, this, &TStandardWin::CancelButton1Click);
    ApplyLanguageTexts();
}

// Can be repeated at any time, since it changes texts only and leaves entered values alone.
void TStandardWin::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kCaption));
    for (size_t i = 0; i < pageWidgets_.size(); ++i)
        pages_->setTabText(int(i), GetLanguageText(kFirstPage + uint32_t(i)));
    // Captions belong either to labels or to buttons, which share no setText in a common base
    // class, hence the two casts. A widget of another kind would be skipped.
    for (const auto& [widget, id] : captions_) {
        if (auto* l = qobject_cast<QLabel*>(widget))
            l->setText(GetLanguageText(id));
        else if (auto* b = qobject_cast<QAbstractButton*>(widget))
            b->setText(GetLanguageText(id));
    }
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
    // Hints: the three style buttons, the font list and the five drill layouts.
    uint32_t hint = kFirstHint;
    // The counter runs on through all three groups: 51020 to 51022 for the styles, 51023 for the
    // font list and 51024 to 51028 for the layouts. Changing the order of the loops would mix up
    // the hints.
    for (int s = L::Bold; s <= L::Underline; ++s)
        switches_[size_t(s)]->setToolTip(GetLanguageText(hint++));
    fontCombo_->setToolTip(GetLanguageText(hint++));
    for (QToolButton* b : drillLayoutButtons_)
        b->setToolTip(GetLanguageText(hint++));
}

// The values are loaded before the base class handles the event, at each showing, so edits dropped
// by Cancel are replaced.
void TStandardWin::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Needs the global options and otherwise leaves the widgets as they are. prepare has to run before
// show, because it is the chance to set the job's unit and plate size, and the unit is used to
// format the numbers.
void TStandardWin::FormShow() {
    if (!ProgramOptions) return;
    if (prepare) prepare(logic_);
    logic_.show(*ProgramOptions);
    push();
}

// Depends only on trueType and font of the logic, so FontButtonClick can call it without
// refreshing the other fields.
void TStandardWin::pushFontList() {
    const QStringList fonts = fontList ? fontList(logic_.trueType) : QStringList();
    fontCombo_->clear();
    fontCombo_->addItems(fonts);
    // Gives -1 for an empty list, which leaves the combo box without a selection.
    fontCombo_->setCurrentIndex(settings::StandardLogic::fontEntry(fonts, logic_.font));
    trueTypeButton_->setChecked(logic_.trueType);
    engraveFontButton_->setChecked(!logic_.trueType);
    // The fill lines and the bold style apply to TrueType fonts only, so they disappear for
    // engraving fonts. Their values are still read by pull and stored on OK.
    QWidget* const trueTypeOnly[] = {numbers_[L::FillLines], switches_[L::Bold]};
    for (QWidget* w : trueTypeOnly) {
        w->setEnabled(logic_.trueType);
        w->setVisible(logic_.trueType);
    }
}

void TStandardWin::pushColors() {
    setPanel(fillColorPreview_, logic_.fillColor);
    setPanel(borderColorPreview_, logic_.borderColor);
}

// Overwrites each widget from the logic, so unsaved edits are lost unless pull ran before.
void TStandardWin::push() {
    pushFontList();
    for (int n = 0; n < L::kNumberCount; ++n)
        numbers_[size_t(n)]->setText(logic_.numbers[size_t(n)]);
    for (int s = 0; s < L::kSwitchCount; ++s)
        switches_[size_t(s)]->setChecked(logic_.switches[size_t(s)]);
    for (size_t i = 0; i < fitting_.size(); ++i)
        fitting_[i]->setChecked(logic_.fitting[i]);
    checkIndex(condensingRadios_, logic_.condensing);
    // Type 3 sits on the third radio button, index 2; types 0 and 1 equal their index, and -1
    // clears the row.
    checkIndex(typeRadios_, logic_.engraveType == 3 ? 2 : logic_.engraveType);
    checkIndex(anchorRadios_, logic_.anchor - 1);
    pushColors();
    unicodeLabel_->setText(logic_.unicodeFont);
    checkIndex(drillTypeRadios_, logic_.drillType - 1);
    for (size_t i = 0; i < drillLayoutButtons_.size(); ++i)
        drillLayoutButtons_[i]->setChecked(int(i) + 1 == logic_.drillLayout);
    curveRes_->setValue(logic_.curveResolution);
    // Set directly because the slider sends no valueChanged when the new value equals the old one.
    // Reading it back from the slider shows the clamped value.
    curveResLabel_->setText(QString::number(curveRes_->value()));
    checkIndex(scaleRadios_, logic_.scaleMode);
    for (QLabel* u : unitLabels_)
        u->setText(logic_.unitName);
}

// Colours and the Unicode font are not read here, because their buttons write straight into the
// logic. No value is checked; that is left to the logic.
void TStandardWin::pull() {
    logic_.trueType = trueTypeButton_->isChecked();
    logic_.font = fontCombo_->currentText();
    for (int n = 0; n < L::kNumberCount; ++n)
        logic_.numbers[size_t(n)] = numbers_[size_t(n)]->text();
    for (int s = 0; s < L::kSwitchCount; ++s)
        logic_.switches[size_t(s)] = switches_[size_t(s)]->isChecked();
    for (size_t i = 0; i < fitting_.size(); ++i)
        logic_.fitting[i] = fitting_[i]->isChecked();
    // A row without a checked button counts as its first choice. The same holds for the drill
    // type, the drill layout and the scale mode.
    logic_.condensing = std::max(0, checkedIndex(condensingRadios_));
    const int type = checkedIndex(typeRadios_);
    // Undoes the mapping in push: index 2 becomes type 3. A row without a choice stays -1, which
    // tells the logic to keep the stored type.
    logic_.engraveType = type == 2 ? 3 : type;
    const int anchor = checkedIndex(anchorRadios_);
    // Without a checked button the anchor keeps its previous value instead of falling back to the
    // first one.
    if (anchor >= 0) logic_.anchor = anchor + 1;
    logic_.drillType = std::max(0, checkedIndex(drillTypeRadios_)) + 1;
    logic_.drillLayout = std::max(0, checkedIndex(drillLayoutButtons_)) + 1;
    logic_.curveResolution = curveRes_->value();
    logic_.scaleMode = std::max(0, checkedIndex(scaleRadios_));
}

// The pull has to come first, because it would otherwise overwrite the new font kind and name with
// what the widgets show.
void TStandardWin::FontButtonClick(bool trueType) {
    pull();
    logic_.trueType = trueType;
    // The first entry of the new list.
    logic_.font.clear();
    pushFontList();
    // Overrides the selection that pushFontList made for the cleared name; an empty list gets -1.
    fontCombo_->setCurrentIndex(fontCombo_->count() > 0 ? 0 : -1);
}

// Places the preview one pixel to the right of the combo box and draws the current font, so the
// box is not empty before an entry is highlighted.
void TStandardWin::FontComboBoxDropDown() {
    listOpen_ = true;
    const QRect combo = fontCombo_->geometry();
    // The geometry is relative to the page, but the preview belongs to the dialog, so the corner
    // is converted before the move.
    const QPoint topRight = fontCombo_->parentWidget()->mapTo(this, combo.topRight());
    preview_->move(topRight.x() + 1, topRight.y());
    // The preview overlaps the tab pages, which are its siblings, and would be hidden behind them
    // without this.
    preview_->raise();
    preview_->show();
    drawPreview(fontCombo_->currentText());
}

void TStandardWin::FontComboBoxCloseUp() {
    listOpen_ = false;
    preview_->hide();
}

// Highlight signals outside an open list are ignored, because the preview is hidden then.
void TStandardWin::PreviewEntry(int index) {
    if (!listOpen_ || index == lastPreviewed_) return;
    lastPreviewed_ = index;
    drawPreview(fontCombo_->itemText(index));
}

// Draws sample text for TrueType fonts and a supplied picture for engraving fonts. The choice
// follows the button and not the logic, so it matches the list on display.
void TStandardWin::drawPreview(const QString& font) {
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    if (trueTypeButton_->isChecked()) {
        QFont f(font);
        f.setPixelSize(20);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(2, 8 + QFontMetrics(f).ascent(), QStringLiteral("AaBb12"));
    } else {
        // A picture that cannot be loaded leaves the framed box empty.
        const QImage picture = previewPicture ? previewPicture(font) : QImage();
        // Copies the top left part at its original size; a larger picture is cropped, not scaled.
        if (!picture.isNull()) p.drawImage(0, 0, picture, 0, 0, kPreviewWidth, kPreviewHeight);
        p.setPen(Qt::black);
        // The outline of drawRect reaches one pixel beyond the given size, so without the -1 the
        // right and bottom edges would fall outside the image.
        p.drawRect(0, 0, kPreviewWidth - 1, kPreviewHeight - 1);
    }
    // The painter has to be finished before the image it paints on is converted.
    p.end();
    preview_->setPixmap(QPixmap::fromImage(image));
}

// The chooser writes into the logic, so the colour reaches the options only with OK. After a
// cancelled choice the panels are simply set to the same colours again.
void TStandardWin::ChangeFillColorButtonClick() {
    if (chooseColor) chooseColor(logic_.fillColor);
    pushColors();
}

void TStandardWin::ChangeBorderColorButtonClick() {
    if (chooseColor) chooseColor(logic_.borderColor);
    pushColors();
}

// Works on a copy, so a cancelled choice changes nothing. A confirmed one goes into the options at
// once and is reported through unicodeFontChanged. StandardLogic::ok does not store this name, and
// Cancel does not take it back.
void TStandardWin::ChangeUnicodeFontButtonClick() {
    QString name = logic_.unicodeFont;
    if (!chooseUnicodeFont || !chooseUnicodeFont(name)) return;
    logic_.unicodeFont = name;
    if (ProgramOptions) ProgramOptions->DisplayUnicode = name;
    unicodeLabel_->setText(name);
    if (unicodeFontChanged) unicodeFontChanged(name);
}

// Checks a number field as it loses the focus. The check is skipped when the focus goes to Cancel,
// so the dialog can be left with a bad number in a field, and when the window is no longer
// visible. The event is passed on in either case.
bool TStandardWin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && isVisible() && !cancelButton_->hasFocus())
        if (const QVariant n = watched->property(kNumberProperty); n.isValid()) NumberExit(n.toInt());
    return QDialog::eventFilter(watched, event);
}

// Acts on release, so a key press that closed a message box opened from here is not the trigger.
// OkButton1Click tests the visibility itself.
void TStandardWin::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OkButton1Click();
    else if (event->key() == Qt::Key_Escape)
        CancelButton1Click();
    QDialog::keyReleaseEvent(event);
}

// Copies just the fields the check needs instead of calling pull. When the check fails, the logic
// has already shown the message and put back a valid text, which goes into the widget along with
// the focus.
void TStandardWin::NumberExit(int n) {
    if (!ProgramOptions) return;
    logic_.numbers[size_t(n)] = numbers_[size_t(n)]->text();
    // The line range reads the fields it depends on.
    for (int m : {L::NumLines, L::FLine})
        logic_.numbers[size_t(m)] = numbers_[size_t(m)]->text();
    if (logic_.numberExit(*ProgramOptions, n)) return;
    numbers_[size_t(n)]->setText(logic_.numbers[size_t(n)]);
    numbers_[size_t(n)]->setFocus();
}

// Also reached from the keyboard, so the visibility test keeps a key release that arrives after
// closing from storing the values again.
void TStandardWin::OkButton1Click() {
    if (!ProgramOptions || !isVisible()) return;
    pull();
    int failed = -1;
    if (!logic_.ok(*ProgramOptions, &failed)) {
        if (failed >= 0) {
            QLineEdit* edit = numbers_[size_t(failed)];
            // The logic has replaced the refused text with the stored value, so the widget has to
            // follow.
            edit->setText(logic_.numbers[size_t(failed)]);
            for (size_t i = 0; i < pageWidgets_.size(); ++i)
                if (pageWidgets_[i]->isAncestorOf(edit)) pages_->setCurrentIndex(int(i));
            // Comes after the page switch, because a field on a hidden page cannot take the
            // keyboard focus.
            edit->setFocus();
        }
        return;
    }
    // The window is closed before afterOk runs, so follow-up work such as a new layout finds the
    // options stored and the dialog gone.
    accept();
    if (afterOk) afterOk();
}

// Leaves the options untouched and does not reset the widgets; the next showing loads them again.
void TStandardWin::CancelButton1Click() {
    reject();
}
