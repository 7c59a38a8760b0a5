// The palette bar: toggles, numbers, the bar's width, the next colour, light colours' numbers,
// the highlight of the selected colour.
#include "scene_test_support.h"

#include "engine/render/instance_batch.h"
#include "engine/ui/ui_image.h"

namespace kiln::testing {
namespace {

// Colour bytes 4, 8 and 13: colour indices 3, 7 and 12.
ModelSpec ThreeColours() {
    ModelSpec m;
    m.sx = 4, m.sy = 2, m.sz = 1;
    // Each entry is x, y, z and a colour byte one higher than its palette index. The counts differ
    // on purpose-built ground: colour 3 has two voxels, while 7 and 12 have three each, and the
    // remaining-count checks below rely on these numbers.
    m.voxels = {{0, 0, 0, 4}, {1, 0, 0, 4}, {2, 0, 0, 8}, {3, 0, 0, 8}, {0, 1, 0, 13}, {1, 1, 0, 13}, {2, 1, 0, 8}, {3, 1, 0, 13}};
    m.palette[3] = {230, 60, 60, 255};    // saturated red
    m.palette[7] = {255, 255, 255, 255};  // white
    m.palette[12] = {40, 40, 120, 255};   // dark blue
    return m;
}

class PaletteScene : public PaintingScene {
protected:
    void SetUp() override {
        PaintingScene::SetUp();
        // The file name matters, because the reopening test opens models/three.vox again and
        // expects the progress saved for it.
        ASSERT_TRUE(OpenAndWait(WriteModel("three", ThreeColours())));
        Settle(1.5);
        PinchZoom(0.5f);
    }
    bool Highlighted(int x, int y) { return Voxel(x, y, 0)->GetComponent<engine::VoxelInstance>()->highlight(); }
};

TEST_F(PaletteScene, TogglesAreNamedAfterTheirColoursNumberedInOrderAndTheBarSized) {
    // A toggle's name is its palette index, while its label is its place in the bar counted from
    // 1. Index 7 is the second colour in use, so it shows 2.
    const std::vector<std::pair<int, std::string>> expected{{3, "1"}, {7, "2"}, {12, "3"}};
    std::vector<std::string> names;
    for (engine::Transform* t : gc().bottomContent->transform().children()) names.emplace_back(t->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"3", "7", "12"}));
    for (const auto& [c, label] : expected) EXPECT_EQ(Toggle(c)->label->text, label) << c;
    // Each toggle takes 162 units and the bar adds 30 once: three colours give 516.
    EXPECT_FLOAT_EQ(gc().bottomContent->sizeDelta().x, 162.0f * 3 + 30);
    // The first colour is selected, its voxels lit.
    EXPECT_EQ(gc().currentColorIndex, 3);
    EXPECT_TRUE(Highlighted(0, 0));
    EXPECT_FALSE(Highlighted(2, 0));
    EXPECT_EQ(gc().restLabel->text, "2");
}

TEST_F(PaletteScene, VeryLightColoursGetDarkNumbers) {
    // The colours are compared exactly, so the expected value is written as the same division by
    // 255 and not as a rounded decimal.
    const engine::Color dark{79 / 255.0f, 79 / 255.0f, 79 / 255.0f, 1};
    EXPECT_EQ(Toggle(7)->label->color, dark);  // white: V 1, S 0
    EXPECT_EQ(Toggle(7)->complete->color, dark);
    EXPECT_EQ(Toggle(3)->label->color, engine::Color::white());
    EXPECT_EQ(Toggle(12)->label->color, engine::Color::white());
}

TEST_F(PaletteScene, SelectingAColourMovesTheHighlightAndTheRemainingCount) {
    ASSERT_TRUE(SelectColor(12));
    EXPECT_EQ(gc().currentColorIndex, 12);
    EXPECT_TRUE(Highlighted(0, 1));
    EXPECT_FALSE(Highlighted(0, 0));
    // Colour 12 has three voxels in the model and none is painted yet, so the count goes from 2 to
    // 3.
    EXPECT_EQ(gc().restLabel->text, "3");
    EXPECT_TRUE(Toggle(12)->border->activeSelf());
    EXPECT_FALSE(Toggle(3)->border->activeSelf());
    EXPECT_EQ(Toggle(12)->currentState(), ColorToggle::kNumberSelectedState);
    EXPECT_EQ(Toggle(3)->currentState(), ColorToggle::kNumberUnSelectedState);
}

