#pragma once
// One entry of an object's group history: a group the object belonged to
// before its current one.
#include <cstdint>

struct TGroupData {
    int32_t GroupId = 0;
    int32_t GroupIndex = 0;
    uint8_t UserGroup = 0; // set after construction by the grouping code

    TGroupData() = default;
    TGroupData(int32_t id, int32_t index) : GroupId(id), GroupIndex(index) {}
    bool operator==(const TGroupData&) const = default;
};
