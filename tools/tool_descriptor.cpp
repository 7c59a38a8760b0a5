/*
 * Keeps the painting tools as one constant table, built on first use, and finds a tool's row by
 * its kind.
 */
#include "tools/tool_descriptor.h"

#include "economy/cross_scene_data_manager.h"
#include "tools/tool_art.h"

namespace kiln {

const std::array<ToolDescriptor, 3>& ToolTable() {
    // The icons are function pointers, so building the table draws no picture.
    static const std::array<ToolDescriptor, 3> table = {{
        {ToolKind::Hint, "hint", "HintButton", &ToolArt::Hint, CrossSceneDataManager::kHintRestCountKey, "", "", false,
         WaveSearch::None},
        {ToolKind::Bucket, "bucket", "BucketButton", &ToolArt::Bucket, CrossSceneDataManager::kBucketRestCountKey, "05",
         "player_btn_bucket", true, WaveSearch::WholeColour},
        {ToolKind::Bomb, "bomb", "BombButton", &ToolArt::Bomb, CrossSceneDataManager::kBombRestCountKey, "02",
         "player_btn_bomb", true, WaveSearch::AreaAroundTap},
    }};
    return table;
}

const ToolDescriptor& Describe(ToolKind kind) {
    for (const ToolDescriptor& d : ToolTable())
        if (d.kind == kind) return d;
    // Reached only for a kind without a row; the hint must stay first for this.
    return ToolTable()[0];
}

}  // namespace kiln
