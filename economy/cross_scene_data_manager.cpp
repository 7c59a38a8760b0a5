#include "economy/cross_scene_data_manager.h"
