// The AR preview played through the painting scene with the simulated AR engine.
#include "ar/ar_session.h"
#include "engine/core/application.h"
#include "engine/io/file_util.h"
#include "input/orbit_rig.h"
#include "input/zoom_rig.h"
#include "tests/ar/ar_test_support.h"

namespace kiln::testing {
namespace {

using engine::ar::SimulatedAREngine;
using engine::ar::SimulatedRoom;
using engine::ar::StartResult;
using Prompt = HWARController::Prompt;

TEST_F(ARScene, TheARButtonShowsOnlyWhenTheHostsChannelAndTheDeviceAllowIt) {
    struct Case {
        bool channel;
        bool available;
        bool shown;
    };
    const std::string flag = WriteFlag();
    // Each refusing case switches off one condition and leaves the other on, so both are shown to
    // be needed. The allowed case comes first, so a button left over from an earlier opening would
    // be caught.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        // Both answers are in place before the model is opened, since the scene is set up during
        // OpenAndWait.
        h.host().Answer("IsHUAWEIChannel", engine::HostValue(c.channel));
        ar->SetAvailable(c.available);
        ASSERT_TRUE(OpenAndWait(flag));
        h.RunFor(0.2);
        EXPECT_EQ(Shown(kARButton), c.shown) << "channel " << c.channel << ", device " << c.available;
    }
}

TEST_F(ARScene, OnTheDesktopsUnsupportedEngineTheButtonStaysHidden) {
    GameFeatures unsupported = Features();
    // Only the game's features get this engine; the fixture's ar still points to the simulated
    // one, so the helpers that read ar say nothing about this game.
    unsupported.arEngine = std::make_shared<engine::ar::UnsupportedAREngine>();
    InstallGame(unsupported);
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    h.RunFor(0.2);
    EXPECT_FALSE(Shown(kARButton));
    // Pressing it anyway (it is hidden, so only by code) changes nothing.
    arc().SwitchARMode();
    EXPECT_FALSE(arc().isARMode);
    // No parent means that the model was never hung under the AR pivot.
    EXPECT_EQ(root().parent(), nullptr);
}

TEST_F(ARScene, ATapOnAFoundSurfacePlacesTheModelThereAtTableTopSize) {
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    Settle(1.5);
    ASSERT_TRUE(Shown(kARButton));
    ASSERT_TRUE(h.Click(kARButton));
    EXPECT_TRUE(arc().isARMode);
    EXPECT_FALSE(gc().modelRoot->activeInHierarchy()) << "the model waits, hidden, for a surface";
    EXPECT_FALSE(Shown("Canvas/InGame/CameraButtons/ResetCamera"));
    EXPECT_EQ(arc().prompt(), Prompt::FindSurface);
    EXPECT_TRUE(Shown("Canvas/InGame/ARMessage"));

    // A tap before anything is found places nothing.
    h.gestures().Tap(TableMiddle());
    // TableMiddle() is worked out from the room and the phone's pose, so the tap aims at the real
    // table although the engine has not found it yet.
    EXPECT_FALSE(world().isModelPlaced);
    EXPECT_TRUE(h.LogContains("_DrawARLogo can't hit!"));
    EXPECT_FALSE(gc().modelRoot->activeInHierarchy());

    ASSERT_TRUE(WaitForPlanes());
    // Gives the patches time to grow and the controller time to change its prompt from searching
    // to tapping.
    h.RunFor(0.6);
    EXPECT_EQ(arc().prompt(), Prompt::TapSurface);
    EXPECT_GE(PlaneVisuals(), 2) << "the table and the floor each have a visual";

    h.gestures().Tap(TableMiddle());
    h.RunFor(0.1);
    ASSERT_TRUE(world().isModelPlaced);
    // One touch could both place the model and hit a voxel that has just appeared under it, so the
    // paint count is checked right after the placement.
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 0) << "the placing tap paints nothing";
    const engine::Vector3 table = SimulatedRoom::TableCenter();
    const engine::Vector3 pivot = arc().worldController->ARPivot->transform().position();
    // x and z come from a ray through a screen point and get a centimetre of play. The height is
    // that of the plane itself, so it is held to a tenth of a millimetre.
    EXPECT_NEAR(pivot.x, table.x, 0.01);
    EXPECT_NEAR(pivot.y, table.y, 1e-4);
    EXPECT_NEAR(pivot.z, table.z, 0.01);
    // 0.3 tall (3 voxels at 0.1) and standing on the table: its middle 0.15 above the top.
    EXPECT_TRUE(gc().modelRoot->activeInHierarchy());
    EXPECT_NEAR(root().lossyScale().y, 0.1f, 1e-5);
    EXPECT_NEAR(root().position().y, table.y + 0.15f, 1e-4);
    EXPECT_EQ(PlaneVisuals(), 0) << "the plane visuals go once the model stands";
    EXPECT_EQ(arc().prompt(), Prompt::None);
    // One placement makes one anchor; the count is checked again after the second tap to show that
    // no other was made.
    EXPECT_EQ(ar->anchorCount(), 1u);

