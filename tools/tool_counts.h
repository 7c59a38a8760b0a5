#pragma once
// The stored tool counts of the painting tools, in the preference store (integers, default 0).
// The tools are unlimited: the counts are bookkeeping only, read for analytics and for the
// host's click reports.
//
//   "bombRestCount", "bucketRestCount"   written as kRestCountAfterUse after every use
//   "hintRestCount"                       not changed by a hint
//   "use_bomb_times", "use_bucket_times"  +1 per use (TGAEvent::CountToolUse counts them)
//
// Every setter saves the store at once. The keys are the economy's (CrossSceneDataManager),
// whose tool rewards add to them.
#include "economy/tool_kind.h"
#include <string_view>

#include "economy/cross_scene_data_manager.h"

namespace kiln {

class ToolCounts {
public:
    static constexpr std::string_view kBombRestCountKey = CrossSceneDataManager::kBombRestCountKey;
    static constexpr std::string_view kBucketRestCountKey = CrossSceneDataManager::kBucketRestCountKey;
    static constexpr std::string_view kHintRestCountKey = CrossSceneDataManager::kHintRestCountKey;
    static constexpr std::string_view kUseBombTimesKey = "use_bomb_times";
    static constexpr std::string_view kUseBucketTimesKey = "use_bucket_times";
    // What a rest count reads after the tool was used, whatever it was before.
    static constexpr int kRestCountAfterUse = 4;

    // The stock of a tool, under its row's preference key (tool_descriptor.h).
    static int RestCount(ToolKind tool);
    static void SetRestCount(ToolKind tool, int count);
    static int BombRestCount();
    static int BucketRestCount();
    static int HintRestCount();
    static void SetBombRestCount(int count);
    static void SetBucketRestCount(int count);
    static void SetHintRestCount(int count);

    static int BombUses();
    static int BucketUses();
};

}  // namespace kiln
