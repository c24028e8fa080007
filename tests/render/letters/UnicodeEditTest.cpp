/*
 * Checks that the edit field keeps text unchanged through its UTF-16 and UTF-8 calls, and that
 * copying into a fixed buffer cuts the text and ends it with a zero.
 */
#include "render/letters/UnicodeEdit.h"

#include <gtest/gtest.h>

namespace {

// "Zeichen " fills positions 0 to 7, so the two Hebrew letters are at 8 and 9. The last character
// takes two UTF-16 units.
const QString kMixed = QString::fromUtf16(u"Zeichen \u05D0\u05D1 \uFEFB \U0001F600");

TEST(UnicodeEdit, HoldsUtf16TextAndReportsOnlyRealChanges) {
    TUnicodeEdit edit;
    int changes = 0;
    QObject::connect(&edit, &QLineEdit::textChanged, [&changes] { ++changes; });
    edit.SetWideText(kMixed);
    EXPECT_EQ(edit.GetWideText(), kMixed);
    EXPECT_EQ(changes, 1);
    edit.SetWideText(kMixed);
    EXPECT_EQ(changes, 1);
}

TEST(UnicodeEdit, Utf8TextAndSelection) {
    TUnicodeEdit edit;
    edit.SetTextUtf8(kMixed.toUtf8());
    EXPECT_EQ(edit.GetWideText(), kMixed);
    EXPECT_EQ(edit.GetTextUtf8(), kMixed.toUtf8());
    edit.setSelection(8, 2);
    EXPECT_EQ(edit.GetSelTextUtf8(), QString::fromUtf16(u"\u05D0\u05D1").toUtf8());
    edit.SetSelTextUtf8(QByteArray("\xD7\x92", 2)); // gimel replaces the selection
    // One letter has replaced two, so the space that followed them moves up to position 9.
    EXPECT_EQ(edit.GetWideText().mid(8, 2), QString::fromUtf16(u"\u05D2 "));
}

TEST(UnicodeEdit, CopyingIntoABufferLeavesRoomForTheEnd) {
    char16_t buffer[4] = {1, 1, 1, 1};
    // The size counts the closing zero, so four units hold three letters; the result does not
    // count it.
    EXPECT_EQ(render::copyTextToBuffer(QStringLiteral("abcdef"), buffer, 4), 3);
    EXPECT_EQ(buffer[0], u'a');
    EXPECT_EQ(buffer[2], u'c');
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(render::copyTextToBuffer(QStringLiteral("ab"), buffer, 4), 2);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(render::copyTextToBuffer(QStringLiteral("ab"), buffer, 0), 0);
    EXPECT_EQ(render::copyTextToBuffer(QStringLiteral("ab"), nullptr, 4), 0);

    TUnicodeEdit edit;
    edit.SetWideText(kMixed);
    edit.setSelection(0, 7);
    char16_t selected[5];
    EXPECT_EQ(edit.CopySelText(selected, 5), 4);
    EXPECT_EQ(QString::fromUtf16(selected), QStringLiteral("Zeic"));
}

} // namespace