    // A second placement is not possible: another tap on the floor leaves it where it is.
    h.gestures().Tap(OnScreen({-1.0f, 0, 1.3f}));
    h.RunFor(0.1);
    // The second tap aims at the floor, at height 0, so a model that moved there would show it in
    // y alone.
    EXPECT_NEAR(arc().worldController->ARPivot->transform().position().y, table.y, 1e-4);
    EXPECT_EQ(ar->anchorCount(), 1u);
}

TEST_F(ARScene, InTheRoomTheModelTurnsScalesAndPaintsLikeAnyPaint) {
    const std::string flag = WriteFlag();
    PlaceOnTable(flag);
    engine::Transform& pivot = arc().worldController->ARPivot->transform();

    // Orbit: a sideways drag turns it about the vertical only.
    const engine::Vector2 m = TableMiddle();
    // Both ends of the drag have the same y, so it asks for no tilt; it runs 300 pixels below the
    // table's middle, clear of the centre of the model.
    h.gestures().Drag({{m.x - 300, m.y - 300}, {m.x + 100, m.y - 300}}, 0.4f);
    h.RunFor(0.2);
    // Follows the pivot's forward axis. A turn about the vertical keeps its y at 0, and an x
    // beyond 0.2 means a turn of at least about 11.5 degrees.
    const engine::Vector3 turned = pivot.rotation() * engine::Vector3{0, 0, 1};
    EXPECT_GT(std::fabs(turned.x), 0.2f) << "turned about the vertical";
    EXPECT_NEAR(turned.y, 0.0f, 1e-4) << "and about nothing else";
    // Zoom: spreading two fingers makes it bigger on the table.
    h.gestures().Pinch({540, 700}, 300, 700, 0.4f);
    h.RunFor(0.3);
    EXPECT_GT(pivot.localScale().y, 1.3f);
    // The pivot lies on the table top and the model's middle 0.15 above it, so scaling the pivot
    // raises the middle in proportion: at scale 2 it would be 0.30 up, with the underside still on
    // the table.
    EXPECT_NEAR(root().position().y - pivot.position().y, 0.15f * pivot.localScale().y, 1e-4) << "still standing on it";

    // Paint a voxel of the selected colour.
    ASSERT_TRUE(SelectColor(0));
    const MVVoxel v = VoxelsOfColor(0)[0];
    const int before = gc().GetCurrentRestColorCount();
    // Asked for only after the turn and the zoom, because both move the voxel on the screen. There
    // is no point if another voxel or a UI element covers it.
    std::optional<engine::Vector2> p = ARScreenPointOf(v);
    ASSERT_TRUE(p.has_value());
    h.gestures().Tap(*p);
    h.RunFor(0.2);
    EXPECT_TRUE(gc().voxelDataModel->IsVoxelPainted(v));
    EXPECT_EQ(gc().GetCurrentRestColorCount(), before - 1);
    // The back button returns only after the preview is left, which is why the AR button has to be
    // pressed before going home.
    EXPECT_FALSE(Shown("Canvas/InGame/TopBar/Back")) << "no back or OK during the preview";

    // Back to the normal view, then home: the paint is in the progress file.
    ASSERT_TRUE(h.Click(kARButton));
    h.RunFor(0.5);
    ASSERT_TRUE(Shown("Canvas/InGame/TopBar/Back"));
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.5);
    const std::string saved = Read(Pad("flag.dat"));
    std::ostringstream line;
    // A painted voxel is one line of x, y, z and colour index. The casts make the stream print
    // numbers, as byte-sized values would come out as characters.
    line << int(v.x) << "," << int(v.y) << "," << int(v.z) << "," << int(v.colorIndex) << "\n";
    EXPECT_NE(saved.find(line.str()), std::string::npos) << saved;
}

