#include "app/autoplay.h"

#include <cstdio>
#include <cstdlib>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "engine/core/engine.h"
#include "engine/io/paths.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui_testing.h"
#include "input/gesture_manager.h"
#include "input/orbit_rig.h"
#include "painting/game_controller.h"
#include "tools/tool_controller.h"

namespace kiln::app {

using namespace engine;

bool ModelPaintable() {
    GameController* gc = GameController::instance;
    return gc && gc->voxfileLoaded && gc->enableTapping && gc->modelRoot;
}

std::string WaitUntilModelPaintable(Harness& h, const std::string& file) {
    // Loading takes one frame, however large the model; the reveal then runs in game time
    // (a tenth of a second per layer, for up to 256 layers), and the scene itself says when
    // it is over. The bounds are only there so that a fault cannot hang the verb.
    auto failedShown = [] {
        GameController* gc = GameController::instance;
        engine::GameObject* panel = gc ? gc->loadFailedPanel.get() : nullptr;
        return panel && panel->activeSelf();
    };
    auto loaded = [] { return GameController::instance && GameController::instance->voxfileLoaded; };
    if (!h.RunUntil([&] { return loaded() || failedShown(); }, 30.0))
        return "the game did not load " + file + " within 30 s of game time";
    if (!loaded()) return "the game could not open " + file + " (see kiln info " + file + ")";
    if (!h.RunUntil(ModelPaintable, 120.0))
        return "the game opened " + file + " but it did not become paintable within 120 s of game time";
    return "";
}

namespace {

// Where a tap on the voxel object lands, and whether nothing covers it there.
bool TapPointOf(Transform& t, float& sx, float& sy, bool& reachable) {
    reachable = false;
    Camera* cam = Camera::main();
    if (!cam || !t.gameObject().activeInHierarchy()) return false;
    // The centre first, then the middle of each face: a finger aims at a face it can see.
    static const Vector3 kAims[] = {{0, 0, 0}, {0, 0.45f, 0}, {0, -0.45f, 0}, {0.45f, 0, 0},
                                    {-0.45f, 0, 0}, {0, 0, 0.45f}, {0, 0, -0.45f}};
    bool onScreen = false;
    for (const Vector3& aim : kAims) {
        Vector3 p = cam->WorldToScreenPoint(t.TransformPoint(aim));
        if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= float(Screen::width()) || p.y >= float(Screen::height())) continue;
        if (!onScreen) {
            sx = p.x;
            sy = float(Screen::height()) - p.y;
            onScreen = true;
        }
        // A finger there would press the interface instead.
        if (!UiTesting::PathAt({p.x, p.y}).empty()) continue;
        RaycastHit hit;
        if (Physics::Raycast(cam->ScreenPointToRay({p.x, p.y}), hit, 1000.0f, GameController::modelLayerMask) &&
            hit.transform() == &t) {
            sx = p.x;
            sy = float(Screen::height()) - p.y;
            reachable = true;
            return true;
        }
    }
    return onScreen;
}

}  // namespace

bool VoxelTapPoint(int x, int y, int z, float& sx, float& sy, bool& reachable) {
    reachable = false;
    GameController* gc = GameController::instance;
    if (!gc || !gc->modelRoot) return false;
    Transform* t = gc->modelRoot->transform().FindChild(MVImporter::VoxelName(x, y, z));
    return t && TapPointOf(*t, sx, sy, reachable);
}

