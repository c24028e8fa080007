#pragma once
// Salted, slow password hashes for the passwords the program stores (users,
// global counters). Stored form: "$pbkdf2-sha256$<iterations>$<salt>$<key>",
// salt and key in Base64.
#include <QString>

namespace settings {

// A fresh salt every call, so two hashes of one password differ.
QString hashPassword(const QString& password);
// The work factor of new hashes; stored hashes carry their own. Tests lower it
// to stay fast; 0 puts back the default.
void setPasswordHashIterations(int iterations);
// True when stored is a hash of ours and password matches it.
bool verifyPassword(const QString& password, const QString& stored);
// True when stored has the form of a hash of ours (not a plain old value).
bool isPasswordHash(const QString& stored);
// Compares without an early exit, so the time does not tell where two values differ.
bool constantTimeEquals(const QString& a, const QString& b);

} // namespace settings
