/*
 * Finds misspelt words in a text with a Hunspell dictionary looked up in the system folders. The
 * constructor loads the dictionary and settles whether words travel to and from Hunspell as UTF-8
 * or Latin-1. misspelt() cuts the text with words() and passes each piece to check(). Without a
 * dictionary nothing is reported as wrong and no suggestions are made.
 */
#include "platform/SpellChecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <hunspell/hunspell.hxx>

namespace platform {

QStringList SpellChecker::dictionaryFolders() {
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/local/share/hunspell"),
            QStringLiteral("/usr/share/myspell/dicts"), QStringLiteral("/usr/share/myspell")};
}

SpellChecker::SpellChecker(const QString& dictionary) : dictionary_(dictionary) {
    for (const QString& folder : dictionaryFolders()) {
        const QDir dir(folder);
        const QString aff = dir.filePath(dictionary + QStringLiteral(".aff"));
        const QString dic = dir.filePath(dictionary + QStringLiteral(".dic"));
        // Both files must be in the same folder; the first folder that has the pair wins.
        if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic)) continue;
        hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                               QFile::encodeName(dic).constData());
        // Upper case makes the comparison below independent of how the dictionary spells its
        // encoding name.
        const QString encoding = QString::fromStdString(hunspell_->get_dict_encoding()).toUpper();
        utf8_ = encoding == QLatin1String("UTF-8") || encoding.isEmpty();
        break;
    }
}

SpellChecker::~SpellChecker() = default;

QByteArray SpellChecker::encode(const QString& text) const {
    return utf8_ ? text.toUtf8() : text.toLatin1();
}

QString SpellChecker::decode(const std::string& text) const {
    return utf8_ ? QString::fromStdString(text) : QString::fromLatin1(text.data(), qsizetype(text.size()));
}

bool SpellChecker::check(const QString& word) const {
    if (!hunspell_) return true;
    // A word the dictionary's encoding cannot hold is left alone.
    if (!utf8_ && encode(word) != word.toLatin1()) return true;
    return hunspell_->spell(encode(word).toStdString());
}

QStringList SpellChecker::suggest(const QString& word) const {
    QStringList result;
    if (!hunspell_) return result;
    for (const std::string& s : hunspell_->suggest(encode(word).toStdString()))
        result << decode(s);
    return result;
}

// Boundaries also enclose spaces, digits and punctuation, so only pieces with at least one letter
// are kept. "It is 42" gives {0, 2} and {3, 2}; the "42" is dropped.
std::vector<TextWord> SpellChecker::words(const QString& text) {
    std::vector<TextWord> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    int start = 0;
    while (finder.toNextBoundary() >= 0) {
        const int end = int(finder.position());
        const QStringView piece = QStringView(text).mid(start, end - start);
        if (std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetter(); }))
            result.push_back({start, end - start});
        // Moves on after a dropped piece too, or the next word would begin with it.
        start = end;
    }
    return result;
}

// The results keep their start and length in the given text, so a caller can mark them there
// directly.
std::vector<TextWord> SpellChecker::misspelt(const QString& text) const {
    std::vector<TextWord> result;
    if (!hunspell_) return result;
    for (const TextWord& w : words(text))
        if (!check(text.mid(w.start, w.length))) result.push_back(w);
    return result;
}

} // namespace platform
