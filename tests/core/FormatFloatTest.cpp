/*
 * Checks how core::formatFloat turns a number into text by a pattern of 0 and # digits, with
 * separators taken from the locale in force.
 */
#include <gtest/gtest.h>

#include "core/FormatFloat.h"
#include "support/TestEnvironment.h"

namespace {

TEST(FormatFloat, PatternsUnderGermanAndEnglishNumbers) {
    // The pattern writes point and comma the same way for both locales; the output differs. A
    // value rounded to zero loses its minus sign, so -0.001 gives 0.00. The percent sign is plain
    // text, so 45.04 is not multiplied by 100. An empty pattern adds no padding: 2.25 gives 2,25
    // in German.
    const struct {
        QLocale locale;
        const char* pattern;
        double value;
        const char* expected;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "0.00", 12.5, "12,50"},
        {QLocale(QLocale::German, QLocale::Germany), "0.000", 1, "1,000"},
        {QLocale(QLocale::German, QLocale::Germany), "#,##0.0", 1234567.2, "1.234.567,2"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "0.00", 12.5, "12.50"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "0", 2.7, "3"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "0.0#", 1.5, "1.5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "0.0#", 1.256, "1.26"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "#.##", 0.5, ".5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "0.00", -0.001, "0.00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "0.00", -2.5, "-2.50"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "0.0 %", 45.04, "45.0 %"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "000", 7, "007"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "", 0.1, "0.1"},
        {QLocale(QLocale::German, QLocale::Germany), "", 2.25, "2,25"},
    };
    for (const auto& c : cases) {
        // formatFloat takes no locale, so the scope has to live until the comparison is done.
        testsupport::LocaleScope scope(c.locale);
        EXPECT_EQ(core::formatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
    }
}

} // namespace
