/*
 * Turns a password into a text that carries all a later check needs, and checks passwords against
 * such texts. hashPassword draws a salt, runs derive and joins the parts with "$"; verifyPassword
 * takes the parts out again, refuses malformed ones and repeats derive with the stored salt and
 * count. A changed work factor therefore leaves older hashes valid.
 */
#include "settings/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <functional>

namespace settings {

namespace {

const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");
constexpr int kDefaultIterations = 100000;
// Used for new hashes only; verifyPassword takes the count from the stored text.
int gIterations = kDefaultIterations;
// A crafted file must not make a log-in run for minutes.
constexpr int kMaxIterations = 5000000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

// PBKDF2 with HMAC-SHA256 (RFC 8018), written here on Qt Core: the library
// that has it holds the sockets too, which the program would load at every start.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, password.toUtf8());
    QByteArray key;
    // One HMAC-SHA256 block has 32 bytes, so a 32-byte key takes a single pass; a 48-byte key
    // would take two and be cut below.
    for (quint32 block = 1; key.size() < kKeyBytes; ++block) {
        QByteArray index(4, Qt::Uninitialized);
        qToBigEndian(block, index.data());
        hmac.reset();
        hmac.addData(salt);
        hmac.addData(index);
        QByteArray u = hmac.result();
        QByteArray t = u;
        // Starts at 1 because the first round is done above; with iterations = 1 the loop is
        // skipped.
        for (int i = 1; i < iterations; ++i) {
            hmac.reset();
            hmac.addData(u);
            u = hmac.result();
            std::transform(t.cbegin(), t.cend(), u.cbegin(), t.begin(), std::bit_xor<char>());
        }
        key += t;
    }
    return key.left(kKeyBytes);
}

bool constantTimeEqualsBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString hashPassword(const QString& password) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = derive(password, salt, gIterations);
    return kPrefix + QString::number(gIterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(key.toBase64());
}

void setPasswordHashIterations(int iterations) {
    // The cap matches the one in verifyPassword, which would refuse a hash made with more rounds:
    // 9000000 becomes 5000000, and -5 the default.
    gIterations = iterations > 0 ? std::min(iterations, kMaxIterations) : kDefaultIterations;
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(kPrefix);
}

bool verifyPassword(const QString& password, const QString& stored) {
    if (!isPasswordHash(stored)) return false;
    // Base64 has no "$", so a well-formed text gives exactly three parts.
    const QStringList parts = stored.mid(kPrefix.size()).split(u'$');
    if (parts.size() != 3) return false;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations) return false;
    const auto salt =
        QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key =
        QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // derive returns kKeyBytes bytes, so a key of another length could not match.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes) return false;
    return constantTimeEqualsBytes(derive(password, salt.decoded, iterations), key.decoded);
}

bool constantTimeEquals(const QString& a, const QString& b) {
    return constantTimeEqualsBytes(a.toUtf8(), b.toUtf8());
}

} // namespace settings
