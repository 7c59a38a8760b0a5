#include "islands/island_mesh_builder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace kiln {

namespace {

// The plane of a direction: its own axis and the two axes the rectangle grows along, in order.
struct PlaneAxes {
    int normal, u, w;
};
constexpr std::array<PlaneAxes, kFaceDirCount> kAxes = {{
    {0, 1, 2}, {0, 1, 2},  // x-faces grow along y, then z
    {1, 0, 2}, {1, 0, 2},  // y-faces along x, then z
    {2, 0, 1}, {2, 0, 1},  // z-faces along x, then y
}};

// The rule on the face grids themselves, consuming them.
std::vector<IslandQuad> QuadsFromFaceGrids(MVVoxelChunk& chunk) {
    std::vector<IslandQuad> quads;
    const int size[3] = {chunk.sizeX(), chunk.sizeY(), chunk.sizeZ()};
    for (int d = 0; d < kFaceDirCount; ++d) {
        VoxelGrid& f = chunk.faces[size_t(d)];
        if (f.sizeX() != size[0] || f.sizeY() != size[1] || f.sizeZ() != size[2]) continue;
        const PlaneAxes a = kAxes[size_t(d)];
        for (int x = 0; x < size[0]; ++x)
            for (int y = 0; y < size[1]; ++y)
                for (int z = 0; z < size[2]; ++z) {
                    const uint8_t v = f(x, y, z);
                    if (v == 0) continue;
                    int p[3] = {x, y, z};
                    auto cell = [&](int du, int dw) -> uint8_t& {
                        int q[3] = {p[0], p[1], p[2]};
                        q[a.u] += du;
                        q[a.w] += dw;
                        return f(q[0], q[1], q[2]);
                    };
                    int lengthU = 1;
                    while (p[a.u] + lengthU < size[a.u] && cell(lengthU, 0) == v) ++lengthU;
                    int lengthW = 1;
                    while (p[a.w] + lengthW < size[a.w]) {
                        bool whole = true;
                        for (int k = 0; k < lengthU && whole; ++k) whole = cell(k, lengthW) == v;
                        if (!whole) break;
                        ++lengthW;
                    }
                    for (int j = 0; j < lengthW; ++j)
                        for (int k = 0; k < lengthU; ++k)
                            if (j != 0 || k != 0) cell(k, j) = 0;
                    quads.push_back({uint8_t(d), v, uint8_t(x), uint8_t(y), uint8_t(z), uint16_t(lengthU),
                                     uint16_t(lengthW)});
                }
    }
    return quads;
}

// The same quads straight from the voxel grid. One pass over the grid's rows (x, then y; a row
// is the z-run of one (x, y)) lists every visible face by direction and plane, each plane's
// list already in the plane's visiting order. Each plane is then merged on a small mask. The
// quads of y- and z-faces come out plane by plane and are put back into the visiting order of
// the whole grid (x, then y, then z) by a stable counting sort.
constexpr int kSide = 256;  // the largest grid length: coordinates are single bytes

// The visible faces of a range of x, per direction and plane: (u << 16) | (w << 8) | colour.
// Large grids are listed in up to kMaxSlabs ranges side by side; read in range order, each
// plane's faces are in the plane's visiting order.
constexpr size_t kMaxSlabs = 8;
struct FaceSlab {
    std::array<std::array<std::vector<uint32_t>, kSide>, kFaceDirCount> cells;
};
struct FaceLists {
    std::array<FaceSlab, kMaxSlabs> slabs;
    size_t slabCount = 1;
};

// What merging one direction needs for itself, so the six directions can merge side by side.
struct DirectionScratch {
    std::array<uint8_t, kSide * kSide> mask{};  // u * kSide + w
    std::vector<IslandQuad> planeQuads, quads;
    std::vector<uint32_t> counts;
};

// The builder's scratch, kept for the next build on the same thread (made on first use).
struct BuildScratch {
    FaceLists faces;
    std::array<DirectionScratch, kFaceDirCount> directions;
};
BuildScratch& Scratch() {
    static thread_local std::unique_ptr<BuildScratch> scratch;
    if (!scratch) scratch = std::make_unique<BuildScratch>();
    return *scratch;
}

// Runs work(0) .. work(count - 1), on up to eight threads when `parallel`.
template <typename Work>
void ForEachIndex(size_t count, bool parallel, Work&& work) {
    const size_t threads = parallel ? std::min<size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u)) : 1;
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    for (auto& t : pool) t.join();
}

inline uint32_t Pack(int u, int w, uint8_t v) { return (uint32_t(u) << 16) | (uint32_t(w) << 8) | v; }

