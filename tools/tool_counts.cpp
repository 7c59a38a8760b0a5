/*
 * Reads and writes the painting tools' counters in PlayerPrefs. The functions named after a tool
 * forward to RestCount and SetRestCount, which take the key from the tool's table row, while the
 * use counts have fixed keys and are only read here.
 */
#include "tools/tool_counts.h"

#include "engine/io/player_prefs.h"
#include "tools/tool_descriptor.h"

namespace kiln {

namespace {

// Saved at once, so a count survives the app being killed right afterwards.
void Store(std::string_view key, int value) {
    engine::PlayerPrefs::SetInt(key, value);
    engine::PlayerPrefs::Save();
}

}  // namespace

int ToolCounts::RestCount(ToolKind tool) { return engine::PlayerPrefs::GetInt(Describe(tool).restCountKey, 0); }
void ToolCounts::SetRestCount(ToolKind tool, int count) { Store(Describe(tool).restCountKey, count); }

int ToolCounts::BombRestCount() { return RestCount(ToolKind::Bomb); }
int ToolCounts::BucketRestCount() { return RestCount(ToolKind::Bucket); }
int ToolCounts::HintRestCount() { return RestCount(ToolKind::Hint); }
void ToolCounts::SetBombRestCount(int count) { SetRestCount(ToolKind::Bomb, count); }
void ToolCounts::SetBucketRestCount(int count) { SetRestCount(ToolKind::Bucket, count); }
void ToolCounts::SetHintRestCount(int count) { SetRestCount(ToolKind::Hint, count); }

int ToolCounts::BombUses() { return engine::PlayerPrefs::GetInt(kUseBombTimesKey, 0); }
int ToolCounts::BucketUses() { return engine::PlayerPrefs::GetInt(kUseBucketTimesKey, 0); }

}  // namespace kiln
