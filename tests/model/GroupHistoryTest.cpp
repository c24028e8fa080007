#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/GroupData.h"

namespace {

// Each letter is one operation, done alike on the history and on a vector:
// p push a new entry, e emplace one, b push a copy of the last entry, o pop,
// c clear, r resize to one more than now, s shrink by resize to half, y copy
// construct, a copy assign, m move construct, n move assign, w swap with a
// two-entry list, i assign an initializer list, l assign an empty list.
struct Script {
    const char* name;
    std::string ops;
};

class GroupHistoryScript : public ::testing::TestWithParam<Script> {};

void expectSame(const TGroupHistory& h, const std::vector<TGroupData>& v, size_t step) {
    ASSERT_EQ(h.size(), v.size()) << "after step " << step;
    EXPECT_EQ(h.empty(), v.empty()) << "after step " << step;
    EXPECT_GE(h.capacity(), h.size());
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(h[i], v[i]) << "entry " << i << " after step " << step;
        EXPECT_EQ(h[i].UserGroup, v[i].UserGroup) << "entry " << i << " after step " << step;
    }
    if (!v.empty()) {
        EXPECT_EQ(h.front(), v.front());
        EXPECT_EQ(h.back(), v.back());
    }
    EXPECT_EQ(std::vector<TGroupData>(h.begin(), h.end()), v);
}

TEST_P(GroupHistoryScript, BehavesAsAVector) {
    TGroupHistory h;
    std::vector<TGroupData> v;
    int32_t next = 1;
    const auto entry = [&] {
        TGroupData g(next, next * 10);
        g.UserGroup = uint8_t(next % 2);
        ++next;
        return g;
    };
    const TGroupHistory pair{TGroupData(900, 1), TGroupData(901, 2)};
    const std::vector<TGroupData> pairVector{TGroupData(900, 1), TGroupData(901, 2)};
    size_t step = 0;
    for (char op : GetParam().ops) {
        ++step;
        switch (op) {
        case 'p': {
            const TGroupData g = entry();
            h.push_back(g);
            v.push_back(g);
            break;
        }
        case 'e': {
            const TGroupData g = entry();
            EXPECT_EQ(h.emplace_back(g.GroupId, g.GroupIndex), TGroupData(g.GroupId, g.GroupIndex));
            v.emplace_back(g.GroupId, g.GroupIndex);
            break;
        }
        case 'b':
            h.push_back(h.back()); // may move the entries while it is read
            v.push_back(v.back());
            break;
        case 'o':
            h.pop_back();
            v.pop_back();
            break;
        case 'c':
            h.clear();
            v.clear();
            break;
        case 'r':
            h.resize(h.size() + 1);
            v.resize(v.size() + 1);
            break;
        case 's':
            h.resize(h.size() / 2);
            v.resize(v.size() / 2);
            break;
        case 'y': {
            TGroupHistory copy(h);
            expectSame(copy, v, step);
            h.push_back(entry()); // the copy is a list of its own
            expectSame(copy, v, step);
            h = copy;
            break;
        }
        case 'a': {
            TGroupHistory target{TGroupData(7, 7), TGroupData(8, 8), TGroupData(9, 9)};
            target = h;
            h = TGroupHistory();
            h = target;
            break;
        }
        case 'm': {
            TGroupHistory moved(std::move(h));
            EXPECT_TRUE(h.empty());
            h = moved;
            break;
        }
        case 'n': {
            TGroupHistory target{TGroupData(7, 7)};
            target = std::move(h);
            h = std::move(target);
            break;
        }
        case 'w': {
            TGroupHistory other = pair;
            h.swap(other);
            expectSame(h, pairVector, step);
            h.swap(other);
            expectSame(other, pairVector, step);
            break;
        }
        case 'i':
            h = {TGroupData(5, 1), TGroupData(6, 2)};
            v = {TGroupData(5, 1), TGroupData(6, 2)};
            break;
        case 'l':
            h = {};
            v = {};
            EXPECT_EQ(h.capacity(), 1u); // gives back the heap room
            break;
        default:
            FAIL() << "unknown operation " << op;
        }
        expectSame(h, v, step);
        EXPECT_EQ(h == TGroupHistory(h), true);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, GroupHistoryScript,
                         ::testing::Values(Script{"OneEntryStaysInside", "pyamnwoc"},
                                           Script{"GrowsPastOneEntry", "ppppymanwo"},
                                           Script{"PushesItsOwnLastEntry", "pbbbbo"},
                                           Script{"ShrinksBackBelowOne", "pppooopycpy"},
                                           Script{"ResizesBothWays", "rrrsrsss"},
                                           Script{"EmplacesAcrossTheBorder", "eeeoooe"},
                                           Script{"ListAssignments", "ilpppplpil"},
                                           Script{"LongHistory", "ppppppppppppppppbbbbyamnwsss"}),
                         [](const auto& info) { return info.param.name; });

TEST(GroupHistory, DiffersInEntryOrUserGroup) {
    TGroupHistory a{TGroupData(1, 2), TGroupData(3, 4)};
    TGroupHistory b = a;
    EXPECT_EQ(a, b);
    b[1].UserGroup = 1;
    EXPECT_FALSE(a == b);
    b = {TGroupData(1, 2)};
    EXPECT_FALSE(a == b);
}

} // namespace
