// Playing a model through: the host opens it, the player paints colour by colour with taps,
// leaves by the back button, comes back, restarts.
#include "scene_test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "input/gesture_manager.h"

#include "engine/render/instance_batch.h"
#include "engine/render/material.h"
#include "engine/ui/ui_image.h"
#include "shell/res_mgr.h"

namespace kiln::testing {
namespace {

// Colour bytes 1, 2 and 5: colour indices 0, 1 and 4, numbers 1, 2 and 3.
ModelSpec Flag() {
    return FlatModel({
        "1122",
        "1552",
        "1122",
    });
}

class PlayScene : public PaintingScene {
protected:
    // Painting alone: the tool column would cover the picture's right-hand cells at this fixed
    // view, and the completion dialog the back button these tests press after the last voxel.
    GameFeatures Features() const override {
        GameFeatures f = PaintingScene::Features();
        f.tools = false;
        f.completionFlow = false;
        return f;
    }
    std::string flag;
    void SetUp() override {
        PaintingScene::SetUp();
        flag = WriteModel("flag", Flag());
    }
    // Opens the flag, lets the reveal end and zooms in a little (numbers shown, the model in view).
    void OpenFlag(int forSale = 0) {
        ASSERT_TRUE(OpenAndWait(flag, forSale));
        Settle(1.5);
        PinchZoom(0.5f);
    }
    bool Painted(MVVoxel v) {
        engine::GameObject* go = Voxel(v.x, v.y, v.z);
        auto* instance = go ? go->GetComponent<engine::VoxelInstance>() : nullptr;
        return instance && instance->material() == gc().correctMat;
    }
    int Remaining(int c) { return (*gc().voxelDataModel->colorCountArray)[size_t(c)]; }
    void PaintColor(int c) {
        for (MVVoxel v : VoxelsOfColor(c)) ASSERT_TRUE(TapVoxel(v)) << v;
    }
    bool HintShown() { return Shown("Canvas/InGame/NextColorHint"); }
};

TEST_F(PlayScene, PaintingColourByColourFinishesTheModelAndBackHomeReportsAndSaves) {
    OpenFlag(/*forSale=*/4);
    EXPECT_EQ(h.host().Count("MainSceneLoaded"), 1u);
    // The palette: toggles named after the colour indices, numbered in order; the first selected.
    for (auto [c, number] : std::vector<std::pair<int, std::string>>{{0, "1"}, {1, "2"}, {4, "3"}}) {
        ASSERT_NE(Toggle(c), nullptr) << c;
        EXPECT_EQ(Toggle(c)->label->text, number);
    }
    EXPECT_EQ(gc().currentColorIndex, 0);
    EXPECT_FALSE(Shown("Canvas/InGame/TopBar/OK"));

    // A voxel of another colour: nothing changes.
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(1)[0]));
    h.RunFor(0.1);
    EXPECT_EQ(Remaining(0), 5);
    EXPECT_EQ(Remaining(1), 5);
    EXPECT_FALSE(Shown("Canvas/InGame/TopBar/OK"));

    // Colour 1 by taps: each paints its voxel; the last one marks the toggle done and the next
    // colour gets selected with the hint.
    const auto first = VoxelsOfColor(0);
    ASSERT_TRUE(TapVoxel(first[0]));
    h.RunFor(0.1);
    EXPECT_TRUE(Painted(first[0]));
    EXPECT_EQ(Remaining(0), 4);
    EXPECT_EQ(gc().restLabel->text, "4");
    EXPECT_TRUE(Shown("Canvas/InGame/TopBar/OK"));
    for (size_t i = 1; i < first.size(); ++i) ASSERT_TRUE(TapVoxel(first[i]));
    EXPECT_EQ(Remaining(0), 0);
    EXPECT_EQ(gc().currentColorIndex, 1);
    EXPECT_TRUE(Toggle(1)->toggle->isOn());
    EXPECT_TRUE(Toggle(0)->complete->gameObject().activeSelf());
    EXPECT_FALSE(Toggle(0)->label->gameObject().activeSelf());
    EXPECT_TRUE(HintShown());
    h.RunFor(1.3);
    EXPECT_FALSE(HintShown());

