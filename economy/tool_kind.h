#pragma once
// The tools by their index, the number rewards, icons, attendance, the spin wheel and the tool
// counts share (files and host messages carry the number), and the tool of the tool reward
// dialog, which counts differently (0 hint, 1 bomb).
namespace kiln {

enum class ToolKind : int {
    Coins = 0,
    Bomb = 1,
    Bucket = 2,
    Hint = 3,
};

// The tool the reward dialog after a tool tutorial hands out.
enum class ToolRewardType : int {
    Hint = 0,
    Bomb = 1,
};

constexpr ToolKind ToolOf(ToolRewardType reward) { return reward == ToolRewardType::Bomb ? ToolKind::Bomb : ToolKind::Hint; }

}  // namespace kiln