namespace {

// Palette toggles are named by colour index.
std::string TogglePath(int colorIndex) { return "Canvas/InGame/PaletteBar/Viewport/Content/" + std::to_string(colorIndex); }

void Shot(Harness& h, const std::string& dir, const std::string& name, AutoplayResult& r) {
    std::string path = Paths::Combine(dir, name);
    if (h.SaveScreenshot(path)) r.screenshots.push_back(path);
}

// Taps every reachable unpainted voxel (or picture cell) of the colour; the number of taps made.
int TapVisible(Harness& h, int colorIndex, AutoplayResult& r, int& remaining) {
    GameController* gc = GameController::instance;
    const VoxelDataModel& model = *gc->voxelDataModel;
    std::vector<Ref<GameObject>> targets;
    for (Transform* child : gc->modelRoot->transform().children())
        if (auto* record = child->gameObject().GetComponent<MVVoxModelVoxel>();
            record && record->voxel.colorIndex == colorIndex && !model.IsVoxelPainted(record->voxel))
            targets.emplace_back(&child->gameObject());
    int taps = 0;
    remaining = 0;
    for (auto& ref : targets) {
        GameObject* go = ref.get();
        if (!go) continue;
        MVVoxel v = go->GetComponent<MVVoxModelVoxel>()->voxel;
        if (GameController::instance->voxelDataModel->IsVoxelPainted(v)) continue;
        float sx, sy;
        bool reachable;
        ++remaining;
        if (!TapPointOf(go->transform(), sx, sy, reachable) || !reachable) continue;
        h.gestures().Tap({sx, float(Screen::height()) - sy});
        ++taps;
        ++r.taps;
        gc = GameController::instance;
        if (!gc) return taps;
        if (gc->voxelDataModel->IsVoxelPainted(v)) --remaining;
        if (gc->voxelDataModel->IsAllColorFinished()) r.finished = true;
        if (r.finished || gc->gameState != GameController::kPainting) return taps;
    }
    return taps;
}

// Zooms a little past the minimum with pinches, as a player does before tapping: at the minimum
// zoom a tap zooms the camera in to fit instead of leaving the overview.
void ZoomToOverview(Harness& h) {
    GestureManager* gm = GestureManager::Instance;
    if (!gm) return;
    Vector2 c{float(Screen::width()) / 2, float(Screen::height()) / 2};
    for (int i = 0; i < 20 && gm->GetZoomPercent() < 0.15f; ++i) {
        h.gestures().Pinch(c, 300, 360, 0.2f);
        h.RunFor(0.3);
    }
    for (int i = 0; i < 20 && gm->GetZoomPercent() > 0.45f; ++i) {
        h.gestures().Pinch(c, 360, 300, 0.2f);
        h.RunFor(0.3);
    }
    h.RunFor(0.5);
}

// Turns the model: mostly sideways, every third turn also over the top or from below.
// A drag turns the model only when it starts on the model, so it starts at the model's middle.
void TurnModel(Harness& h, int turn) {
    float w = float(Screen::width()), hh = float(Screen::height());
    float lift = turn % 2 ? ((turn / 2) % 2 ? 0.4f : -0.4f) : 0.0f;
    Vector2 a{w * 0.5f, hh * 0.5f};
    GameController* gc = GameController::instance;
    if (Camera* cam = Camera::main(); cam && gc && gc->modelRoot) {
        Vector3 p = cam->WorldToScreenPoint(gc->modelRoot->transform().position());
        a = {p.x, p.y};
    }
    Vector2 b{a.x + w * 0.35f, a.y + hh * lift};
    h.gestures().Drag({a, b}, 0.4f);
    h.RunFor(1.2);  // the rig settles
    if (std::getenv("KILN_AUTOPLAY_DEBUG"))
        if (Camera* cam = Camera::main())
            if (auto* rig = cam->GetComponent<OrbitRig>())
                std::fprintf(stderr, "turn %d: pitch %.1f yaw %.1f, lift %.2f\n", turn, rig->pitch, rig->yaw, lift);
}

// The hint button, pressed until the colour is done: each press shows the first unpainted voxel
// of the colour (then the player taps what the new view shows) or paints it when no view of the
// model reaches it. Stops after a few presses that changed nothing.
void HintTheRest(Harness& h, int colorIndex, AutoplayResult& r, int& remaining) {
    constexpr const char* kHintButton = "Canvas/InGame/ToolPanel/HintButton";
    int idle = 0;
    while (remaining > 0 && idle < 3) {
        GameController* gc = GameController::instance;
        ToolController* tools = ToolController::Instance;
        if (!gc || !tools || gc->gameState != 0 || gc->currentColorIndex != colorIndex) {
            if (std::getenv("KILN_AUTOPLAY_DEBUG") && gc)
                std::fprintf(stderr, "hints stop: state %d colour %d/%d, %d left\n", gc->gameState, gc->currentColorIndex, colorIndex, remaining);
            return;
        }
        const int before = gc->voxelDataModel->PaintedVoxelCount();
        if (!h.Click(kHintButton)) return;
        ++r.hints;
        h.RunUntil([tools] { return !tools->isFindingVoxel(); }, 5.0);
        gc = GameController::instance;
        if (!gc) return;
        if (gc->voxelDataModel->PaintedVoxelCount() > before) {
            ++r.hintPainted;
            --remaining;
            idle = 0;
            if (gc->voxelDataModel->IsAllColorFinished()) r.finished = true;
            continue;
        }
        // The camera now shows the voxel: tap what shows.
        h.RunFor(0.3);
        const int painted = gc->voxelDataModel->PaintedVoxelCount();
        TapVisible(h, colorIndex, r, remaining);
        gc = GameController::instance;
        if (!gc || r.finished) return;
        idle = gc->voxelDataModel->PaintedVoxelCount() > painted ? 0 : idle + 1;
        if (std::getenv("KILN_AUTOPLAY_DEBUG") && idle)
            if (Camera* cam = Camera::main())
                if (auto* rig = cam->GetComponent<OrbitRig>())
                    std::fprintf(stderr, "hint %d on colour %d showed nothing to tap (%d left): pitch %.1f yaw %.1f distance %.1f\n", r.hints,
                                 colorIndex, remaining, rig->pitch, rig->yaw, rig->distance);
    }
}

}  // namespace

