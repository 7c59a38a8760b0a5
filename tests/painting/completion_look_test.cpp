// The completion screens in a short landscape desktop window: the first-completion dialog and
// the share panel stay inside the window, nothing cut off (screenshots for a person to look at).
#include "completion_test_support.h"

#include "engine/physics/collider.h"
#include "engine/ui/ui.h"

namespace kiln::testing {
namespace {

// The screen rectangle of an object, inside the window?
bool InsideWindow(engine::Harness& h, const std::string& path) {
    engine::GameObject* go = engine::UiTesting::Find(path);
    if (!go) return false;
    const engine::Rect r = go->GetComponent<engine::RectTransform>()->screenRect();
    return r.x >= -1 && r.y >= -1 && r.x + r.width <= float(h.options().screenWidth) + 1 &&
           r.y + r.height <= float(h.options().screenHeight) + 1;
}

class CompletionLook : public PaintingScene {
public:
    CompletionLook() : PaintingScene({.screenWidth = 1280, .screenHeight = 720}) {}
};

TEST_F(CompletionLook, TheDialogAndTheSharePanelFitAShortLandscapeWindow) {
    InstallCompletionFlow();
    h.host().Answer("checkPermission", engine::HostValue(true));
    const std::string flag = WriteModel("flag", FlatModel({"1122", "1552", "1122"}));
    ASSERT_TRUE(OpenAndWait(flag));
    Settle(1.5);
    // Painted colour by colour straight through the controller (the window's shape is the point).
    for (int c : {0, 1, 4})
        for (MVVoxel v : VoxelsOfColor(c)) {
            gc().currentColorIndex = c;
            engine::RaycastHit hit;
            hit.collider = Voxel(v.x, v.y, v.z)->GetComponent<engine::Collider>();
            gc().PaintCube(hit, {});
        }
    ASSERT_TRUE(gc().voxelDataModel->IsAllColorFinished());
    h.RunFor(7.0);
    for (const char* path : {"PaintCompleteFirstlyDialog/Content", "PaintCompleteFirstlyDialog/Content/GetButton",
                             "PaintCompleteFirstlyDialog/Content/Close", "PaintCompleteFirstlyDialog/Content/StarArea"})
        EXPECT_TRUE(InsideWindow(h, path)) << path;
    Screenshot("completion_landscape_dialog");
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/GetButton"));
    h.RunFor(3.0);
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    ASSERT_TRUE(h.RunUntil([this] { return gc().gameState == 2; }, 14.0));
    h.RunFor(0.5);
    for (const char* path : {"Canvas/Share/Back", "Canvas/Share/Title", "Canvas/Share/Bar/Home", "Canvas/Share/Promotion"})
        EXPECT_TRUE(InsideWindow(h, path)) << path;
    Screenshot("completion_landscape_share");
}

}  // namespace
}  // namespace kiln::testing
