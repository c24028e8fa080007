#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "model/IdTable.h"

namespace {

struct Value {
    std::vector<int32_t> items;
    void clear() { items.clear(); }
};

// Ids in a few tight clusters (one around zero and the sign change, one at
// the ends of the range), so that probe runs collide, wrap and close up.
constexpr int32_t kBases[] = {-40, 1000, INT32_MAX - 79, INT32_MIN};
constexpr int32_t kClusterSize = 80;

int32_t clusteredId(std::mt19937& random) {
    return kBases[random() % 4] + int32_t(random() % kClusterSize);
}

TEST(IdTableTest, AnswersAsAMapThroughAddsErasesAndClears) {
    std::mt19937 random(20261214);
    model::IdTable<Value> table;
    std::map<int32_t, int32_t> expected;     // id -> the last item added to its value
    std::map<int32_t, const Value*> placeOf; // where each id's value stands
    for (int step = 0; step < 60000; ++step) {
        const int32_t id = clusteredId(random);
        const unsigned what = random() % 100;
        if (what < 55) {
            Value& v = table.get(id);
            if (placeOf.count(id)) {
                EXPECT_EQ(&v, placeOf[id]) << id; // a value stays where it is
            } else {
                EXPECT_TRUE(v.items.empty()) << id; // room given back comes cleared
                placeOf[id] = &v;
            }
            v.items.push_back(step);
            expected[id] = step;
        } else if (what < 99) {
            table.erase(id);
            expected.erase(id);
            placeOf.erase(id);
        } else {
            table.clear();
            expected.clear();
            placeOf.clear();
        }
        if (step % 97 == 0) {
            for (const int32_t base : kBases)
                for (int32_t k = 0; k < kClusterSize; ++k) {
                    const int32_t at = base + k;
                    const Value* v = table.find(at);
                    const auto e = expected.find(at);
                    ASSERT_EQ(v != nullptr, e != expected.end()) << at << " at step " << step;
                    if (v) EXPECT_EQ(v->items.back(), e->second) << at;
                }
        }
    }
}

} // namespace
