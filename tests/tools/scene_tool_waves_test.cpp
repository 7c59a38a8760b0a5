// The bomb, the bucket and paint-all as a player uses them: the waves they paint, when each
// voxel turns, the palette afterwards, what is stored and reported.
#include "scene_tools_support.h"

#include "economy/coin_manager.h"

#include <algorithm>
#include <cmath>

namespace kiln::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A column three voxels wide: colour 1 (index 0) on rows 3..7, colour 2 (index 1) on rows 0..2
// and 8..10.
ModelSpec Column() {
    return FlatModel({
        "222", "222", "222", "111", "111", "111", "111", "111", "222", "222", "222",
    });
}

// Every recorded time relative to the earliest, against the expected wave of each voxel.
void ExpectWaveTimes(const std::map<MVVoxel, float>& when, const std::function<int(MVVoxel)>& waveOf, float step) {
    ASSERT_FALSE(when.empty());
    float first = 1e9f;
    for (const auto& [v, t] : when) first = std::min(first, t);
    for (const auto& [v, t] : when)
        EXPECT_NEAR(t - first, float(waveOf(v)) * step, kFrame + 1e-4f) << v << " wave " << waveOf(v);
}

TEST_F(ToolScene, ABombPaintsItsLayersOutwardsAndThePaletteMovesOn) {
    OpenAndZoom(WriteModel("column", Column()));
    ToolCounts::SetBombRestCount(7);
    ASSERT_EQ(gc().currentColorIndex, 0);
    ASSERT_TRUE(h.SetToggle(kBombButton, true));
    const MVVoxel centre{1, 5, 0, 0};
    std::vector<MVVoxel> inRange, outside;
    for (MVVoxel v : AllVoxels()) (std::abs(int(v.y) - 5) <= 4 ? inRange : outside).push_back(v);
    ASSERT_EQ(inRange.size(), 27u);
    ASSERT_TRUE(TapVoxel(centre));

    // Counted at once: colour 1 finished, four rows of colour 2; the mask is up.
    EXPECT_EQ(Remaining(0), 0);
    EXPECT_EQ(Remaining(1), 6);
    for (MVVoxel v : inRange) EXPECT_TRUE(gc().voxelDataModel->IsVoxelPainted(v)) << v;
    EXPECT_TRUE(Shown(kPaintMask));
    EXPECT_TRUE(tools().isPaintingWaves());
    // The mask takes every touch: no voxel can be reached.
    EXPECT_FALSE(ScreenPointOf(outside[0]));

    // Each voxel turns 0.05 s after the layer before it: its wave is its distance in y.
    const auto when = RecordPaintTimes(AllVoxels(), 1.0);
    EXPECT_EQ(when.size(), inRange.size());
    for (MVVoxel v : outside) EXPECT_FALSE(when.count(v)) << v;
    ExpectWaveTimes(when, [](MVVoxel v) { return std::abs(int(v.y) - 5); }, ToolController::kBombWaveDelay3D);

    // Done: the mask is down, the bomb is off, colour 1 is marked done and colour 2 selected.
    EXPECT_FALSE(Shown(kPaintMask));
    EXPECT_FALSE(gc().IsToolActive(ToolKind::Bomb));
    EXPECT_FALSE(gc().bombButton->isOn());
    EXPECT_EQ(gc().currentColorIndex, 1);
    EXPECT_TRUE(Toggle(1)->toggle->isOn());
    EXPECT_TRUE(Toggle(0)->complete->gameObject().activeSelf());
    EXPECT_EQ(gc().restLabel->text, "6");
    EXPECT_TRUE(Shown("Canvas/InGame/RestColorPanel"));
    EXPECT_TRUE(Interactable(kHintButton));
    EXPECT_TRUE(Interactable(kBucketButton));
    // Stored and reported.
    EXPECT_EQ(ToolCounts::BombRestCount(), 4);
    EXPECT_EQ(ToolCounts::BombUses(), 1);
    EXPECT_EQ(Events("use_bomb").size(), 1u);
    ASSERT_EQ(Events("use_prop").size(), 1u);
    EXPECT_NE(Events("use_prop")[0].find("\"prop_index\":\"02\""), std::string::npos) << Events("use_prop")[0];
    const auto props = UserProperties();
    EXPECT_NE(std::find(props.begin(), props.end(), "{\"bomb_used\":1}"), props.end());
    EXPECT_NE(std::find(props.begin(), props.end(), "{\"bomb_inventory\":4}"), props.end());
    // The bomb counts as one paint action.
    EXPECT_EQ(ComboController::Instance->currentComboNum, 1);
    EXPECT_TRUE(gc().progress.validPaintOperateionState);
}

