/*
 * Runs the modal dialog in which a text, its field name, font and height are typed, and passes the
 * result to Entry. Entry must be prepared before the dialog opens, because FormShow fills the
 * widgets from it on showing. OK collects the widgets into one Typed record, calls Accept and
 * keeps the returned block in created_; cancelling sets that to null. The two font buttons
 * exchange the font list without touching the text. Both ways out empty the memo.
 */
#include "ui/text/TextEntryDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/PlateFileEnvironment.h"
#include "model/QVObject.h"
#include "platform/FontResolver.h"
#include "platform/PromptService.h"
#include "texttable/dialogs/CharOverviewDlg.h"
#include "ui/common/Globals.h"
#include "ui/surface/SpellCheck.h"

namespace ui {

QStringList engravingFontList() {
    return model::plateFileEnvironment().engravingFonts();
}

QStringList screenFontList() {
    return platform::installedFontFamilies();
}

// Success is judged by the created block and not by the return code of exec, so cancelling gives
// false, as does a dialog that was never made.
bool enterNewText(const QRect& frame) {
    if (!Texteingabe) return false;
    Texteingabe->Entry.PrepareNewText(frame);
    Texteingabe->exec();
    return Texteingabe->CreatedBlock() != nullptr;
}

} // namespace ui

namespace {
constexpr uint32_t kTextBadFontHeight = 41200;

// The parent owns the button and deletes it, so callers need not.
QToolButton* toolButton(const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    return b;
}
} // namespace

TTexteingabe::TTexteingabe(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Texteingabe"));
    setModal(true);
    TextEingabeMemo = new QPlainTextEdit(this);
    TextEingabeMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ObjCaptionEdit = new QLineEdit(this);
    FontComboBox = new QComboBox(this);
    FontSizeEdit = new QLineEdit(QStringLiteral("6,00"), this);
    EFFontButton = toolButton(QStringLiteral("EF"), this);
    TTFontButton = toolButton(QStringLiteral("TT"), this);
    EFFontButton->setCheckable(true);
    TTFontButton->setCheckable(true);
    // With both buttons exclusive under the same parent, checking one releases the other; FormShow
    // therefore sets just one of them.
    EFFontButton->setAutoExclusive(true);
    TTFontButton->setAutoExclusive(true);
    SpellCheckingButton = toolButton(QStringLiteral("ABC"), this);
    CharOverviewSpeedButton = toolButton(QStringLiteral("Ω"), this);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    // With no default and no auto-default button, Enter in a line edit does not close the dialog.
    OKButton->setDefault(false);
    OKButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);

    auto* fields = new QGridLayout;
    FieldNameLabel = new QLabel(QStringLiteral("Feldname:"), this);
    FontLabel = new QLabel(QStringLiteral("Schriftart"), this);
    FontSizeLabel = new QLabel(QStringLiteral("Schrifthöhe"), this);
    fields->addWidget(FieldNameLabel, 0, 0);
    fields->addWidget(ObjCaptionEdit, 0, 1, 1, 3);
    fields->addWidget(FontLabel, 1, 0);
    fields->addWidget(FontComboBox, 1, 1);
    fields->addWidget(EFFontButton, 1, 2);
    fields->addWidget(TTFontButton, 1, 3);
    fields->addWidget(FontSizeLabel, 2, 0);
    fields->addWidget(FontSizeEdit, 2, 1);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpellCheckingButton);
    buttons->addWidget(CharOverviewSpeedButton);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TextEingabeMemo, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(520, 380);

    highlighter_ = new ui::SpellHighlighter(ui::spellDictionaryName(), TextEingabeMemo->document());
    AddictSpell.UILanguage = ui::spellUiLanguage();
    ApplyLanguageTexts();

    // The font buttons use clicked, which setChecked does not emit. FormShow can thus press a
    // button without its handler replacing the font that was just chosen.
    connect(OKButton, &QPushButton::clicked, this, &TTexteingabe::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TTexteingabe::CancelButtonClick);
    connect(EFFontButton, &QToolButton::clicked, this, &TTexteingabe::EFFontButtonClick);
    connect(TTFontButton, &QToolButton::clicked, this, &TTexteingabe::TTFontButtonClick);
    connect(SpellCheckingButton, &QToolButton::clicked, this, &TTexteingabe::SpellCheckingButtonClick);
    connect(CharOverviewSpeedButton, &QToolButton::clicked, this,
            &TTexteingabe::CharOverviewSpeedButtonClick);
}