    PaintColor(1);
    EXPECT_EQ(gc().currentColorIndex, 4);
    h.RunFor(1.3);
    // The last colour: no next colour, no hint; the OK button takes its finished look.
    PaintColor(4);
    h.RunFor(0.1);
    EXPECT_TRUE(gc().voxelDataModel->IsAllColorFinished());
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(gc().OKBtnImage->sprite, ResMgr::Instance->allPaintSprite);
    // Every colour finished: taps do nothing more.
    const size_t painted = gc().voxelDataModel->currentPaintedVoxelList.size();
    std::vector<MVVoxel> order = gc().voxelDataModel->currentPaintedVoxelList;
    EXPECT_EQ(painted, 12u);

    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
    ASSERT_EQ(h.host().Count("BackHome"), 1u);
    EXPECT_EQ(h.host().Calls("BackHome")[0].args,
              (engine::HostArgs{true, std::string("flag"), 4, true, 0}));
    ASSERT_EQ(h.host().Count("onKilnBtnClick"), 1u);
    EXPECT_EQ(h.host().Calls("onKilnBtnClick")[0].args, (engine::HostArgs{std::string("player_btn_back")}));
    // The files: painting order, no switched colours, the liked list, the painted count.
    std::string dat;
    for (MVVoxel v : order) dat += v.ToString();
    EXPECT_EQ(Read(Pad("flag.dat")), dat);
    EXPECT_EQ(Read(Pad("flag.psc")), "");
    EXPECT_EQ(Read(h.PersistentPath(".like")), "flag\n");
    EXPECT_EQ(Read(h.PersistentPath("Achievement")), "{\"flag\":12}");
}

TEST_F(PlayScene, TheFirstTapAtTheFarZoomZoomsInAndPaints) {
    ASSERT_TRUE(OpenAndWait(flag));
    Settle(1.5);
    ASSERT_TRUE(GestureManager::Instance->IsMinZoom());
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    EXPECT_EQ(Remaining(0), 4);
    Settle(2.0);
    EXPECT_GT(GestureManager::Instance->GetZoomPercent(), 0.99f);
    // Zoomed in fully: the back button has faded out.
    EXPECT_FALSE(Shown("Canvas/InGame/TopBar/Back"));
}

TEST_F(PlayScene, ReopeningRestoresAndARestartTakesEffectAtTheFirstPaint) {
    OpenFlag();
    const auto first = VoxelsOfColor(0);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(TapVoxel(first[size_t(i)]));
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    const std::string saved = Read(Pad("flag.dat"));
    ASSERT_EQ(std::count(saved.begin(), saved.end(), '\n'), 3);

    // Reopened: the three are painted and counted, the model only bounces in and is tappable
    // after half a second.
    ASSERT_TRUE(OpenModel(flag));
    EXPECT_FALSE(gc().enableTapping);
    EXPECT_EQ(Remaining(0), 2);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Painted(first[size_t(i)])) << first[size_t(i)];
    EXPECT_FALSE(Painted(first[3]));
    h.RunFor(0.55);
    EXPECT_TRUE(gc().enableTapping);
    h.RunFor(0.1);
    EXPECT_TRUE(Shown("Canvas/InGame/TopBar/OK"));
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);

    // The player chose to start again: the model opens fresh, the old file stays...
    h.host().Answer("getTemplateResetState", engine::HostValue(true));
    ASSERT_TRUE(OpenAndWait(flag));
    EXPECT_EQ(Remaining(0), 5);
    EXPECT_FALSE(Painted(first[0]));
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    EXPECT_EQ(Read(Pad("flag.dat")), saved);  // left without painting: old progress kept

    // ...until the first paint of a restarted visit removes it.
    ASSERT_TRUE(OpenAndWait(flag));
    Settle(1.5);
    PinchZoom(0.5f);
    ASSERT_TRUE(TapVoxel(first[3]));
    EXPECT_FALSE(engine::Exists(Pad("flag.dat")));
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    EXPECT_EQ(Read(Pad("flag.dat")), first[3].ToString());
}

TEST_F(PlayScene, PausingSavesAsLeavingDoes) {
    OpenFlag();
    const auto first = VoxelsOfColor(0);
    ASSERT_TRUE(TapVoxel(first[0]));
    ASSERT_TRUE(TapVoxel(first[1]));
    // the device sends the game to the background (through its platform, at the next frame)
    h.platform().QueuePause(true);
    h.Step();
    EXPECT_EQ(Read(Pad("flag.dat")), first[0].ToString() + first[1].ToString());
    h.platform().QueuePause(false);
    h.Step();
    EXPECT_FALSE(engine::Application::isPaused());
}