TEST_F(ARScene, PressingARAgainPutsTheModelBackExactlyAsItWas) {
    const std::string flag = WriteFlag();
    ASSERT_TRUE(OpenAndWait(flag));
    Settle(1.5);
    // Turn and zoom the normal view first, so that there is something to keep.
    h.gestures().Drag({{300, 1000}, {700, 1100}}, 0.4f);
    PinchZoom(0.6f);
    // Taken after the drag and the zoom, so the values differ from those of a freshly opened
    // model; a plain reset on leaving would not pass.
    const engine::Vector3 position = root().localPosition(), scale = root().localScale();
    const engine::Quaternion rotation = root().localRotation();
    const float ortho = gc().mainCamera->orthographicSize;

    ASSERT_TRUE(h.Click(kARButton));
    ASSERT_TRUE(WaitForPlanes());
    h.RunFor(0.6);
    h.gestures().Tap(TableMiddle());
    // The drag and the pinch turn and scale the pivot the model hangs from, so leaving has to undo
    // more than the placement.
    h.gestures().Drag({{200, 500}, {700, 500}}, 0.3f);
    h.gestures().Pinch({540, 700}, 300, 600, 0.3f);
    h.RunFor(0.3);
    ASSERT_TRUE(world().isModelPlaced);

    ASSERT_TRUE(h.Click(kARButton));
    EXPECT_FALSE(arc().isARMode);
    EXPECT_EQ(root().parent(), nullptr);
    // Compared exactly, without a tolerance: the saved values must be put back as they were, not
    // worked out again from the pose in the room.
    EXPECT_EQ(root().localPosition(), position);
    EXPECT_EQ(root().localRotation(), rotation);
    EXPECT_EQ(root().localScale(), scale);
    // The normal camera controls run again during this second, and they too must hold the state
    // from before the preview instead of pulling the model to another one.
    h.RunFor(1.0);
    EXPECT_EQ(root().localPosition(), position) << "and it stays so once the normal camera runs again";
    EXPECT_EQ(root().localRotation(), rotation);
    EXPECT_EQ(root().localScale(), scale);
    EXPECT_EQ(gc().mainCamera->orthographicSize, ortho);
    EXPECT_TRUE(gc().mainCamera->enabled());
    EXPECT_EQ(ar->state(), engine::ar::SessionState::Stopped);
    EXPECT_TRUE(Shown("Canvas/InGame/CameraButtons/ResetCamera"));
    EXPECT_FALSE(Shown("Canvas/InGame/ARMessage"));

    // Entering again starts with no placement and no planes.
    ASSERT_TRUE(h.Click(kARButton));
    // A single step, so the engine has had no time to find a surface again; a visual seen here
    // would be left over from the first session.
    h.Step();
    EXPECT_FALSE(world().isModelPlaced);
    EXPECT_EQ(PlaneVisuals(), 0);
    EXPECT_EQ(ar->anchorCount(), 0u);
    // Two entries, two starts: the second press begins a new session after the first one was
    // stopped.
    EXPECT_EQ(ar->startCount(), 2);
}

