#pragma once
#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/math/mathf.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
