#pragma once
// The game's scenes, by the names they are registered and loaded under.
#include <string_view>

namespace kiln::scene_names {

inline constexpr std::string_view kLoading = "Loading";
inline constexpr std::string_view kHome = "Home";
inline constexpr std::string_view kMain = "Main";
inline constexpr std::string_view kIsland = "Island";
inline constexpr std::string_view kAttendance = "Attendance";
inline constexpr std::string_view kSpin = "Spin";

}  // namespace kiln::scene_names
