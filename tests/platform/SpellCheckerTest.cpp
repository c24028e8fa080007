/*
 * Checks spelling against installed dictionaries. Text is first cut into words, given as start and
 * length in the string, and the unknown ones are reported the same way. A checker whose dictionary
 * is missing stays usable and finds no mistakes, so callers needn't treat it apart.
 */
#include "platform/SpellChecker.h"

#include <gtest/gtest.h>

namespace {

using platform::SpellChecker;
using platform::TextWord;

TEST(SpellChecker, TheInstalledDictionariesKnowTheirWords) {
    struct Case {
        const char* dictionary;
        QString text;
        QStringList unknown;
        QString suggestionFor;
        QString suggestion;
    };
    const Case cases[] = {
        {"en_US", QStringLiteral("This sign is a tset."), {"tset"}, "tset", "test"},
        {"de_DE", QString::fromUtf8("Bitte Türe schliesen, danke"), {"schliesen"}, "schliesen", "schließen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        SpellChecker checker(QString::fromLatin1(c.dictionary));
        ASSERT_TRUE(checker.isOpen());
        QStringList unknown;
        // The positions are turned back into text, so a wrong start or length fails here too.
        for (const TextWord& w : checker.misspelt(c.text))
            unknown << c.text.mid(w.start, w.length);
        EXPECT_EQ(unknown, c.unknown);
        EXPECT_TRUE(checker.suggest(c.suggestionFor).contains(c.suggestion));
    }
}

TEST(SpellChecker, WordsAreRunsWithALetter) {
    const QString text = QStringLiteral("Ab 12, c-d  e");
    // "12" has no letter and is no word, and the hyphen splits "c-d" into the words at 7 and 9.
    // The double blank gives no empty word, so "e" stands at 12.
    std::vector<TextWord> expected{{0, 2}, {7, 1}, {9, 1}, {12, 1}};
    EXPECT_EQ(SpellChecker::words(text), expected);
}

TEST(SpellChecker, AMissingDictionaryAcceptsEverything) {
    SpellChecker checker(QStringLiteral("xx_NONE"));
    EXPECT_FALSE(checker.isOpen());
    EXPECT_TRUE(checker.check(QStringLiteral("qwzx")));
    EXPECT_TRUE(checker.misspelt(QStringLiteral("qwzx")).empty());
}

} // namespace
