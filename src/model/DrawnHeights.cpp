/*
 * Keeps noted heights in one process-wide map from object address to height and group id. Lookups
 * use an entry only while it still fits the object, and otherwise answer with Height.
 */
#include "model/DrawnHeights.h"

#include <unordered_map>

#include "model/QVObject.h"

namespace model {

namespace {

struct Drawn {
    int32_t groupId; // an object made later in the same place is another text
    int32_t height;
};

std::unordered_map<const TQVObject*, Drawn>& drawnHeights() {
    static std::unordered_map<const TQVObject*, Drawn> heights;
    return heights;
}

} // namespace

void forgetDrawnHeights() {
    drawnHeights().clear();
}

void noteDrawnHeight(const TQVObject& text, int32_t height) {
    drawnHeights()[&text] = Drawn{text.GroupId, height};
}

int32_t shownHeight(const TQVObject& object) {
    if (object.Width != 0 || !(object.FlagSet & VariableTextFlag)) return object.Height;
    const auto& heights = drawnHeights();
    const auto found = heights.find(&object);
    // The address alone does not identify an object, so the group id must match too; a noted
    // height of 0 or less counts as none.
    if (found == heights.end() || found->second.groupId != object.GroupId || found->second.height <= 0)
        return object.Height;
    return found->second.height;
}

} // namespace model
