/*
 * Checks the spelling session, the dialog and the highlighter against the en_US dictionary, which
 * has to be installed for the checker to open. SpellCheckSession walks a text word by word: next()
 * stops at an unknown word, and replace(), ignore() or ignoreAll() settles it before the following
 * next(). SpellCheckDialog does the same on an editor widget and writes the corrections back.
 * SpellHighlighter only marks the words in a document.
 */
#include "ui/surface/SpellCheck.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

namespace {

TEST(SpellCheckSession, ReplaceIgnoreAndIgnoreAllWalkTheUnknownWords) {
    platform::SpellChecker checker(QStringLiteral("en_US"));
    ASSERT_TRUE(checker.isOpen());
    ui::SpellCheckSession session(checker, QStringLiteral("tset zorp tset zorp qqx"));
    platform::TextWord w;
    ASSERT_TRUE(session.next(w));
    EXPECT_EQ(session.word(), QStringLiteral("tset"));
    session.replace(QStringLiteral("test"));
    ASSERT_TRUE(session.next(w));
    EXPECT_EQ(session.word(), QStringLiteral("zorp"));
    session.ignoreAll();
    ASSERT_TRUE(session.next(w));
    // The earlier replacement changed one occurrence only, so the second "tset" is reported again.
    EXPECT_EQ(session.word(), QStringLiteral("tset"));
    session.ignore();
    ASSERT_TRUE(session.next(w));
    // The second "zorp" was passed over because of ignoreAll(); ignore() would have stopped there.
    EXPECT_EQ(session.word(), QStringLiteral("qqx"));
    session.ignore();
    EXPECT_FALSE(session.next(w));
    EXPECT_EQ(session.text(), QStringLiteral("test zorp tset zorp qqx"));
}

TEST(SpellCheckDialog, ReplacingWritesIntoTheMemoAndTheEndIsAnnounced) {
    // Takes the dialog's messages and counts them, so the closing message needs nobody to answer
    // it.
    testsupport::ScriptedPrompts prompts;
    platform::SpellChecker checker(QStringLiteral("en_US"));
    ASSERT_TRUE(checker.isOpen());
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("A tset sign"));
    ui::SpellCheckDialog dialog(checker, &memo);
    ASSERT_TRUE(dialog.start());
    dialog.Replacement->setText(QStringLiteral("test"));
    dialog.replaceClick();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("A test sign"));
    // "tset" was the only unknown word, so replacing it ends the check and brings the one message.
    EXPECT_EQ(prompts->messageCount(), 1);
}

// The highlighter is made before any dictionary is open; the words typed later are underlined.
TEST(SpellHighlighter, UnderlinesTheUnknownWordsOfTextTypedAfterItWasMade) {
    struct Case {
        QString text;
        std::vector<std::pair<int, int>> underlined; // start, length
    };
    for (const Case& c : {Case{QString(), {}}, Case{QStringLiteral("   "), {}},
                          Case{QStringLiteral("A tset sign"), {{2, 4}}},
                          Case{QStringLiteral("zorp and qqx"), {{0, 4}, {9, 3}}}}) {
        SCOPED_TRACE(c.text.toStdString());
        QTextDocument document;
        ui::SpellHighlighter highlighter(QStringLiteral("en_US"), &document);
        document.setPlainText(c.text);
        // Runs the highlighting at once; no event loop turns here to run a pass that was put off.
        highlighter.rehighlight();
        std::vector<std::pair<int, int>> underlined;
        // The highlighter's formats live in the block's layout, not in the document's own
        // character formats, so they are read from there.
        for (const QTextLayout::FormatRange& r : document.firstBlock().layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                underlined.emplace_back(r.start, r.length);
        EXPECT_EQ(underlined, c.underlined);
    }
}

} // namespace