// Lists the faces of the x-range [x0, x1) into `slab`.
void ListFaces(const VoxelGrid& g, int x0, int x1, FaceSlab& slab) {
    const int sx = g.sizeX(), sy = g.sizeY(), sz = g.sizeZ();
    for (auto& dir : slab.cells)
        for (auto& plane : dir) plane.clear();
    auto& cellsOf = slab.cells;
    const uint8_t* cells = g.data();
    const size_t strideX = g.strideX(), strideY = g.strideY();
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < sy; ++y) {
            const uint8_t* row = cells + size_t(x) * strideX + size_t(y) * strideY;
            // The next plane's rows are read as neighbours a few rows from now: ask for them early.
            if (x + 1 < sx && y + 4 < sy)
                for (int line = 0; line < sz; line += 64) __builtin_prefetch(row + strideX + 4 * strideY + line);
            const uint8_t* xPos = x + 1 < sx ? row + strideX : nullptr;
            const uint8_t* xNeg = x > 0 ? row - strideX : nullptr;
            const uint8_t* yPos = y + 1 < sy ? row + strideY : nullptr;
            const uint8_t* yNeg = y > 0 ? row - strideY : nullptr;
            int z = 0;
            while (z < sz) {
                // Empty stretches of eight cells are skipped at once.
                if (z + 8 <= sz) {
                    uint64_t word;
                    std::memcpy(&word, row + z, 8);
                    if (word == 0) {
                        z += 8;
                        continue;
                    }
                }
                const uint8_t c = row[z];
                if (c != 0) {
                    if (!xPos || !xPos[z]) cellsOf[0][size_t(x)].push_back(Pack(y, z, c));
                    if (!xNeg || !xNeg[z]) cellsOf[1][size_t(x)].push_back(Pack(y, z, c));
                    if (!yPos || !yPos[z]) cellsOf[2][size_t(y)].push_back(Pack(x, z, c));
                    if (!yNeg || !yNeg[z]) cellsOf[3][size_t(y)].push_back(Pack(x, z, c));
                    if (z + 1 >= sz || !row[z + 1]) cellsOf[4][size_t(z)].push_back(Pack(x, y, c));
                    if (z == 0 || !row[z - 1]) cellsOf[5][size_t(z)].push_back(Pack(x, y, c));
                }
                ++z;
            }
        }
}

void ListFaces(const VoxelGrid& g, FaceLists& s) {
    const int sx = g.sizeX();
    // Large grids are listed in ranges of x side by side.
    s.slabCount = g.size() > (1u << 18) ? std::min<size_t>(kMaxSlabs, size_t(sx)) : 1;
    const size_t n = s.slabCount;
    ForEachIndex(n, n > 1, [&](size_t i) {
        ListFaces(g, int(size_t(sx) * i / n), int(size_t(sx) * (i + 1) / n), s.slabs[i]);
    });
}

// Merges one plane's faces (in visiting order) into rectangles, appending them to `out`.
void MergePlane(const FaceLists& lists, int d, int plane, int sizeU, int sizeW, DirectionScratch& s,
                std::vector<IslandQuad>& out) {
    uint8_t* m = s.mask.data();
    for (size_t i = 0; i < lists.slabCount; ++i)
        for (uint32_t f : lists.slabs[i].cells[size_t(d)][size_t(plane)]) m[(f >> 16) * kSide + ((f >> 8) & 0xff)] = uint8_t(f);
    const PlaneAxes a = kAxes[size_t(d)];
    for (size_t i = 0; i < lists.slabCount; ++i) {
        for (uint32_t f : lists.slabs[i].cells[size_t(d)][size_t(plane)]) {
            const int u = int(f >> 16), w = int((f >> 8) & 0xff);
            const uint8_t v = m[u * kSide + w];
            if (v == 0) continue;  // taken by an earlier rectangle
            int lengthU = 1;
            while (u + lengthU < sizeU && m[(u + lengthU) * kSide + w] == v) ++lengthU;
            int lengthW = 1;
            while (w + lengthW < sizeW) {
                bool whole = true;
                for (int k = 0; k < lengthU && whole; ++k) whole = m[(u + k) * kSide + w + lengthW] == v;
                if (!whole) break;
                ++lengthW;
            }
            for (int k = 0; k < lengthU; ++k) std::memset(m + (u + k) * kSide + w, 0, size_t(lengthW));
            int p[3];
            p[a.normal] = plane;
            p[a.u] = u;
            p[a.w] = w;
            out.push_back({uint8_t(d), v, uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]), uint16_t(lengthU),
                           uint16_t(lengthW)});
        }
    }
}

// Stable counting sort of quads by key(quad) in [0, keys).
template <typename Key>
void AppendSorted(const std::vector<IslandQuad>& in, size_t keys, Key key, std::vector<uint32_t>& counts,
                  std::vector<IslandQuad>& out) {
    counts.assign(keys + 1, 0);
    for (const IslandQuad& q : in) ++counts[key(q) + 1];
    for (size_t i = 1; i <= keys; ++i) counts[i] += counts[i - 1];
    const size_t base = out.size();
    out.resize(base + in.size());
    for (const IslandQuad& q : in) out[base + counts[key(q)]++] = q;
}

