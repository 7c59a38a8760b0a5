// The reader and importer of the newer .vox layout on arbitrary bytes: never a crash, a hang or
// a leak; a refusal always says why; an accepted file is a model the game's own reader takes,
// 1 to 256 on each axis with at least one voxel.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "core/mv_importer.h"
#include "core/vox_scene_importer.h"
#include "core/vox_writer.h"
#include "engine/core/log.h"

using namespace kiln;

namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoLevel(static_cast<engine::LogLevel>(int(engine::LogLevel::Error) + 1));  // quiet
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::Clear();
    // The last byte picks the options: a frame 0..7 and, with bit 3, layer "0".
    VoxImportOptions options;
    if (size > 0) {
        options.frame = data[size - 1] & 7;
        if (data[size - 1] & 8) options.layer = "0";
    }
    VoxImportResult result;
    std::string error;
    const bool ok = VoxSceneImporter::ImportBytes(std::span<const uint8_t>(data, size), options, result, error);
    if (!ok) {
        Check(!error.empty());
        return 0;
    }
    const VoxelGrid& g = result.grid;
    for (int s : {g.sizeX(), g.sizeY(), g.sizeZ()}) Check(s >= 1 && s <= VoxSceneImporter::kMaxSize);
    int64_t voxels = 0;
    for (uint8_t c : g.cells()) voxels += c != 0;
    Check(voxels >= 1 && voxels <= result.voxelsPlaced && result.instances >= 1);
    // The result touches every face of its grid (it starts at 0 and is tight around its voxels).
    int lo[3] = {1 << 30, 1 << 30, 1 << 30}, hi[3] = {-1, -1, -1};
    for (int x = 0; x < g.sizeX(); ++x)
        for (int y = 0; y < g.sizeY(); ++y)
            for (int z = 0; z < g.sizeZ(); ++z)
                if (g(x, y, z)) {
                    const int p[3] = {x, y, z};
                    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
                }
    Check(lo[0] == 0 && lo[1] == 0 && lo[2] == 0);
    Check(hi[0] == g.sizeX() - 1 && hi[1] == g.sizeY() - 1 && hi[2] == g.sizeZ() - 1);

    VoxWriter w = VoxWriter::FromGrid(g);
    if (result.palette) w.SetPalette(*result.palette);
    auto main = MVImporter::LoadVOXFromData(w.ToBytes());
    Check(main && *main->voxelChunk.voxels == g);
    return 0;
}
