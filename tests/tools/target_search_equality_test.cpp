// The indexed searches give the same waves as the plain grid scan: the same voxels in each
// wave and the waves in the same order, on random models and pictures in random painting
// states, while painting goes on, the state is cleared and models change.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "core/mv_importer.h"
#include "tests/tools/search_support.h"
#include "tools/target_search_index.h"
#include "tools/target_search_reference.h"

namespace kiln::testing {
namespace {

// Draws random grids and painting states from a seeded generator and asks VoxelPaintTool and
// GridScanTargetSearch for the same waves. The lists are compared through AsSets, so the order of
// the waves counts while the order inside a wave is hidden; the first test checks that order
// separately. VoxelPaintTool is called through static functions, so the tests that use it call
// Invalidate before they start and again at the end. The last test works on a TargetSearchIndex of
// its own, which is synced with the state before it is asked for waves.
struct Rng {
    std::mt19937 gen;
    explicit Rng(uint32_t seed) : gen(seed) {}
    // Both bounds are included and lo must not exceed hi, so a caller that picks from a list needs
    // at least one entry in it.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
    // The draw lies in [0, 1), so a chance of 1.0 holds each time; RandomGrid relies on this to
    // fill a grid completely at density 1.0.
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(gen) < p; }
};

VoxelGrid RandomGrid(Rng& r, bool picture) {
    int sx, sy, sz;
    if (picture) {
        sx = r.Int(1, 24), sy = r.Int(1, 24), sz = 1;
    } else {
        sx = r.Int(1, 10), sy = r.Int(1, 10), sz = r.Int(1, 10);
        // One model in ten is stretched along x or z to 11..40 cells, while y stays at 10 or less.
        if (r.Chance(0.1)) (r.Chance(0.5) ? sx : sz) = r.Int(11, 40);
    }
    // One to four cell values, repeats possible. 0 is left out because it marks an empty cell. 255
    // gets extra weight as the upper limit: PaintState reads it as colour 254 in a model and as
    // colour 255 in a picture.
    std::vector<uint8_t> cellValues;
    for (int n = r.Int(1, 4); n > 0; --n) cellValues.push_back(uint8_t(r.Chance(0.1) ? 255 : r.Int(1, 254)));
    // At 0.05 a small grid often ends up without a single voxel, so the searches also meet empty
    // models.
    const double density = std::vector<double>{0.05, 0.3, 0.7, 1.0}[size_t(r.Int(0, 3))];
    VoxelGrid g(sx, sy, sz);
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y)
            for (int z = 0; z < sz; ++z)
                if (r.Chance(density)) g(x, y, z) = cellValues[size_t(r.Int(0, int(cellValues.size()) - 1))];
    // Must come before the grid goes into a PaintState, whose constructor counts the colours from
    // the cells it finds.
    if (!picture && r.Chance(0.5)) MVImporter::RemoveHiddenVoxels(g);
    return g;
}

// Paints a random share of the unpainted voxels in random order; now and then an entry that
// names no voxel of the grid.
void PaintSome(Rng& r, PaintState& s) {
    std::vector<MVVoxel> left;
    const VoxelGrid& g = *s.grid;
    for (int x = 0; x < g.sizeX(); ++x)
        for (int y = 0; y < g.sizeY(); ++y)
            for (int z = 0; z < g.sizeZ(); ++z)
                if (g(x, y, z) && !s.model.IsVoxelPainted(s.Voxel(x, y, z))) left.push_back(s.Voxel(x, y, z));
    std::shuffle(left.begin(), left.end(), r.gen);
    // One time in ten all that is left gets painted, otherwise 0 to 50 percent, rounded down: 7
    // voxels at 50 percent give 3.
    const size_t n = r.Chance(0.1) ? left.size() : size_t(double(left.size()) * r.Int(0, 50) / 100.0);
    for (size_t i = 0; i < n; ++i) s.model.AddVoxel(left[i]);
    // The upper bound is the size itself, one past the last index, and the colour is drawn without
    // looking at the cell. On an axis of 256 cells the value 256 wraps to 0 in the uint8_t.
    if (r.Chance(0.1))
        s.model.AddVoxel(MVVoxel(uint8_t(r.Int(0, g.sizeX())), uint8_t(r.Int(0, g.sizeY())), 0, uint8_t(r.Int(0, 255))));
}

