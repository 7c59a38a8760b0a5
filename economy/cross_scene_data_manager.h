#pragma once
// Data shared by every scene: the tool table (icons, names, descriptions by tool index), the
// attendance day labels, the game's preference keys, the scene-flow record, and coin and tool
// helpers for scenes without a CoinManager.
//
// Tool index, shared by rewards, icons, attendance and spin: 0 coins, 1 bomb, 2 bucket, 3 hint.
// The balance lives in the host; tool counts are integers in the preference store.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/scene_flow_state.h"

namespace engine {
class Sprite;
}

namespace kiln {

class CrossSceneDataManager {
public:
    // ---- the scene-flow record (kept by the host bridge, the same values) ----
    static inline std::string& lastSceneName = SceneFlowState::lastSceneName;
    static inline bool& islandTutorialEnableState = SceneFlowState::islandTutorialEnableState;

    // ---- the tool table ----
    static constexpr int kPropCount = 4;
    static inline const std::array<std::string, kPropCount> allPropNameArray = {"金币", "炸弹", "油漆桶", "放大镜"};
    static inline const std::array<std::string, kPropCount> allPropDescriptionArray = {
        "", "将范围内的色块全部涂色！", "瞬间涂完1个色的所有色块", "找到藏在角落里的色块！"};
    // The sprites of "PropIcon" and "PropGreyIcon", by tool index (made on first use).
    static const std::vector<std::shared_ptr<engine::Sprite>>& allPropSpriteArray();
    static const std::vector<std::shared_ptr<engine::Sprite>>& allPropGreySpriteArray();
    static inline const std::array<std::string, 7> allDayIndexContentArray = {"第一天", "第二天", "第三天", "第四天",
                                                                              "第五天", "第六天", "第七天"};
    static constexpr int attendancePeriodDayNum = 7;
    // The template of the tool intro panel.
    static constexpr std::string_view kPropIntroPanelPath = "PropPanel/PropIntroPanel";

    // ---- preference keys (integers, default 0) ----
    static constexpr std::string_view kHintRestCountKey = "hintRestCount";
    static constexpr std::string_view kBombRestCountKey = "bombRestCount";
    static constexpr std::string_view kBucketRestCountKey = "bucketRestCount";
    static constexpr std::string_view kFristEntrySceneKey = "fristEntryScene";
    static constexpr std::string_view k2DMaxComboNumKey = "2DMaxComboNum";
    static constexpr std::string_view k3DMaxComboNumKey = "3DMaxComboNum";
    static constexpr std::string_view kCompletedTemplateNumKey = "CompletedTemplateNum";
    static constexpr std::string_view kPaintIslandTutorialKey = "PaintIslandTutorial";
    static constexpr std::string_view kSelectedIslandIndexKey = "SelectedIslandIndex";
    static constexpr std::string_view kContinueRefuseDoubleRewardCountKey = "ContinueRefuseDoubleRewardCount";
    static constexpr std::string_view kGameStartNumKey = "GameStartNum";
    static constexpr std::string_view kGameLastStartYearKey = "GameLastStartYear";
    static constexpr std::string_view kGameLastStartMonthKey = "GameLastStartMonth";
    static constexpr std::string_view kGameLastStartDayKey = "GameLastStartDay";
    static constexpr std::string_view kGameLastStartHourKey = "GameLastStartHour";
    static constexpr std::string_view kGameLastStartMinuteKey = "GameLastStartMinute";
    static constexpr std::string_view kGameLastStartSecondKey = "GameLastStartSecond";
    static constexpr std::string_view kGameAccumulatedLoginDayKey = "GameAccumulatedLoginDay";
    // Followed by the day index 0..6.
    static constexpr std::string_view kGameAttendanceStateKey = "GameAttendanceState";
    static constexpr std::string_view kLastAttendanceDayIndexKey = "LastAttendanceDayIndex";
    static constexpr std::string_view kGameLastAttendanceYearKey = "GameLastAttendanceYear";
    static constexpr std::string_view kGameLastAttendanceMonthKey = "GameLastAttendanceMonth";
    static constexpr std::string_view kGameLastAttendanceDayKey = "GameLastAttendanceDay";
    static constexpr std::string_view kGameLastAttendanceHourKey = "GameLastAttendanceHour";
    static constexpr std::string_view kGameLastAttendanceMinuteKey = "GameLastAttendanceMinute";
    static constexpr std::string_view kGameLastAttendanceSecondKey = "GameLastAttendanceSecond";

    // The most coins the balance holds; adding stops there.
    static constexpr int kMaxCoinNum = 9999;

    // ---- coins and tools ----
    static int ReadTotalCoinNum();                // the host's balance ("getCoinCount")
    static void WriteTotalCoinNum(int coinNum);   // "setCoinCount"
    // Adds coins up to the cap (no display here). A balance already above the cap stays as it
    // is; a count of 0 or less changes nothing.
    static void GetCoin(int coinNum);
    // The balance after adding coinNum to `balance` under the cap.
    static int CappedBalance(int balance, int coinNum);
    static void GetBomb(int num);
    static void GetBucket(int num);
    static void GetHint(int num);
    // By tool index; another index does nothing.
    static void GetProp(int propTypeIndex, int num);
    // The seven attendance keys ("GameAttendanceState" + 0..6) back to 0.
    static void ClearAllAttendanceState();
    static std::string AttendanceStateKey(int dayIndex);

private:
    static void AddToKey(std::string_view key, int num);
};

}  // namespace kiln
