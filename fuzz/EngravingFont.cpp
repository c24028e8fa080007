// Engraving-font files and the glyph walk: a font that loads has every glyph
// built at a usual size, in every resolution, with kerning and widths.
#include "Sandbox.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/EngravingFontV2.h"
#include "render/letters/EngravingGlyph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    TEngravingFontV2 font;
    font.FileName = QStringLiteral("fuzz.ef2");
    if (!font.LoadFromBytes(fuzzsupport::bytesOf(data, size))) return 0;
    (void)render::engravingLineHeight(font, 500);
    int built = 0;
    // The first kerning pair has 'A' on its left whether or not the font holds that glyph; later
    // pairs join neighbouring glyphs in code order.
    uint16_t previous = 'A';
    // The counter is wider than a character code: a 16-bit one would wrap from 0xFFFF to 0 and
    // never stop on a font without glyphs. Only codes with a glyph count towards the 64, so one
    // input builds at most 64 * 3 = 192 characters.
    for (uint32_t code = 0; code <= 0xFFFF && built < 64; ++code) {
        if (!font.HasGlyph(uint16_t(code))) continue;
        ++built;
        (void)font.GetKerning(previous, uint16_t(code));
        (void)render::engravingCharWidth(font, uint16_t(code), 500, 1.0, true);
        previous = uint16_t(code);
        for (int resolution = 0; resolution <= 2; ++resolution) {
            render::EngravingCharacter ch;
            ch.text = QString(QChar(char16_t(code)));
            ch.fontHeight = 500;
            ch.boxRight = ch.boxBottom = 500;
            ch.toolWidth = 20;
            // Only the middle pass underlines, so each glyph is built both with and without the
            // line.
            ch.underline = resolution == 1;
            render::GlyphBuildContext ctx;
            ctx.resolution = resolution;
            render::renderEngravingCharacter(ch, font, ctx, render::CharacterStyleFactors());
        }
    }
    return 0;
}