TEST_F(ARScene, LostTrackingKeepsTheModelStandingAndWaitsWithAMessage) {
    // Before a placement: a tap while tracking is lost places nothing, a later one does.
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    Settle(1.5);
    ASSERT_TRUE(h.Click(kARButton));
    ASSERT_TRUE(WaitForPlanes());
    h.RunFor(0.6);
    ar->LoseTracking();
    h.RunFor(0.2);
    // The surface is already known here, yet lost tracking takes precedence over the invitation to
    // tap it.
    EXPECT_EQ(arc().prompt(), Prompt::TrackingLost);
    h.gestures().Tap(TableMiddle());
    EXPECT_FALSE(world().isModelPlaced);
    ar->RecoverTracking();
    h.RunFor(0.2);
    EXPECT_EQ(arc().prompt(), Prompt::TapSurface);
    h.gestures().Tap(TableMiddle());
    h.RunFor(0.1);
    ASSERT_TRUE(world().isModelPlaced);

    // After it: the model stays shown where it stands while the phone wanders off untracked.
    const engine::Vector3 standing = root().position();
    const engine::Vector3 cameraAt = arc().arCamera->transform().position();
    ar->LoseTracking(engine::ar::TrackingFailureReason::ExcessiveMotion);
    // The phone is moved while it is untracked, so a view that still followed the pose would be
    // seen to jump, and a model tied to the camera would move with it.
    ar->SetDevicePose(SimulatedAREngine::LookingFrom({1, 1.5f, 0.2f}, 40, 20));
    h.RunFor(1.0);
    EXPECT_EQ(arc().prompt(), Prompt::TrackingLost);
    EXPECT_TRUE(Shown("Canvas/InGame/ARMessage"));
    EXPECT_TRUE(gc().modelRoot->activeInHierarchy());
    EXPECT_EQ(root().position(), standing);
    EXPECT_EQ(arc().arCamera->transform().position(), cameraAt) << "the view holds its last known pose";
    ar->RecoverTracking();
    h.RunFor(0.2);
    EXPECT_EQ(arc().prompt(), Prompt::None);
    EXPECT_FALSE(Shown("Canvas/InGame/ARMessage"));
    EXPECT_EQ(root().position(), standing);
    // 1 is the x given to LookingFrom above: once tracking returns, the view takes up the pose the
    // phone reached in the meantime.
    EXPECT_NEAR(arc().arCamera->transform().position().x, 1.0f, 1e-5) << "the view follows the phone again";
}

TEST_F(ARScene, ASessionThatDoesNotStartOrFailsLeavesTheModelWhereItWas) {
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    Settle(1.5);
    const engine::Vector3 position = root().localPosition(), scale = root().localScale();
    const engine::Quaternion rotation = root().localRotation();
    for (StartResult refusal : {StartResult::CameraPermissionDenied, StartResult::CameraUnavailable}) {
        // The refusal holds for one start only, so it is set anew on each round, and the press
        // after the loop starts a session normally.
        ar->FailNextStart(refusal);
        ASSERT_TRUE(h.Click(kARButton));
        h.RunFor(0.2);
        EXPECT_FALSE(arc().isARMode);
        EXPECT_TRUE(gc().modelRoot->activeInHierarchy());
        // The model must not be left hidden or under the pivot: pressing AR normally hides it
        // until it is placed, and a refused start has to end as if that had not begun.
        EXPECT_EQ(root().parent(), nullptr);
        EXPECT_EQ(root().localPosition(), position);
        EXPECT_EQ(root().localRotation(), rotation);
        EXPECT_TRUE(gc().mainCamera->enabled());
        EXPECT_TRUE(Shown("Canvas/InGame/CameraButtons/ResetCamera"));
    }
    // Calls are counted over the whole test: two refusals make two here, and the failed session
    // below brings the count to three.
    EXPECT_EQ(h.host().Calls("showToast").size(), 2u) << "the player is told each time";

    // A session that fails while the model stands on the table ends the preview.
    ASSERT_TRUE(h.Click(kARButton));
    ASSERT_TRUE(WaitForPlanes());
    h.RunFor(0.6);
    h.gestures().Tap(TableMiddle());
    h.RunFor(0.1);
    ASSERT_TRUE(world().isModelPlaced);
    // Nobody presses the AR button here, so the controller has to notice the failure itself and
    // put the model back as on a normal exit.
    ar->FailSession();
    h.RunFor(0.2);
    EXPECT_FALSE(arc().isARMode);
    EXPECT_EQ(root().parent(), nullptr);
    EXPECT_EQ(root().localPosition(), position);
    EXPECT_EQ(root().localRotation(), rotation);
    EXPECT_EQ(root().localScale(), scale);
    EXPECT_TRUE(gc().mainCamera->enabled());
    EXPECT_EQ(h.host().Calls("showToast").size(), 3u);
}

