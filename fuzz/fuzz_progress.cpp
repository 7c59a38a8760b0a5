// The progress-file readers on arbitrary bytes: .dat (and its restore into a model), .psc,
// .num, the liked-model list and the painted-count record. None may crash, hang or leak, and
// the restore must keep the painting state's invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "core/voxel_data_model.h"
#include "engine/core/log.h"
#include "painting/achievement_manager.h"
#include "painting/like_list_utils.h"
#include "painting/paint_data_io.h"
#include "painting/paint_progress.h"

using namespace kiln;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// An 8 x 8 x 8 model whose cell (x, y, z) holds colour (x + y + z) % 5 + 1, every third cell empty.
VoxelDataModel SmallModel(bool picture, ColorCounts& total) {
    VoxelDataModel m;
    m.voxels = std::make_shared<VoxelGrid>(8, 8, picture ? 1 : 8);
    total = {};
    for (int x = 0; x < m.voxels->sizeX(); ++x)
        for (int y = 0; y < m.voxels->sizeY(); ++y)
            for (int z = 0; z < m.voxels->sizeZ(); ++z) {
                if ((x + 2 * y + 3 * z) % 3 == 0) continue;
                const int c = (x + y + z) % 5 + (picture ? 1 : 0);
                (*m.voxels)(x, y, z) = uint8_t(picture ? c : c + 1);
                total[size_t(c)] += 1;
            }
    *m.colorCountArray = total;
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoLevel(static_cast<engine::LogLevel>(int(engine::LogLevel::Error) + 1));  // quiet
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Log::Clear();
    {
        LineFaultLog faults("fuzz.dat");
        auto voxels = PaintDataIO::ParsePaintedVoxels(text, faults);
        // What parses prints back to lines that parse to the same voxels.
        LineFaultLog again("fuzz.dat again");
        Check(PaintDataIO::ParsePaintedVoxels(PaintDataIO::FormatPaintedVoxels(voxels), again) == voxels);
        Check(again.skipped() == 0);
    }
    for (bool picture : {false, true}) {
        ColorCounts total;
        VoxelDataModel m = SmallModel(picture, total);
        int skipped = 0;
        auto added = PaintProgress::RestorePaintedVoxels(m, text, "fuzz.dat", picture, &skipped);
        Check(int(added.size()) == m.PaintedVoxelCount());
        Check(m.paintedSetInternal.Count() == added.size());
        for (size_t c = 0; c < 256; ++c) Check((*m.colorCountArray)[c] >= 0 && (*m.colorCountArray)[c] <= total[c]);
    }
    {
        LineFaultLog faults("fuzz.psc");
        for (const SwitchColorEntry& e : PaintDataIO::ParseSwitchColors(text, faults))
            Check(e.colorIndex >= 0 && e.colorIndex <= 255 && e.switchIndex >= 0);
        LineFaultLog numFaults("fuzz.num");
        PaintDataIO::ParseMaxComboNum(text, numFaults);
    }
    {
        auto names = LikeListUtils::ParseLikeList(text, "fuzz.like");
        for (const auto& n : names) Check(!n.empty() && n.find('\n') == std::string::npos);
        auto record = AchievementManager::ParseRecord(text, "fuzz Achievement");
        auto written = AchievementManager::FormatRecord(record);
        Check(!written.empty() && written.front() == '{');
    }
    return 0;
}
