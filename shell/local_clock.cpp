/*
 * Supplies local date and time from one replaceable source, falling back to the device clock when
 * none is set.
 */
#include "shell/local_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <tuple>

namespace kiln {

namespace {
std::function<LocalDateTime()>& Source() {
    // Created on first use, so it is ready even when called during static initialisation.
    static std::function<LocalDateTime()> source;
    return source;
}

LocalDateTime DeviceNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    // The tm struct counts years from 1900 and months from 0, so 126 and 2 become 2026 and 3.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
}  // namespace

bool LocalDateTime::operator<(const LocalDateTime& o) const {
    return std::tie(year, month, day, hour, minute, second) < std::tie(o.year, o.month, o.day, o.hour, o.minute, o.second);
}

bool LocalDateTime::IsValid() const {
    // The day is checked against 31 whatever the month, and second 60 is accepted, as a leap
    // second can produce it.
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59 && second >= 0 && second <= 60;
}

std::string LocalDateTime::ToString() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

LocalDateTime LocalClock::Now() { return Source() ? Source()() : DeviceNow(); }
// Passing an empty function has the same effect as ResetSource.
void LocalClock::SetSource(std::function<LocalDateTime()> source) { Source() = std::move(source); }
void LocalClock::ResetSource() { Source() = nullptr; }

}  // namespace kiln
