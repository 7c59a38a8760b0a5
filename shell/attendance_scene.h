#pragma once
// The "Attendance" scene: its objects and templates (see attendance_ui_controller.h for the
// paths a player presses).
namespace kiln {

// Registers the scene "Attendance" and its templates (the two calendar cells, the gift item,
// the collected item of the prize display, the tool intro panel).
void RegisterAttendanceScene();

}  // namespace kiln