AutoplayResult PaintOpenModel(Harness& h, const std::string& outDir) {
    AutoplayResult r;
    const std::string why = WaitUntilModelPaintable(h, "the model");
    if (!why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return r;
    }
    h.RunFor(0.5);
    Shot(h, outDir, "overview.png", r);
    ZoomToOverview(h);
    Shot(h, outDir, "numbered.png", r);
    GameController* gc = GameController::instance;
    int total = gc->voxelDataModel->TotalVoxelCount(false);
    bool halfShot = false;
    const std::vector<int32_t> colours = *gc->voxelDataModel->usedPallate;
    for (int colour : colours) {
        gc = GameController::instance;
        if (!gc || gc->voxelDataModel->IsColorFinished(colour)) continue;
        if (gc->currentColorIndex != colour) h.SetToggle(TogglePath(colour), true);
        int remaining = 1;
        for (int attempt = 0; attempt < 24 && remaining > 0; ++attempt) {
            TapVisible(h, colour, r, remaining);
            gc = GameController::instance;
            if (!gc || gc->gameState != GameController::kPainting) break;
            if (!halfShot && gc->voxelDataModel->PaintedVoxelCount() * 2 >= total) {
                Shot(h, outDir, "half_painted.png", r);
                halfShot = true;
            }
            if (remaining > 0) {
                if (gc->is2DMode) {
                    // a picture has no back: frame it again and look closer
                    h.Click("Canvas/InGame/CameraButtons/ResetCamera");
                    h.RunFor(1.2);
                    ZoomToOverview(h);
                    ++r.turns;
                } else {
                    TurnModel(h, r.turns++);
                }
            }
        }
        if (r.finished) break;
        if (remaining > 0) HintTheRest(h, colour, r, remaining);
        if (r.finished) break;
        r.unreachable += remaining;
        if (!GameController::instance || GameController::instance->gameState != GameController::kPainting) break;
    }
    h.RunFor(2.0);
    gc = GameController::instance;
    r.finished = r.finished || (gc && gc->voxelDataModel->IsAllColorFinished());
    Shot(h, outDir, "painted.png", r);
    return r;
}

}  // namespace kiln::app
