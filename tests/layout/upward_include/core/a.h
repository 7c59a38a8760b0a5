#pragma once
#include "painting/b.h"