TEST_F(ToolScene, ABombOnAPicturePaintsTheDiscInRingsOfEqualSquaredDistance) {
    engine::Image img(13, 13, {200, 60, 60, 255});
    engine::CreateDirectory(h.root() + "/models");
    const std::string picture = h.root() + "/models/square.png";
    ASSERT_TRUE(engine::WriteAllBytes(picture, engine::EncodePNG(img)));
    ASSERT_TRUE(OpenAndWait(picture));
    Settle(1.0);
    ASSERT_TRUE(h.SetToggle(kBombButton, true));
    // The cells as they are now: a painted cell leaves play, its cube takes its place.
    std::map<MVVoxel, engine::Ref<engine::GameObject>> cells;
    for (MVVoxel v : AllVoxels()) cells[v] = Voxel(v.x, v.y, v.z);
    const MVVoxel centre =
        std::find_if(cells.begin(), cells.end(), [](auto& c) { return c.first.x == 6 && c.first.y == 6; })->first;
    ASSERT_TRUE(TapVoxel(centre));
    auto d2 = [](MVVoxel v) { return (int(v.x) - 6) * (int(v.x) - 6) + (int(v.y) - 6) * (int(v.y) - 6); };
    std::vector<int> rings;  // the squared distances within the disc, ascending: the waves
    for (auto& [v, ref] : cells)
        if (d2(v) <= 25) rings.push_back(d2(v));
    std::sort(rings.begin(), rings.end());
    rings.erase(std::unique(rings.begin(), rings.end()), rings.end());
    std::map<MVVoxel, float> when;
    for (int i = 0; i < 60; ++i) {
        h.Step();
        for (auto& [v, ref] : cells)
            if (!when.count(v) && (!ref || !ref->activeInHierarchy())) when[v] = engine::Time::time();
    }
    size_t inDisc = 0;
    for (auto& [v, ref] : cells) {
        if (d2(v) <= 25) ++inDisc;
        else EXPECT_FALSE(when.count(v)) << v << " lies farther than 5 cells";
    }
    EXPECT_EQ(when.size(), inDisc);
    ExpectWaveTimes(
        when, [&](MVVoxel v) { return int(std::lower_bound(rings.begin(), rings.end(), d2(v)) - rings.begin()); },
        ToolController::kBombWaveDelay2D);
    EXPECT_FALSE(Shown(kPaintMask));
    EXPECT_FALSE(gc().IsToolActive(ToolKind::Bomb));
    EXPECT_EQ(Remaining(centre.colorIndex), int(cells.size() - inDisc));
}

// A 5 x 5 x 5 block of colour 1 with an empty cell in its middle; the six voxels around that
// cell are colour 2, seen from nowhere, and so is the top layer.
ModelSpec HollowBlock(int innerColourByte, bool topOfInnerColour) {
    ModelSpec m;
    m.sx = m.sy = m.sz = 5;
    auto inner = [](int x, int y, int z) {
        return std::abs(x - 2) + std::abs(y - 2) + std::abs(z - 2) == 1;
    };
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            for (int z = 0; z < 5; ++z) {
                if (x == 2 && y == 2 && z == 2) continue;
                int c = 1;
                if (inner(x, y, z) || (topOfInnerColour && y == 4)) c = innerColourByte;
                m.voxels.push_back({x, y, z, c});
            }
    m.palette[0] = {230, 90, 70, 255};
    m.palette[1] = {70, 140, 220, 255};
    m.palette[2] = {250, 210, 60, 255};
    return m;
}

TEST_F(ToolScene, ABucketPaintsItsWholeColourHiddenVoxelsIncludedAndThePaletteMovesOn) {
    OpenAndZoom(WriteModel("hollow", HollowBlock(2, /*top=*/true)));
    ToolCounts::SetBucketRestCount(0);
    std::vector<MVVoxel> blue;
    for (MVVoxel v : AllVoxels())
        if (v.colorIndex == 1) blue.push_back(v);
    ASSERT_EQ(blue.size(), 31u);  // the top layer and the six around the hole
    ASSERT_EQ(gc().currentColorIndex, 0);
    ASSERT_TRUE(h.Click(kBucketButton));
    // A top voxel the finger can reach.
    MVVoxel tapped{};
    bool found = false;
    for (MVVoxel v : blue)
        if (v.y == 4 && ScreenPointOf(v)) {
            tapped = v;
            found = true;
            break;
        }
    ASSERT_TRUE(found);
    ASSERT_TRUE(TapVoxel(tapped));
    EXPECT_EQ(Remaining(1), 0);
    const auto when = RecordPaintTimes(AllVoxels(), 1.0);
    EXPECT_EQ(when.size(), blue.size());
    for (MVVoxel v : blue) EXPECT_TRUE(when.count(v)) << v;
    ExpectWaveTimes(when, [](MVVoxel v) { return 4 - int(v.y); }, ToolController::kBucketWaveDelay);
    // The colour is done; colour 1 comes back (the smallest unfinished); the mode is over.
    EXPECT_FALSE(gc().IsToolActive(ToolKind::Bucket));
    EXPECT_FALSE(Shown(kPaintMask));
    EXPECT_EQ(gc().currentColorIndex, 0);
    EXPECT_TRUE(Toggle(0)->toggle->isOn());
    EXPECT_TRUE(Toggle(1)->complete->gameObject().activeSelf());
    EXPECT_TRUE(Interactable(kBombButton));
    EXPECT_EQ(ToolCounts::BucketRestCount(), 4);
    EXPECT_EQ(ToolCounts::BucketUses(), 1);
    EXPECT_EQ(Events("use_bucket").size(), 1u);
    ASSERT_EQ(Events("use_prop").size(), 1u);
    EXPECT_NE(Events("use_prop")[0].find("\"prop_index\":\"05\""), std::string::npos);
    // No report to the host: the stored count was 0 when the bucket was pressed.
    EXPECT_EQ(h.host().Count("onKilnBtnClick"), 0u);
}

