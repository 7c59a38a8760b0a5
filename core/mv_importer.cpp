/*
 * Turns .vox bytes into a grid and palette, then prepares that grid for display by emptying
 * interior voxels, counting colours and shading corners from the neighbouring cells. LoadVOX reads
 * the file and passes the bytes to LoadVOXFromData, which checks every chunk before it builds
 * anything. PrepareVoxels later runs the remaining steps on the parsed chunk. The used-colour list
 * and the counts are class-wide and CountColors adds to them, so ResetCounts must run before a new
 * model is counted.
 */
#include "core/vox_chunk_id.h"
#include "core/mv_importer.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/core/log.h"
#include "engine/io/file_util.h"

namespace kiln {
namespace {

// Little-endian reads over a byte span; the caller checks the room first.
int32_t ReadInt(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift, so a high top byte cannot overflow a
    // signed int. Bytes FF FF FF FF come out as -1, which is why callers test sizes and counts for
    // negatives.
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    return int32_t(v);
}

std::string ChunkIdText(const uint8_t* p) { return VoxChunkIdText(p); }

bool IdIs(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

std::shared_ptr<MVMainChunk> Fail(const std::string& message) {
    engine::Log::Error(message);
    return nullptr;
}

}  // namespace

std::shared_ptr<MVMainChunk> MVImporter::LoadVOX(const std::string& path, const std::string& alphaMask,
                                                 bool generateFaces) {
    if (!alphaMask.empty()) engine::Log::Warning("[MVImport] Alpha masks are not supported; ignored " + alphaMask);
    std::optional<std::vector<uint8_t>> bytes = engine::ReadAllBytes(path, kMaxFileBytes);
    if (!bytes) return Fail("[MVImport] Cannot read file " + path);
    return LoadVOXFromData(*bytes, generateFaces);
}

std::shared_ptr<MVMainChunk> MVImporter::LoadVOXFromData(std::span<const uint8_t> data, bool generateFaces) {
    const uint8_t* d = data.data();
    const int64_t size = int64_t(data.size());

    // The length test comes first, so the ID comparison cannot read past the end of a short span.
    if (size < 4 || !IdIs(d, "VOX ")) return Fail("Invalid VOX file, magic number mismatch");
    if (size < 8) return Fail("[MVImport] Truncated file: the version bytes are missing");
    auto main = std::make_shared<MVMainChunk>();
    std::memcpy(main->version.data(), d + 4, 4);

    if (size < 12 || !IdIs(d + 8, "MAIN")) return Fail("[MVImport] Invalid MainChunk ID, main chunk expected");
    if (size < 20) return Fail("[MVImport] Truncated file: the MAIN chunk header is cut short");
    // d + 12: the main chunk's content size, which is ignored; its children follow the header.
    const int64_t childrenSize = ReadInt(d + 16);
    // 4 magic bytes, 4 version bytes and the 12-byte MAIN header.
    const int64_t childrenStart = 20;
    if (childrenSize < 0) return Fail("[MVImport] Damaged file: the MAIN chunk has a negative children size");
    // Only a shortfall is an error; bytes after the declared children are ignored.
    if (childrenStart + childrenSize > size)
        return Fail("[MVImport] Truncated file: the MAIN chunk declares " + std::to_string(childrenSize) +
                    " bytes of children, " + std::to_string(size - childrenStart) + " follow");
    const int64_t childrenEnd = childrenStart + childrenSize;

    // One pass checks every chunk and notes the model the file ends with: the last SIZE chunk
    // and the XYZI chunks after it (an earlier SIZE chunk starts a model the next one replaces).
    // The grid is then built once, so the work stays bounded by the file's size however many
    // models it repeats.
    struct Dims {
        int32_t a = 0, b = 0, e = 0;
    };
    std::optional<Dims> dims;
    std::vector<std::pair<const uint8_t*, int64_t>> voxelRuns;  // records and their count
    bool havePalette = false;
    // Noted here and reported after the loop, so a fault in a later chunk is reported in its
    // place.
    std::optional<int64_t> overDeclared;  // a model count the file has no room for
    int64_t pos = childrenStart;
    // Every chunk moves pos on by at least its 12-byte header and may not pass childrenEnd, so the
    // loop ends exactly there.
    while (pos < childrenEnd) {
        if (childrenEnd - pos < 12)
            return Fail("[MVImport] Truncated file: a chunk header is cut short at byte " + std::to_string(pos));
        const uint8_t* h = d + pos;
        const std::string id = ChunkIdText(h);
        const int64_t contentSize = ReadInt(h + 4);
        const int64_t childSize = ReadInt(h + 8);
        if (contentSize < 0 || childSize < 0)
            return Fail("[MVImport] Damaged file: chunk " + id + " has a negative size");
        const int64_t contentStart = pos + 12;
        // The sum is 64-bit, so two sizes near the int32 limit cannot wrap past the check below.
        // Nested children are stepped over, not parsed.
        const int64_t chunkEnd = contentStart + contentSize + childSize;
        if (chunkEnd > childrenEnd)
            return Fail("[MVImport] Truncated file: chunk " + id + " runs past the end of its parent");
        const uint8_t* c = d + contentStart;
        auto needs = [&](int64_t bytes) { return contentSize >= bytes; };

        if (IdIs(h, "PACK")) {
            if (!needs(4)) return Fail("[MVImport] Damaged file: chunk PACK is too short");
            // Each model takes at least a SIZE chunk (24 bytes) and an XYZI chunk (16 bytes).
            const int64_t models = ReadInt(c);
            // A count of 3 needs 120 bytes after this chunk. The count serves only this check; the
            // models themselves are found by their SIZE chunks.
            if (models < 0 || models * 40 > childrenEnd - chunkEnd) overDeclared = models;
        } else if (IdIs(h, "SIZE")) {
            if (!needs(12)) return Fail("[MVImport] Damaged file: chunk SIZE is too short");
            const int32_t a = ReadInt(c), b = ReadInt(c + 4), e = ReadInt(c + 8);
            if (a < 1 || b < 1 || e < 1 || a > kMaxModelSize || b > kMaxModelSize || e > kMaxModelSize)
                return Fail("[MVImport] Unsupported model size " + std::to_string(a) + " x " + std::to_string(b) +
                            " x " + std::to_string(e) + ": each axis must be 1 to " + std::to_string(kMaxModelSize));
            dims = Dims{a, b, e};
            // The earlier records were checked against the old dimensions, so they must not reach
            // a grid of the new size.
            voxelRuns.clear();
        } else if (IdIs(h, "XYZI")) {
            if (!dims) return Fail("[MVImport] Damaged file: chunk XYZI comes before any SIZE chunk");
            if (!needs(4)) return Fail("[MVImport] Damaged file: chunk XYZI is too short");
            const int64_t n = ReadInt(c);
            // With a content size of 16 there is room for (16 - 4) / 4 = 3 voxels. n is 64-bit, so
            // 4 * n cannot overflow.
            if (n < 0 || 4 + 4 * n > contentSize)
                return Fail("[MVImport] Damaged file: chunk XYZI declares " + std::to_string(n) +
                            " voxels but holds room for " + std::to_string((contentSize - 4) / 4));
            const uint8_t* r = c + 4;
            for (int64_t i = 0; i < n; ++i, r += 4) {
                // The fill loop at the end writes through a raw pointer without a bounds check and
                // relies on this test. The three bytes are in file order, matching a, b and e.
                if (r[0] >= dims->a || r[1] >= dims->b || r[2] >= dims->e)
                    return Fail("[MVImport] Damaged file: voxel (" + std::to_string(r[0]) + ", " +
                                std::to_string(r[1]) + ", " + std::to_string(r[2]) +
                                ") lies outside the model size " + std::to_string(dims->a) + " x " +
                                std::to_string(dims->b) + " x " + std::to_string(dims->e));
            }
            // The run points into the caller's data, which has to stay alive until the grid is
            // filled below.
            if (n > 0) voxelRuns.emplace_back(c + 4, n);
        } else if (IdIs(h, "RGBA")) {
            if (!needs(256 * 4)) return Fail("[MVImport] Damaged file: chunk RGBA is too short");
            Palette& p = *main->palatte;
            for (size_t i = 0; i < 256; ++i)
                p[i] = engine::Color32(c[4 * i], c[4 * i + 1], c[4 * i + 2], c[4 * i + 3]).ToColor();
            havePalette = true;
        } else {
            return Fail("[MVImport] Chunk ID not recognized, got " + id);
        }
        pos = chunkEnd;
    }

    if (!dims) return Fail("[MVImport] Damaged file: no SIZE chunk, the file holds no model");
    if (overDeclared)
        return Fail("[MVImport] Damaged file: chunk PACK declares " + std::to_string(*overDeclared) +
                    " models, more than the file can hold");
    // The file's third axis is the game's vertical one; file y is the game's z.
    main->sizeX = dims->a;
    main->sizeZ = dims->b;
    main->sizeY = dims->e;
    // The last two axes swap here and again in the Index call below, and both must agree. A 10 x
    // 20 x 30 file gives a 10 x 30 x 20 grid, and file voxel (1, 2, 3) lands in cell (1, 3, 2).
    main->voxelChunk = MVVoxelChunk(dims->a, dims->e, dims->b);
    VoxelGrid& g = *main->voxelChunk.voxels;
    uint8_t* cells = g.data();
    for (const auto& [records, n] : voxelRuns) {
        const uint8_t* r = records;
        // When records repeat a position the last one wins, and a colour byte of 0 leaves the cell
        // empty. Other bytes are stored unchanged, so the colour index is the cell minus 1.
        for (int64_t i = 0; i < n; ++i, r += 4) cells[g.Index(r[0], r[2], r[1])] = r[3];
    }
    // Copies the colours into this chunk's own palette, so later changes to it do not reach the
    // shared defaults.
    if (!havePalette) *main->palatte = MVMainChunk::DefaultPalatte();
    if (generateFaces) main->voxelChunk.GenerateFaces();
    return main;
}

// Leaves isValid alone; RemoveHiddenVoxels sets that on each call.
void MVImporter::ResetCounts() {
    usedPallate->clear();
    colorCountArray->fill(0);
}

bool MVImporter::RemoveHiddenVoxels(VoxelGrid& grid) {
    bool valid = true;
    const int sx = grid.sizeX(), sy = grid.sizeY(), sz = grid.sizeZ();
    // With fewer than 3 cells on an axis every cell is on the outer layer, so nothing is enclosed
    // and the model counts as valid.
    if (sx >= 3 && sy >= 3 && sz >= 3) {
        uint8_t* g = grid.data();
        const size_t strideX = grid.strideX(), strideY = grid.strideY();
        // Hidden cells are collected first because emptying one during the scan would expose its
        // neighbours. In a solid 5 x 5 x 5 cube all 27 inner voxels go; clearing (1, 1, 1) at once
        // would keep (1, 1, 2).
        std::vector<uint32_t> hidden;
        for (int x = 1; x < sx - 1; ++x) {
            for (int y = 1; y < sy - 1; ++y) {
                const size_t row = grid.Index(x, y, 0);
                for (int z = 1; z < sz - 1; ++z) {
                    const size_t i = row + size_t(z);
                    // All six neighbours must be filled, so an empty cell is caught only when it
                    // is a hollow of exactly one cell.
                    if (g[i + 1] && g[i - 1] && g[i + strideY] && g[i - strideY] && g[i + strideX] && g[i - strideX]) {
                        if (g[i])
                            hidden.push_back(uint32_t(i));
                        else
                            valid = false;
                    }
                }
            }
        }
        for (uint32_t i : hidden) g[i] = 0;
    }
    isValid = valid;
    return valid;
}

void MVImporter::CountColors(const VoxelGrid& grid) {
    ColorCounts& counts = *colorCountArray;
    // Tallied apart from the running counts, so that only colours found in this grid are added to
    // the list.
    ColorCounts added{};
    // Cell values 1 to 255 map to colour indices 0 to 254; 0 is an empty cell.
    for (uint8_t cell : grid.cells())
        if (cell) ++added[size_t(cell - 1)];
    // Marks colours already listed, so counting a second grid does not add them twice.
    bool present[256] = {};
    for (int32_t c : *usedPallate)
        if (c >= 0 && c < 256) present[c] = true;
    for (size_t c = 0; c < 256; ++c) {
        counts[c] += added[c];
        if (added[c] > 0 && !present[c]) usedPallate->push_back(int32_t(c));
    }
    // ColorNumber does a binary search on this list, so it has to stay ascending.
    std::sort(usedPallate->begin(), usedPallate->end());
}

std::vector<MVVisibleVoxel> MVImporter::ShadeVoxels(const VoxelGrid& grid, const Palette& palette) {
    const int sx = grid.sizeX(), sy = grid.sizeY(), sz = grid.sizeZ();
    std::vector<MVVisibleVoxel> out;
    if (grid.empty()) return out;

    // Occupancy with one empty cell of padding on every side, so the 26 neighbours of any cell
    // are plain offsets.
    const int px = sx + 2, py = sy + 2, pz = sz + 2;
    // For a 2 x 2 x 2 grid the padded strides are 4 and 16, and cell (0, 0, 0) sits at 16 + 4 + 1
    // = 21.
    const size_t pStrideY = size_t(pz), pStrideX = size_t(py) * size_t(pz);
    std::vector<uint8_t> occ(size_t(px) * pStrideX, 0);
    size_t count = 0;
    const uint8_t* g = grid.data();
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y) {
            const uint8_t* src = g + grid.Index(x, y, 0);
            uint8_t* dst = occ.data() + size_t(x + 1) * pStrideX + size_t(y + 1) * pStrideY + 1;
            for (int z = 0; z < sz; ++z) {
                // Stored as exactly 0 or 1, because the mask loop below shifts the value straight
                // into its bit.
                dst[z] = src[z] != 0;
                count += src[z] != 0;
            }
        }
    // Indexed by NeighbourBit, so bit k means the same neighbour here as in ShadeAt. The offsets
    // are signed since about half of them point backwards.
    ptrdiff_t offsets[27];
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz)
                offsets[NeighbourBit(dx, dy, dz)] =
                    ptrdiff_t(dx) * ptrdiff_t(pStrideX) + ptrdiff_t(dy) * ptrdiff_t(pStrideY) + dz;

