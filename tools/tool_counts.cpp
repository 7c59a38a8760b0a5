#include "tools/tool_counts.h"

#include "engine/io/player_prefs.h"

namespace kiln {

namespace {

void Store(std::string_view key, int value) {
    engine::PlayerPrefs::SetInt(key, value);
    engine::PlayerPrefs::Save();
}

int AddOne(std::string_view key) {
    const int n = engine::PlayerPrefs::GetInt(key, 0) + 1;
    Store(key, n);
    return n;
}

}  // namespace

int ToolCounts::BombRestCount() { return engine::PlayerPrefs::GetInt(kBombRestCountKey, 0); }
int ToolCounts::BucketRestCount() { return engine::PlayerPrefs::GetInt(kBucketRestCountKey, 0); }
int ToolCounts::HintRestCount() { return engine::PlayerPrefs::GetInt(kHintRestCountKey, 0); }
void ToolCounts::SetBombRestCount(int count) { Store(kBombRestCountKey, count); }
void ToolCounts::SetBucketRestCount(int count) { Store(kBucketRestCountKey, count); }
void ToolCounts::SetHintRestCount(int count) { Store(kHintRestCountKey, count); }

int ToolCounts::AddBombUse() { return AddOne(kUseBombTimesKey); }
int ToolCounts::AddBucketUse() { return AddOne(kUseBucketTimesKey); }
int ToolCounts::BombUses() { return engine::PlayerPrefs::GetInt(kUseBombTimesKey, 0); }
int ToolCounts::BucketUses() { return engine::PlayerPrefs::GetInt(kUseBucketTimesKey, 0); }

}  // namespace kiln
