#pragma once
// Generated voxel shapes for samples, tests and benchmarks. Cells are colour bytes (1..255).
#include "core/voxel_grid.h"

namespace kiln::VoxShapes {

// A Menger sponge of the given level: 3^level cells per side, 20^level voxels. Voxels take
// eight colour bytes 1..8 by their position in the level-2 sub-cubes, so counts and numbers
// have something to show.
VoxelGrid MengerSponge(int level);
// A box of sx x sy x sz voxels of colour byte c, solid or only its outer layer.
VoxelGrid SolidBox(int sx, int sy, int sz, uint8_t c);
VoxelGrid HollowBox(int sx, int sy, int sz, uint8_t c);

}  // namespace kiln::VoxShapes
