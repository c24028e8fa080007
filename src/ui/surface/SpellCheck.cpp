/*
 * Finds unknown words in a memo, underlines them during typing and steps through them in a dialog.
 * Checkers come from one cache keyed by dictionary name, shared by the highlighter and the
 * explicit check. SpellCheckSession owns a copy of the text with a position in it; the dialog asks
 * it for the next word, applies the button the user pressed and asks again until no word is left.
 * After a replacement the session's text is written back to the memo.
 */
#include "ui/surface/SpellCheck.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <map>
#include <memory>

#include "language/LanguageText.h"
#include "platform/PromptService.h"

namespace ui {

namespace {
constexpr uint32_t kTextCaption = 41207;
constexpr uint32_t kTextNotInDictionary = 41208;
constexpr uint32_t kTextSuggestions = 41209;
constexpr uint32_t kTextReplace = 41210;
constexpr uint32_t kTextIgnore = 41211;
constexpr uint32_t kTextIgnoreAll = 41212;
constexpr uint32_t kTextComplete = 41213;
constexpr uint32_t kTextNoDictionary = 41214;
constexpr uint32_t kTextClose = 41215;
} // namespace

QString spellDictionaryName() {
    return language::languageIndex() == language::kGerman ? QStringLiteral("de_DE") : QStringLiteral("en_US");
}

namespace {
TSpellLanguageType& spellLanguage() {
    static TSpellLanguageType language = ltEnglish;
    return language;
}
} // namespace

TSpellLanguageType spellUiLanguage() {
    return spellLanguage();
}

void storeSpellUiLanguage(TSpellLanguageType language) {
    spellLanguage() = language;
}

// The map holds pointers, so a returned reference stays valid when further dictionaries are added.
// A new name first gets an empty slot, which the next line fills.
const platform::SpellChecker& spellChecker(const QString& dictionary) {
    static std::map<QString, std::unique_ptr<platform::SpellChecker>> opened;
    auto& checker = opened[dictionary];
    if (!checker) checker = std::make_unique<platform::SpellChecker>(dictionary);
    return *checker;
}

// Checks the whole text again on each call, because a replacement shifts the words behind it. It
// does not move position_ itself: without replace() or ignore() in between, the same word comes
// back.
bool SpellCheckSession::next(platform::TextWord& word) {
    for (const platform::TextWord& w : checker_.misspelt(text_)) {
        if (w.start < position_) continue;
        // Compared as exact text, so another capitalisation of an ignored word is still reported.
        if (ignored_.contains(text_.mid(w.start, w.length))) continue;
        current_ = w;
        word = w;
        return true;
    }
    return false;
}

// Valid only after next() has returned true, since it cuts at current_. Replacing three letters at
// 4 by "them" puts the position at 8, so the replacement itself is not checked.
void SpellCheckSession::replace(const QString& replacement) {
    text_.replace(current_.start, current_.length, replacement);
    position_ = current_.start + int(replacement.size());
}

void SpellCheckSession::ignore() {
    position_ = current_.start + current_.length;
}

void SpellCheckSession::ignoreAll() {
    ignored_.insert(word());
    ignore();
}

SpellHighlighter::SpellHighlighter(QString dictionary, QTextDocument* document)
    : QSyntaxHighlighter(document), dictionary_(std::move(dictionary)) {}

void SpellHighlighter::highlightBlock(const QString& text) {
    // This test needs no opened dictionary, so empty blocks leave it unopened.
    if (platform::SpellChecker::words(text).empty()) return;
    QTextCharFormat unknown;
    unknown.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    unknown.setUnderlineColor(Qt::red);
    for (const platform::TextWord& w : spellChecker(dictionary_).misspelt(text))
        setFormat(w.start, w.length, unknown);
}

SpellCheckDialog::SpellCheckDialog(const platform::SpellChecker& checker, QPlainTextEdit* memo,
                                   QWidget* parent)
    : QDialog(parent), checker_(checker), memo_(memo), session_(checker, memo->toPlainText()) {
    setWindowTitle(GetLanguageText(kTextCaption));
    WordLabel = new QLabel(this);
    Suggestions = new QListWidget(this);
    Replacement = new QLineEdit(this);
    ReplaceButton = new QPushButton(GetLanguageText(kTextReplace), this);
    IgnoreButton = new QPushButton(GetLanguageText(kTextIgnore), this);
    IgnoreAllButton = new QPushButton(GetLanguageText(kTextIgnoreAll), this);
    CloseButton = new QPushButton(GetLanguageText(kTextClose), this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(GetLanguageText(kTextNotInDictionary), this), 0, 0);
    layout->addWidget(WordLabel, 0, 1);
    layout->addWidget(Replacement, 1, 0, 1, 2);
    layout->addWidget(new QLabel(GetLanguageText(kTextSuggestions), this), 2, 0, 1, 2);
    layout->addWidget(Suggestions, 3, 0, 4, 2);
    layout->addWidget(ReplaceButton, 0, 2);
    layout->addWidget(IgnoreButton, 1, 2);
    layout->addWidget(IgnoreAllButton, 2, 2);
    layout->addWidget(CloseButton, 6, 2);
    connect(ReplaceButton, &QPushButton::clicked, this, &SpellCheckDialog::replaceClick);
    connect(IgnoreButton, &QPushButton::clicked, this, &SpellCheckDialog::ignoreClick);
    connect(IgnoreAllButton, &QPushButton::clicked, this, &SpellCheckDialog::ignoreAllClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Picking a suggestion overwrites whatever was typed in the replacement field.
    connect(Suggestions, &QListWidget::currentTextChanged, Replacement, &QLineEdit::setText);
}

bool SpellCheckDialog::start() {
    platform::TextWord w;
    if (!session_.next(w)) return false;
    WordLabel->setText(session_.word());
    Suggestions->clear();
    const QStringList suggestions = checker_.suggest(session_.word());
    Suggestions->addItems(suggestions);
    // Set after the list is cleared and filled, because a change of its current row also writes
    // into this field. Without a suggestion the word itself is offered for editing.
    Replacement->setText(suggestions.value(0, session_.word()));
    return true;
}

// Loads the next word, or closes the dialog and reports the end. Each button handler must move the
// session on before calling this.
void SpellCheckDialog::advance() {
    if (start()) return;
    accept();
    platform::showMessage(GetLanguageText(kTextComplete), windowTitle());
}

void SpellCheckDialog::replaceClick() {
    session_.replace(Replacement->text());
    // Only the typed text changes; the memo keeps its undo history.
    QTextCursor cursor(memo_->document());
    // The whole document is replaced through a cursor as an ordinary edit; setPlainText() would
    // discard the undo history.
    cursor.select(QTextCursor::Document);
    cursor.insertText(session_.text());
    advance();
}

void SpellCheckDialog::ignoreClick() {
    session_.ignore();
    advance();
}

void SpellCheckDialog::ignoreAllClick() {
    session_.ignoreAll();
    advance();
}

void checkSpelling(QPlainTextEdit* memo, QWidget* parent) {
    // The default argument is evaluated at each call, so the dictionary follows the current
    // program language.
    const platform::SpellChecker& checker = spellChecker();
    const QString caption = GetLanguageText(kTextCaption);
    if (!checker.isOpen()) {
        platform::showMessage(GetLanguageText(kTextNoDictionary), caption, platform::PromptIcon::Warning);
        return;
    }
    SpellCheckDialog dialog(checker, memo, parent);
    // The first word is looked up before the dialog is shown, so a text without unknown words
    // gives just the message.
    if (!dialog.start()) {
        platform::showMessage(GetLanguageText(kTextComplete), caption);
        return;
    }
    dialog.exec();
}

} // namespace ui
