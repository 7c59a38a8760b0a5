/*
 * Registers the shell's scenes by calling each scene's own registration function; a new shell
 * scene is added here.
 */
#include "shell/scene_flow.h"

#include "shell/attendance_scene.h"
#include "shell/home_controller.h"
#include "shell/loading_controller.h"
#include "shell/spin_scene.h"

namespace kiln {

void InstallSceneFlow() {
    RegisterShellScenes();
    RegisterHomeScene();
    RegisterAttendanceScene();
    RegisterSpinScene();
}

}  // namespace kiln
