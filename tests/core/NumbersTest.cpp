/*
 * Checks how numbers are read and written in the user's locale. No function under test takes a
 * locale, so each check sets up a LocaleScope first, and that scope decides which separator is
 * expected.
 */
#include <gtest/gtest.h>

#include "core/Numbers.h"
#include "support/TestEnvironment.h"

using testsupport::LocaleScope;

// Blanks around a number are accepted. Group separators are refused, even the correct German
// "1.000,5", so "12.5" under German fails instead of turning into 125.
TEST(Numbers, ParsesWithTheLocaleSeparator) {
    struct {
        QLocale locale;
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {QLocale(QLocale::German), "12,5", 12.5},
        {QLocale(QLocale::German), " -3,25 ", -3.25},
        {QLocale(QLocale::German), "12.5", std::nullopt},
        {QLocale(QLocale::German), "1.000,5", std::nullopt},
        {QLocale(QLocale::English), "12.5", 12.5},
        {QLocale(QLocale::English), "12,5", std::nullopt},
        {QLocale(QLocale::English), "", std::nullopt},
        {QLocale(QLocale::English), "abc", std::nullopt},
        {QLocale(QLocale::English), "7", 7.0},
    };
    for (auto& c : cases) {
        LocaleScope scope(c.locale);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::parseLocaleDouble(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(Numbers, FormatsJobUnits) {
    LocaleScope german{QLocale(QLocale::German)};
    // The value is divided by the unit's factor: 1234 is 12.34 in unit 1 and 1.234, shown as 1,23,
    // in unit 2.
    EXPECT_EQ(core::formatUnitValue(1234, 1), "12,34");
    EXPECT_EQ(core::formatUnitValue(1234, 2), "1,23");
    EXPECT_EQ(core::formatUnitValue(2540, 3), "1,000");
    EXPECT_EQ(core::formatUnitValue(-1, 1), "-0,01");
    // -0.1 / 100 rounds to zero, and the minus sign must go with it.
    EXPECT_EQ(core::formatUnitValue(-0.1, 1), "0,00");
    EXPECT_EQ(core::formatUnitValue(1234567, 1), "12345,67"); // no group separator
    EXPECT_EQ(core::unitFactor(9), 100);                      // unknown system: millimetres
    LocaleScope english{QLocale(QLocale::English)};
    EXPECT_EQ(core::formatFixed(2.5, 2), "2.50");
    EXPECT_EQ(core::dotToLocaleSeparator("1.5"), "1.5");
}
