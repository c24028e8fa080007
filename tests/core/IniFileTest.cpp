#include <gtest/gtest.h>

#include "core/IniFile.h"

namespace {

TEST(IniFileValues, QuotesAndTheCutApplyAsInWindows) {
    const QString wide = QString::fromUcs4(U"\U0001F600");
    const struct {
        QString stored;
        QString expected;
    } cases[] = {
        {QStringLiteral("  plain  "), QStringLiteral("plain")},
        {QStringLiteral("\"  kept  \""), QStringLiteral("  kept  ")},
        {QStringLiteral("'single'"), QStringLiteral("single")},
        {QStringLiteral("\"open"), QStringLiteral("\"open")},
        {QString(3000, u'x'), QString(2047, u'x')},
        {QString(2046, u'x') + wide, QString(2046, u'x')}, // the cut does not split the pair
        {QString(2045, u'x') + wide, QString(2045, u'x') + wide},
    };
    for (const auto& c : cases) {
        core::IniFile ini;
        ini.loadFromText(QStringLiteral("[s]\nk=") + c.stored + u'\n');
        EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")), c.expected)
            << c.stored.left(20).toStdString();
    }
}

} // namespace
