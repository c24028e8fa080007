/*
 * Checks a spelling pass at two levels: a session that steps through the unknown words of its own
 * text, and a dialog that writes the replacement into a memo. Both need an en_US dictionary;
 * without one the test ends at isOpen().
 */
#include "ui/SpellCheck.h"

#include <QLineEdit>
#include <QPlainTextEdit>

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
    // Covers the later "zorp" too, so the walk goes from the second "tset" straight to "qqx".
    session.ignoreAll();
    ASSERT_TRUE(session.next(w));
    // The replacement changed only the first "tset", so the second comes up again.
    EXPECT_EQ(session.word(), QStringLiteral("tset"));
    session.ignore();
    ASSERT_TRUE(session.next(w));
    EXPECT_EQ(session.word(), QStringLiteral("qqx"));
    session.ignore();
    EXPECT_FALSE(session.next(w));
    EXPECT_EQ(session.text(), QStringLiteral("test zorp tset zorp qqx"));
}

TEST(SpellCheckDialog, ReplacingWritesIntoTheMemoAndTheEndIsAnnounced) {
    testsupport::ScriptedPrompts prompts;
    platform::SpellChecker checker(QStringLiteral("en_US"));
    ASSERT_TRUE(checker.isOpen());
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("A tset sign"));
    ui::SpellCheckDialog dialog(checker, &memo);
    ASSERT_TRUE(dialog.start());
    dialog.Replacement->setText(QStringLiteral("test"));
    // No unknown word is left after this one, so the same click also raises the closing message.
    dialog.replaceClick();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("A test sign"));
    EXPECT_EQ(prompts->messageCount(), 1);
}

} // namespace
