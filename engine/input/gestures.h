#pragma once
// Touches and gesture recognisers in one include.
#include "engine/input/drag_recognizer.h"
#include "engine/input/gesture.h"
#include "engine/input/gesture_hub.h"
#include "engine/input/gesture_recognizer.h"
#include "engine/input/input.h"
#include "engine/input/long_press_recognizer.h"
#include "engine/input/pinch_recognizer.h"
#include "engine/input/tap_recognizer.h"
