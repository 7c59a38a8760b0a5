// The painting controller's own rules: the back button and the zoom, taps blocked after a pinch
// and during the reveal, the start-up state, vibration, the tutorial model.
#include "scene_test_support.h"

#include <algorithm>

#include "economy/coin_manager.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_image.h"
#include "input/gesture_manager.h"
#include "input/zoom_rig.h"
#include "painting/camera_link.h"
#include "painting/main_scene_art.h"
#include "shell/ui_controller.h"

namespace kiln::testing {
namespace {

// A camera whose zoom the test sets.
class FixedZoomLink : public CameraLink {
public:
    // The test writes this through its own pointer after the controller has taken the link, so the
    // next query sees the new zoom. IsMinZoom is true at exactly 0 and false for a value such as
    // 0.05.
    float percent = 0;
    void ResetCamera(engine::GameObject&, bool) override {}
    void FramePicture(engine::GameObject&, int) override {}
    void SetFitZoom() override {}
    void ZoomInToMax() override {}
    void FilpModel(bool) override {}
    float GetZoomPercent() const override { return percent; }
    bool IsMinZoom() const override { return percent == 0; }
    void SetYawing(bool, float) override {}
    bool IsTapBlocked() const override { return false; }
    void EnableDragRecognizer(std::string_view, bool) override {}
    void UIParticleCameraClose() override {}
};

// SetUp writes the model file but does not open it, so each test decides when the visit starts and
// whether to wait for the reveal to end.
class ControllerScene : public PaintingScene {
protected:
    std::string model;
    // The analytics events the host received: a model event by its name, a plain event (no
    // properties) as "event <name>".
    std::vector<std::string> AnalyticsEvents() {
        std::vector<std::string> out;
        for (const engine::HostCall& c : h.host().Calls("setThinkTrackEvent")) {
            const std::string name = c.args.at(0).AsString();
            // The size is checked before args[1] is read. A call with a name alone therefore
            // counts as not plain and gets no prefix.
            const bool plain = c.args.size() > 1 && c.args[1].AsString() == "{}";
            out.push_back(plain ? "event " + name : name);
        }
        return out;
    }
    void SetUp() override {
        PaintingScene::SetUp();
        model = WriteModel("pair", FlatModel({"12", "21"}));
    }
};

TEST_F(ControllerScene, TheBackButtonFadesWithTheZoomAndGoesAtSixtyPercent) {
    ASSERT_TRUE(OpenAndWait(model));
    auto link = std::make_unique<FixedZoomLink>();
    // The raw pointer is taken before the move, because link gives up the object there. It may be
    // used only while the controller keeps this link.
    FixedZoomLink* zoom = link.get();
    gc().SetCameraLink(std::move(link));
    struct Case {
        float percent;
        bool shown;
        float alpha;
        bool minZoom;
    };
    // The expected alpha is 1 minus the zoom: 0.59 gives 0.41. At exactly 0.6 the button is
    // already gone, and the last case drops back to 0.3 to show that it returns. The min zoom flag
    // is expected at 0.05, where the link's own IsMinZoom says false, so the UI controller has to
    // work from the percentage with a limit of its own between 0.05 and 0.3.
    for (const Case& c : {Case{0.05f, true, 0.95f, true}, Case{0.59f, true, 0.41f, false}, Case{0.6f, false, 0, false},
                          Case{0.3f, true, 0.7f, false}}) {
        zoom->percent = c.percent;
        // The new percentage takes effect when frames run. Without this the checks would still see
        // the previous case's button.
        h.RunFor(0.05);
        EXPECT_EQ(Shown("Canvas/InGame/TopBar/Back"), c.shown) << c.percent;
        if (c.shown) EXPECT_NEAR(gc().backBtnImage->color.a, c.alpha, 1e-5f) << c.percent;
        EXPECT_EQ(UIController::Instance->isMinZoom(), c.minZoom) << c.percent;
    }
}

TEST_F(ControllerScene, TheResetButtonShowsZoomInAtTheFarZoomAndZoomsIn) {
    ASSERT_TRUE(OpenAndWait(model));
    Settle(1.5);
    h.RunFor(0.05);
    // The sprite names what a click will do next and not the present state: zoom in while far
    // away, and zoom out once the click has brought the camera close.
    EXPECT_EQ(UIController::Instance->resetBtnImage->sprite, SceneArt::ZoomIn());
    ASSERT_TRUE(h.Click("Canvas/InGame/CameraButtons/ResetCamera"));
    Settle(2.0);
    EXPECT_GT(GestureManager::Instance->GetZoomPercent(), 0.99f);
    EXPECT_EQ(UIController::Instance->resetBtnImage->sprite, SceneArt::ZoomOut());
}

TEST_F(ControllerScene, TapsRightAfterAPinchAndDuringTheRevealPaintNothing) {
    ASSERT_TRUE(OpenModel(model));
    // The reveal is under way: tapping is off.
    h.RunFor(0.3);
    // This guards the next check. If the reveal had already ended, an unpainted model would say
    // nothing about blocked taps.
    ASSERT_FALSE(gc().enableTapping);
    h.gestures().Tap({540, 960});
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 0);
    // The condition captures nothing, so it reaches the controller through the static instance and
    // not through gc().
    h.RunUntil([] { return GameController::instance->enableTapping; }, 3.0);
    Settle(1.5);
    PinchZoom(0.5f);
    const MVVoxel v = VoxelsOfColor(0)[0];
    // The point is worked out after the pinch, since zooming moves the place where a voxel appears
    // on the screen. A point taken earlier could miss it.
    const auto point = ScreenPointOf(v);
    ASSERT_TRUE(point.has_value());
    // A pinch update a moment ago blocks the tap.
    ZoomRig::BlockTapsUntil(engine::Time::time() + 0.25f);
    h.gestures().Tap(*point);
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 0);
    // 0.3 seconds outlast the 0.25 second block. The same point then paints, which proves that the
    // earlier tap failed because of the block and not because of its aim.
    h.RunFor(0.3);
    h.gestures().Tap(*point);
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 1);
}

