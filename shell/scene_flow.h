#pragma once
// The shell's scenes in one call: "Loading" (first), "Home" with its start-up decisions,
// "Attendance" and "Spin". The painting and island scenes are registered by their own
// subsystems.
namespace kiln {

void InstallSceneFlow();

}  // namespace kiln
