#include "tools/tool_counts.h"

#include "engine/io/player_prefs.h"

namespace kiln {

namespace {

void Store(std::string_view key, int value) {
    engine::PlayerPrefs::SetInt(key, value);
    engine::PlayerPrefs::Save();
}

}  // namespace

int ToolCounts::BombRestCount() { return engine::PlayerPrefs::GetInt(kBombRestCountKey, 0); }
int ToolCounts::BucketRestCount() { return engine::PlayerPrefs::GetInt(kBucketRestCountKey, 0); }
int ToolCounts::HintRestCount() { return engine::PlayerPrefs::GetInt(kHintRestCountKey, 0); }
void ToolCounts::SetBombRestCount(int count) { Store(kBombRestCountKey, count); }
void ToolCounts::SetBucketRestCount(int count) { Store(kBucketRestCountKey, count); }
void ToolCounts::SetHintRestCount(int count) { Store(kHintRestCountKey, count); }

int ToolCounts::BombUses() { return engine::PlayerPrefs::GetInt(kUseBombTimesKey, 0); }
int ToolCounts::BucketUses() { return engine::PlayerPrefs::GetInt(kUseBucketTimesKey, 0); }

}  // namespace kiln
