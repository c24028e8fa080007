#pragma once
// Spell checking with the system's Hunspell dictionaries ("de_DE", "en_US"
// in /usr/share/hunspell and the other usual folders).
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Hunspell;

namespace platform {

// A word of a text: its start and length in code units.
struct TextWord {
    int start = 0;
    int length = 0;
    bool operator==(const TextWord&) const = default;
};

class SpellChecker {
  public:
    // Opens the dictionary of that name (e.g. "de_DE"); isOpen() tells whether it was found.
    explicit SpellChecker(const QString& dictionary);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    bool isOpen() const { return hunspell_ != nullptr; }
    QString dictionary() const { return dictionary_; }
    // True for a known word (and for everything while no dictionary is open).
    bool check(const QString& word) const;
    QStringList suggest(const QString& word) const;
    // The words of the text that the dictionary does not know, in order.
    std::vector<TextWord> misspelt(const QString& text) const;

    // The words of a text: runs that contain a letter.
    static std::vector<TextWord> words(const QString& text);
    // Folders searched for "<name>.aff" and "<name>.dic".
    static QStringList dictionaryFolders();

  private:
    QByteArray encode(const QString& text) const;
    QString decode(const std::string& text) const;

    QString dictionary_;
    std::unique_ptr<Hunspell> hunspell_;
    bool utf8_ = true;
};

} // namespace platform
