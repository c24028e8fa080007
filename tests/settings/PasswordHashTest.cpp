/*
 * Checks the text in which a password is stored: scheme name, iteration count, salt and key,
 * separated by dollar signs. hashPassword makes such a text with a new salt, and verifyPassword
 * derives the key again from the salt and count in it. The tests cover right and wrong passwords,
 * damaged texts and known results of the standard.
 */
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
    // An empty password does not match another one's hash, yet it can be hashed and verified like
    // any other.
    EXPECT_FALSE(settings::verifyPassword(QString(), a));
    EXPECT_TRUE(settings::verifyPassword(QString(), settings::hashPassword(QString())));
}

TEST(PasswordHash, MalformedStoredValuesNeverMatch) {
    const QString good = settings::hashPassword(QStringLiteral("x"));
    const QStringList parts = good.split(u'$'); // "", "pbkdf2-sha256", iterations, salt, key
    // The password tried is the right one, so only the form can cause the refusal: plain text,
    // missing parts, a count of 0 or 999999999, a key cut to 10 characters, and a salt that is not
    // base64.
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

// Values stored from the published PBKDF2-HMAC-SHA256 vectors ("password",
// salt "salt", 32 bytes) verify: the derivation is the standard one.
TEST(PasswordHash, PublishedVectorsVerify) {
    const struct {
        int iterations;
        const char* key;
    } vectors[] = {
        {1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    for (const auto& v : vectors) {
        // The published keys are in hex, while the stored text holds salt and key as base64, so
        // both are converted here.
        const QString stored = QStringLiteral("$pbkdf2-sha256$%1$%2$%3")
                                   .arg(v.iterations)
                                   .arg(QString::fromLatin1(QByteArray("salt").toBase64()),
                                        QString::fromLatin1(QByteArray::fromHex(v.key).toBase64()));
        EXPECT_TRUE(settings::verifyPassword(QStringLiteral("password"), stored)) << v.iterations;
        EXPECT_FALSE(settings::verifyPassword(QStringLiteral("Password"), stored)) << v.iterations;
    }
}

} // namespace