MVVoxel RandomCentre(Rng& r, const PaintState& s) {
    const VoxelGrid& g = *s.grid;
    const int x = r.Int(0, g.sizeX() - 1), y = r.Int(0, g.sizeY() - 1), z = r.Int(0, g.sizeZ() - 1);
    // The cell is tested first because s.Voxel takes the colour from it: an empty cell of a model
    // would give 0 - 1, which turns into colour 255.
    if (g(x, y, z) && r.Chance(0.8)) return s.Voxel(x, y, z);
    // Anywhere, also past the border, with any colour.
    return MVVoxel(uint8_t(std::min(255, r.Int(0, g.sizeX() + 2))), uint8_t(std::min(255, r.Int(0, g.sizeY() + 2))),
                   uint8_t(std::min(255, r.Int(0, g.sizeZ() + 2))), uint8_t(r.Int(0, 255)));
}

// Inside a wave the voxels come in grid order.
bool InGridOrder(const VoxelWaveList& waves) {
    // Compares x, then y, then z, and demands a strict rise, so a voxel listed twice in a wave
    // fails too. Waves of one voxel pass.
    for (const VoxelWave& w : waves)
        for (size_t i = 1; i < w.size(); ++i)
            if (std::tie(w[i - 1].x, w[i - 1].y, w[i - 1].z) >= std::tie(w[i].x, w[i].y, w[i].z)) return false;
    return true;
}

TEST(TargetSearchEquality, IndexedWavesEqualTheGridScanOnRandomModelsAndStates) {
    VoxelPaintTool::Invalidate();
    // The fixed seed repeats the same cases on each run with the same standard library. Adding or
    // moving a draw changes all the cases after it.
    Rng r(20240611);
    constexpr int kCases = 600;
    // Five failures end the case and round loops, but a round that has begun still finishes its
    // six searches. A run cut short this way also misses the comparison total checked at the end.
    int comparisons = 0, nonEmpty = 0, failures = 0;
    // Lives outside the loops so that a search can be handed waves left by another kind of search
    // or by an earlier model.
    VoxelWaveList reused;
    for (int c = 0; c < kCases && failures < 5; ++c) {
        const bool picture = r.Chance(0.35);
        PaintState s(RandomGrid(r, picture), picture);
        for (int round = 0; round < 6 && failures < 5; ++round) {
            if (r.Chance(0.1)) s.model.Clear();
            if (r.Chance(0.05)) {  // another model in the same painting state
                // The searches read s.grid while the painting state holds its own pointer, so both
                // are replaced together, and the entries painted on the old grid are cleared.
                s.grid = std::make_shared<VoxelGrid>(RandomGrid(r, picture));
                s.model.voxels = s.grid;
                s.model.Clear();
            }
            PaintSome(r, s);
            // Each of the three searches runs twice per round on an unchanged painting state, with
            // a new cost type and a new centre where it takes one.
            for (int q = 0; q < 6; ++q) {
                // Goes one past either end of the 0..2 used by the next test; both searches must
                // agree there as well.
                const int costType = r.Int(-1, 3);
                std::ostringstream what;
                what << "case " << c << " round " << round << (picture ? " picture " : " model ") << s.grid->sizeX()
                     << "x" << s.grid->sizeY() << "x" << s.grid->sizeZ() << " painted "
                     << s.model.PaintedVoxelCount() << " cost " << costType << ": ";
                // Half the searches fill the list of the previous one, whatever its shape.
                const bool reuse = r.Chance(0.5);
                VoxelWaveList want;
                // A reference, so it shows the result whether the search fills the list in place
                // or a returned list is assigned to it.
                const VoxelWaveList& got = reused;
                if (q % 3 == 0) {
                    const MVVoxel centre = RandomCentre(r, s);
                    // Zero and negative diameters are drawn too.
                    const int diameter = r.Int(-2, 14);
                    what << "bomb at " << centre << " D " << diameter;
                    if (reuse)
                        VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(centre, diameter, s.grid, s.model, costType,
                                                                          picture, reused);
                    else
                        reused = VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(centre, diameter, s.grid, s.model,
                                                                                   costType, picture);
                    want = GridScanTargetSearch::AreaWaves(centre, diameter, *s.grid, s.model, costType, picture);
                } else if (q % 3 == 1) {
                    const MVVoxel target = RandomCentre(r, s);
                    what << "bucket at " << target;
                    if (reuse)
                        VoxelPaintTool::GetSortedUnpaintedVoxelListByDistColor(target, s.grid, s.model, costType, picture,
                                                                               reused);
                    else
                        reused = VoxelPaintTool::GetSortedUnpaintedVoxelListByDistColor(target, s.grid, s.model,
                                                                                        costType, picture);
                    want = GridScanTargetSearch::ColorWaves(target, *s.grid, s.model, costType, picture);
                } else {
                    what << "paint-all";
                    if (reuse)
                        VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(s.grid, s.model, costType, picture, reused);
                    else
                        reused = VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(s.grid, s.model, costType, picture);
                    want = GridScanTargetSearch::WholeModelWaves(*s.grid, s.model, costType, picture);
                }
                ++comparisons;
                nonEmpty += !want.empty();
                if (AsSets(got) != AsSets(want) || !InGridOrder(got)) {
                    ++failures;
                    ADD_FAILURE() << what.str() << ": " << got.size() << " waves of " << TotalVoxels(got)
                                  << " voxels, the grid scan " << want.size() << " waves of " << TotalVoxels(want);
                }
            }
        }
    }
    EXPECT_EQ(comparisons, kCases * 6 * 6);
    // Two empty lists compare equal, so without this bound the test could pass while comparing
    // hardly anything.
    EXPECT_GT(nonEmpty, comparisons / 2);  // the states are not mostly empty
    VoxelPaintTool::Invalidate();
}

