/*
 * Turns one GameFeatures value into registered scenes, templates and start-up steps. The callbacks
 * registered for "Main" and "Island" keep their own copy of the features, so what a scene contains
 * follows the value given at install time, even after the caller's struct is gone. "Main" is put
 * together from the painting scene outwards: the objects it returns are handed to the builder of
 * each chosen subsystem.
 */
#include "game/install_game.h"

#include "ar/ar_preview.h"
#include "capture/batch_capture_tool.h"
#include "capture/painting_capture.h"
#include "engine/core/scene_manager.h"
#include "host/remote_config.h"
#include "host/scene_names.h"
#include "islands/island_controller.h"
#include "islands/island_scene.h"
#include "painting/completion_dialogs.h"
#include "painting/completion_scene.h"
#include "painting/game_controller.h"
#include "painting/like_list_utils.h"
#include "painting/main_scene.h"
#include "painting/painting_analytics.h"
#include "painting/prop_intro_panel_template.h"
#include "shell/loading_controller.h"
#include "shell/attendance_scene.h"
#include "shell/scene_flow.h"
#include "shell/spin_scene.h"
#include "shell/tutorial_dialogs.h"
#include "tools/tool_panel.h"
#include "tools/tutorial_link.h"

namespace kiln {

namespace {

// "Main": the painting scene, then each subsystem's part of it.
void BuildGameMainScene(const GameFeatures& features) {
    // Comes first because the builders below work on the objects it returns. The controller among
    // them may be null, so its fields are set only behind a check.
    MainSceneObjects scene = BuildMainScene();
    GameController* gc = scene.gameController;
    if (features.tools) BuildToolPanel(scene);
    // The tutorial needs the tool panel built just before it; with tools off it is left out, even
    // when its own flag is on.
    if (features.tools && features.tutorial) BuildTutorial(scene);
    if (features.completionFlow) BuildCompletionFlow(scene);
    if (features.capture) BuildPaintingCapture(scene);
    if (features.arEngine) BuildARPreview(scene, features.arEngine);
    if (gc && features.analytics) gc->services.analytics = std::make_unique<TgaPaintingAnalytics>(*gc);
    if (gc) gc->isTestMode = features.testMode;
    if (gc && !features.batchThumbnailFolder.empty()) {
        gc->isBatch = true;
        // The folder reaches the tool only if the component is already on the controller, hence
        // the place after the capture part.
        if (auto* tool = gc->GetComponent<BatchCaptureTool>()) tool->sourceFolder = features.batchThumbnailFolder;
    }
}

}  // namespace

void InstallGame(const GameFeatures& features) {
    if (features.sceneFlow) {
        InstallSceneFlow();
    } else {
        RegisterShellScenes();
        RegisterAttendanceScene();
        RegisterSpinScene();
    }
    if (features.tutorial) RegisterTutorialTemplates();
    // The whole list is assigned, not appended to, so calling InstallGame again does not make the
    // steps run twice.
    LoadingController::startSteps = {[] { RemoteConfig::LoadingConfig(); }, [] { LikeListUtils::LoadLikeList(); }};
    RegisterMainSceneTemplates();
    RegisterPropIntroPanelTemplate();
    if (features.completionFlow) CompletionDialogs::Register();
    engine::SceneManager::RegisterScene(std::string(scene_names::kMain),
                                        [features](engine::Scene&) { BuildGameMainScene(features); });
    if (features.islands) {
        RegisterIslandSceneTemplates();
        engine::SceneManager::RegisterScene(std::string(scene_names::kIsland),
                                            [features](engine::Scene&) {
                                                IslandSceneObjects island = BuildIslandScene(features.capture);
                                                if (island.controller) island.controller->testFlag = features.testMode;
                                            });
    }
}

}  // namespace kiln
