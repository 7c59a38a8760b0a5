#pragma once
// The local date and time the day rules read (attendance, login days). One clock for the whole
// game: it reads the device's local time unless a test or a tool sets its own source.
//
//   LocalClock::SetSource([&] { return LocalDateTime{2026, 3, 1, 23, 59, 59}; });
//   ...
//   LocalClock::ResetSource();
#include <functional>
#include <string>

namespace kiln {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    // Earlier / later by the fields in order (year first).
    bool operator<(const LocalDateTime& o) const;
    bool operator==(const LocalDateTime& o) const = default;
    // The same calendar date (year, month and day).
    bool SameDate(const LocalDateTime& o) const { return year == o.year && month == o.month && day == o.day; }
    // Every field in its calendar range (month 1..12, day 1..31, hour 0..23, ...).
    bool IsValid() const;
    std::string ToString() const;  // "2026-03-01 23:59:59"
};

class LocalClock {
public:
    static LocalDateTime Now();
    static void SetSource(std::function<LocalDateTime()> source);
    static void ResetSource();
};

}  // namespace kiln