TEST(TargetSearchEquality, FewVoxelsSpreadOverTheWholeCoordinateRange) {
    // Few voxels far apart: costs up to 2 * 255² spread thinly, which the search orders by
    // sorting rather than by one bin per cost.
    VoxelPaintTool::Invalidate();
    Rng r(4242);
    for (int c = 0; c < 60; ++c) {
        const bool picture = r.Chance(0.5);
        // 256 cells is the most a uint8_t coordinate can address, 0 to 255.
        VoxelGrid g(256, picture ? 256 : 4, picture ? 1 : 256);
        // Draws may hit the same cell, so there can be fewer voxels than draws, but at least one
        // is certain. The pick from voxels below depends on that.
        for (int n = r.Int(1, 40); n > 0; --n)
            g(r.Int(0, g.sizeX() - 1), r.Int(0, g.sizeY() - 1), r.Int(0, g.sizeZ() - 1)) = uint8_t(r.Int(1, 3));
        PaintState s(std::move(g), picture);
        PaintSome(r, s);
        // Holds painted voxels as well, so a bucket may be aimed at one that is already done.
        std::vector<MVVoxel> voxels;
        for (int x = 0; x < s.grid->sizeX(); ++x)
            for (int y = 0; y < s.grid->sizeY(); ++y)
                for (int z = 0; z < s.grid->sizeZ(); ++z)
                    if ((*s.grid)(x, y, z)) voxels.push_back(s.Voxel(x, y, z));
        for (int costType = 0; costType <= 2; ++costType) {
            const MVVoxel target = voxels[size_t(r.Int(0, int(voxels.size()) - 1))];
            EXPECT_EQ(AsSets(s.Bucket(target.x, target.y, target.z, costType)),
                      AsSets(GridScanTargetSearch::ColorWaves(target, *s.grid, s.model, costType, picture)))
                << "case " << c << " cost " << costType;
            EXPECT_EQ(AsSets(s.PaintAll(costType)),
                      AsSets(GridScanTargetSearch::WholeModelWaves(*s.grid, s.model, costType, picture)))
                << "case " << c << " cost " << costType;
        }
    }
    VoxelPaintTool::Invalidate();
}

TEST(TargetSearchEquality, PaintAllCentreIsTheGridScansFirstUnpaintedVoxel) {
    VoxelPaintTool::Invalidate();
    Rng r(77);
    for (int c = 0; c < 200; ++c) {
        const bool picture = r.Chance(0.5);
        PaintState s(RandomGrid(r, picture), picture);
        PaintSome(r, s);
        engine::Vector3 centre{-1, -1, -1};
        // The scan reports its centre through the pointer; an empty list means no voxel is left to
        // paint, and then centre is not looked at.
        const bool any = !GridScanTargetSearch::WholeModelList(*s.grid, s.model, 0, picture, &centre).empty();
        std::optional<MVVoxel> got;
        // A new index for each case, so nothing from the previous grid can influence the centre.
        TargetSearchIndex index;
        index.Sync(s.grid, s.model, picture);
        index.AllWaves(0, &got);
        // Stops the test on a mismatch, because the checks below dereference got whenever the scan
        // found a voxel.
        ASSERT_EQ(got.has_value(), any) << "case " << c;
        if (any) {
            EXPECT_EQ((engine::Vector3{float(got->x), float(got->y), float(got->z)}), centre) << "case " << c;
            EXPECT_EQ(*got, s.Voxel(got->x, got->y, got->z)) << "case " << c;  // with its colour
        }
    }
}

}  // namespace
}  // namespace kiln::testing