TEST_F(ARScene, LeavingTheSceneDuringThePreviewEndsTheSession) {
    PlaceOnTable(WriteFlag());
    // A failed ASSERT inside PlaceOnTable returns from that helper only; this one ends the test
    // when no session is running.
    ASSERT_EQ(ar->state(), engine::ar::SessionState::Running);
    // The host opens another model: the scene is built afresh.
    const std::string other = WriteModel("other", FlatModel({"12", "21"}));
    engine::SendMessage(std::string(KilnNativeMethod::kReceiverName), "SetSelectedVoxelInfo", Record(other));
    engine::SendMessage(std::string(KilnNativeMethod::kReceiverName), "EntryMainScene", "");
    // The instance is checked first because it may be null while the scene is rebuilt. The new
    // file name tells the new scene from the old, and voxfileLoaded waits for its model.
    ASSERT_TRUE(h.RunUntil([this, other] { return GameController::instance && gc().currentFilename == other && gc().voxfileLoaded; }, 3.0));
    EXPECT_EQ(ar->state(), engine::ar::SessionState::Stopped);
    // Exactly one stop: tearing down the old scene and setting up the new one must not both end
    // the session.
    EXPECT_EQ(ar->stopCount(), 1);
    EXPECT_FALSE(arc().isARMode);
    EXPECT_EQ(root().parent(), nullptr);
    EXPECT_TRUE(gc().mainCamera->enabled());
}

TEST_F(ARScene, NoThumbnailIsWrittenDuringThePreview) {
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    Settle(1.5);
    ASSERT_TRUE(SelectColor(0));
    // Paints one voxel in the normal view, so there is progress to be saved when the app is
    // paused.
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    h.RunFor(0.2);
    ASSERT_TRUE(h.Click(kARButton));
    ASSERT_TRUE(WaitForPlanes());
    // The phone goes to the background during the preview: progress is kept, no thumbnail.
    engine::Application::SetPaused(true);
    h.RunFor(0.2);
    EXPECT_EQ(ar->state(), engine::ar::SessionState::Paused);
    EXPECT_TRUE(engine::Exists(Pad("flag.dat")));
    // Checked before the pause outside the preview, because that one writes this very file and it
    // would still be there afterwards.
    EXPECT_FALSE(engine::Exists(h.PersistentPath("Thumbnail/flag")));
    engine::Application::SetPaused(false);
    h.RunFor(0.2);
    EXPECT_EQ(ar->state(), engine::ar::SessionState::Running);
    // The same outside the preview writes one.
    ASSERT_TRUE(h.Click(kARButton));
    // Lets the scene return to the normal view, so the next pause happens outside the preview.
    h.RunFor(0.2);
    engine::Application::SetPaused(true);
    h.RunFor(0.2);
    engine::Application::SetPaused(false);
    EXPECT_TRUE(engine::Exists(h.PersistentPath("Thumbnail/flag")));
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

TEST_F(ARScene, TheFingerThatPlacesTheModelPaintsNothingTheNextTapDoes) {
    // The block is a single colour and the test selects none, so the second tap has to paint with
    // the colour chosen on opening.
    ASSERT_TRUE(OpenAndWait(WriteModel("block", FlatModel({"111", "111"}))));
    Settle(1.5);
    ASSERT_TRUE(h.Click(kARButton));
    ASSERT_TRUE(WaitForPlanes());
    h.RunFor(0.6);
    const engine::Vector2 p = TableMiddle();
    h.gestures().Tap(p, 0.25f);  // a slow tap: the model appears under the finger while it is down
    h.RunFor(0.3);
    ASSERT_TRUE(world().isModelPlaced);
    // The model already stands under the finger when it lifts, so a release handled as a paint tap
    // would make this 1.
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 0);
    // The point is not worked out again: a hit here proves that the first touch painted nothing
    // because it was the placing one, and not because it missed the model.
    h.gestures().Tap(p);
    h.RunFor(0.2);
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 1) << "the same point is on the model";
}

