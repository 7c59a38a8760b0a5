#pragma once
// The "Attendance" scene's behaviour: the seven-day calendar of gifts, collecting today's gift
// with the items shown one by one, and leaving for the host's home page.
//
//   Canvas/Calendar/Day<i>/Cell          one cell per day (AttendanceRewardButton)
//   Canvas/Receive                       collects today's gift (enabled while uncollected)
//   Canvas/Exit                          back to the host's home page (shown once collected)
//   Canvas/PrizeDisplay                  the collected items, one by one; a tap leaves
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "shell/attendance_rules.h"

namespace engine {
class GameObject;
class Text;
class Transform;
class UiImage;
}  // namespace engine

namespace kiln {

class PrizeDisplayPanel;
class ReceiveRewardButton;

// One gift item inside a cell. A tap on a tool (bomb, bucket, hint) opens the tool's intro
// panel over the display canvas; a tap on coins does nothing.
class AttendancePrizeItem : public engine::Component {
public:
    engine::Ref<engine::UiImage> icon;
    engine::Ref<engine::Text> numText;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> displayCanvas;
    int typeIndex = 0;
    int num = 0;

    void SetProperty(int type, int amount);
    void OnClick();
};

// One calendar cell.
class AttendanceRewardButton : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::GameObject> glow;
    engine::Ref<engine::GameObject> collectedMark;
    std::vector<engine::Ref<engine::GameObject>> itemPlaces;
    engine::Template itemTemplate;  // carries an AttendancePrizeItem
    engine::Ref<engine::GameObject> displayCanvas;
    AttendancePrize prize;
    std::vector<std::pair<int, int>> items;

    // Fills the cell with the day's prize; `isToday` and `todayState` decide the glow.
    void SetContent(const AttendancePrize& prize, bool isToday, int todayState);
    // Today's gift was collected: mark shown, glow hidden.
    void ReceivePrize();
};

class AttendanceUIController : public engine::Component {
public:
    static inline AttendanceUIController* Instance = nullptr;
    static constexpr const char* kSingleCellTemplate = "Attendance/SingleCell";
    static constexpr const char* kMultiCellTemplate = "Attendance/MultiCell";

    engine::Ref<engine::GameObject> calendarArea;  // seven children, one per day
    engine::Ref<ReceiveRewardButton> receiveButton;
    engine::Ref<engine::GameObject> exitButton;
    engine::Ref<engine::GameObject> treasureBoxEffect;
    engine::Ref<PrizeDisplayPanel> prizeDisplayPanel;
    engine::Ref<engine::GameObject> displayCanvas;

    std::vector<AttendancePrize> prizes;
    std::vector<engine::Ref<AttendanceRewardButton>> cells;
    int currentDayIndex = 0;
    int todayState = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnReceiveRewardButtonClick();
    void OnExitAttendanceButtonClick();

private:
    void ShowCollectedState(bool collected);
};

// Tells the host the scene is ready.
class AttendanceController : public engine::Component {
public:
    static inline AttendanceController* Instance = nullptr;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace kiln
