#include "settings/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordHash, VerifiesOnlyTheRightPassword) {
    const QString a = settings::hashPassword(QStringLiteral("Geheim äß"));
    const QString b = settings::hashPassword(QStringLiteral("Geheim äß"));
    EXPECT_TRUE(settings::isPasswordHash(a));
    EXPECT_NE(a, b); // salted
    EXPECT_FALSE(a.contains(QStringLiteral("Geheim")));
    EXPECT_TRUE(settings::verifyPassword(QStringLiteral("Geheim äß"), a));
    EXPECT_TRUE(settings::verifyPassword(QStringLiteral("Geheim äß"), b));
    EXPECT_FALSE(settings::verifyPassword(QStringLiteral("geheim äß"), a));
    EXPECT_FALSE(settings::verifyPassword(QString(), a));
    EXPECT_TRUE(settings::verifyPassword(QString(), settings::hashPassword(QString())));
}

TEST(PasswordHash, MalformedStoredValuesNeverMatch) {
    const QString good = settings::hashPassword(QStringLiteral("x"));
    const QStringList parts = good.split(u'$'); // "", "pbkdf2-sha256", iterations, salt, key
    const QString bad[] = {
        QStringLiteral("x"),
        QString(),
        QStringLiteral("$pbkdf2-sha256$"),
        QStringLiteral("$pbkdf2-sha256$1000$%1").arg(parts[3]),
        QStringLiteral("$pbkdf2-sha256$0$%1$%2").arg(parts[3], parts[4]),
        QStringLiteral("$pbkdf2-sha256$999999999$%1$%2").arg(parts[3], parts[4]),
        QStringLiteral("$pbkdf2-sha256$%1$%2$%3").arg(parts[2], parts[3], parts[4].left(10)),
        QStringLiteral("$pbkdf2-sha256$%1$!!$%2").arg(parts[2], parts[4]),
    };
    for (const QString& s : bad)
        EXPECT_FALSE(settings::verifyPassword(QStringLiteral("x"), s)) << s.toStdString();
}

} // namespace
