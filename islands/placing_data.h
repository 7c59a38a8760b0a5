#pragma once
// The records of an island file: one placed model, the file's root, the candidate list's item,
// and the island scene's editing state.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"
#include "engine/math/vector.h"

namespace engine {
class Texture;
}

namespace kiln {

enum class GameState : int32_t { ModelCreating = 0, ModelEditting = 1, Free = 2 };

// One placed model as saved.
struct PlacingVoxelModelForJson {
    std::string modelName;
    bool selectedState = false;
    int32_t positionState = 0;  // 1 on the grid, 0 floating
    int32_t rotationState = 0;  // quarter turns 0..3
    int32_t scaleState = 0;     // 0 or less: no size data recorded
    float baseShrinkScale = 0.0f;
    int32_t baseSizeX = 0;
    int32_t baseSizeZ = 0;
    float baseHeight = 0.0f;
    engine::Vector2Int startIndex;  // x the row, y the column
};
KILN_JSON_RECORD(PlacingVoxelModelForJson, modelName, selectedState, positionState, rotationState, scaleState,
                 baseShrinkScale, baseSizeX, baseSizeZ, baseHeight, startIndex)

// The root of an island file.
struct PlacingVoxelModelListForJson {
    int32_t currentGameState = 0;  // written, never read back
    std::vector<PlacingVoxelModelForJson> placingModelList;

    // The diagnostic log: the state, then one line per record.
    void ShowContent() const;

    // Pretty-printed, as the engine's JSON writer prints records.
    std::string ToJson() const;
    // Reads an island file's text. Unknown members are ignored and missing ones keep their
    // defaults; text that is not JSON, or a member of the wrong kind anywhere, is refused
    // (nullopt, with `reason` saying what was wrong).
    static std::optional<PlacingVoxelModelListForJson> FromJson(std::string_view text, std::string* reason = nullptr);
};
KILN_JSON_RECORD(PlacingVoxelModelListForJson, currentGameState, placingModelList)

// One candidate of the island's candidate list.
struct ItemData {
    std::string itemName;
    std::shared_ptr<engine::Texture> itemIcon;
    bool itemCheckedFlag = false;
};

}  // namespace kiln
