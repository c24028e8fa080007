// Tool slots of the active machine and the ordering of a job by tool width.
#include <climits>

#include "machine/OutputState.h"
#include "machine/VectorWriter.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace machine {

// The first matching slot wins. In colour mode the width is ignored, and CurrentToolColour changes
// only on a match; the fallback to slot 1 leaves it as it was.
int VectorWriter::ToolSlotFor(int32_t width, uint32_t colour) {
    for (int slot = 1; slot <= 8; ++slot) {
        const TMachineTool& tool = setup_.tools[size_t(slot - 1)];
        if (setup_.useColorForToolChanger) {
            if (uint32_t(tool.Color) == colour) {
                CurrentToolColour = colour;
                return slot;
            }
        } else if (tool.Size == width) {
            return slot;
        }
    }
    return 1;
}

// Matches width and usage together: if slots 3 and 5 both have the width but only 5 carries
// ToolUsageCutOut, type 3 gets slot 5. Other engraving types have no bit and end at slot 1.
int VectorWriter::ToolSlotForUsage(int32_t width, uint8_t engravingType) const {
    const uint8_t bit = engravingType == 1   ? ToolUsageNormal
                        : engravingType == 2 ? ToolUsageFrame
                        : engravingType == 3 ? ToolUsageCutOut
                                             : 0;
    // Slot 1 is the fallback and is never tested.
    for (int slot = 2; slot <= 8; ++slot) {
        const TMachineTool& tool = setup_.tools[size_t(slot - 1)];
        if (tool.Size == width && (tool.Usage & bit)) return slot;
    }
    return 1;
}

std::vector<int32_t> CollectToolWidths(const TQVJob& job, int first, uint8_t engravingType) {
    std::vector<int32_t> widths;
    // The 64-bit bounds lie outside the int32_t range, so even extreme widths are found.
    int64_t previous = INT64_MIN;
    for (;;) {
        // The smallest width above the previous one.
        int64_t next = INT64_MAX;
        for (int i = first; i < job.Count(); ++i) {
            const TQVObject& o = *job.Items(i);
            const int64_t w = o.EngravingParameters->ToolWidth;
            if (o.EngravingType == engravingType && w > previous && w < next) next = w;
        }
        // A pass that finds nothing wider ends the search. Widths 30, 10, 30, 20 give 10, 20, 30,
        // each once.
        if (next == INT64_MAX) return widths;
        widths.push_back(int32_t(next));
        previous = next;
    }
}

int SortByCutterWidth(TQVJob& job) {
    struct Group {
        int32_t width;
        std::vector<int> members; // old indices, in job order
    };
    std::vector<Group> normal, cutOut;
    std::vector<int> others;
    // Inserting before the first wider group keeps the groups ascending; an equal width joins its
    // group, so job order survives within it.
    auto place = [](std::vector<Group>& groups, int32_t width, int index) {
        auto it = groups.begin();
        while (it != groups.end() && it->width < width)
            ++it;
        if (it != groups.end() && it->width == width)
            it->members.push_back(index);
        else
            groups.insert(it, Group{width, {index}});
    };
    for (int i = 1; i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        if (o.EngravingType == 1)
            place(normal, o.EngravingParameters->ToolWidth, i);
        else if (o.EngravingType == 3)
            place(cutOut, o.EngravingParameters->ToolWidth, i);
        else
            others.push_back(i);
    }
    // Index 0 keeps its place, and every other old index enters the order exactly once.
    std::vector<int> order{0};
    for (const auto* groups : {&normal, &cutOut})
        for (const Group& g : *groups)
            order.insert(order.end(), g.members.begin(), g.members.end());
    order.insert(order.end(), others.begin(), others.end());
    // For an empty job the order would still name index 0, which does not exist.
    if (job.Count() > 0) job.ReorderObjects(order);
    // A width used by both type 1 and type 3 counts twice.
    return int(normal.size() + cutOut.size());
}

} // namespace machine
