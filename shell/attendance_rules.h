#pragma once
// The daily gift's rules, over the preference store and the local clock: the seven-day cycle of
// prizes, which day of the cycle today is, whether today's gift may be collected, collecting it,
// and the count of distinct login days.
//
// A gift is collected at most once per calendar day: today's gift can be taken only when the
// clock is later than the last collection, on another calendar date, and today's state key is
// 0. A clock set back before the last collection keeps the last day current (collected). Stored
// values that are out of range (a damaged store) never open a second gift on the same day: an
// unreadable date of the last collection counts as "collected today".
//
// Login days are distinct calendar dates (year, month and day); a start exactly one month after
// the last one is a new login day.
#include <string>
#include <utility>
#include <vector>

#include "shell/local_clock.h"

namespace kiln {

struct AttendancePrize {
    int dayIndex = 0;
    int coinNum = 0;
    int bombNum = 0;
    int bucketNum = 0;
    int hintNum = 0;

    // (tool index, amount) of each amount above 0: coins, bombs, buckets, hints in that order.
    std::vector<std::pair<int, int>> Items() const;
};

class AttendanceRules {
public:
    // The seven prizes of the cycle, day index 0 to 6.
    static const std::vector<AttendancePrize>& Prizes();

    // Today's day index (0..6). On a later calendar date than the last collection, after the
    // seventh gift, all seven state keys are cleared first.
    static int CurrentDayIndex();
    // The state of a day: 1 when its gift was collected in this cycle.
    static int DayState(int dayIndex);
    // Whether today's gift may be collected now (see above).
    static bool CanCollectToday();
    // Grants today's gift (coins to the host's balance under the cap, tools to their counts),
    // marks it collected, stores the time and index, saves and reports. Returns the items
    // granted; none when today's gift cannot be collected.
    static std::vector<std::pair<int, int>> CollectToday();

    // The login-day rule: a start later than the last counted one, on another calendar date,
    // adds a login day (reported as the user property "accumulate_login_days"); a later start
    // is stored as the last one.
    static void CountLoginDay();
    // The first start of the game: one login day, this start as the last one.
    static void CountFirstStart();

    static LocalDateTime LastAttendanceTime();
    static LocalDateTime LastStartTime();
};

}  // namespace kiln
