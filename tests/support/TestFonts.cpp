/*
 * Assembles a small TrueType file in memory, table by table, and registers it with fontconfig
 * under the wanted family. Both public functions pass the bytes of makeFont to install, which
 * saves them in a fresh folder below the test home, so that home has to be set first.
 */
#include "support/TestFonts.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <map>
#include <string>

#include "platform/FontResolver.h"
#include "support/TestEnvironment.h"

namespace testsupport {

namespace {

// Appends numbers with the most significant byte first, as TrueType files store them, whatever the
// order of the host.
class BigEndian {
  public:
    void u8(uint8_t v) { bytes.append(char(v)); }
    void u16(uint16_t v) {
        u8(uint8_t(v >> 8));
        u8(uint8_t(v));
    }
    void i16(int16_t v) { u16(uint16_t(v)); }
    void u32(uint32_t v) {
        u16(uint16_t(v >> 16));
        u16(uint16_t(v));
    }
    void zeros(int n) { bytes.append(QByteArray(n, '\0')); }
    void utf16(const QString& s) {
        for (QChar c : s)
            u16(c.unicode());
    }
    QByteArray bytes;
};

// Adds up the table as big-endian 32-bit words, wrapping on overflow. The zero padding of the copy
// keeps padded[i + 3] in range: 5 bytes are read as two words.
uint32_t checksum(const QByteArray& table) {
    QByteArray padded = table;
    while (padded.size() % 4)
        padded.append('\0');
    uint32_t sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += (uint32_t(uint8_t(padded[i])) << 24) | (uint32_t(uint8_t(padded[i + 1])) << 16) |
               (uint32_t(uint8_t(padded[i + 2])) << 8) | uint32_t(uint8_t(padded[i + 3]));
    return sum;
}

QByteArray makeFont(const QString& family, bool withCapHeight, bool symbol) {
    std::map<std::string, QByteArray> tables;

    // Glyphs: 0 .notdef (empty), 1 alef box, 2 space (empty).
    BigEndian glyf;
    glyf.i16(1);                                              // one contour
    glyf.i16(100), glyf.i16(0), glyf.i16(500), glyf.i16(700); // bounds
    glyf.u16(3);                                              // last point
    glyf.u16(0);                                              // no instructions
    for (int i = 0; i < 4; ++i)
        glyf.u8(0x01);                                         // on-curve, 16-bit deltas
    // Each delta counts from the point before, so the corners are (100, 0), (500, 0), (500, 700)
    // and (100, 700).
    glyf.i16(100), glyf.i16(400), glyf.i16(0), glyf.i16(-400); // x deltas
    glyf.i16(0), glyf.i16(0), glyf.i16(700), glyf.i16(0);      // y deltas
    const int alefLength = int(glyf.bytes.size());
    tables["glyf"] = glyf.bytes;

    BigEndian loca; // short offsets, in words
    // Glyph n lies between entries n and n + 1. The alef's 34 bytes become 17 words, so the
    // entries 0, 0, 17, 17 leave glyphs 0 and 2 empty; an odd length could not be stated this way.
    loca.u16(0), loca.u16(0), loca.u16(uint16_t(alefLength / 2)), loca.u16(uint16_t(alefLength / 2));
    tables["loca"] = loca.bytes;

    BigEndian head;
    head.u32(0x00010000), head.u32(0x00010000), head.u32(0), head.u32(0x5F0F3CF5);
    head.u16(0x000B), head.u16(1000);
    head.zeros(16);
    head.i16(100), head.i16(0), head.i16(500), head.i16(700);
    head.u16(0), head.u16(8), head.i16(2), head.i16(0), head.i16(0);
    tables["head"] = head.bytes;

    BigEndian hhea;
    hhea.u32(0x00010000), hhea.i16(900), hhea.i16(-200), hhea.i16(0), hhea.u16(600);
    hhea.i16(0), hhea.i16(0), hhea.i16(500), hhea.i16(1), hhea.i16(0), hhea.i16(0);
    hhea.zeros(8);
    hhea.i16(0), hhea.u16(3);
    tables["hhea"] = hhea.bytes;

    BigEndian hmtx;
    hmtx.u16(500), hmtx.i16(0), hmtx.u16(600), hmtx.i16(100), hmtx.u16(250), hmtx.i16(0);
    tables["hmtx"] = hmtx.bytes;

    BigEndian maxp;
    maxp.u32(0x00010000), maxp.u16(3), maxp.u16(4), maxp.u16(1), maxp.u16(0), maxp.u16(0), maxp.u16(2);
    maxp.zeros(16);
    tables["maxp"] = maxp.bytes;

    BigEndian cmap; // format 4: space, alef, end marker
    const uint16_t space = symbol ? 0xF020 : 0x0020, letter = symbol ? 0xF041 : 0x05D0;
    const uint16_t starts[3] = {space, letter, 0xFFFF};
    // Code plus delta, modulo 65536, is the glyph: the space gives 2, the letter gives 1, and
    // 0xFFFF + 1 wraps to 0, the empty .notdef.
    const int16_t deltas[3] = {int16_t(2 - space), int16_t(1 - letter), 1};
    const uint16_t encoding = symbol ? 0 : 1;
    cmap.u16(0), cmap.u16(1), cmap.u16(3), cmap.u16(encoding), cmap.u32(12);
    // The length is 16 fixed bytes, the pad word below included, and four 2-byte entries for each
    // of 3 segments: 40.
    cmap.u16(4), cmap.u16(16 + 8 * 3), cmap.u16(0), cmap.u16(6), cmap.u16(4), cmap.u16(1), cmap.u16(2);
    for (uint16_t s : starts)
        cmap.u16(s);
    cmap.u16(0);
    for (uint16_t s : starts)
        cmap.u16(s);
    for (int16_t d : deltas)
        cmap.i16(d);
    // A zero range offset means that the delta alone decides, so no glyph array follows.
    for (int i = 0; i < 3; ++i)
        cmap.u16(0);
    tables["cmap"] = cmap.bytes;

    const QString names[] = {family, QStringLiteral("Regular"), family,
                             QString(family).remove(u' ') + QStringLiteral("-Regular")};
    const uint16_t nameIds[] = {1, 2, 4, 6};
    BigEndian name, strings;
    name.u16(0), name.u16(4), name.u16(6 + 12 * 4);
    for (int i = 0; i < 4; ++i) {
        name.u16(3), name.u16(encoding), name.u16(0x0409), name.u16(nameIds[i]);
        // The offset is taken before the text is appended, so it is where that text begins.
        name.u16(uint16_t(names[i].size() * 2)), name.u16(uint16_t(strings.bytes.size()));
        strings.utf16(names[i]);
    }
    tables["name"] = name.bytes + strings.bytes;

    BigEndian os2;
    os2.u16(withCapHeight ? 2 : 1), os2.i16(500), os2.u16(400), os2.u16(5), os2.u16(0);
    os2.zeros(20 + 2 + 10 + 16);
    os2.bytes.append("QVTS");
    os2.u16(0x0040), os2.u16(space), os2.u16(letter);
    os2.i16(700), os2.i16(-200), os2.i16(0), os2.u16(900), os2.u16(200);
    os2.u32(symbol ? 1u << 31 : 1u << 5), os2.u32(0); // symbol or Hebrew code page
    // These five fields exist from version 2 on and must stay tied to the version written above.
    if (withCapHeight) os2.i16(500), os2.i16(700), os2.u16(0), os2.u16(0x20), os2.u16(1);
    tables["OS/2"] = os2.bytes;

    BigEndian post;
    post.u32(0x00030000), post.u32(0), post.i16(-100), post.i16(50);
    post.zeros(20);
    tables["post"] = post.bytes;

    BigEndian font;
    const uint16_t count = uint16_t(tables.size());
    // The search values 128 and 3 hold for 8 to 15 tables; the ten tables here leave 160 - 128 =
    // 32.
    font.u32(0x00010000), font.u16(count), font.u16(128), font.u16(3), font.u16(uint16_t(count * 16 - 128));
    uint32_t offset = 12 + 16 * count;
    QByteArray body;
    for (const auto& [tag, data] : tables) { // std::map keeps the tags sorted
        font.bytes.append(tag.c_str(), 4);
        // The length is stated without padding, which follows only so that the next table starts
        // on a multiple of four.
        font.u32(checksum(data)), font.u32(offset + uint32_t(body.size())), font.u32(uint32_t(data.size()));
        body.append(data);
        while (body.size() % 4)
            body.append('\0');
    }
    return font.bytes + body;
}

} // namespace

static bool install(const QString& family, const QByteArray& data) {
    const QString path = makeTempFolder() + u'/' + QString(family).remove(u' ') + QStringLiteral(".ttf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) < 0) return false;
    // Flushes the bytes, since fontconfig opens the file by its path.
    file.close();
    const QByteArray native = QFile::encodeName(path);
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(native.constData())))
        return false;
    platform::clearFontResolverCache();
    return true;
}

bool installFontWithoutM(const QString& family, bool withCapHeight) {
    return install(family, makeFont(family, withCapHeight, false));
}

bool installSymbolFont(const QString& family) {
    return install(family, makeFont(family, true, true));
}

} // namespace testsupport
