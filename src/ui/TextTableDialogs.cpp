/*
 * Two dialogs that work on the global TextList: one searches and replaces, the other cleans up
 * separators. They only gather the user's input; the work is done by the texttable functions, and
 * tableChanged tells the owner to show the result. Each action does nothing without a table, and
 * those that rewrite it also wait until no output is running.
 */
#include "ui/TextTableDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "texttable/Globals.h"
#include "texttable/TableSearch.h"

namespace ui {

SearchReplaceDialog::SearchReplaceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SearchDlg"));
    setWindowTitle(QStringLiteral("Suchen und ersetzen"));
    // Keeps the dialog above the table window while the user steps from hit to hit.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* form = new QFormLayout(this);
    search_ = new QLineEdit(this);
    replace_ = new QLineEdit(this);
    whole_ = new QCheckBox(QStringLiteral("Inhalt nur bei vollständiger Übereinstimmung ersetzen"), this);
    form->addRow(QStringLiteral("Suchen:"), search_);
    form->addRow(QStringLiteral("Ersetzen mit:"), replace_);
    form->addRow(whole_);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("<"), this);
    auto* forward = new QPushButton(QStringLiteral(">"), this);
    auto* all = new QPushButton(QStringLiteral("Alle ersetzen"), this);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    for (QPushButton* b : {back, forward, all, ok})
        buttons->addWidget(b);
    form->addRow(buttons);
    connect(back, &QPushButton::clicked, this, &SearchReplaceDialog::searchBackward);
    connect(forward, &QPushButton::clicked, this, &SearchReplaceDialog::searchForward);
    connect(all, &QPushButton::clicked, this, &SearchReplaceDialog::replaceAll);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
}

// Looks for the text in the given direction. A hit is announced with the same signal as a change
// of the table; a miss only brings a message. It runs during an output too, unlike replaceAll.
void SearchReplaceDialog::search(bool forward) {
    if (!TextList) return;
    if (texttable::searchTable(*TextList, search_->text(), whole_->isChecked(), forward))
        emit tableChanged();
    else
        platform::showMessage(QStringLiteral("Eintrag nicht gefunden!"), QStringLiteral("Suche ..."));
}

// Refused while OutputBusy is set, so the texts do not change under a running output. The signal
// goes out before the message, so listeners hear of the new contents first. Both come even if no
// entry matched.
void SearchReplaceDialog::replaceAll() {
    if (!TextList || OutputBusy) return;
    texttable::replaceAll(*TextList, search_->text(), replace_->text(), whole_->isChecked());
    emit tableChanged();
    platform::showMessage(QStringLiteral("Alle Einträge ersetzt!"), QStringLiteral("Ersetzen ..."));
}

CleanUpSeparatorDialog::CleanUpSeparatorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ClearSepDialog"));
    setWindowTitle(QStringLiteral("Trennzeichen bereinigen"));
    auto* form = new QFormLayout(this);
    choice_ = new QComboBox(this);
    // The position in this list is what cleanUp passes to cleanUpSeparator, so entries must not be
    // reordered or inserted without changing that function.
    choice_->addItems({QStringLiteral("individuell"), QStringLiteral("Tabulator"),
                       QStringLiteral("Tabulator, Tabulator"), QStringLiteral("Alt-Enter")});
    separator_ = new QLineEdit(this);
    trim_ = new QCheckBox(QStringLiteral("Leerzeichen am Textanfang/-ende bereinigen"), this);
    trim_->setChecked(true);
    form->addRow(QStringLiteral("Trennzeichen:"), choice_);
    form->addRow(QString(), separator_);
    form->addRow(trim_);
    auto* buttons = new QHBoxLayout;
    auto* run = new QPushButton(QStringLiteral("&Bereinigung ausführen"), this);
    auto* close = new QPushButton(QStringLiteral("&Abbrechen"), this);
    buttons->addWidget(run);
    buttons->addWidget(close);
    form->addRow(buttons);
    connect(run, &QPushButton::clicked, this, &CleanUpSeparatorDialog::cleanUp);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// The separator comes from the chosen entry and the text field together. The dialog stays open
// afterwards, so several separators can be cleaned up one after another.
void CleanUpSeparatorDialog::cleanUp() {
    if (!TextList || OutputBusy) return;
    texttable::cleanSeparators(*TextList,
                               texttable::cleanUpSeparator(choice_->currentIndex(), separator_->text()),
                               trim_->isChecked());
    emit tableChanged();
}

} // namespace ui
