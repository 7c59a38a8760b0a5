// One tap in the painting scene on the level-4 Menger sponge (81³ cells, 160 000 voxels, 145 688
// visible), the way a player's finger paints: the scene runs headless in the harness with the
// sponge opened through the host's messages, and each timed tap goes through
// GameController::OnTap at a screen point (the gesture router's checks, the ray cast from the
// camera on the model layer, PaintCube with its material switch, punch, painting-state record,
// coin roll, combo and remaining-count updates, and the tap effect). The screen points are chosen
// beforehand (not timed): each one's ray hits an unpainted voxel of the selected colour, so every
// timed tap paints.
#include <benchmark/benchmark.h>

#include "bench/kept_scene.h"
#include "bench/sponge_scene.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/mv_vox_model.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/host/message_receiver.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "host/kiln_native_method.h"
#include "painting/game_controller.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"

namespace {

using namespace kiln;
using Clock = std::chrono::steady_clock;

void BM_Tap_PaintingScene_MengerSpongeL4_145688VisibleVoxels(benchmark::State& state) {
    bench::ReleaseKeptScene();
    engine::Harness h{{.screenWidth = 1080, .screenHeight = 1920, .framesPerSecond = 60}};
    TutorialManager::SetIsTutorialLevelFinished(true);
    TutorialManager::SetIsComplete(true);
    InstallGame(GameFeatures::PaintingOnly());  // a tap's own cost, without the tools' interceptors
    h.LoadScene("Loading");
    h.RunFor(0.2);
    if (!bench::OpenSponge(h, state, 4, 120)) return;
    h.RunFor(1.0);  // the camera settles
    GameController& gc = *GameController::instance;
    engine::Camera* cam = gc.mainCamera.get();
    engine::GameObject* root = gc.modelRoot.get();
    if (!cam || !root) {
        state.SkipWithError("no camera or model");
        return;
    }
    const int colour = gc.currentColorIndex;

    // Screen points whose ray first hits an unpainted voxel of the selected colour, each voxel once.
    std::vector<engine::Vector2> points;
    for (engine::Transform* t : root->transform().children()) {
        const auto* v = t->gameObject().GetComponent<MVVoxModelVoxel>();
        if (!v || v->voxel.colorIndex != colour || gc.voxelDataModel->IsVoxelPainted(v->voxel)) continue;
        const engine::Vector3 s = cam->WorldToScreenPoint(t->position());
        if (s.z <= 0 || s.x < 1 || s.y < 1 || s.x > 1079 || s.y > 1919) continue;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(cam->ScreenPointToRay({s.x, s.y, 0}), hit, 1000.0f, 512)) continue;
        if (hit.gameObject() != &t->gameObject()) continue;
        points.push_back({s.x, s.y});
        if (points.size() >= 400) break;
    }
    if (points.empty()) {
        state.SkipWithError("no voxel of the selected colour can be tapped");
        return;
    }

    std::vector<double> tapUs;
    size_t taps = 0, painted = 0;
    for (auto _ : state) {
        for (const engine::Vector2& p : points) {
            const size_t before = gc.voxelDataModel->currentPaintedVoxelList.size();
            const auto t0 = Clock::now();
            gc.OnTap(p);
            tapUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            ++taps;
            painted += gc.voxelDataModel->currentPaintedVoxelList.size() - before;
        }
        state.PauseTiming();
        h.RunFor(0.5);  // the punches, effects and coins play out; the points stay painted
        state.ResumeTiming();
    }
    std::sort(tapUs.begin(), tapUs.end());
    state.counters["taps"] = double(taps);
    state.counters["painted_per_tap"] = taps ? double(painted) / double(taps) : 0.0;
    state.counters["tap_us_median"] = tapUs[tapUs.size() / 2];
    state.counters["tap_us_p90"] = tapUs[tapUs.size() * 9 / 10];
    state.counters["tap_us_max"] = tapUs.back();
}
// One round: each point paints once.
BENCHMARK(BM_Tap_PaintingScene_MengerSpongeL4_145688VisibleVoxels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
