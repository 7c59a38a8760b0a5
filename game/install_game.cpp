#include "game/install_game.h"

#include "capture/batch_capture_tool.h"
#include "capture/painting_capture.h"
#include "engine/core/scene_manager.h"
#include "host/remote_config.h"
#include "host/scene_names.h"
#include "islands/island_scene.h"
#include "painting/completion_dialogs.h"
#include "painting/completion_scene.h"
#include "painting/game_controller.h"
#include "painting/like_list_utils.h"
#include "painting/main_scene.h"
#include "painting/painting_analytics.h"
#include "shell/loading_controller.h"
#include "tools/tool_panel.h"

namespace kiln {

namespace {

// "Main": the painting scene, then each subsystem's part of it.
void BuildGameMainScene(const GameFeatures& features) {
    MainSceneObjects scene = BuildMainScene();
    GameController* gc = scene.gameController;
    if (features.tools) BuildToolPanel(scene);
    if (features.completionFlow) BuildCompletionFlow(scene);
    if (features.capture) BuildPaintingCapture(scene);
    if (gc && features.analytics) gc->services.analytics = std::make_unique<TgaPaintingAnalytics>(*gc);
    if (gc && !features.batchThumbnailFolder.empty()) {
        gc->isBatch = true;
        if (auto* tool = gc->GetComponent<BatchCaptureTool>()) tool->sourceFolder = features.batchThumbnailFolder;
    }
}

}  // namespace

void InstallGame(const GameFeatures& features) {
    RegisterShellScenes();
    LoadingController::startSteps = {[] { RemoteConfig::LoadingConfig(); }, [] { LikeListUtils::LoadLikeList(); }};
    RegisterMainSceneTemplates();
    if (features.completionFlow) CompletionDialogs::Register();
    engine::SceneManager::RegisterScene(std::string(scene_names::kMain),
                                        [features](engine::Scene&) { BuildGameMainScene(features); });
    if (features.islands) {
        RegisterIslandSceneTemplates();
        engine::SceneManager::RegisterScene(std::string(scene_names::kIsland),
                                            [features](engine::Scene&) { BuildIslandScene(features.capture); });
    }
}

}  // namespace kiln
