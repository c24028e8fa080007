/*
 * Joins the model, the engine and the text table through stored function objects, so that none has
 * to call the other directly. The model's hooks read the engine's flags at the moment they are
 * called, not when they are installed. The text table's link is only kept here for others to
 * fetch.
 */
#include "render/RoomLinks.h"

#include "model/MatrixHost.h"
#include "model/ModelHooks.h"
#include "render/EngineState.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/TTFToVectorConverter.h"

namespace render {

namespace {
// Until a link is installed both members are empty functions, and calling an empty std::function
// throws.
TextTableLink& installedLink() {
    static TextTableLink link;
    return link;
}
} // namespace

void installTextTableLink(TextTableLink link) {
    installedLink() = std::move(link);
}
const TextTableLink& textTableLink() {
    return installedLink();
}

void connectModelToEngine() {
    // Starts from the hooks already installed, so members not assigned below survive the
    // reinstall.
    model::UpperRoomHooks hooks = model::upperRoomHooks();
    hooks.machineOutputMode = [] { return MachineOutputMode != 0; };
    // The order decides when several flags are set: the first one found wins.
    hooks.matrixTarget = [] {
        if (RenderToMetafile) return model::MatrixTarget::Metafile;
        if (RenderToValentinBitmap) return model::MatrixTarget::ValentinBitmap;
        if (RenderToMarkerBitmap) return model::MatrixTarget::MarkerBitmap;
        if (LaserJobActive) return model::MatrixTarget::LaserImage;
        return model::MatrixTarget::DrawingSurface;
    };
    hooks.matrixPreviewOnScreen = [] { return MatrixPreviewOnScreen != 0; };
    hooks.engravingFontFolder = [] { return engravingFontFolder(); };
    hooks.engravingCharWidth = [](uint16_t code, const QString& fontName, int32_t height, double spacing) {
        return EngravingCharWidth(code, fontName, height, spacing);
    };
    // A fresh converter per letter, as the stroke builder measures; its glyph cache keeps this cheap.
    hooks.trueTypeCharWidth = [](const QString& fontName, int32_t size, uint8_t style, uint16_t code) {
        TTTFToVectorConverter converter;
        converter.Font = TrueTypeFont{fontName, size, style};
        double descent = 0.0;
        // A font that cannot deliver an M measures 0 for every letter.
        if (!converter.GlyphToStrokes(u'M', descent)) return 0;
        converter.GlyphToStrokes(char16_t(code), descent);
        // The full advance: A 1, B 10 and C 2 give 13.
        return converter.AbcA() + int32_t(converter.AbcB()) + converter.AbcC();
    };
    model::installUpperRoomHooks(std::move(hooks));
}

} // namespace render
