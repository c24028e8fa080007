#pragma once
// The heights the editor screen last drew variable texts without a width
// with. The roll-up and the object information show them; they are never
// stored: a drawing leaves a text's own height as the user made it, so that a
// repaint or a view of another plate changes nothing to save.
#include <cstdint>

class TQVObject;

namespace model {

// Forgets every drawn height: each drawing of the editor screen notes them afresh.
void forgetDrawnHeights();
void noteDrawnHeight(const TQVObject& text, int32_t height);
// The height the window shows and edits: a variable text without a width
// once drawn shows its drawn height, every other object its Height.
int32_t shownHeight(const TQVObject& object);

} // namespace model
