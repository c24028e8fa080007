// The TrueType face loader on any font file: a face that opens gives outlines,
// widths and advances, and its outlines flatten to strokes.
#include "Sandbox.h"
#include "platform/FontFace.h"
#include "render/letters/TTFToVectorConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    platform::ResolvedFace source;
    source.file = fuzzsupport::writeInput(QStringLiteral("face.ttf"), fuzzsupport::bytesOf(data, size));
    source.family = QStringLiteral("Fuzz");
    for (bool styled : {false, true}) {
        source.embolden = styled;
        source.shear = styled ? 0.2 : 0.0;
        const std::shared_ptr<const platform::FontFace> face = platform::openFontFaceFile(source);
        if (!face) return 0;
        for (char32_t code : {U'A', U'g', U' ', U'\u00C4', U'\u20AC', U'\u0627', U'\U0001F600'}) {
            (void)face->hasCharacter(code);
            (void)face->abcWidths(code, 48.0);
            (void)face->advance(code, 48.0);
            platform::GlyphMatrix m;
            m.m21 = styled ? 0.3 : 0.0;
            const platform::GlyphOutline outline = face->outline(code, 48.0, m);
            TStrokeCollection strokes;
            render::OutlineToStrokes(outline, 8, strokes);
        }
    }
    return 0;
}
