/*
 * Decides from stored times and the local clock which daily gift is current, whether it can be
 * taken, and when a new login day counts. LastIndex finds the last gift taken and
 * AgainstLastCollection places now against its time; CurrentDayIndex and CanCollectToday combine
 * the two, and CollectToday acts on the result. The state lives in the preference store, and some
 * queries write to it: they may repair an unreadable time or clear a finished cycle.
 */
#include "shell/attendance_rules.h"

#include <array>
#include <limits>
#include <string_view>

#include "economy/cross_scene_data_manager.h"
#include "engine/core/log.h"
#include "engine/io/player_prefs.h"
#include "host/tga_event.h"

namespace kiln {

namespace {

using Keys = std::array<std::string_view, 6>;
using CSDM = CrossSceneDataManager;

// The order year, month, day, hour, minute, second is shared with ReadTime, WriteTime and
// StoredAttendanceTime, which match keys to fields by position.
constexpr Keys kAttendanceKeys = {CSDM::kGameLastAttendanceYearKey, CSDM::kGameLastAttendanceMonthKey,
                                  CSDM::kGameLastAttendanceDayKey,  CSDM::kGameLastAttendanceHourKey,
                                  CSDM::kGameLastAttendanceMinuteKey, CSDM::kGameLastAttendanceSecondKey};
constexpr Keys kStartKeys = {CSDM::kGameLastStartYearKey, CSDM::kGameLastStartMonthKey,  CSDM::kGameLastStartDayKey,
                             CSDM::kGameLastStartHourKey, CSDM::kGameLastStartMinuteKey, CSDM::kGameLastStartSecondKey};

LocalDateTime ReadTime(const Keys& k) {
    using engine::PlayerPrefs;
    // With nothing stored this gives midnight on 1 January 2000, so a first gift or start counts
    // as later than the last one.
    return {PlayerPrefs::GetInt(k[0], 2000), PlayerPrefs::GetInt(k[1], 1), PlayerPrefs::GetInt(k[2], 1),
            PlayerPrefs::GetInt(k[3], 0),    PlayerPrefs::GetInt(k[4], 0), PlayerPrefs::GetInt(k[5], 0)};
}

void WriteTime(const Keys& k, const LocalDateTime& t) {
    const int values[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    for (size_t i = 0; i < 6; ++i) engine::PlayerPrefs::SetInt(k[i], values[i]);
}

// Used as the default when reading, so a missing value cannot be mistaken for a real day index or
// date field.
constexpr int kUnread = std::numeric_limits<int>::min();

// The last collection's day index: "LastAttendanceDayIndex" when it is a day index; when it
// cannot be read, the latest day whose gift is marked collected; -1 when nothing was collected.
int LastIndex() {
    const int last = engine::PlayerPrefs::GetInt(CSDM::kLastAttendanceDayIndexKey, kUnread);
    if (last >= 0 && last < CSDM::attendancePeriodDayNum) return last;
    // Searches from the last day down: with days 0, 1 and 2 marked, the result is 2.
    for (int d = CSDM::attendancePeriodDayNum - 1; d >= 0; --d)
        if (AttendanceRules::DayState(d) == 1) return d;
    return -1;
}

// The stored time of the last collection as it reads; fields that cannot be read are kUnread.
LocalDateTime StoredAttendanceTime() {
    LocalDateTime t;
    int* fields[6] = {&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second};
    for (size_t i = 0; i < 6; ++i) *fields[i] = engine::PlayerPrefs::GetInt(kAttendanceKeys[i], kUnread);
    return t;
}

enum class Day { Earlier, Same, Later };

// Where now lies against the last collection. After a collection whose stored time cannot be
// read, the collection counts as made now (and is stored so), so the next calendar day gives
// the next gift.
Day AgainstLastCollection(const LocalDateTime& now) {
    const LocalDateTime stored = StoredAttendanceTime();
    // The key's presence alone proves a collection, even when its value is unusable. A fresh store
    // has neither key nor marked day, so it skips the repair and its first gift stays open.
    const bool anyCollected = engine::PlayerPrefs::HasKey(CSDM::kLastAttendanceDayIndexKey) || LastIndex() >= 0;
    if (!stored.IsValid() && anyCollected) {
        engine::Log::Warning("The time of the last daily gift cannot be read (" + stored.ToString() +
                             "); today's gift counts as collected");
        // Once stored, the time is valid, so later calls take the normal path and do not push the
        // date forward again.
        WriteTime(kAttendanceKeys, now);
        engine::PlayerPrefs::Save();
        return Day::Same;
    }
    const LocalDateTime last = AttendanceRules::LastAttendanceTime();
    // Equal times also land here. Earlier and Same both block collecting; only Later opens a gift.
    if (!(last < now)) return Day::Earlier;
    if (now.SameDate(last)) return Day::Same;
    return Day::Later;
}

}  // namespace

std::vector<std::pair<int, int>> AttendancePrize::Items() const {
    std::vector<std::pair<int, int>> items;
    const int amounts[4] = {coinNum, bombNum, bucketNum, hintNum};
    // The position in amounts is the tool index. The last day's prize gives (0, 100), (1, 3), (2,
    // 3) and (3, 3), while the first gives only (0, 25).
    for (int type = 0; type < 4; ++type)
        if (amounts[type] > 0) items.emplace_back(type, amounts[type]);
    return items;
}

const std::vector<AttendancePrize>& AttendanceRules::Prizes() {
    // Each row holds the day index, coins, bombs, buckets and hints. CollectToday looks rows up by
    // position, so they must stay in day order.
    static const std::vector<AttendancePrize> prizes = {
        {0, 25, 0, 0, 0}, {1, 0, 2, 0, 0}, {2, 0, 0, 2, 0}, {3, 40, 0, 0, 0},
        {4, 0, 0, 0, 2},  {5, 60, 0, 0, 0}, {6, 100, 3, 3, 3}};
    return prizes;
}

LocalDateTime AttendanceRules::LastAttendanceTime() { return ReadTime(kAttendanceKeys); }
LocalDateTime AttendanceRules::LastStartTime() { return ReadTime(kStartKeys); }

int AttendanceRules::CurrentDayIndex() {
    const int last = LastIndex();
    // After gift 2 the answer stays 2 for the rest of that date and becomes 3 on any later one;
    // days missed in between neither skip a gift nor restart the cycle.
    if (AgainstLastCollection(LocalClock::Now()) != Day::Later) return last < 0 ? 0 : last;
    // After gift 6 the marks are cleared and the result wraps to 0. Without the clearing, day 0
    // would still read as collected and the new cycle could not begin.
    if (last + 1 == CSDM::attendancePeriodDayNum) {
        CSDM::ClearAllAttendanceState();
        engine::PlayerPrefs::Save();
    }
    return (last + 1) % CSDM::attendancePeriodDayNum;
}

int AttendanceRules::DayState(int dayIndex) {
    return engine::PlayerPrefs::GetInt(CSDM::AttendanceStateKey(dayIndex), 0) == 1 ? 1 : 0;
}

bool AttendanceRules::CanCollectToday() {
    // Must come before the DayState check, since this call may clear the marks of the finished
    // cycle.
    const int today = CurrentDayIndex();
    return AgainstLastCollection(LocalClock::Now()) == Day::Later && DayState(today) == 0;
}

std::vector<std::pair<int, int>> AttendanceRules::CollectToday() {
    if (!CanCollectToday()) return {};
    // Read before anything is stored: the answer depends on the last time and index, which are
    // both overwritten below.
    const int today = CurrentDayIndex();
    const std::vector<std::pair<int, int>> items = Prizes()[size_t(today)].Items();
    for (const auto& [type, num] : items) CSDM::GetProp(type, num);
    engine::PlayerPrefs::SetInt(CSDM::AttendanceStateKey(today), 1);
    WriteTime(kAttendanceKeys, LocalClock::Now());
    engine::PlayerPrefs::SetInt(CSDM::kLastAttendanceDayIndexKey, today);
    engine::PlayerPrefs::Save();
    TGAEvent::TrackAttendanceReceivePrizeEvent(today);
    return items;
}

void AttendanceRules::CountLoginDay() {
    const LocalDateTime now = LocalClock::Now();
    const LocalDateTime last = LastStartTime();
    // A clock set back changes nothing. If the last start was on the 5th and the clock now says
    // the 3rd, the 5th stays stored, so returning to it does not count that date twice.
    if (!(last < now)) return;
    if (!now.SameDate(last)) {
        const int days = engine::PlayerPrefs::GetInt(CSDM::kGameAccumulatedLoginDayKey, 0) + 1;
        engine::PlayerPrefs::SetInt(CSDM::kGameAccumulatedLoginDayKey, days);
        TGAEvent::SetUserProperty("accumulate_login_days", days);
    }
    // Also stored on the same date, so the latest start is the one later starts are compared with.
    WriteTime(kStartKeys, now);
    engine::PlayerPrefs::Save();
}

void AttendanceRules::CountFirstStart() {
    // Overwrites without checking, so calling this again would reset the count to 1.
    WriteTime(kStartKeys, LocalClock::Now());
    engine::PlayerPrefs::SetInt(CSDM::kGameAccumulatedLoginDayKey, 1);
    engine::PlayerPrefs::Save();
    TGAEvent::SetUserProperty("accumulate_login_days", 1);
}

}  // namespace kiln