std::vector<IslandQuad> QuadsFromVoxelGrid(const VoxelGrid& g) {
    std::vector<IslandQuad> quads;
    const int size[3] = {g.sizeX(), g.sizeY(), g.sizeZ()};
    if (g.empty() || size[0] > kSide || size[1] > kSide || size[2] > kSide) return quads;
    BuildScratch& scratch = Scratch();  // this thread's, shared with the workers
    FaceLists& s = scratch.faces;
    ListFaces(g, s);
    size_t faceCount = 0;
    for (size_t i = 0; i < s.slabCount; ++i)
        for (const auto& dir : s.slabs[i].cells)
            for (const auto& plane : dir) faceCount += plane.size();
    std::array<DirectionScratch, kFaceDirCount>& directions = scratch.directions;
    // Large models merge their six directions side by side.
    ForEachIndex(kFaceDirCount, faceCount > 50000, [&](size_t d) {
        DirectionScratch& ds = directions[d];
        const PlaneAxes a = kAxes[d];
        ds.quads.clear();
        ds.planeQuads.clear();
        // x-faces come out in visiting order already; the others are gathered first.
        std::vector<IslandQuad>& target = a.normal == 0 ? ds.quads : ds.planeQuads;
        for (int plane = 0; plane < size[a.normal]; ++plane)
            MergePlane(s, int(d), plane, size[a.u], size[a.w], ds, target);
        if (a.normal == 1)
            AppendSorted(ds.planeQuads, size_t(size[0]), [](const IslandQuad& q) { return size_t(q.x); }, ds.counts,
                         ds.quads);
        else if (a.normal == 2)
            AppendSorted(ds.planeQuads, size_t(size[0]) * size_t(size[1]),
                         [sy = size_t(size[1])](const IslandQuad& q) { return size_t(q.x) * sy + q.y; }, ds.counts,
                         ds.quads);
    });
    size_t total = 0;
    for (const auto& ds : directions) total += ds.quads.size();
    quads.reserve(total);
    for (const auto& ds : directions) quads.insert(quads.end(), ds.quads.begin(), ds.quads.end());
    return quads;
}

constexpr std::array<engine::Vector3, kFaceDirCount> kNormals = {{
    {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
}};
// Corner order (u, w) of a quad, so that its triangles face along the normal: the engine draws
// triangles that run clockwise seen from the front.
constexpr bool kUFirst[kFaceDirCount] = {true, false, false, true, true, false};

std::shared_ptr<engine::Mesh> CloseMesh(std::vector<engine::Vector3>&& v, std::vector<engine::Color>&& c,
                                        std::vector<engine::Vector3>&& n, std::vector<int>&& t, int index,
                                        const engine::Bounds& bounds) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = IslandMeshBuilder::MeshObjectName(index);
    mesh->SetVertices(std::move(v));
    mesh->SetColors(std::move(c));
    mesh->SetNormals(std::move(n));
    mesh->SetTriangles(std::move(t));
    mesh->SetBounds(bounds);
    return mesh;
}

}  // namespace

std::vector<IslandQuad> IslandMeshBuilder::BuildQuads(MVVoxelChunk& chunk) {
    if (chunk.facesGenerated) {
        chunk.facesGenerated = false;  // consumed: the next build needs a fresh read
        return QuadsFromFaceGrids(chunk);
    }
    return QuadsFromVoxelGrid(*chunk.voxels);
}

