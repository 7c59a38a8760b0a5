#pragma once
// The "Spin" scene: the wheel with its segments, the pointer, the spin and close buttons and
// the bonus dialog (see spin_wheel.h for the paths a player presses).
#include <string>
#include <vector>

namespace kiln {

// The segments clockwise from the top, by name (the name says the prize).
const std::vector<std::string>& SpinSegmentNames();
// Registers the scene "Spin".
void RegisterSpinScene();

}  // namespace kiln
