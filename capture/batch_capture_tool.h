#pragma once
// The development tool that renders a thumbnail of every model in a folder: each model is
// opened fully painted, given a second to settle and captured as "Thumbnail/Thumb_<name>".
// It runs instead of painting when the painting controller's isBatch switch is on.
//
//   tool->sourceFolder = dir;                    // default: <persistent>/Model
//   tool->onFinished = [](const BatchCaptureTool& t) { ... t.thumbnails ... };
//   tool->StartCoroutine(tool->Run());
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace kiln {

class BatchCaptureTool : public engine::Component {
public:
    static constexpr float kSettleSeconds = 1.0f;
    static constexpr float kAfterCaptureSeconds = 0.5f;

    std::string sourceFolder;
    // Thumbnails written, and models that could not be opened or captured, in folder order.
    std::vector<std::string> thumbnails;
    std::vector<std::string> failed;
    bool finished = false;
    std::function<void(const BatchCaptureTool&)> onFinished;

    // The model files of the folder (.vox and .png), sorted by name.
    static std::vector<std::string> ModelFiles(const std::string& folder);

    engine::Routine Run();
};

}  // namespace kiln
