/*
 * Turns a font description into the bytes of an engraving-font file and can save them to disk. The
 * body of pairs and glyphs is built before the header, because it has to be enciphered as one
 * block and then follows the header, which stays plain. The magic alone decides the layout of both
 * parts.
 */
#include "FontFixtures.h"

#include <QFile>

#include "core/BinaryStream.h"
#include "render/letters/EngravingFontCipher.h"

namespace fixtures {

QByteArray fontBytes(const FontSpec& spec) {
    const bool v2 = spec.magic.startsWith("V2");
    const bool v4 = spec.magic.startsWith("V4");
    const bool v40 = spec.magic == "V4.0";
    // A V4 magic other than V4.0 and V4.1 takes the two line metrics in its header.
    const bool v42Layout = v4 && spec.magic != "V4.0" && spec.magic != "V4.1";
    core::BinaryWriter body;
    if (v4) {
        body.writeUInt16(spec.units);
        body.writeUInt16(uint16_t(spec.pairs.size()));
        for (const TKerningPair& p : spec.pairs) {
            // Both layouts take 8 bytes a pair: 1 + 1 + 2 zeros + 4, or 2 + 2 + 4.
            if (v40) {
                body.writeUInt8(uint8_t(p.first));
                body.writeUInt8(uint8_t(p.second));
                body.writeZeros(2);
            } else {
                body.writeUInt16(p.first);
                body.writeUInt16(p.second);
            }
            body.writeInt32(p.value);
        }
    }
    for (const GlyphSpec& g : spec.glyphs) {
        if (v2)
            body.writeUInt8(uint8_t(g.code));
        else
            body.writeUInt16(g.code);
        body.writeUInt16(g.advance);
        body.writeUInt16(uint16_t(g.strokes.size()));
        body.writeInt16(g.verticalOffset);
        body.writeUInt8(7);
        body.writeUInt8(9);
        if (v4) body.writeUInt32(0x01020304);
        for (const TEngravingStroke& s : g.strokes) {
            body.writeUInt8(s.pen);
            // Three zeros widen the pen to four bytes, so a stroke takes 12 bytes here and 9 in
            // V2.
            if (!v2) body.writeZeros(3);
            body.writeInt32(s.x);
            body.writeInt32(s.y);
        }
    }
    core::BinaryWriter file;
    file.writeBytes(spec.magic.left(4));
    if (v4) {
        file.writeShortString(QStringLiteral("Field one"), 250);
        file.writeShortString(QStringLiteral("Field two"), 250);
        file.writeShortString(spec.sample, 250);
        if (v42Layout) {
            file.writeInt32(spec.lineMetric1);
            file.writeInt32(spec.lineMetric2);
        }
    }
    file.writeBytes(v2 ? body.data() : render::encipherFontBody(body.data()));
    return file.take();
}

QString writeFont(const QString& folder, const QString& name, const FontSpec& spec) {
    const QString path = folder + u'/' + name;
    QFile f(path);
    // Where the file can't be opened, the path is returned all the same.
    if (f.open(QIODevice::WriteOnly)) f.write(fontBytes(spec));
    return path;
}

GlyphSpec lineGlyph(uint16_t code, uint16_t advance, int32_t height) {
    return {code, advance, {{0, 0, 0}, {2, 0, 0}, {6, 0, height}}};
}

} // namespace fixtures