std::vector<std::shared_ptr<engine::Mesh>> IslandMeshBuilder::BuildMeshes(const std::vector<IslandQuad>& quads,
                                                                         const MVMainChunk& chunk, float voxelSize,
                                                                         IslandMeshStats* stats) {
    const float s = voxelSize > 0 ? voxelSize : kDefaultVoxelSize;
    const float origin[3] = {-float(chunk.voxelChunk.sizeX()) * 0.5f, -float(chunk.voxelChunk.sizeY()) * 0.5f,
                             -float(chunk.voxelChunk.sizeZ()) * 0.5f};
    const Palette& palette = *chunk.palatte;
    constexpr size_t kQuadsPerMesh = size_t(kMaxMeshVertices) / 4;
    const size_t meshCount = (quads.size() + kQuadsPerMesh - 1) / kQuadsPerMesh;

    // Mesh i holds quads [i * kQuadsPerMesh, ...). Each is filled on its own: large models
    // spread the work (most of it is touching fresh memory) over a few threads.
    std::vector<std::shared_ptr<engine::Mesh>> meshes(meshCount);
    auto fill = [&](size_t index) {
        const size_t first = index * kQuadsPerMesh;
        const size_t count = std::min(kQuadsPerMesh, quads.size() - first);
        // Reserved and appended: each list is written once.
        std::vector<engine::Vector3> vertices, normals;
        std::vector<engine::Color> colours;
        std::vector<int> triangles;
        vertices.reserve(count * 4);
        normals.reserve(count * 4);
        colours.reserve(count * 4);
        triangles.reserve(count * 6);
        float boxLo[3] = {1e30f, 1e30f, 1e30f}, boxHi[3] = {-1e30f, -1e30f, -1e30f};
        for (size_t i = 0; i < count; ++i) {
            const IslandQuad& q = quads[first + i];
            const PlaneAxes a = kAxes[q.dir];
            float lo[3] = {float(q.x), float(q.y), float(q.z)};
            float hi[3] = {lo[0] + 1, lo[1] + 1, lo[2] + 1};
            hi[a.u] = lo[a.u] + float(q.lengthU);
            hi[a.w] = lo[a.w] + float(q.lengthW);
            for (int k = 0; k < 3; ++k) {
                lo[k] = (lo[k] + origin[k]) * s;
                hi[k] = (hi[k] + origin[k]) * s;
            }
            // The quad's own corners bound it; the face plane is one of them.
            {
                float qlo[3] = {lo[0], lo[1], lo[2]}, qhi[3] = {hi[0], hi[1], hi[2]};
                const float onPlane = (q.dir % 2 == 0) ? hi[a.normal] : lo[a.normal];
                qlo[a.normal] = qhi[a.normal] = onPlane;
                for (int k = 0; k < 3; ++k) {
                    boxLo[k] = std::min(boxLo[k], qlo[k]);
                    boxHi[k] = std::max(boxHi[k], qhi[k]);
                }
            }
            // The face lies on the side the direction points to.
            const float plane = (q.dir % 2 == 0) ? hi[a.normal] : lo[a.normal];
            const bool uFirst = kUFirst[q.dir];
            const float us[4] = {lo[a.u], uFirst ? hi[a.u] : lo[a.u], hi[a.u], uFirst ? lo[a.u] : hi[a.u]};
            const float ws[4] = {lo[a.w], uFirst ? lo[a.w] : hi[a.w], hi[a.w], uFirst ? hi[a.w] : lo[a.w]};
            const engine::Color colour = palette[size_t(q.colour - 1)];
            const engine::Vector3 normal = kNormals[q.dir];
            for (int k = 0; k < 4; ++k) {
                float p[3];
                p[a.normal] = plane;
                p[a.u] = us[k];
                p[a.w] = ws[k];
                vertices.push_back({p[0], p[1], p[2]});
                normals.push_back(normal);
                colours.push_back(colour);
            }
            const int b = int(i * 4);
            for (int v : {b, b + 1, b + 2, b + 2, b + 3, b}) triangles.push_back(v);
        }
        meshes[index] = CloseMesh(std::move(vertices), std::move(colours), std::move(normals), std::move(triangles),
                                  int(index),
                                  engine::Bounds::FromMinMax({boxLo[0], boxLo[1], boxLo[2]}, {boxHi[0], boxHi[1], boxHi[2]}));
    };
    ForEachIndex(meshCount, meshCount > 1, fill);
    if (stats) {
        stats->quads = quads.size();
        stats->vertices = quads.size() * 4;
        stats->meshes = meshes.size();
    }
    return meshes;
}

std::vector<std::shared_ptr<engine::Mesh>> IslandMeshBuilder::BuildMeshes(MVMainChunk& chunk, float voxelSize,
                                                                         IslandMeshStats* stats) {
    return BuildMeshes(BuildQuads(chunk.voxelChunk), chunk, voxelSize, stats);
}

std::vector<engine::GameObject*> IslandMeshBuilder::BuildVoxelMeshObjects(
    MVMainChunk& chunk, engine::GameObject& parent, const std::shared_ptr<engine::Material>& material, float voxelSize,
    IslandMeshStats* stats) {
    std::vector<engine::GameObject*> objects;
    auto meshes = BuildMeshes(chunk, voxelSize, stats);
    for (size_t i = 0; i < meshes.size(); ++i) {
        engine::GameObject* go = engine::GameObject::Create(MeshObjectName(int(i)), &parent.transform());
        go->transform().SetLocalPosition({0, 0, 0});
        go->transform().SetLocalRotation(engine::Quaternion::identity());
        go->transform().SetLocalScale({1, 1, 1});
        go->AddComponent<engine::MeshFilter>()->mesh = meshes[i];
        go->AddComponent<engine::MeshRenderer>()->SetMaterial(material);
        objects.push_back(go);
    }
    return objects;
}

std::string IslandMeshBuilder::MeshObjectName(int index) { return "VoxelMesh (" + std::to_string(index) + ")"; }

}  // namespace kiln
