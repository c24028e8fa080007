#pragma once
// Logo and character files of Dahlgren engraving machines (".fnt", ".ft9"):
// up to 255 outline programs by character code and up to 255 chain-code
// patterns that the outlines call. ".ft9" wraps the same bytes in blocks.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

struct TDahlgrenFont {
    QString name;
    int32_t HeaderWord = 0;
    std::array<int32_t, 3> HeaderBytes{};
    std::array<QByteArray, 256> Patterns; // index 1..255, each with its NUL byte
    std::array<QByteArray, 256> Outlines; // index 1..255, by character code
};

// Empties font and fills it from data. extension "ft9" (any case) reads the
// block framing, anything else the plain bytes. Reading never goes past the
// end of data: a file that ends early keeps the records read whole before;
// the result is false then.
bool ReadDahlgrenFont(const QByteArray& data, const QString& extension, TDahlgrenFont& font);

// The characters whose outlines an import draws, in this order.
const QByteArray& DahlgrenCharacterSet();
