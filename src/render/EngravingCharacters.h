#pragma once
// Engraving-font character objects of a job: their geometry, and the automatic
// kerning of the text blocks they belong to. Thin entry points over the
// builders of EngravingGlyph and EngravingKerning.
#include <cstdint>
#include <vector>

#include "render/EngravingGlyph.h"

class TQVObject;
class TQVJob;
class TEngravingFontV2;

// Appends the points of obj's glyph (the first character of its line 1).
void BuildEngravingGlyph(TQVObject& obj, const TEngravingFontV2& font, const render::GlyphBuildContext& ctx);
// Builds every engraving-font character object of job (object 0 excepted) that has
// no points yet, with superscript, subscript and underline.
void RenderEngravingCharacters(TQVJob& job, const render::GlyphBuildContext& ctx);
// One character object with the program's super/subscript and underline factors.
void RenderEngravingCharacter(TQVObject& obj, const TEngravingFontV2& font,
                              const render::GlyphBuildContext& ctx);
// The same through the glyphs already built from the font (its cache generation
// names it): a character whose shape was built before takes those points,
// moved to its box. The shape is everything the builder reads besides the
// box's place: letter, height, scales, tool width, styles, the box's size,
// the context and factors, and the parity of the box's corner, which decides
// the builder's rounding of halves.
void RenderEngravingCharacterPlaced(TQVObject& obj, const TEngravingFontV2& font, uint64_t fontGeneration,
                                    const render::GlyphBuildContext& ctx);
bool HasDrawnPoint(const TQVObject& obj);
// Left or right ink edge of obj per band, from its points as its group places them.
bool KerningProfile(const TQVObject& obj, std::vector<int32_t>& table, int bandCount, bool rightSide);
// Moves the characters of one text block of the current job closer or apart.
void ApplyAutoKerning(TQVObject& textBlock);

namespace render {
// What the glyph builder reads of the job and the engine's target flags.
GlyphBuildContext glyphContextFor(const TQVJob& job, bool machineOutputMode, bool printingToPrinter);
} // namespace render
