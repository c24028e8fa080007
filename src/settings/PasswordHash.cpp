#include "settings/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

namespace settings {

namespace {

const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");
constexpr int kDefaultIterations = 100000;
int gIterations = kDefaultIterations;
// A crafted file must not make a log-in run for minutes.
constexpr int kMaxIterations = 5000000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyBytes);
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
    gIterations = iterations > 0 ? std::min(iterations, kMaxIterations) : kDefaultIterations;
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(kPrefix);
}

bool verifyPassword(const QString& password, const QString& stored) {
    if (!isPasswordHash(stored)) return false;
    const QStringList parts = stored.mid(kPrefix.size()).split(u'$');
    if (parts.size() != 3) return false;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations) return false;
    const auto salt =
        QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key =
        QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes) return false;
    return constantTimeEqualsBytes(derive(password, salt.decoded, iterations), key.decoded);
}

bool constantTimeEquals(const QString& a, const QString& b) {
    return constantTimeEqualsBytes(a.toUtf8(), b.toUtf8());
}

} // namespace settings
