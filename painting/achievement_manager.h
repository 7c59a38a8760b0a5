#pragma once
// The painted-count record keeper: how many voxels the player has painted in each model, kept
// in the file "Achievement" of the persistent data folder as one JSON object (model name ->
// painted count, an integer), e.g. {"cat":120,"flower":37}.
//
// The first AchievementManager to wake registers itself as Instance, survives scene loads and
// reads the record; later ones leave Instance alone. Callers skip recording when no Instance
// exists.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"

namespace kiln {

class AchievementManager : public engine::Component {
public:
    // Model name -> painted count, in the order the names were first recorded.
    using BlockCounts = nlohmann::ordered_map<std::string, int32_t>;

    static inline AchievementManager* Instance = nullptr;
    static inline std::string achievementFilePath;
    static inline BlockCounts blocksDic;

    static constexpr std::string_view kFileName = "Achievement";

    void Awake() override;

    // blocksDic[modelName] = count, then the whole record replaces the file.
    void AddCurrentModelInBlockCount(const std::string& modelName, int32_t count);

    // Sets achievementFilePath (persistent data folder / "Achievement") and reads the record:
    // a JSON object becomes blocksDic (members whose value is not a 32-bit integer are left
    // out, with a warning); a missing or empty file, any other JSON value, or text that is not
    // JSON leaves it empty (the last two with a warning naming the file).
    static void LoadRecord();
    static BlockCounts ParseRecord(std::string_view text, std::string_view source);
    // The record as the file holds it: a compact JSON object.
    static std::string FormatRecord(const BlockCounts& counts);
};

}  // namespace kiln