TEST_F(PlayScene, AProgressSaveThatFailsIsToldToThePlayer) {
    OpenFlag();
    const auto first = VoxelsOfColor(0);
    ASSERT_TRUE(TapVoxel(first[0]));
    // A folder where the progress file goes: the replace cannot happen.
    ASSERT_TRUE(engine::CreateDirectory(Pad("flag.dat")));
    h.host().ClearCalls();
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    ASSERT_EQ(h.host().Count("showToast"), 1u);
    EXPECT_EQ(h.host().Calls("showToast")[0].args, (engine::HostArgs{"Your progress could not be saved."}));
    EXPECT_TRUE(h.LogContains("progress of flag could not be saved"));
    EXPECT_TRUE(h.LogContains("flag.dat"));

    // Saves that succeed say nothing.
    ASSERT_TRUE(engine::DeleteDirectory(Pad("flag.dat")));
    ASSERT_TRUE(OpenAndWait(flag));
    Settle(1.5);
    ASSERT_TRUE(TapVoxel(first[1]));
    h.host().ClearCalls();
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    EXPECT_EQ(h.host().Count("showToast"), 0u);
    EXPECT_EQ(Read(Pad("flag.dat")), first[1].ToString());
}

TEST_F(PlayScene, AFreshModelBecomesTappableWhenItsTopLayerHasTurned) {
    // Three rows: the highest voxel is at y 2, so taps paint from 2 x 0.1 + 0.5 s on.
    ASSERT_TRUE(OpenModel(flag));
    EXPECT_FALSE(gc().enableTapping);
    h.RunFor(0.6);
    EXPECT_FALSE(gc().enableTapping);
    h.RunFor(0.15);
    EXPECT_TRUE(gc().enableTapping);
}

// Layer by layer from the bottom, every voxel of a layer shrinks to 0.3 and grows back, and
// turns to the numbered look on the way.
TEST_F(PlayScene, TheRevealShrinksAndTurnsTheLayersFromTheBottom) {
    ASSERT_TRUE(OpenModel(flag));
    std::vector<engine::GameObject*> layer[3];
    for (engine::Transform* t : gc().modelRoot->transform().children())
        if (const auto* v = t->gameObject().GetComponent<MVVoxModelVoxel>()) layer[v->voxel.y].push_back(&t->gameObject());
    ASSERT_FALSE(layer[0].empty());
    ASSERT_FALSE(layer[2].empty());
    double firstShrink[3] = {-1, -1, -1};
    float smallest[3] = {1, 1, 1};
    const double start = engine::Time::time();
    while (engine::Time::time() - start < 0.75) {
        h.Step();
        for (int y = 0; y < 3; ++y)
            for (engine::GameObject* go : layer[y]) {
                const float s = go->transform().localScale().x;
                smallest[y] = std::min(smallest[y], s);
                if (s < 0.99f && firstShrink[y] < 0) firstShrink[y] = engine::Time::time() - start;
            }
    }
    for (int y = 0; y < 3; ++y) {
        EXPECT_NEAR(smallest[y], 0.3f, 0.06f) << y;
        for (engine::GameObject* go : layer[y]) {
            EXPECT_EQ(go->transform().localScale(), engine::Vector3::one()) << y;
            EXPECT_EQ(go->GetComponent<engine::VoxelInstance>()->material(), gc().initMat) << y;
        }
    }
    EXPECT_NEAR(firstShrink[1] - firstShrink[0], 0.1, 0.04);
    EXPECT_NEAR(firstShrink[2] - firstShrink[1], 0.1, 0.04);
}

