/*
 * Builds two small tool windows that work directly on the global text table. Each constructor
 * creates its controls, registers the translatable captions in the dialog's text list and applies
 * that list last, so a later language change only has to apply it again. A button reads the
 * controls at the moment of the click, hands their values to the table functions and then emits
 * tableChanged. The dialogs draw nothing of the table themselves, so the owner has to connect that
 * signal to refresh its view.
 */
#include "ui/text/TextTableDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "texttable/Globals.h"
#include "texttable/TableSearch.h"

namespace ui {

namespace {
// Numbers of the language texts. The last two lie outside the dialogs' own ranges.
enum : uint32_t {
    kTextSearchCaption = 52360,
    kTextWholeCell = 52361,
    kTextSearch = 52362,
    kTextReplaceWith = 52363,
    kTextReplaceAll = 52364,
    kTextNotFound = 52365,
    kTextSearchMessageCaption = 52366,
    kTextAllReplaced = 52367,
    kTextReplaceMessageCaption = 52368,
    kTextCleanUpCaption = 52380,
    kTextIndividual = 52381,
    kTextTab = 52382,
    kTextTabTab = 52383,
    kTextAltEnter = 52384,
    kTextTrimSpaces = 52385,
    kTextSeparator = 52386,
    kTextRunCleanUp = 52387,
    kTextOk = 178,
    kTextCancel = 179,
};
} // namespace

SearchReplaceDialog::SearchReplaceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SearchDlg"));
    texts_.add(language::caption(kTextSearchCaption, this));
    // The window stays above the table even while the user works in the grid behind it.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* form = new QFormLayout(this);
    search_ = new QLineEdit(this);
    replace_ = new QLineEdit(this);
    whole_ = texts_.text(kTextWholeCell, new QCheckBox(this));
    form->addRow(texts_.text(kTextSearch, new QLabel(this)), search_);
    form->addRow(texts_.text(kTextReplaceWith, new QLabel(this)), replace_);
    form->addRow(whole_);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("<"), this);
    auto* forward = new QPushButton(QStringLiteral(">"), this);
    auto* all = texts_.text(kTextReplaceAll, new QPushButton(this));
    auto* ok = texts_.text(kTextOk, new QPushButton(this));
    for (QPushButton* b : {back, forward, all, ok})
        buttons->addWidget(b);
    form->addRow(buttons);
    connect(back, &QPushButton::clicked, this, &SearchReplaceDialog::searchBackward);
    connect(forward, &QPushButton::clicked, this, &SearchReplaceDialog::searchForward);
    connect(all, &QPushButton::clicked, this, &SearchReplaceDialog::replaceAll);
    // OK has nothing to carry out, because the other buttons have already acted on the table.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    ApplyLanguageTexts();
}

void SearchReplaceDialog::ApplyLanguageTexts() {
    texts_.apply();
}

void SearchReplaceDialog::search(bool forward) {
    // A search needs only a table; unlike replaceAll it also runs while output is busy.
    if (!TextList) return;
    // A hit is reported by the same signal as a change; in the panel that moves the grid's cursor
    // to the table's current cell.
    if (texttable::searchTable(*TextList, search_->text(), whole_->isChecked(), forward))
        emit tableChanged();
    else
        platform::showMessage(GetLanguageText(kTextNotFound), GetLanguageText(kTextSearchMessageCaption));
}

void SearchReplaceDialog::replaceAll() {
    if (!TextList || OutputBusy) return;
    texttable::replaceAll(*TextList, search_->text(), replace_->text(), whole_->isChecked());
    // Emitted before the message, so the owner can show the new texts while the message is open.
    emit tableChanged();
    platform::showMessage(GetLanguageText(kTextAllReplaced), GetLanguageText(kTextReplaceMessageCaption));
}

CleanUpSeparatorDialog::CleanUpSeparatorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ClearSepDialog"));
    texts_.add(language::caption(kTextCleanUpCaption, this));
    auto* form = new QFormLayout(this);
    choice_ = new QComboBox(this);
    // The order of the entries matters: cleanUp passes the index on as the kind of separator, so a
    // moved entry would select a different one.
    texts_.add(language::rebuild(choice_, {kTextIndividual, kTextTab, kTextTabTab, kTextAltEnter}));
    separator_ = new QLineEdit(this);
    trim_ = texts_.text(kTextTrimSpaces, new QCheckBox(this));
    trim_->setChecked(true);
    form->addRow(texts_.text(kTextSeparator, new QLabel(this)), choice_);
    // The empty label puts the input field directly under the list it belongs to.
    form->addRow(QString(), separator_);
    form->addRow(trim_);
    auto* buttons = new QHBoxLayout;
    auto* run = texts_.text(kTextRunCleanUp, new QPushButton(this));
    auto* close = texts_.text(kTextCancel, new QPushButton(this));
    buttons->addWidget(run);
    buttons->addWidget(close);
    form->addRow(buttons);
    connect(run, &QPushButton::clicked, this, &CleanUpSeparatorDialog::cleanUp);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    ApplyLanguageTexts();
}

void CleanUpSeparatorDialog::ApplyLanguageTexts() {
    texts_.apply();
}

void CleanUpSeparatorDialog::cleanUp() {
    // Checked at each click, because output can start while the dialog stays open.
    if (!TextList || OutputBusy) return;
    // The index and the typed text are both passed whatever the choice; cleanUpSeparator turns
    // them into the one separator to use.
    texttable::cleanSeparators(*TextList,
                               texttable::cleanUpSeparator(choice_->currentIndex(), separator_->text()),
                               trim_->isChecked());
    emit tableChanged();
}

} // namespace ui