// Replaces the German texts from the constructor. It has to run after the widgets are created,
// since the table takes their pointers. The Ω button gets only a hint and keeps its sign.
void TTexteingabe::ApplyLanguageTexts() {
    using namespace language;
    applyFormTexts({
        caption(16001, this),
        text(271, FieldNameLabel),
        text(272, FontLabel),
        text(273, FontSizeLabel),
        hint(274, EFFontButton),
        hint(275, TTFontButton),
        hint(276, SpellCheckingButton),
        hint(277, CharOverviewSpeedButton),
        text(51305, EFFontButton),
        text(51306, TTFontButton),
        text(51307, SpellCheckingButton),
        text(178, OKButton),
        text(179, CancelButton),
    });
}

void TTexteingabe::CharOverviewSpeedButtonClick() {
    const QString chosen =
        texttable::chooseOverviewCharacters(this, FontComboBox->currentText(), TTFontButton->isChecked());
    // The characters go in at the cursor and replace any marked text; an empty result leaves the
    // memo as it is.
    if (!chosen.isEmpty()) TextEingabeMemo->insertPlainText(chosen);
}

void TTexteingabe::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Filling the form again then would wipe out what the user has typed.
    if (!event->spontaneous()) FormShow();
}

void TTexteingabe::setFonts(const QStringList& fonts, int chosen) {
    FontComboBox->clear();
    FontComboBox->addItems(fonts);
    // Adding entries to an empty box selects the first one by itself, so -1 has to be set
    // explicitly to show that the template's font is not in the list.
    FontComboBox->setCurrentIndex(chosen);
}

void TTexteingabe::FormShow() {
    // Clears the result of an earlier run, so that an old block is not taken for a new one.
    created_ = nullptr;
    const ui::TTextEntry::Shown s = Entry.Show(ui::engravingFontList(), ui::screenFontList());
    (s.trueType ? TTFontButton : EFFontButton)->setChecked(true);
    setFonts(s.fonts, s.chosen);
    FontSizeEdit->setText(s.fontSize);
    TextEingabeMemo->setFocus();
    TextEingabeMemo->clear();
    ObjCaptionEdit->setText(s.fieldText);
    for (const QString& line : s.memoLines)
        TextEingabeMemo->appendPlainText(line);
}

QStringList TTexteingabe::MemoLines() const {
    const QString text = TextEingabeMemo->toPlainText();
    // Splitting an empty text would yield one empty line, which Entry would turn into a line with
    // a blank. A text "A" followed by a line break still gives two lines.
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char('\n'));
}

void TTexteingabe::OKButtonClick() {
    ui::TTextEntry::Typed typed;
    // The height counts only for a new block. In edit mode it is neither checked nor passed on,
    // and fontHeight stays 0. A bad entry keeps the dialog open with everything typed still in
    // place.
    if (Entry.EditKey == 0 && !ui::TTextEntry::ParseFontHeight(FontSizeEdit->text(), typed.fontHeight)) {
        platform::showMessage(GetLanguageText(kTextBadFontHeight), windowTitle(),
                              platform::PromptIcon::Error);
        FontSizeEdit->setFocus();
        return;
    }
    typed.lines = MemoLines();
    typed.fontName = FontComboBox->currentText();
    typed.engravingFont = EFFontButton->isChecked();
    typed.fieldText = ObjCaptionEdit->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    created_ = Entry.Accept(typed);
    // Override cursors are stacked, so each one set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    // The lines were already copied into typed, so the memo can be emptied here.
    TextEingabeMemo->clear();
    accept();
}

void TTexteingabe::CancelButtonClick() {
    TextEingabeMemo->clear();
    created_ = nullptr;
    // The call must name the base class: a plain reject() would reach the override below, which
    // calls this handler again without end.
    QDialog::reject();
}

// Escape and the window's close button arrive here, and so get the same clean-up as the cancel
// button.
void TTexteingabe::reject() {
    CancelButtonClick();
}

// Any earlier font choice is dropped: the first engraving font is chosen, or none if the list is
// empty.
void TTexteingabe::EFFontButtonClick() {
    const QStringList fonts = ui::TTextEntry::SortedFonts(ui::engravingFontList());
    setFonts(fonts, ui::TTextEntry::EngravingFontChoice(int(fonts.size())));
}

// Chooses the second font of the sorted list when there are at least two: five fonts give index 1,
// a single one gives 0, and none gives -1.
void TTexteingabe::TTFontButtonClick() {
    const QStringList fonts = ui::TTextEntry::SortedFonts(ui::screenFontList());
    setFonts(fonts, ui::TTextEntry::TrueTypeFontChoice(int(fonts.size())));
}

void TTexteingabe::SpellCheckingButtonClick() {
    ui::checkSpelling(TextEingabeMemo, this);
}
