/*
 * Shows a dialog in which the user picks a font, one of its characters and a height, and places
 * that character on the plate. The constructor builds the controls and fills the character list
 * once; FormShow renews height, fonts and unit name at each showing. The list's own font holds the
 * chosen family: the combo box writes it, and FormShow reads it back. CreateButtonClick passes
 * row, font and height to ui::CreateSymbolBlock, and the dialog closes only when that returns a
 * block.
 */
#include "ui/wizards/SymbolWizard.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/FontResolver.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/wizards/DrillWizardLogic.h"
#include "ui/common/Globals.h"
#include "ui/wizards/SymbolWizardLogic.h"

namespace {

enum : uint32_t {
    kTextCaption = 11501,
    kTextFontLabel = 11502,
    kTextHeightLabel = 11503,
    kTextCreate = 11504,
    kTextCancel = 179,
};

// The symbol font the list starts with; Wingdings is seldom installed here.
QString startFont() {
    const QStringList installed = platform::installedFontFamilies();
    for (const QString& name :
         {QStringLiteral("Wingdings"), QStringLiteral("OpenSymbol"), QStringLiteral("DejaVu Sans")})
        if (installed.contains(name, Qt::CaseInsensitive)) return name;
    return installed.value(0, QApplication::font().family());
}

// Factor from the shown unit to the job's lengths; 100 stands in when there is no job or its
// factor is not above zero. FormShow divides by the result, so it must not become zero.
double unitFactor() {
    return CurrentJob && CurrentJob->UnitFactor > 0 ? CurrentJob->UnitFactor : 100.0;
}

} // namespace

TSymbolWizWin::TSymbolWizWin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SymbolWizWin"));
    texts_.add(language::caption(kTextCaption, this));
    auto* grid = new QGridLayout(this);
    grid->addWidget(texts_.text(kTextFontLabel, new QLabel(this)), 0, 0);
    SymbolFontComboBox = new QComboBox(this);
    grid->addWidget(SymbolFontComboBox, 0, 1, 1, 2);
    SymbolListBox = new QListWidget(this);
    SymbolListBox->setViewMode(QListView::IconMode);
    SymbolListBox->setGridSize(QSize(34, 34));
    SymbolListBox->setMovement(QListView::Static);
    SymbolListBox->setResizeMode(QListView::Adjust);
    // Items go in by rising code without gaps, because ui::symbolCode works out the code from the
    // row alone. Sorting the list or leaving out an item would make the wizard place a different
    // character from the one picked.
    for (int code = ui::kFirstSymbolCode; code <= ui::kLastSymbolCode; ++code) {
        auto* item = new QListWidgetItem(QString(QChar(char16_t(code))), SymbolListBox);
        item->setTextAlignment(Qt::AlignCenter);
    }
    QFont listFont(startFont());
    listFont.setPixelSize(20);
    SymbolListBox->setFont(listFont);
    grid->addWidget(SymbolListBox, 1, 0, 1, 3);
    grid->addWidget(texts_.text(kTextHeightLabel, new QLabel(this)), 2, 0);
    HeightEdit = new QLineEdit(QStringLiteral("10"), this);
    HeightEdit->setMaximumWidth(90);
    grid->addWidget(HeightEdit, 2, 1);
    MassLabel = new QLabel(this);
    grid->addWidget(MassLabel, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    CreateButton = texts_.text(kTextCreate, new QPushButton(this));
    CancelButton = texts_.text(kTextCancel, new QPushButton(this));
    buttons->addWidget(CreateButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 3, 0, 1, 3);
    connect(SymbolFontComboBox, &QComboBox::currentTextChanged, this,
            &TSymbolWizWin::SymbolFontComboBoxChange);
    connect(CreateButton, &QPushButton::clicked, this, [this] {
        if (CreateButtonClick()) accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 460);
    // Comes last, when all labels and buttons have been entered in texts_.
    ApplyLanguageTexts();
}

void TSymbolWizWin::ApplyLanguageTexts() {
    texts_.apply();
}

void TSymbolWizWin::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Replaces the height typed at an earlier showing with the default size, but keeps the chosen
// font.
void TSymbolWizWin::FormShow() {
    const double f = unitFactor();
    const QString format = UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat;
    // The stored size is divided by the factor: 600 at a factor of 100 shows as 6 with two
    // decimals. Without options 600 is used.
    HeightEdit->setText(core::formatFloat(format, (ProgramOptions ? ProgramOptions->FontSize : 600) / f));
    // Read from the list, since the combo box is emptied just below.
    const QString current = SymbolListBox->font().family();
    {
        // Clearing and refilling would otherwise send currentTextChanged, and
        // SymbolFontComboBoxChange would set the list to the first installed font.
        const QSignalBlocker block(SymbolFontComboBox);
        SymbolFontComboBox->clear();
        SymbolFontComboBox->addItems(platform::installedFontFamilies());
        SymbolFontComboBox->setEditable(false);
        // MatchFixedString ignores letter case, so a family name spelt with other capitals is
        // still found.
        const int index = SymbolFontComboBox->findText(current, Qt::MatchFixedString);
        if (index >= 0) {
            SymbolFontComboBox->setCurrentIndex(index);
        } else {
            // A family that is not among the installed ones is put on top, so the combo box still
            // names the font the list has.
            SymbolFontComboBox->insertItem(0, current);
            SymbolFontComboBox->setCurrentIndex(0);
        }
    }
    MassLabel->setText(CurrentJob ? CurrentJob->UnitName : QStringLiteral("mm"));
}

void TSymbolWizWin::SymbolFontComboBoxChange() {
    // Changes a copy of the present font, which keeps the pixel size set in the constructor.
    QFont font = SymbolListBox->font();
    font.setFamily(SymbolFontComboBox->currentText());
    SymbolListBox->setFont(font);
}

bool TSymbolWizWin::CreateButtonClick() {
    const std::optional<double> h = core::parseLocaleDouble(HeightEdit->text());
    // Stays null both when the height is unusable and when CreateSymbolBlock refuses, for example
    // without a job, so one message serves both cases.
    TQVObject* block = nullptr;
    if (h && *h > 0)
        block = ui::CreateSymbolBlock(ui::symbolCode(SymbolListBox->currentRow()),
                                      SymbolFontComboBox->currentText(), unitFactor(), *h);
    if (!block) {
        platform::prompts().message(ui::unusableFieldsMessage(), GetLanguageText(51),
                                    platform::PromptIcon::Warning, platform::PromptButtons::Ok);
        return false;
    }
    return true;
}
