/*
 * Drives the Loading scene through to Home and then loads it again, counting a start step to show
 * that the steps run on the first load only.
 */
#include <gtest/gtest.h>

#include "economy/cross_scene_data_manager.h"
#include "engine/core/engine.h"
#include "engine/testing/harness.h"
#include "host/kiln_native_method.h"
#include "shell/loading_controller.h"
#include "shell/mir_localize_mgr.h"

namespace {

TEST(LoadingScene, RunsItsStepsKeepsTheSurvivorsAndOpensHome) {
    engine::Harness h;
    kiln::RegisterShellScenes();
    int steps = 0;
    kiln::LoadingController::startSteps = {[&] { ++steps; }};
    h.LoadScene("Loading");
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(kiln::CrossSceneDataManager::lastSceneName, "Loading");
    ASSERT_TRUE(h.RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Home"; }, 1.0));
    EXPECT_NE(kiln::KilnNativeMethod::Instance, nullptr);
    EXPECT_NE(kiln::MirLocalizeMgr::instance, nullptr);
    EXPECT_NE(kiln::LoadingController::instance, nullptr);
    h.LoadScene("Loading");  // a second Loading scene adds no second controller and runs nothing
    h.RunFor(0.2);
    EXPECT_EQ(steps, 1);
    // The list is static and its lambda refers to the local `steps`, so it is emptied before that
    // variable goes away.
    kiln::LoadingController::startSteps.clear();
}

}  // namespace
