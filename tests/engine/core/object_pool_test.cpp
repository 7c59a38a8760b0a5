// Scene objects and components come from slabs of equal cells; emptied slabs go back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/memory.h"
#include "engine/core/object_pool.h"

using namespace engine;

namespace {

TEST(ObjectPool, CellsAreDistinctAlignedAndReusedAndEmptySlabsGoBack) {
    const ObjectPool::Stats start = ObjectPool::stats();
    std::mt19937 rng(3);
    struct Block {
        void* p;
        size_t size;
        uint8_t fill;
    };
    std::vector<Block> live;
    // many sizes, freed in random order, checked for overlap by their fill bytes
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 20000; ++i) {
            const size_t size = 1 + rng() % 600;
            void* p = ObjectPool::Allocate(size);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
            if (size % 16 == 0) ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << "16-byte types stay aligned";
            const uint8_t fill = uint8_t(rng());
            std::memset(p, fill, size);
            live.push_back({p, size, fill});
        }
        std::shuffle(live.begin(), live.end(), rng);
        for (size_t i = 0; i < live.size() / 2; ++i) {
            const Block& b = live.back();
            const auto* bytes = static_cast<const uint8_t*>(b.p);
            for (size_t k = 0; k < b.size; ++k) ASSERT_EQ(bytes[k], b.fill) << "a cell was handed out twice";
            ObjectPool::Free(b.p, b.size);
            live.pop_back();
        }
    }
    EXPECT_GT(ObjectPool::stats().slabs, start.slabs);
    for (const Block& b : live) ObjectPool::Free(b.p, b.size);
    const ObjectPool::Stats end = ObjectPool::stats();
    EXPECT_EQ(end.cellsUsed, start.cellsUsed);
    EXPECT_EQ(end.bytesUsed, start.bytesUsed);
    // at most one slab of each of the 128 cell sizes is kept once empty
    EXPECT_LE(end.slabs, start.slabs + 128);
}

// Slabs emptied by a model going away are kept for the next model's objects (of any size), and
// handed back to the system when asked; cells from a kept slab work like any other.
TEST(ObjectPool, EmptiedSlabsAreKeptForReuseUntilReleased) {
    ReleaseFreeMemory();
    const ObjectPool::Stats start = ObjectPool::stats();
    EXPECT_EQ(start.emptySlabs, 0u);
    std::vector<void*> cells;
    for (int i = 0; i < 20000; ++i) cells.push_back(ObjectPool::Allocate(96));  // ~30 slabs
    const size_t held = ObjectPool::stats().slabs - start.slabs;
    ASSERT_GT(held, 20u);
    for (void* p : cells) ObjectPool::Free(p, 96);
    const ObjectPool::Stats emptied = ObjectPool::stats();
    EXPECT_GE(emptied.emptySlabs, held - 1);  // all but the last of its size
    cells.clear();
    for (int i = 0; i < 20000; ++i) {
        cells.push_back(ObjectPool::Allocate(40));  // another size takes the kept slabs
        std::memset(cells.back(), 0x5a, 40);
    }
    EXPECT_LT(ObjectPool::stats().emptySlabs, emptied.emptySlabs);
    for (void* p : cells) ObjectPool::Free(p, 40);
    EXPECT_GT(ObjectPool::stats().emptySlabs, 0u);
    ReleaseFreeMemory();
    EXPECT_EQ(ObjectPool::stats().emptySlabs, 0u);
    EXPECT_EQ(ObjectPool::stats().cellsUsed, start.cellsUsed);
}

TEST(ObjectPool, LargeRequestsAndObjectsOfAScene) {
    void* big = ObjectPool::Allocate(ObjectPool::kMaxCell + 1);  // beyond the cells: the global heap
    ASSERT_NE(big, nullptr);
    std::memset(big, 1, ObjectPool::kMaxCell + 1);
    ObjectPool::Free(big, ObjectPool::kMaxCell + 1);

    ManualClock clock;
    Runtime rt(&clock);
    const size_t before = ObjectPool::stats().cellsUsed;
    auto* root = GameObject::Create("root");
    for (int i = 0; i < 1000; ++i) GameObject::Create("child " + std::to_string(i), &root->transform());
    EXPECT_EQ(ObjectPool::stats().cellsUsed, before + 1001) << "one cell per object";
    DestroyImmediate(root);
    EXPECT_EQ(ObjectPool::stats().cellsUsed, before);
}

