/*
 * Derives the six face grids from the shared voxel grid as a snapshot: after a change to the
 * voxels they stay stale until GenerateFaces runs again.
 */
#include "core/mv_voxel_chunk.h"

namespace kiln {

void MVVoxelChunk::GenerateFaces() {
    const VoxelGrid& g = *voxels;
    const int sx = g.sizeX(), sy = g.sizeY(), sz = g.sizeZ();
    for (int d = 0; d < kFaceDirCount; ++d) {
        VoxelGrid out(sx, sy, sz);
        const auto step = FaceDirStep(MVFaceDir(d));
        for (int x = 0; x < sx; ++x)
            for (int y = 0; y < sy; ++y)
                for (int z = 0; z < sz; ++z) {
                    uint8_t c = g(x, y, z);
                    // A lone voxel is copied into all six grids, one enclosed on every side into
                    // none.
                    if (c != 0 && g.Get(x + step[0], y + step[1], z + step[2]) == 0) out(x, y, z) = c;
                }
        faces[size_t(d)] = std::move(out);
    }
    facesGenerated = true;
}

}  // namespace kiln
