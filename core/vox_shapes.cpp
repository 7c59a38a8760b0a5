/*
 * Fills new grids cell by cell from a rule on the coordinates. Cells the rule rejects are not
 * written and keep the grid's initial value.
 */
#include "core/vox_shapes.h"

namespace kiln::VoxShapes {

VoxelGrid MengerSponge(int level) {
    int n = 1;
    for (int i = 0; i < level; ++i) n *= 3;
    VoxelGrid g(n, n, n);
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            for (int z = 0; z < n; ++z) {
                // A cell is removed when, at some scale, at least two of its base-3 digits are 1.
                bool solid = true;
                // Goes from the finest scale to the coarsest and stops when the remaining digits
                // are all 0. Cell (3, 5, 0) has digits 0, 2, 0 and then 1, 1, 0, so the second
                // step removes it.
                for (int a = x, b = y, c = z; a > 0 || b > 0 || c > 0; a /= 3, b /= 3, c /= 3)
                    if ((a % 3 == 1) + (b % 3 == 1) + (c % 3 == 1) >= 2) {
                        solid = false;
                        break;
                    }
                // Cell (10, 20, 0) gets 1 + (1 + 2 + 0) % 8 = 4.
                if (solid) g(x, y, z) = uint8_t(1 + (x / 9 + y / 9 + z / 9) % 8);
            }
    return g;
}

VoxelGrid SolidBox(int sx, int sy, int sz, uint8_t c) {
    VoxelGrid g(sx, sy, sz);
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y)
            for (int z = 0; z < sz; ++z) g(x, y, z) = c;
    return g;
}

VoxelGrid HollowBox(int sx, int sy, int sz, uint8_t c) {
    VoxelGrid g(sx, sy, sz);
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y)
            for (int z = 0; z < sz; ++z)
                if (x == 0 || y == 0 || z == 0 || x == sx - 1 || y == sy - 1 || z == sz - 1) g(x, y, z) = c;
    return g;
}

}  // namespace kiln::VoxShapes