TEST_F(ARScene, ALongPressAndASweepPaintInTheRoom) {
    PlaceOnTable(WriteFlag());
    h.RunFor(0.5);
    ASSERT_TRUE(SelectColor(0));
    // The left column of the flag is all colour 0: press on its top voxel, sweep down.
    std::optional<engine::Vector2> top = ARScreenPointOf({0, 2, 0, 0}), bottom = ARScreenPointOf({0, 0, 0, 0});
    ASSERT_TRUE(top && bottom);
    // The path is given by its two ends, y 2 and y 0, so the voxel at y 1 gets its paint only from
    // the sweep passing over it.
    h.gestures().LongPressThenDrag({*top, *bottom}, 0.7f, 0.6f);
    h.RunFor(0.3);
    for (int y = 0; y < 3; ++y) EXPECT_TRUE(gc().voxelDataModel->IsVoxelPainted({0, uint8_t(y), 0, 0})) << "voxel 0 " << y;
    // Drag painting has to end with the finger's release, or a later move could go on painting.
    EXPECT_FALSE(gc().isDragPainting);
}

TEST_F(ARScene, FinishingTheModelInTheRoomKeepsItThereUntilThePlayerLeaves) {
    PlaceOnTable(WriteFlag());
    // Indices count from 0, so the flag's digits 1, 2 and 5 are colours 0, 1 and 4, with 5, 5 and
    // 2 voxels: 12 in all.
    for (int colour : {0, 1, 4}) {
        ASSERT_TRUE(SelectColor(colour));
        for (const MVVoxel& v : VoxelsOfColor(colour)) {
            // A voxel that is already painted is passed over, so each tap goes to one that still
            // needs its colour.
            if (gc().voxelDataModel->IsVoxelPainted(v)) continue;
            std::optional<engine::Vector2> p = ARScreenPointOf(v);
            // Every voxel still to be painted must be visible and clear of the UI from where the
            // phone stands, as the test never turns the model.
            ASSERT_TRUE(p.has_value()) << v;
            h.gestures().Tap(*p);
            h.RunFor(0.1);
            EXPECT_TRUE(gc().voxelDataModel->IsVoxelPainted(v)) << v << " colour " << colour << " selected " << gc().currentColorIndex;
        }
        h.RunFor(1.5);
    }
    ASSERT_TRUE(gc().voxelDataModel->IsAllColorFinished());
    // Taken once the last colour is done; the three seconds that follow give any closing animation
    // time to show itself as a change of position.
    const engine::Vector3 standing = root().position();
    h.RunFor(3.0);
    EXPECT_TRUE(arc().isARMode);
    EXPECT_EQ(root().position(), standing) << "no camera reset or spin moves the model off the table";
    EXPECT_TRUE(gc().modelRoot->activeInHierarchy());
    Screenshot("ar_finished");
    // The completion dialog shows over the room; closed, the AR button takes the player back,
    // where OK waits.
    EXPECT_FALSE(engine::UiTesting::IsReachable(kARButton));
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/Close"));
    h.RunFor(1.0);
    EXPECT_TRUE(arc().isARMode);
    // Closing the dialog does not end the preview, and OK stays hidden as long as it lasts, as the
    // back button does.
    EXPECT_FALSE(Shown("Canvas/InGame/TopBar/OK"));
    ASSERT_TRUE(h.Click(kARButton));
    h.RunFor(0.5);
    EXPECT_FALSE(arc().isARMode);
    EXPECT_EQ(root().parent(), nullptr);
    EXPECT_TRUE(Shown("Canvas/InGame/TopBar/OK"));
}

}  // namespace
}  // namespace kiln::testing
