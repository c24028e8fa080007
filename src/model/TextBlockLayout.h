#pragma once
// Text block layout: places the character objects of a text block (kind 2)
// in its frame or along its circle. The block carries the lines, the frame
// and the fitting and alignment bits; each letter is a character object
// (kind 6) with the block's group id and an index 1, 2, 3, ... running on
// across the lines. Only positions, scales and angles are written here: the
// characters must already exist.
//
// A letter is one Unicode code point of a line; a character outside the basic
// plane is one letter, as the text entry and the renderer make it.
// All routines work on CurrentJob. Lengths are 1/100 mm, angles 1/10 degree.
#include <QString>
#include <cstdint>
#include <functional>

class TQVObject;

// Lays out the text block with that group id (nothing when there is none).
void LayoutTextBlock(int32_t groupId);
// The circle layout of a block with a radius; LayoutTextBlock calls it.
void LayoutTextOnCircle(TQVObject& block, int32_t groupId);

// Natural size of the block's text: at least 1 each; a barcode block or a
// block without lines measures 1 x 1.
int32_t TextBlockWidth(int32_t groupId);
int32_t TextBlockHeight(int32_t groupId);
// Height of line n (1-based): the tallest letter; 0 for an empty line.
int32_t TextLineHeight(int32_t groupId, int n);
// Width of line n. Both set the character spacing of the line's last letter to
// 1.0 first (no gap after the last letter of a line).
int32_t EngravingLineWidth(int32_t groupId, int n);
int32_t TrueTypeLineWidth(int32_t groupId, int n); // 0 for a barcode block

// Advance of code for a character object in its engraving font, with its
// superscript or subscript size and its character spacing.
int32_t EngravingCharAdvance(uint16_t code, const TQVObject& character);
// Width A + B + C of code in the object's TrueType font (its font height as
// size, its style), in glyph units used as plate units; 0 when the font gives
// no outline for "M".
int32_t TrueTypeCharWidth(const TQVObject& object, uint16_t code);
// Sum of TrueTypeCharWidth over the Unicode letters of the object's first line,
// in 64 bits: the caller refuses what a box cannot hold.
int64_t TrueTypeTextWidth(const TQVObject& object);

// Corner of a letter on a circle: base coordinate plus the offset of a letter
// of width w at angle a (radians) from the line's first letter at angle f.
double ArcCharX(double radius, double width, double firstAngle, double angle, double baseX);
double ArcCharY(double radius, double width, double firstAngle, double angle, double baseY);

// Condensing across the blocks of the job.
int CountTextBlocks();
double MinCondensing();
double MinCondensingForHeight(const TQVObject& block);
// Lays the blocks out again with a common condensing factor, by the job's
// condensing mode (0 own factors: nothing; 1 one factor; 2 one factor per text height).
void ApplyUniformCondensing();

namespace model {

// What the text layout measures with. Each empty member falls back to the
// program's own: the engraving-font cache and the TrueType stroke converter.
struct TextLayoutHooks {
    std::function<int32_t(uint16_t code, const QString& fontName, int32_t height, double spacing)>
        engravingCharWidth;
    // A + B + C of code in the font at that size and style; 0 when "M" yields no outline.
    std::function<int32_t(const QString& fontName, int32_t size, uint8_t style, uint16_t code)>
        trueTypeCharWidth;
};

// Lets the selection lay out the blocks it changes (its engine hook); called at start.
void connectTextLayout();

// Replaces the installed hooks and returns the previous ones.
TextLayoutHooks installTextLayoutHooks(TextLayoutHooks hooks);

// The height key of condensing per text height: round(height / lines) for a
// block that stretches and limits vertically, else its font height; false for
// such a block without lines (it has no key).
bool condensingHeightKey(const TQVObject& block, int32_t& key);

} // namespace model
