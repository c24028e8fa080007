#pragma once
// Spell checking of a text memo: live underlining of unknown words, and a
// small dialog that walks them one by one.
#include <QDialog>
#include <QSet>
#include <QString>
#include <QSyntaxHighlighter>

#include "platform/SpellChecker.h"
#include "platform/SpellCheckerUi.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace ui {

// The dictionary of the program's language: German for German, else English.
QString spellDictionaryName();
// The checker of the dictionary (by default that one), opened at its first use and kept.
const platform::SpellChecker& spellChecker(const QString& dictionary = spellDictionaryName());

// The language of the spell checkers' own dialogs: forms that check spelling
// take it when they are made; the language change stores it and sets it on
// the forms that exist.
TSpellLanguageType spellUiLanguage();
void storeSpellUiLanguage(TSpellLanguageType language);

// Walks the unknown words of a text in order.
class SpellCheckSession {
  public:
    SpellCheckSession(const platform::SpellChecker& checker, QString text)
        : checker_(checker), text_(std::move(text)) {}

    const QString& text() const { return text_; }
    // The next unknown word from the current position; false at the end.
    bool next(platform::TextWord& word);
    QString word() const { return text_.mid(current_.start, current_.length); }
    // Replaces the current word and goes on after the replacement.
    void replace(const QString& replacement);
    // Goes on after the current word; ignoreAll also skips its later repetitions.
    void ignore();
    void ignoreAll();

  private:
    const platform::SpellChecker& checker_;
    QString text_;
    int position_ = 0;
    platform::TextWord current_;
    QSet<QString> ignored_;
};

// Underlines the words the dictionary does not know while the user types.
class SpellHighlighter : public QSyntaxHighlighter {
  public:
    // The dictionary is opened at the first line with a word, not at the
    // highlighter's start: opening it costs more than the program's whole start.
    SpellHighlighter(QString dictionary, QTextDocument* document);

  protected:
    void highlightBlock(const QString& text) override;

  private:
    QString dictionary_;
};

// The check dialog: the unknown word, suggestions, replace or ignore.
class SpellCheckDialog : public QDialog {
    Q_OBJECT
  public:
    SpellCheckDialog(const platform::SpellChecker& checker, QPlainTextEdit* memo, QWidget* parent = nullptr);

    QLabel* WordLabel;
    QListWidget* Suggestions;
    QLineEdit* Replacement;
    QPushButton* ReplaceButton;
    QPushButton* IgnoreButton;
    QPushButton* IgnoreAllButton;
    QPushButton* CloseButton;

    // Shows the first unknown word; false (and a message) when there is none.
    bool start();
    void replaceClick();
    void ignoreClick();
    void ignoreAllClick();

  private:
    void advance();

    const platform::SpellChecker& checker_;
    QPlainTextEdit* memo_;
    SpellCheckSession session_;
};

// The explicit check of a memo, with the messages for no dictionary and for the end.
void checkSpelling(QPlainTextEdit* memo, QWidget* parent);

} // namespace ui