    out.reserve(count);
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y) {
            const uint8_t* src = g + grid.Index(x, y, 0);
            const uint8_t* row = occ.data() + size_t(x + 1) * pStrideX + size_t(y + 1) * pStrideY + 1;
            for (int z = 0; z < sz; ++z) {
                if (!src[z]) continue;
                const uint8_t* p = row + z;
                uint32_t mask = 0;
                // The 27 positions include the voxel itself, whose bit is set because empty cells
                // were skipped.
                for (int k = 0; k < 27; ++k) mask |= uint32_t(p[offsets[k]]) << k;
                const int c = src[z] - 1;
                out.push_back({MVVoxel(uint8_t(x), uint8_t(y), uint8_t(z), uint8_t(c)),
                               VoxelShade::Compute(mask, palette[size_t(c)], AOcurve, AOcurve1)});
            }
        }
    return out;
}

// Builds the same mask for one voxel without the padded copy. At the border it asks for
// coordinates outside the grid, which must read as 0 to match the padding in ShadeVoxels.
VoxelShade MVImporter::ShadeAt(const VoxelGrid& grid, int x, int y, int z, const engine::Color& colour) {
    uint32_t mask = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz)
                if (grid.Get(x + dx, y + dy, z + dz) != 0) mask |= uint32_t(1) << NeighbourBit(dx, dy, dz);
    return VoxelShade::Compute(mask, colour, AOcurve, AOcurve1);
}

// The order matters: removal changes the chunk's own grid, so the counts and the returned list
// both cover only the voxels that remain. Shading also sees removed voxels as empty.
std::vector<MVVisibleVoxel> MVImporter::PrepareVoxels(MVMainChunk& chunk) {
    VoxelGrid& grid = *chunk.voxelChunk.voxels;
    RemoveHiddenVoxels(grid);
    CountColors(grid);
    return ShadeVoxels(grid, *chunk.palatte);
}

int MVImporter::ColorNumber(int colorIndex) { return ColorNumber(*usedPallate, colorIndex); }

int MVImporter::ColorNumber(const UsedPalette& used, int colorIndex) {
    // With used colours {2, 5, 9}, index 5 gives number 2, while 7 stops at 9, does not match and
    // gives 0.
    auto it = std::lower_bound(used.begin(), used.end(), colorIndex);
    if (it == used.end() || *it != colorIndex) return 0;
    return int(it - used.begin()) + 1;
}

}  // namespace kiln
