// kiln render FILE --out PNG: the model or picture as the painting scene frames it.
#include <cstdio>
#include <cstdlib>

#include "app/autoplay.h"
#include "app/cli.h"
#include "app/desktop_host.h"
#include "core/mv_vox_model.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/render/camera.h"
#include "engine/render/instance_batch.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "input/orbit_rig.h"
#include "input/zoom_rig.h"
#include "painting/game_controller.h"
#include "painting/game_controller_2d.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"

namespace kiln::app {

namespace {

const char* kRenderHelp =
    "usage: kiln render FILE --out PNG [--painted] [--size WxH] [--yaw DEG] [--pitch DEG] [--zoom Z] [--ui]\n"
    "  Draws a voxel model (.vox) or a picture (.png) the way the painting scene frames it, with\n"
    "  its numbers (or --painted: every voxel in its colour) and writes the frame as PNG.\n"
    "  --size WxH   the screen in pixels (default 1080x1920)\n"
    "  --yaw, --pitch  turn the model from the scene's first view (degrees)\n"
    "  --zoom Z     0 (the whole model) .. 1 (closest)\n"
    "  --ui         keep the painting interface in the picture";

// Every voxel takes the painted look, as the batch thumbnails show finished models.
void ShowAllPainted(GameController& gc) {
    // A picture is painted through its own controller, not by going over the children of
    // modelRoot; without that controller nothing changes.
    if (gc.is2DMode) {
        if (gc.controller2D) gc.controller2D->AutoPaint();
        return;
    }
    // Only materials are swapped. The loop does not mark the voxels as painted in voxelDataModel,
    // so this is good for a still frame but does not stand for progress in the game.
    for (engine::Transform* child : gc.modelRoot->transform().children()) {
        engine::GameObject& go = child->gameObject();
        if (!go.GetComponent<MVVoxModelVoxel>()) continue;
        // A voxel is drawn either as a batch instance or by a mesh renderer of its own; the
        // instance is tried first, and the renderer only when there is none.
        if (auto* inst = go.GetComponent<engine::VoxelInstance>()) inst->SetMaterial(gc.correctMat);
        else if (auto* r = go.GetComponent<engine::MeshRenderer>()) r->SetMaterial(gc.correctMat);
    }
}

}  // namespace

int RunRender(const std::vector<std::string>& in) {
    Args args;
    std::string error;
    if (!ParseArgs(in, {"--painted", "--ui", "--help"}, {"--out", "--size", "--yaw", "--pitch", "--zoom"}, args, error))
        return Fail(error);
    if (args.Has("--help")) {
        std::puts(kRenderHelp);
        return 0;
    }
    if (args.positional.size() != 1) return Fail("render needs exactly one FILE (see kiln render --help)");
    std::string file = args.positional[0];
    std::string out = args.Value("--out");
    if (out.empty()) return Fail("render needs --out PNG");
    if (!engine::Exists(file)) return Fail("no such file: " + file);
    int w = 1080, hgt = 1920;
    // Both numbers must be read: "1080" alone yields one and is refused. Without --size the
    // defaults above stand, and the range check after this applies to them too.
    if (args.Has("--size") && std::sscanf(args.Value("--size").c_str(), "%dx%d", &w, &hgt) != 2) return Fail("--size wants WxH");
    if (w < 16 || hgt < 16 || w > 8192 || hgt > 8192) return Fail("--size must be between 16 and 8192 on each side");

    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    // Declared before the host, so the host is destroyed first when the function returns.
    engine::Harness h({.screenWidth = w, .screenHeight = hgt});
    DesktopHost::Settings s;
    s.openSharedFiles = false;
    DesktopHost host(s);
    host.Install();
    // Set before "Loading" starts, so the scene finds the tutorial level already recorded as
    // finished.
    TutorialManager::SetIsTutorialLevelFinished(true);
    InstallGame({.capture = false, .sceneFlow = false, .tutorial = false});  // the painting scene as the game shows it, without the capture cameras
    h.LoadScene("Loading");
    h.RunFor(0.2);
    // A bare file name has no directory part, so "." stands in for it: "a.vox" is opened as a.vox
    // in the current directory.
    if (!host.OpenModel(engine::Paths::Combine(engine::DirectoryName(file).empty() ? "." : engine::DirectoryName(file), engine::FileName(file))))
        return Fail(file + ": a path with a comma cannot be opened (the host record is comma-separated)");
    // An empty reason means ModelPaintable was true, so GameController::instance and its modelRoot
    // are both set. The dereference on the next line and the loop in ShowAllPainted depend on
    // that.
    if (std::string why = WaitUntilModelPaintable(h, file); !why.empty()) return Fail(why);
    GameController& gc = *GameController::instance;
    if (args.Has("--painted")) ShowAllPainted(gc);
    if (engine::Camera* cam = engine::Camera::main()) {
        if (auto* orbit = cam->GetComponent<OrbitRig>()) {
            // The angle is added to the rig's present target, not put in its place: with a target
            // yaw of 30, "--yaw 15" aims at 45. Text that is not a number reads as 0 and turns
            // nothing.
            if (args.Has("--yaw")) orbit->SetIdealYaw(orbit->idealYaw() + float(std::atof(args.Value("--yaw").c_str())));
            if (args.Has("--pitch")) orbit->SetIdealPitch(orbit->idealPitch() + float(std::atof(args.Value("--pitch").c_str())));
        }
        if (auto* zoom = cam->GetComponent<ZoomRig>(); zoom && args.Has("--zoom")) {
            float z = std::min(1.0f, std::max(0.0f, float(std::atof(args.Value("--zoom").c_str()))));
            // The clamped value is spread over the rig's own range, so 0 is its minimum and 1 its
            // maximum. With a range of 10 to 50, "--zoom 0.25" gives 10 + 40 * 0.25 = 20. Values
            // outside 0 to 1 end at the nearer limit.
            zoom->SetIdealZoomAmount(zoom->minZoomAmount + (zoom->maxZoomAmount - zoom->minZoomAmount) * z);
        }
    }
    h.RunFor(1.5);  // the camera settles
    if (!args.Has("--ui"))
        if (engine::GameObject* canvas = engine::GameObject::Find("Canvas")) {
            // Done last, once the model is ready and the camera has settled, so the interface is
            // present while the scene loads and reveals the model.
            canvas->SetActive(false);
            h.Step();  // the interface leaves the drawn overlay with the next frame
        }
    if (!h.SaveScreenshot(out)) return Fail("could not draw or write " + out);
    std::printf("%s\n", out.c_str());
    return 0;
}

}  // namespace kiln::app
