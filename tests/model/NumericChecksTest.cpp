/*
 * Runs typed numbers through the range check, the number check and the separator conversion, under
 * German and English number formats. A test sets the locale with a scope object and, where prompts
 * matter, records them in a scripted prompt object. It then compares three things: the verdict,
 * the text left behind and the message asked. The fixture reloads the German message texts for
 * each test, because expected messages are compared with those globals.
 */
#include <gtest/gtest.h>

#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "model/NumericChecks.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

using platform::PromptIcon;
using testsupport::LocaleScope;
using testsupport::ModelFixture;
using testsupport::ScriptedPrompts;

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

class NumericChecksTest : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // The reset comes before loading, so a language chosen by an earlier test cannot decide
        // which texts are loaded.
        language::resetLanguageService();
        LoadMessageTexts(); // German, as the program starts
    }
    void TearDown() override {
        language::resetLanguageService();
        ModelFixture::TearDown();
    }
};

// Accepted text stays exactly as typed, blanks included. Refused text is replaced by the default
// 10 in the format "0.00" of the case's locale, so it reads 10,00 in German and 10.00 in English.
// Both bounds are inclusive: " 100 " passes and 100,01 does not.
TEST_F(NumericChecksTest, RangeCheckUnderGermanAndEnglishNumbers) {
    const QString notANumber = MessageText1;
    ASSERT_FALSE(notANumber.isEmpty());
    const struct {
        const char* name;
        QLocale locale;
        QString text;
        bool accepted;
        QString textAfter;
        QString message; // empty: none
    } cases[] = {
        {"comma number", kGerman, "12,5", true, "12,5", {}},
        {"point under comma", kGerman, "12.5", false, "10,00", notANumber},
        {"the minimum", kGerman, "0", true, "0", {}},
        {"the maximum", kGerman, " 100 ", true, " 100 ", {}},
        {"above", kGerman, "100,01", false, "10,00", u"Gültige Werte liegen zwischen 0,00 und 100,00!"_qs},
        {"empty", kGerman, "", false, "10,00", notANumber},
        {"point number", kEnglish, "12.5", true, "12.5", {}},
        {"comma under point", kEnglish, "12,5", false, "10.00", notANumber},
        {"below", kEnglish, "-1", false, "10.00", u"Gültige Werte liegen zwischen 0.00 und 100.00!"_qs},
        {"exponent", kEnglish, "1e2", true, "1e2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope locale(c.locale);
        ScriptedPrompts prompts;
        model::PlainNumberEdit edit(c.text);
        EXPECT_EQ(CheckEditRange(edit, "0.00", 10, 0, 100), c.accepted);
        EXPECT_EQ(edit.text(), c.textAfter);
        EXPECT_EQ(edit.focusRequests(), c.accepted ? 0 : 1);
        if (c.message.isEmpty()) {
            EXPECT_EQ(prompts->messageCount(), 0);
        } else {
            // An assertion that ends the test here protects the reads of asked()[0] below, which
            // need a recorded prompt.
            ASSERT_EQ(prompts->messageCount(), 1);
            EXPECT_EQ(prompts->asked()[0].text, c.message);
            EXPECT_EQ(prompts->asked()[0].caption, MessageText51);
            EXPECT_EQ(prompts->asked()[0].icon, PromptIcon::Error);
        }
    }
}

TEST_F(NumericChecksTest, RangeMessageShowsTheBoundsInTheUnitSystemsFormat) {
    LocaleScope locale(kGerman);
    // With this factor the bounds appear with three decimals, although the field's own format is
    // "0". The default 0.4 follows the field's format and becomes "0".
    CurrentJob->UnitFactor = 2540;
    ScriptedPrompts prompts;
    QString cell = "2";
    EXPECT_FALSE(CheckStringRange(cell, "0", 0.4, 0, 1));
    EXPECT_EQ(prompts->lastMessage(), u"Gültige Werte liegen zwischen 0,000 und 1,000!"_qs);
    EXPECT_EQ(cell, "0"); // the default in the field's own format
    EXPECT_EQ(MessageTextBuffer, prompts->lastMessage());

    // The hook now supplies the format for the bounds, so they show one decimal. The default still
    // follows the field's "0.00" and becomes 0,50.
    model::installModelHooks({.unitFormat = [] { return QStringLiteral("0.0"); }});
    cell = "x";
    EXPECT_FALSE(CheckStringRange(cell, "0.00", 0.5, 0, 1));
    EXPECT_EQ(prompts->lastMessage(), MessageText1);
    EXPECT_EQ(cell, "0,50");
    cell = "1,5";
    EXPECT_FALSE(CheckStringRange(cell, "0.00", 0.5, 0, 1));
    EXPECT_EQ(prompts->lastMessage(), u"Gültige Werte liegen zwischen 0,0 und 1,0!"_qs);
    cell = "0,25";
    EXPECT_TRUE(CheckStringRange(cell, "0.00", 0.5, 0, 1));
    EXPECT_EQ(cell, "0,25");
}

TEST_F(NumericChecksTest, NumberCheckRestoresThePreviousText) {
    LocaleScope locale(kGerman);
    ScriptedPrompts prompts;
    model::PlainNumberEdit empty;
    // An empty field is refused silently: no prompt appears and the fallback "7" is not put in.
    EXPECT_FALSE(CheckEditNumber(empty, "7"));
    EXPECT_EQ(prompts->messageCount(), 0);
    EXPECT_EQ(empty.text(), "");

    model::PlainNumberEdit word("abc");
    EXPECT_FALSE(CheckEditNumber(word, "7"));
    EXPECT_EQ(word.text(), "7");
    EXPECT_EQ(word.focusRequests(), 1);
    EXPECT_EQ(prompts->lastMessage(), MessageText1);

    model::PlainNumberEdit number("-3,5");
    EXPECT_TRUE(CheckEditNumber(number, "7"));
    EXPECT_EQ(number.text(), "-3,5");
    // The one prompt counted here is the one for "abc"; the valid number added none.
    EXPECT_EQ(prompts->messageCount(), 1);
}

TEST_F(NumericChecksTest, NormalizeTurnsEveryOtherCharacterIntoTheSeparator) {
    const struct {
        QLocale locale;
        QString source;
        QString expected;
    } cases[] = {
        {kGerman, "12.50 mm", "12,50,,,"}, {kGerman, "-3e4", "-3,4"}, {kGerman, "+1,5", "+1,5"},
        {kEnglish, "1,5", "1.5"},          {kEnglish, "", ""},
    };
    for (const auto& c : cases) {
        LocaleScope locale(c.locale);
        // The old content shows that the result is overwritten, even when the source is empty.
        QString result = "old";
        NormalizeDecimalText(c.source, result);
        EXPECT_EQ(result, c.expected) << c.source.toStdString();
    }
}

TEST_F(NumericChecksTest, MessageBufferHoldsAtMost255Characters) {
    EXPECT_EQ(StrToMessageBuffer(QString(300, u'x')).size(), 255);
    EXPECT_EQ(StrToMessageBuffer("kurz"), "kurz");
    // The buffer keeps the text of the latest call, so nothing of the 300 characters remains.
    EXPECT_EQ(MessageTextBuffer, "kurz");
}

} // namespace
