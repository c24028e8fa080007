#pragma once
// The links between the engine and the rooms beside it: what the engine hands
// the model (its target flags, the font folder, the letter measures), and what
// the text table hands the engine (the expansion and its switch). Each is
// installed once at start, beside the other links of the lower rooms.
#include <QString>
#include <cstdint>
#include <functional>

namespace render {

// Installs the engine's members of model::UpperRoomHooks.
void connectModelToEngine();

struct TextTableLink {
    // Expands the variable tokens of a text for a plate, the expansion switched on.
    std::function<QString(QString& text, int32_t plateNo)> expandTextVariables;
    // The expansion's on switch, which a walk puts back as it found it.
    std::function<bool&()> expansionSwitch;
};
void installTextTableLink(TextTableLink link);
const TextTableLink& textTableLink();

} // namespace render
