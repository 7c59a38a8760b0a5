// Colour switches: the switch bar, recolouring a number, saving and restoring it, resetting it,
// and the 72-colour table.
#include "scene_test_support.h"

#include <algorithm>

#include "engine/render/instance_batch.h"
#include "engine/ui/ui_image.h"
#include "painting/mir_color_util.h"
#include "painting/switch_color_bar_controller.h"
#include "shell/res_mgr.h"

namespace kiln::testing {
namespace {

constexpr const char* kSwitchContent = "Canvas/InGame/SwitchColorPanel/Viewport/Content";
constexpr const char* kResetToggle = "Canvas/InGame/SwitchColorPanel/Toggle";
constexpr const char* kSwitchButton = "Canvas/InGame/SwitchColorButton";

class SwitchScene : public PaintingScene {
protected:
    std::string model;
    // The recorder writes into this list, which belongs to the fixture. It is not cleared when the
    // model is opened again, so counts run over the whole test.
    std::vector<std::string> events;
    void SetUp() override {
        PaintingScene::SetUp();
        // The rows are written from the top. The bottom row is 122, so (0, 0) has colour index 0,
        // and from the top row (1, 1) has index 0 and (2, 1) index 1. The tests pick their voxels
        // by this layout.
        model = WriteModel("tiles", FlatModel({
                                        "112",
                                        "122",
                                    }));
        Open();
    }
    void Open() {
        ASSERT_TRUE(OpenAndWait(model));
        // The recorder is attached after opening, so what the scene reports while it opens is left
        // out of the list. Each new opening needs it set again. The last argument is the prefix
        // that shows up in entries such as "tool 03".
        gc().services.analytics = std::make_unique<RecordingAnalytics>(events, std::nullopt, "", "tool ");
    }
    std::string SwitchPath(int k) const { return std::string(kSwitchContent) + "/" + std::to_string(k); }
    engine::VoxelInstance* Instance(int x, int y) { return Voxel(x, y, 0)->GetComponent<engine::VoxelInstance>(); }
    void OpenBar() {
        ASSERT_TRUE(h.Click(kSwitchButton));
        h.RunFor(0.3);
        ASSERT_TRUE(gc().switchColorPanelDisplayed);
    }
    // Scrolls the bar so the switch colour k is in view, then taps it.
    bool ChooseSwitchColor(int k) {
        auto* scroll = engine::UiTesting::Find("Canvas/InGame/SwitchColorPanel/Viewport")->GetComponent<engine::ScrollRect>();
        // The position runs from 0 to 1, so k is divided by the last index: colour 0 gives 0,
        // colour 71 gives 1, and colour 13 about 0.18. A tile outside the viewport could not be
        // clicked.
        scroll->SetHorizontalNormalizedPosition(float(k) / float(MirColorUtil::kSwitchPaletteSize - 1));
        h.RunFor(0.05);
        return h.Click(SwitchPath(k));
    }
    // The match is on the whole entry, so "use_color" does not count longer names that contain it.
    int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};

TEST_F(SwitchScene, TheBarHoldsTheSwitchPaletteAndTheButtonShowsAndHidesIt) {
    EXPECT_FALSE(Shown("Canvas/InGame/SwitchColorPanel"));
    OpenBar();
    // The first tile, one in between and the last are enough to show that tile k carries switch
    // colour k across the whole range.
    for (int k : {0, 13, 71}) {
        engine::GameObject* t = engine::UiTesting::Find(SwitchPath(k));
        ASSERT_NE(t, nullptr) << k;
        EXPECT_EQ(t->transform().Find("Background")->gameObject().GetComponent<engine::UiImage>()->color,
                  MirColorUtil::SwitchColor(k));
    }
    // Every tile is 90 units wide, so the 72 colours make the content 6480 units wide.
    EXPECT_FLOAT_EQ(gc().switchColorContent->sizeDelta().x, 90.0f * 72);
    EXPECT_FLOAT_EQ(gc().switchColorContent->sizeDelta().y, 172.0f);
    EXPECT_EQ(gc().switchColorButtonIcon->sprite, ResMgr::Instance->switchColorActiveSprite);
    ASSERT_TRUE(h.Click(kSwitchButton));
    // The flag and the icon change with the click, while the panel stays until its hide animation
    // ends. That is why its visibility is checked after a wait.
    EXPECT_FALSE(gc().switchColorPanelDisplayed);
    EXPECT_EQ(gc().switchColorButtonIcon->sprite, ResMgr::Instance->switchColorUnactiveSprite);
    h.RunFor(0.4);  // after the hide animation
    EXPECT_FALSE(Shown("Canvas/InGame/SwitchColorPanel"));
}

TEST_F(SwitchScene, AChosenColourRecoloursTheNumberWithoutShadingAndIsSavedAndRestored) {
    OpenBar();
    ASSERT_TRUE(ChooseSwitchColor(13));
    const engine::Color c13 = MirColorUtil::SwitchColor(13);
    // The voxels of the selected colour (index 0) take the colour at once, alpha included.
    EXPECT_EQ(Instance(0, 0)->color(), engine::Color32::From(c13));
    // A switched colour is shown flat. 255 in each shade value leaves the colour undarkened, where
    // the palette colour came with shading of its own.
    for (uint8_t s : Instance(0, 0)->shade()) EXPECT_EQ(s, 255);
    // Voxel (2, 1) carries the other number, so the switch must leave it alone.
    EXPECT_NE(Instance(2, 1)->color(), engine::Color32::From(c13));
    EXPECT_EQ(gc().restColorIndicator->color, c13);
    // The toggle follows a moment later.
    EXPECT_NE(Toggle(0)->background->color, c13);
    h.RunFor(0.25);
    EXPECT_EQ(Toggle(0)->background->color, c13);
    EXPECT_EQ(Toggle(0)->checkmark->color, c13);
    EXPECT_EQ(gc().voxelDataModel->switchColorInfo, (std::map<int32_t, int32_t>{{0, 13}}));
    EXPECT_EQ(Count("use_color"), 1);
    EXPECT_EQ(Count("tool 03"), 1);

    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    // Each line holds the palette index and the switch index: number 0 now uses switch colour 13.
    // The file is read after the visit has ended, because leaving writes it.
    EXPECT_EQ(Read(Pad("tiles.psc")), "0,13\n");
    Open();
    EXPECT_EQ(Instance(0, 0)->color(), engine::Color32::From(c13));
    EXPECT_EQ(Toggle(0)->background->color, c13);
}

TEST_F(SwitchScene, ChoosingTheSameColourAgainIsNoChange) {
    OpenBar();
    ASSERT_TRUE(ChooseSwitchColor(5));
    ASSERT_TRUE(ChooseSwitchColor(9));
    ASSERT_TRUE(ChooseSwitchColor(9));  // off
    ASSERT_TRUE(ChooseSwitchColor(9));  // on again: the same replacement
    // Choosing 5 and then 9 makes two changes. Turning 9 off and on again leads to the replacement
    // that was already in place, so the count stays at 2 and does not grow to 3 or 4.
    EXPECT_EQ(Count("use_color"), 2);
    EXPECT_EQ(gc().voxelDataModel->switchColorInfo.at(0), 9);
}

TEST_F(SwitchScene, ResetBringsBackThePaletteColourAndItsShadingAndForgetsTheSwitch) {
    engine::VoxelInstance* v = Instance(1, 1);
    const engine::Color32 colour = v->color();
    // The shade is copied, so it keeps the values from before the switch even though the same
    // voxel is changed and restored later.
    const std::array<uint8_t, 24> shade = v->shade();
    OpenBar();
    ASSERT_TRUE(ChooseSwitchColor(20));
    h.RunFor(0.25);
    // This guards the reset checks. If the switch had not taken effect, the colour would match
    // afterwards without any reset.
    ASSERT_NE(v->color(), colour);
    ASSERT_TRUE(h.Click(kResetToggle));
    EXPECT_EQ(v->color(), colour);
    EXPECT_EQ(v->shade(), shade);
    EXPECT_TRUE(gc().voxelDataModel->switchColorInfo.empty());
    // The toggle holds a colour in floats and the voxel one in bytes, so the toggle's is converted
    // before the two are compared.
    EXPECT_EQ(engine::Color32::From(Toggle(0)->background->color), colour);
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    EXPECT_EQ(Read(Pad("tiles.psc")), "");
}

TEST_F(SwitchScene, TheBarMarksTheSwitchOfTheSelectedColour) {
    OpenBar();
    ASSERT_TRUE(ChooseSwitchColor(30));
    ASSERT_TRUE(SelectColor(1));
    ASSERT_TRUE(ChooseSwitchColor(40));
    ASSERT_TRUE(SelectColor(0));
    // The bar is one for all numbers, so its mark has to follow the selected one: 30 for number 0
    // and 40 for number 1. The toggle is looked up anew at each call.
    auto on = [&](int k) { return engine::UiTesting::Find(SwitchPath(k))->GetComponent<engine::Toggle>()->isOn(); };
    EXPECT_TRUE(on(30));
    EXPECT_FALSE(on(40));
    ASSERT_TRUE(SelectColor(1));
    EXPECT_TRUE(on(40));
    EXPECT_FALSE(on(30));
}

TEST(MirColorUtil, ParsesHexColoursAndRefusesOtherText) {
    // The # and 0x marks may appear alone, together or not at all, and the digits in either case.
    // ff, 83 and 08 are 255, 131 and 8, and alpha is filled in as 255.
    for (const char* text : {"ff8308", "#ff8308", "0xff8308", "#0xFF8308"}) {
        const engine::Color c = MirColorUtil::Parse(text);
        EXPECT_EQ(engine::Color32::From(c), engine::Color32(255, 131, 8, 255)) << text;
    }
    // Exactly six hex digits must remain once the marks are taken off. 0x12345 looks long enough
    // but leaves five.
    for (const char* text : {"ff830", "ff83080", "", "#", "gg0000", "0x12345"}) {
        try {
            MirColorUtil::Parse(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::invalid_argument& e) {
            // The message repeats the text as it was passed in, with its marks, so "#" yields "#
            // is not a valid color string."
            EXPECT_EQ(std::string(e.what()), std::string(text) + " is not a valid color string.");
        }
    }
}

TEST(MirColorUtil, TheSwitchPaletteHasItsSeventyTwoColoursInOrder) {
    const auto& colors = MirColorUtil::SwitchPaletteColors();
    ASSERT_EQ(colors.size(), 72u);
    EXPECT_EQ(engine::Color32::From(colors[0]), engine::Color32(0xff, 0x1c, 0x1c, 255));
    EXPECT_EQ(engine::Color32::From(colors[22]), engine::Color32(0xff, 0x97, 0x97, 255));
    EXPECT_EQ(engine::Color32::From(colors[45]), engine::Color32(0x78, 0x16, 0x16, 255));
    EXPECT_EQ(engine::Color32::From(colors[71]), engine::Color32(0xfa, 0xfa, 0xfa, 255));
    // The valid indices end at 71. One past the end gives white instead of an error.
    EXPECT_EQ(MirColorUtil::SwitchColor(72), engine::Color::white());
}

TEST(MirColorUtil, HueSaturationAndValue) {
    float h, s, v;
    MirColorUtil::RGBToHSV({1, 1, 1, 1}, h, s, v);
    EXPECT_FLOAT_EQ(s, 0);
    EXPECT_FLOAT_EQ(v, 1);
    MirColorUtil::RGBToHSV({0, 0.5f, 1, 1}, h, s, v);
    // Hue is a fraction of the full circle. Blue is the largest part here and green is half of it,
    // which puts the hue at 240 - 30 = 210 degrees, or about 0.583. For white the hue is not
    // checked, because a grey has none.
    EXPECT_NEAR(h, 210.0f / 360.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s, 1);
    EXPECT_FLOAT_EQ(v, 1);
}

}  // namespace
}  // namespace kiln::testing