TEST_F(PaletteScene, FinishingAColourSelectsTheSmallestUnfinishedOne) {
    // Colour 7 finished while 3 is unfinished: 3 is next, not 12.
    ASSERT_TRUE(SelectColor(7));
    // Each tap must succeed by itself. The third one finishes the colour and sets off the
    // automatic selection checked below.
    for (MVVoxel v : VoxelsOfColor(7)) ASSERT_TRUE(TapVoxel(v)) << v;
    EXPECT_EQ(gc().currentColorIndex, 3);
    EXPECT_EQ(gc().lastSelectIndex, 3);
    EXPECT_TRUE(Toggle(7)->complete->gameObject().activeSelf());
    // The hint shows the finished colour first, then the next one with its number.
    engine::GameObject* hint = engine::UiTesting::Find("Canvas/InGame/NextColorHint");
    ASSERT_NE(hint, nullptr);
    // The view belongs to the hint and is destroyed with it, so it must not be read after the last
    // wait in this part, where the hint is gone.
    auto* view = hint->GetComponent<ColorToggle>();
    EXPECT_EQ(view->background->color, engine::Color::white());
    EXPECT_EQ(view->label->text, "");
    // The timing is part of the check. At first the hint shows white with no number for finished
    // colour 7, after 0.35 seconds it shows colour 3 with its number 1, and a second later it has
    // been removed.
    h.RunFor(0.35);
    EXPECT_EQ(view->background->color, Toggle(3)->background->color);
    EXPECT_EQ(view->label->text, "1");
    h.RunFor(1.0);
    EXPECT_EQ(engine::UiTesting::Find("Canvas/InGame/NextColorHint"), nullptr);
    // Selecting the finished colour hides the remaining panel.
    ASSERT_TRUE(SelectColor(7));
    EXPECT_FALSE(gc().restColorPanel->activeSelf());
    EXPECT_EQ(Toggle(7)->currentState(), ColorToggle::kCompleteSelectedState);
}

TEST_F(PaletteScene, ADoneColourOfAReopenedModelShowsItsMark) {
    ASSERT_TRUE(SelectColor(7));
    for (MVVoxel v : VoxelsOfColor(7)) ASSERT_TRUE(TapVoxel(v)) << v;
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    // The existing file is opened again instead of being written anew. Its name leads to the
    // progress that was saved on leaving.
    ASSERT_TRUE(OpenModel(h.root() + "/models/three.vox"));
    EXPECT_TRUE(Toggle(7)->complete->gameObject().activeSelf());
    // The finished mark takes the place of the number, so exactly one of the two is active on a
    // toggle.
    EXPECT_FALSE(Toggle(7)->label->gameObject().activeSelf());
    EXPECT_FALSE(Toggle(3)->complete->gameObject().activeSelf());
    // The first unfinished colour is selected at start.
    EXPECT_EQ(gc().currentColorIndex, 3);
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

// A light colour takes dark numbers and a deep one white, by the contrast of each against it.
TEST_F(PaintingScene, PaletteNumbersTakeTheInkThatContrastsMoreWithTheirColour) {
    struct Case {
        const char* what;
        engine::Color32 colour;
        bool dark;
    };
    const std::vector<Case> cases = {
        {"light yellow", {255, 255, 168, 255}, true}, {"skin", {255, 208, 160, 255}, true},
        {"pure yellow", {255, 255, 16, 255}, true},   {"light green", {160, 239, 160, 255}, true},
        {"white", {250, 250, 250, 255}, true},        {"saturated red", {230, 60, 60, 255}, false},
        {"dark blue", {40, 40, 120, 255}, false},     {"purple", {153, 51, 255, 255}, false},
    };
    ModelSpec m;
    // The model is a single row with one voxel per case. Every colour is thus in use and gets a
    // toggle.
    m.sx = int(cases.size()), m.sy = 1, m.sz = 1;
    for (size_t i = 0; i < cases.size(); ++i) {
        // The colour byte is the palette index plus one, so that case i, palette entry i and
        // toggle i belong together. The saturated red is case 5, written as byte 6 and read back
        // through Toggle(5).
        m.voxels.push_back({int(i), 0, 0, int(i + 1)});
        m.palette[i] = cases[i].colour;
    }
    ASSERT_TRUE(OpenAndWait(WriteModel("inks", m)));
    const engine::Color dark{79 / 255.0f, 79 / 255.0f, 79 / 255.0f, 1};
    for (size_t i = 0; i < cases.size(); ++i) {
        const ColorToggle* view = Toggle(int(i));
        ASSERT_NE(view, nullptr) << cases[i].what;
        EXPECT_EQ(view->label->color, cases[i].dark ? dark : engine::Color::white()) << cases[i].what;
        // The finished mark replaces the number on the same background, so it needs the same ink
        // to stay readable.
        EXPECT_EQ(view->complete->color, view->label->color) << cases[i].what;
    }
}

}  // namespace
}  // namespace kiln::testing
