#pragma once
// The dialogs of the painting scene, as templates the interface root opens by path: the first
// and the repeated completion, the two tool tutorials, the tool reward, the rating prompt, and
// the flying coin of the reward effects.
//
//   CompletionDialog(root canvas)/Dim, Content (white panel, animator Show / Close / StarNum)
namespace kiln::CompletionDialogs {

inline constexpr const char* kPaintCompleteFirstly = "Completion/PaintCompleteFirstlyDialog";
inline constexpr const char* kPaintCompleteRepeatly = "Completion/PaintCompleteRepeatlyDialog";
inline constexpr const char* kHintTutorial = "Completion/HintTutorial";
inline constexpr const char* kBombTutorial = "Completion/BombTutorialDialog";
inline constexpr const char* kRewardComplete = "Completion/RewardCompleteDialog";
inline constexpr const char* kComment = "Completion/CommentDialog";
inline constexpr const char* kFlyCoin = "Completion/FlyCoin";

// Registers the templates (once per runtime).
void Register();

}  // namespace kiln::CompletionDialogs
