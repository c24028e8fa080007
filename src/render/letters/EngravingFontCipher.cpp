/*
 * Deciphers and enciphers the body of an engraving font block by block. Byte 0 of a block is its
 * text length and stays readable; the bytes after it are XORed with the high byte of a running
 * 16-bit key, and those beyond the length are left alone. The key starts afresh in every block, so
 * each can be read without the others.
 */
#include "render/letters/EngravingFontCipher.h"

#include <algorithm>
#include <utility>

namespace render {

void decipherFontBlock(char* block, int length, const EngravingFontCipherKey& key) {
    if (length <= 0) return;
    const int n = static_cast<uint8_t>(block[0]);
    uint16_t k = key.start;
    for (int i = 1; i <= n && i < length; ++i) {
        const uint8_t stored = static_cast<uint8_t>(block[i]);
        // With k at 0x1234 a stored 0x41 becomes 0x53.
        block[i] = static_cast<char>(stored ^ uint8_t(k >> 8));
        k = uint16_t(uint16_t(stored + k) * key.multiplier + key.addend);
    }
}

void encipherFontBlock(char* block, int length, const EngravingFontCipherKey& key) {
    if (length <= 0) return;
    const int n = static_cast<uint8_t>(block[0]);
    uint16_t k = key.start;
    for (int i = 1; i <= n && i < length; ++i) {
        // The key advances by the enciphered byte, as that is the one deciphering has at hand.
        const uint8_t stored = static_cast<uint8_t>(block[i]) ^ uint8_t(k >> 8);
        block[i] = static_cast<char>(stored);
        k = uint16_t(uint16_t(stored + k) * key.multiplier + key.addend);
    }
}

namespace {
template <typename F> QByteArray eachBlock(QByteArray data, F f, const EngravingFontCipherKey& key) {
    char* p = data.data();
    for (qsizetype pos = 0; pos < data.size(); pos += kEngravingFontBlockSize) {
        // The last block may be shorter.
        const int len = int(std::min<qsizetype>(kEngravingFontBlockSize, data.size() - pos));
        f(p + pos, len, key);
    }
    return data;
}
} // namespace

QByteArray decipherFontBody(QByteArray body, const EngravingFontCipherKey& key) {
    return eachBlock(std::move(body), decipherFontBlock, key);
}

QByteArray encipherFontBody(const QByteArray& body, const EngravingFontCipherKey& key) {
    return eachBlock(body, encipherFontBlock, key);
}

} // namespace render
