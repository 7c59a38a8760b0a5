// The .vox reader on arbitrary bytes: never a crash, a hang or a leak, and a file it accepts
// is a consistent model (sizes 1..256, voxels inside the grid, counts matching the voxels left
// after hidden-voxel removal, face grids matching the voxel grid).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/mv_importer.h"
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
    const bool faces = size > 0 && (data[size - 1] & 1);
    auto main = MVImporter::LoadVOXFromData(std::span<const uint8_t>(data, size), faces);
    if (!main) {
        Check(!engine::Log::Lines().empty());  // a refusal always says why
        return 0;
    }
    const VoxelGrid& g = *main->voxelChunk.voxels;
    Check(g.sizeX() == main->sizeX && g.sizeY() == main->sizeY && g.sizeZ() == main->sizeZ);
    for (int s : {g.sizeX(), g.sizeY(), g.sizeZ()}) Check(s >= 1 && s <= MVImporter::kMaxModelSize);
    Check(g.size() == size_t(g.sizeX()) * size_t(g.sizeY()) * size_t(g.sizeZ()));
    if (faces) {
        Check(main->voxelChunk.facesGenerated);
        for (int d = 0; d < kFaceDirCount; ++d) {
            const VoxelGrid& f = main->voxelChunk.faces[size_t(d)];
            Check(f.sizeX() == g.sizeX() && f.sizeY() == g.sizeY() && f.sizeZ() == g.sizeZ());
            for (size_t i = 0; i < f.size(); ++i) Check(f.data()[i] == 0 || f.data()[i] == g.data()[i]);
        }
    }

    MVImporter::ResetCounts();
    const auto voxels = MVImporter::PrepareVoxels(*main);
    int64_t counted = 0, cells = 0;
    for (int32_t n : *MVImporter::colorCountArray) counted += n;
    for (uint8_t c : g.cells()) cells += c != 0;
    Check(counted == int64_t(voxels.size()) && cells == counted);
    for (size_t i = 1; i < MVImporter::usedPallate->size(); ++i)
        Check((*MVImporter::usedPallate)[i - 1] < (*MVImporter::usedPallate)[i]);
    for (const MVVisibleVoxel& v : voxels) {
        Check(g.InBounds(v.voxel.x, v.voxel.y, v.voxel.z));
        Check(g(v.voxel.x, v.voxel.y, v.voxel.z) == v.voxel.colorIndex + 1);
        Check(MVImporter::ColorNumber(v.voxel.colorIndex) >= 1);
        const int r = v.shade.ResplitFace();
        Check(r == VoxelShade::kNoResplit || (r >= 0 && r < kFaceDirCount));
    }
    return 0;
}