TEST_F(PlayScene, AModelThatCannotBeOpenedSaysSoAndLetsThePlayerGoBack) {
    engine::CreateDirectory(h.root() + "/models");
    ModelSpec empty;
    empty.sx = empty.sy = empty.sz = 3;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"gone", h.root() + "/models/gone.vox"},  // missing
        {"junk", h.root() + "/models/junk.vox"},  // not a model file
        {"empty", WriteModel("empty", empty)},    // a model without voxels
        {"endless", h.root() + "/models/endless.vox"},  // a link to a device with no end
        {"pipe", h.root() + "/models/pipe.png"},        // a FIFO no one writes to
        {"sparse", h.root() + "/models/sparse.png"},    // 3 GB of nothing
    };
    ASSERT_TRUE(engine::WriteAllText(cases[1].second, "this is not a voxel model"));
    ASSERT_EQ(::symlink("/dev/zero", cases[3].second.c_str()), 0);
    ASSERT_EQ(::mkfifo(cases[4].second.c_str(), 0600), 0);
    ASSERT_TRUE(engine::WriteAllText(cases[5].second, "\x89PNG"));
    ASSERT_EQ(::truncate(cases[5].second.c_str(), off_t(3) << 30), 0);
    for (const auto& [name, path] : cases) {
        h.host().ClearCalls();
        ASSERT_FALSE(OpenModel(path)) << name;
        h.RunFor(0.2);
        ASSERT_NE(GameController::instance, nullptr) << name;
        EXPECT_TRUE(Shown("Canvas/LoadFailed")) << name;
        h.RunFor(2.0);  // the time the tools and counters would take to come in
        for (const char* hidden : {"Canvas/InGame/ToolPanel", "Canvas/InGame/RestColorPanel", "Canvas/InGame/TotalVoxelNum",
                                   "Canvas/InGame/PaletteBar", "Canvas/InGame/TopBar/OK"})
            EXPECT_FALSE(Shown(hidden)) << name << ": " << hidden << " shows over a model that did not open";
        EXPECT_TRUE(Shown("Canvas/InGame/TopBar/Coins")) << name;
        EXPECT_FALSE(gc().modelRoot) << name;
        EXPECT_EQ(engine::GameObject::Find(name), nullptr) << name;
        EXPECT_EQ(h.host().Count("MainSceneLoaded"), 1u) << name;
        ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back")) << name;
        h.RunFor(0.2);
        ASSERT_EQ(h.host().Count("BackHome"), 1u) << name;
        EXPECT_EQ(h.host().Calls("BackHome")[0].args, (engine::HostArgs{false, name, 0, true, 0})) << name;
        // Nothing is saved for a model that never opened.
        EXPECT_FALSE(engine::Exists(Pad(name + ".psc"))) << name;
        EXPECT_FALSE(engine::Exists(h.PersistentPath("Achievement"))) << name;
    }
}

TEST_F(PlayScene, APictureIsPaintedByTaps) {
    // Grey keys: black 255, mid grey 127 (two numbers); white makes no cell.
    engine::Image img(3, 2);
    const engine::Color32 k{0, 0, 0, 255}, g{128, 128, 128, 255}, w{255, 255, 255, 255};
    img.Set(0, 0, k), img.Set(1, 0, w), img.Set(2, 0, g);
    img.Set(0, 1, g), img.Set(1, 1, k), img.Set(2, 1, k);
    engine::CreateDirectory(h.root() + "/models");
    const std::string path = h.root() + "/models/dots.png";
    ASSERT_TRUE(engine::WriteAllBytes(path, engine::EncodePNG(img)));
    ASSERT_TRUE(OpenModel(path));
    EXPECT_TRUE(gc().is2DMode);
    EXPECT_TRUE(gc().enableTapping);  // no appearance animation for pictures
    Settle(1.0);
    const int firstKey = gc().currentColorIndex;
    EXPECT_EQ(firstKey, 127);
    // The first tap at the far zoom zooms in; the camera settles before the next.
    const auto cells = VoxelsOfColor(firstKey);
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_TRUE(TapVoxel(cells[0]));
    Settle(1.5);
    ASSERT_TRUE(TapVoxel(cells[1]));
    h.RunFor(0.6);
    EXPECT_TRUE(gc().voxelDataModel->IsColorFinished(firstKey));
    EXPECT_NE(gc().currentColorIndex, firstKey);
    EXPECT_EQ(gc().currentColorIndex, 255);
    for (MVVoxel v : VoxelsOfColor(gc().currentColorIndex)) {
        ASSERT_TRUE(TapVoxel(v)) << v;
        h.RunFor(0.45);  // the painted cube drops in front of the picture before the next tap
    }
    EXPECT_TRUE(gc().voxelDataModel->IsAllColorFinished());
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 5);
}

}  // namespace
}  // namespace kiln::testing
