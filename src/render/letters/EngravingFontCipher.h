#pragma once
// The block cipher of enciphered engraving-font bodies (V3.0 and V4.x files).
// Every block of up to 256 bytes keeps its byte 0 as stored; that byte counts
// the following bytes that are enciphered. A 16-bit running key, restarted for
// every block, is fed by the enciphered bytes.
#include <QByteArray>
#include <cstdint>

namespace render {

// The three constants of our font files: the only place they are written down.
struct EngravingFontCipherKey {
    uint16_t start;
    uint16_t multiplier;
    uint16_t addend;
};
inline constexpr EngravingFontCipherKey kEngravingFontCipherKey{0x3C5A, 0x6F1D, 0x2B47};

inline constexpr int kEngravingFontBlockSize = 256;

// Deciphers (or enciphers) one block in place; block points at its byte 0.
void decipherFontBlock(char* block, int length, const EngravingFontCipherKey& key = kEngravingFontCipherKey);
void encipherFontBlock(char* block, int length, const EngravingFontCipherKey& key = kEngravingFontCipherKey);

// A whole body, block by block; the last block may be shorter. A body handed
// over is deciphered in its own bytes.
QByteArray decipherFontBody(QByteArray body, const EngravingFontCipherKey& key = kEngravingFontCipherKey);
QByteArray encipherFontBody(const QByteArray& body,
                            const EngravingFontCipherKey& key = kEngravingFontCipherKey);

} // namespace render
