/*
 * Works out check digits by weighted sums. The Code 128 functions take their character values from
 * a table read afresh from the program folder at each call, while the two modulo 10 functions need
 * no file. No state is kept between calls.
 */
#include "render/steps/BarcodeCheckDigits.h"

#include <QHash>

#include "core/IniFile.h"
#include "platform/Folders.h"

namespace {

constexpr int kCode128Keys = 107; // "0" .. "106"
constexpr int kStartB = 104;

// Character -> value, the first key listing a character winning.
QHash<QString, int> loadCode128Table() {
    QHash<QString, int> table;
    const core::IniFile ini(render::code128TablePath(), core::IniEncoding::Utf8);
    for (int key = 0; key < kCode128Keys; ++key) {
        const QString value =
            core::unquoteAcute(ini.readString(QStringLiteral("CODE128"), QString::number(key)));
        if (!value.isEmpty() && !table.contains(value)) table.insert(value, key);
    }
    return table;
}

int valueIn(const QHash<QString, int>& table, const QString& c) {
    // Unlisted characters and key 106 count as 0, so in a checksum they add nothing yet still take
    // a position.
    const int v = table.value(c, 0);
    return v < 106 ? v : 0;
}

} // namespace

QString render::code128TablePath() {
    const QString folder = platform::programFolder();
    const QString found = platform::findFileNoCase(folder, QStringLiteral("CS_Code128.txt"));
    return found.isEmpty() ? folder + QStringLiteral("/CS_Code128.txt") : found;
}

std::optional<int> Mod10CheckDigit(const QString& digits) {
    int sum = 0;
    int weight = 3;
    // For "123" the sum is 3*3 + 1*2 + 3*1 = 14, which gives 6.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        sum += weight * (c.unicode() - '0');
        weight = 4 - weight;
    }
    // The outer modulo turns 10 into 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10;
}

int Code128Value(const QString& character) {
    return valueIn(loadCode128Table(), character);
}

int Code128Checksum(const QString& text) {
    const QHash<QString, int> table = loadCode128Table();
    int sum = 0;
    int position = 0;
    for (const QChar c : text) {
        const int v = valueIn(table, QString(c));
        if (v == kStartB) {
            sum = kStartB;
            continue;
        }
        sum += ++position * v;
    }
    return sum % 103;
}

int EanCheckDigit(const QString& data) {
    int sum = 0;
    for (int i = 0; i < 12 && i < data.size(); ++i) {
        const QChar c = data.at(i);
        // A non-digit counts as 0 but keeps its place in the weighting; shorter text is summed as
        // far as it goes.
        const int digit = c.isDigit() ? c.digitValue() : 0;
        sum += (i % 2 == 0 ? 1 : 3) * digit;
    }
    return (10 - sum % 10) % 10;
}
