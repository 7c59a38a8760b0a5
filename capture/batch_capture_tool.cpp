/*
 * Replaces the painting controller's model with each file of a folder in turn and has it captured,
 * as a coroutine. Every file goes through removal of the old root, loading, a wait, the capture
 * and a second wait, and ends up in either thumbnails or failed. A file that does not load skips
 * both waits.
 */
#include "capture/batch_capture_tool.h"

#include <algorithm>

#include "capture/capture_controller.h"
#include "core/mv_importer.h"
#include "engine/core/awaitables.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/io/file_util.h"
#include "host/mir_game_helper.h"
#include "painting/game_controller.h"

namespace kiln {

std::vector<std::string> BatchCaptureTool::ModelFiles(const std::string& folder) {
    std::vector<std::string> files = engine::ListFiles(folder, ".vox");
    for (std::string& png : engine::ListFiles(folder, ".png")) files.push_back(std::move(png));
    std::sort(files.begin(), files.end());
    return files;
}

engine::Routine BatchCaptureTool::Run() {
    GameController* gc = GameController::instance;
    finished = false;
    thumbnails.clear();
    failed.clear();
    if (!gc) {
        engine::Log::Error("[BatchCaptureTool] No painting controller");
    } else {
        // The default is stored in the field, so a later run uses the same folder.
        if (sourceFolder.empty()) sourceFolder = MirGameHelper::GetFolderInPersist("Model");
        MVImporter::voxelTemplate = gc->voxelTemplate;
        for (const std::string& file : ModelFiles(sourceFolder)) {
            // The previous model goes; the ground plane stays.
            if (engine::GameObject* root = gc->modelRoot.get()) {
                if (engine::GameObject* plane = gc->planeObject.get()) plane->transform().SetParent(nullptr, true);
                root->SetActive(false);
                engine::Destroy(root);
                // Cleared so that the check after loading cannot take the old root for a new one.
                gc->modelRoot = nullptr;
            }
            if (!gc->LoadVoxelModel(file, true) || !gc->modelRoot) {
                failed.push_back(file);
                continue;
            }
            gc->SetLight();
            gc->modelRoot->transform().SetLocalScale(engine::Vector3::one());
            co_await engine::WaitForSeconds(kSettleSeconds);
            const std::string name = "Thumb_" + engine::FileNameWithoutExtension(file);
            CaptureController* capture = CaptureController::instance;
            // A missing capture controller counts as a failed file and the run goes on.
            if (capture && capture->CaptureStillImgNamed(name)) thumbnails.push_back(CaptureController::ThumbnailPathNamed(name));
            else failed.push_back(file);
            co_await engine::WaitForSeconds(kAfterCaptureSeconds);
        }
    }
    // Set before the callback so that onFinished sees it true. Without a controller this is
    // reached too, with both lists empty.
    finished = true;
    if (onFinished) onFinished(*this);
}

}  // namespace kiln