// Components beyond the three an object holds inline keep their order through removals.
struct Tagged : Component {
    int n;
    explicit Tagged(int v) : n(v) {}
};

TEST(ComponentList, ManyComponentsKeepTheirOrderThroughRemovals) {
    ManualClock clock;
    Runtime rt(&clock);
    auto* go = GameObject::Create("go");
    std::vector<Tagged*> added;
    for (int i = 0; i < 7; ++i) added.push_back(go->AddComponent<Tagged>(i));
    auto order = [&] {
        std::vector<int> out;
        for (const auto& c : go->components()) out.push_back(static_cast<Tagged*>(c.get())->n);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(go->components().size(), 7u);
    Destroy(added[1]);
    Destroy(added[5]);
    EXPECT_EQ(go->GetComponent<Tagged>(), added[0]);
    rt.Tick(0.01);
    EXPECT_EQ(order(), (std::vector<int>{0, 2, 3, 4, 6}));
    EXPECT_EQ(go->GetComponents<Tagged>().size(), 5u);
    Destroy(added[0]);
    rt.Tick(0.01);
    EXPECT_EQ(go->GetComponent<Tagged>(), added[2]);
    go->AddComponent<Tagged>(7);
    EXPECT_EQ(order(), (std::vector<int>{2, 3, 4, 6, 7}));
}

// The first component sits in the list's own word; a second moves both to a block. Either way
// the list reads as the components in order, and an emptied list as empty.
TEST(ComponentList, OneComponentInTheWordThenABlockReadTheSame) {
    ManualClock clock;
    Runtime rt(&clock);
    auto* go = GameObject::Create("go");
    auto order = [&] {
        std::vector<int> out;
        for (const auto& c : go->components()) out.push_back(static_cast<Tagged*>(c.get())->n);
        return out;
    };
    EXPECT_TRUE(go->components().empty());
    auto* only = go->AddComponent<Tagged>(1);
    EXPECT_EQ(order(), (std::vector<int>{1}));
    Destroy(only);
    rt.Tick(0.01);
    EXPECT_TRUE(go->components().empty());
    EXPECT_EQ(go->GetComponent<Tagged>(), nullptr);
    auto* first = go->AddComponent<Tagged>(2);
    go->AddComponent<Tagged>(3);
    EXPECT_EQ(order(), (std::vector<int>{2, 3}));
    Destroy(first);
    rt.Tick(0.01);
    EXPECT_EQ(order(), (std::vector<int>{3}));
    EXPECT_EQ(go->components().size(), 1u);
    go->AddComponent<Tagged>(4);
    EXPECT_EQ(order(), (std::vector<int>{3, 4}));
    DestroyImmediate(go);  // frees the block with both
}

// A cell's handle gives its address back while the cell is handed out, also once slabs were
// emptied, given back and their numbers taken by new slabs; no two live cells share a handle.
TEST(ObjectPool, CellHandlesNameLiveCellsAcrossSlabsComingAndGoing) {
    std::mt19937 rng(11);
    struct Cell {
        void* p;
        size_t size;
    };
    std::vector<Cell> live;
    int wrong = 0;
    auto check = [&] {
        std::vector<uint32_t> handles;
        for (const Cell& c : live) {
            const uint32_t h = ObjectPool::CellHandle(c.p);
            wrong += ObjectPool::CellAt(h) != c.p;
            handles.push_back(h);
        }
        std::sort(handles.begin(), handles.end());
        wrong += int(std::adjacent_find(handles.begin(), handles.end()) != handles.end());
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 30000; ++i) {
            const size_t size = size_t(8) << (rng() % 4);  // 8 .. 64 bytes: many slabs of few sizes
            live.push_back({ObjectPool::Allocate(size), size});
        }
        check();
        std::shuffle(live.begin(), live.end(), rng);
        // most go, emptying whole slabs; new cells then come from reused blocks and numbers
        const size_t keep = live.size() / 10;
        for (size_t i = keep; i < live.size(); ++i) ObjectPool::Free(live[i].p, live[i].size);
        live.resize(keep);
        ObjectPool::ReleaseEmptySlabs();
        check();
    }
    for (const Cell& c : live) ObjectPool::Free(c.p, c.size);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