TEST_F(ControllerScene, TheSceneStartsWithAPastelBackgroundTheBalanceAndTheEntryEvent) {
    ASSERT_TRUE(OpenModel(model));
    const auto backgrounds = SceneColors::Backgrounds();
    // Which background is chosen is left open. The test asks only that the colour equals one entry
    // of the list exactly.
    EXPECT_NE(std::find(backgrounds.begin(), backgrounds.end(), gc().mainCamera->backgroundColor), backgrounds.end());
    EXPECT_EQ(CoinManager::Instance->totalCoinText->text, "120");
    EXPECT_EQ(CoinManager::Instance->totalCoinText->color, engine::Color::white());
    EXPECT_EQ(gc().gameState, 0);
    EXPECT_FALSE(gc().isInTutorial);
    EXPECT_TRUE(Shown("Canvas/InGame/TopBar/Back"));
    EXPECT_FALSE(Shown("Canvas/InGame/TopBar/OK"));
    EXPECT_EQ(AnalyticsEvents(), std::vector<std::string>{"enter_editor"});
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    // The whole list is compared, so the order counts too: the tap is reported before the visit
    // ends. The prefix marks tap_home as the one event here that was sent with empty properties.
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"enter_editor", "event tap_home", "quit_editor"}));
}

TEST_F(ControllerScene, ALongPressThatPaintsVibratesWhenTheSettingIsOn) {
    for (int setting : {1, 0}) {
        engine::PlayerPrefs::SetInt(KilnNativeMethod::kVibrateKey, setting);
        // The recorded calls outlive a pass, so they are cleared here. Otherwise the vibration of
        // the first pass would be counted in the second, which expects none.
        h.host().ClearCalls();
        ASSERT_TRUE(OpenAndWait(model));
        Settle(1.5);
        PinchZoom(0.5f);
        const auto point = ScreenPointOf(VoxelsOfColor(0)[0]);
        ASSERT_TRUE(point.has_value());
        h.gestures().LongPress(*point, 0.8f);
        // The press has to paint in both passes. Only then does a missing vibration in the second
        // pass point to the setting and not to a press that did nothing.
        EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 1) << setting;
        if (setting == 1) {
            ASSERT_EQ(h.host().Count("paintVibrator"), 1u);
            EXPECT_EQ(h.host().Calls("paintVibrator")[0].args, (engine::HostArgs{80}));
        } else {
            EXPECT_EQ(h.host().Count("paintVibrator"), 0u);
        }
        ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
        h.RunFor(0.2);
        // Leaving the scene saves the painted voxel. The file is deleted after that, or the second
        // pass would open with the voxel already painted and the long press would have nothing to
        // paint.
        engine::DeleteFile(Pad("pair.dat"));
    }
}

// The painting scene's own part on the tutorial model, without the tutorial's guided steps
// (which tests/tools/tutorial_scene_test plays through).
class TutorialModelScene : public ControllerScene {
protected:
    // Starting from the parent's set keeps its other features as they are, so the two fixtures
    // differ in the tutorial alone.
    GameFeatures Features() const override {
        GameFeatures f = ControllerScene::Features();
        f.tutorial = false;
        return f;
    }
};

TEST_F(TutorialModelScene, TheTutorialModelLocksThePaletteBouncesInAndSavesNothing) {
    // A player who never finished the tutorial; the host runs it with its tutorial model.
    engine::PlayerPrefs::SetInt(TutorialManager::kTutorialLevelFinishedKey, 0);
    engine::PlayerPrefs::SetInt(TutorialManager::kCompleteKey, 0);
    const std::string tutorial = WriteModel("tutorial", FlatModel({"11", "22"}));
    // The answer is registered before the messages go out, because the scene gets the path of its
    // tutorial model from the host. The check of currentFilename below confirms that this path was
    // used.
    h.host().Answer("GetTutorialPath", engine::HostValue(tutorial));
    engine::SendMessage(std::string(KilnNativeMethod::kReceiverName), "EnableTutorial", "");
    engine::SendMessage(std::string(KilnNativeMethod::kReceiverName), "EntryMainScene", "");
    // The controller may not exist in the first frames after the message, so the null check has to
    // come before voxfileLoaded is read.
    ASSERT_TRUE(h.RunUntil([] { return GameController::instance && GameController::instance->voxfileLoaded; }, 3.0));
    EXPECT_TRUE(gc().isInTutorial);
    EXPECT_EQ(gc().currentFilename, tutorial);
    EXPECT_FALSE(Toggle(0)->toggle->interactable());
    EXPECT_FALSE(Toggle(1)->toggle->interactable());
    // Only the bounce: tappable after half a second.
    h.RunFor(0.55);
    EXPECT_TRUE(gc().enableTapping);
    Settle(1.0);
    PinchZoom(0.5f);
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 1);
    // The guided steps end: the palette opens up.
    TutorialManager::SetIsComplete(true);
    // The test refreshes the canvas itself after setting the flag, since no guided steps run here
    // to do it.
    gc().RefreshInGameCanvas();
    EXPECT_TRUE(Toggle(1)->toggle->interactable());
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    // One voxel was painted, so an ordinary model would leave a .dat file at this point. Neither
    // the progress nor the colour switches of the tutorial model may reach the disk.
    EXPECT_FALSE(engine::Exists(Pad("tutorial.dat")));
    EXPECT_FALSE(engine::Exists(Pad("tutorial.psc")));
}

}  // namespace
}  // namespace kiln::testing