TEST_F(ToolScene, PaintAllOnAPartlyPaintedModelPaintsExactlyTheRestAndReachesTheCompletion) {
    OpenAndZoom(WriteModel("flag", FlatModel({"1122", "1552", "1122"})));
    // The completion check, when it finds every colour finished, switches the tool bubbles off.
    int completions = 0;
    struct CountingTools : ToolServices {
        explicit CountingTools(int& n) : offs(n) {}
        void SetPropertyTutorialEnable(bool enable) override {
            if (!enable) ++offs;
            ToolServices::SetPropertyTutorialEnable(enable);
        }
        int& offs;
    };
    gc().services.tools = std::make_unique<CountingTools>(completions);
    // A few voxels by hand.
    const auto first = VoxelsOfColor(0);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(TapVoxel(first[size_t(i)]));
    Settle(0.5);
    const std::vector<MVVoxel> before = gc().voxelDataModel->currentPaintedVoxelList;
    ASSERT_EQ(before.size(), 3u);
    std::vector<MVVoxel> rest;
    for (MVVoxel v : AllVoxels())
        if (!gc().voxelDataModel->IsVoxelPainted(v)) rest.push_back(v);
    // The centre: the first unpainted voxel in grid order (x, then y, then z).
    const MVVoxel centre = *std::min_element(rest.begin(), rest.end(), [](MVVoxel a, MVVoxel b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    });

    tools().OnPaintAllButtonClick();
    // Counted at once, each voxel once, the hand-painted ones kept in their place.
    const auto& list = gc().voxelDataModel->currentPaintedVoxelList;
    ASSERT_EQ(list.size(), 12u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), list.begin()));
    EXPECT_EQ(std::set<MVVoxel>(list.begin() + 3, list.end()), std::set<MVVoxel>(rest.begin(), rest.end()));
    EXPECT_TRUE(gc().voxelDataModel->IsAllColorFinished());
    EXPECT_TRUE(Shown(kPaintMask));
    EXPECT_EQ(completions, 0);  // the completion waits for the last animation
    EXPECT_EQ(gc().OKBtnImage->sprite, ResMgr::Instance->paintedSprite);

    // Only the rest is animated, layer by layer from the centre's row.
    std::map<MVVoxel, float> when;
    bool handPaintedMoved = false;
    for (int i = 0; i < 60; ++i) {
        h.Step();
        for (MVVoxel v : before)
            if (Voxel(v.x, v.y, v.z)->transform().localScale().x < 0.99f) handPaintedMoved = true;
        for (MVVoxel v : rest)
            if (!when.count(v) && Painted(v)) when[v] = engine::Time::time();
    }
    EXPECT_FALSE(handPaintedMoved);
    EXPECT_EQ(when.size(), rest.size());
    ExpectWaveTimes(when, [&](MVVoxel v) { return std::abs(int(v.y) - int(centre.y)); }, ToolController::kPaintAllWaveDelay);
    EXPECT_FALSE(Shown(kPaintMask));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(gc().OKBtnImage->sprite, ResMgr::Instance->allPaintSprite);
    // No coins, no tool reports.
    EXPECT_TRUE(Events("use_prop").empty());

    // Again on the finished model: nothing, not even the mask.
    tools().OnPaintAllButtonClick();
    EXPECT_FALSE(Shown(kPaintMask));
    EXPECT_FALSE(tools().isPaintingWaves());
    h.RunFor(0.5);
    EXPECT_EQ(completions, 1);
}

TEST_F(ToolScene, PaintAllCountsOneComboStepAndDropsNoCoin) {
    OpenAndZoom(WriteModel("flag", FlatModel({"1122", "1552", "1122"})));
    // Every painted voxel that may drop a coin does.
    CoinManager::Instance->randomPercent = [] { return 0.0f; };
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    h.RunFor(0.1);
    ASSERT_EQ(Events("get_coins").size(), 1u);  // the tap's coin
    ASSERT_EQ(ComboController::Instance->currentComboNum, 1);
    const size_t balanceWrites = h.host().Count("setCoinCount");

    tools().OnPaintAllButtonClick();
    h.RunFor(1.5);
    ASSERT_TRUE(gc().voxelDataModel->IsAllColorFinished());
    EXPECT_FALSE(Shown(kPaintMask));
    // Eleven voxels, one combo step within the tap's window, and not one coin.
    EXPECT_EQ(ComboController::Instance->currentComboNum, 2);
    EXPECT_EQ(Events("get_coins").size(), 1u);
    h.RunFor(2.0);
    EXPECT_LE(h.host().Count("setCoinCount"), balanceWrites + 1);  // at most the tap's coin landing
}

}  // namespace
}  // namespace kiln::testing
