#include "core/vox_scene_importer.h"

#include <algorithm>
#include <cstring>

#include "core/vox_rotation.h"
#include "core/vox_scene_reader.h"

namespace kiln {
namespace {

using Vec = std::array<int64_t, 3>;

struct Instance {
    size_t model;
    VoxRotation rotation;
    Vec translation;
};

struct Box {
    Vec lo{}, hi{};
    bool empty = true;
    void Add(const Vec& a, const Vec& b) {
        for (size_t i = 0; i < 3; ++i) {
            lo[i] = empty ? a[i] : std::min(lo[i], a[i]);
            hi[i] = empty ? b[i] : std::max(hi[i], b[i]);
        }
        empty = false;
    }
};

// The bounds of a model's voxels in its own coordinates (records of colour 0 are no voxels).
Box ModelVoxelBox(const VoxSceneModel& m) {
    Box b;
    if (m.count() == 0) return b;
    if (m.lo[3] > 0) {
        b.Add({m.lo[0], m.lo[1], m.lo[2]}, {m.hi[0], m.hi[1], m.hi[2]});
        return b;
    }
    const uint8_t* r = m.records.data();
    for (size_t i = 0, n = m.count(); i < n; ++i, r += 4)
        if (r[3]) b.Add({r[0], r[1], r[2]}, {r[0], r[1], r[2]});
    return b;
}

// A model's voxels as a dense grid laid out so that one chosen local axis, counted up or
// down, runs through consecutive cells: the axis an instance turns onto the output's fastest
// one, so a row of the output reads a row of cells. For models that fill enough of their box;
// sparse ones are drawn record by record.
struct DenseLayout {
    std::array<int64_t, 3> stride{};  // of each local axis
    size_t fast = 0;
    bool reversed = false;
    std::vector<uint8_t> cells;

    int64_t Index(const Vec& v, const std::array<int32_t, 3>& size) const {
        int64_t i = 0;
        for (size_t j = 0; j < 3; ++j) i += stride[j] * (j == fast && reversed ? size[j] - 1 - v[j] : v[j]);
        return i;
    }
};

void BuildLayout(const VoxSceneModel& m, size_t fast, bool reversed, DenseLayout& l) {
    l.fast = fast;
    l.reversed = reversed;
    int64_t stride = 1;
    l.stride[fast] = stride;
    stride *= m.size[fast];
    for (size_t j = 0; j < 3; ++j)
        if (j != fast) {
            l.stride[j] = stride;
            stride *= m.size[j];
        }
    l.cells.assign(size_t(stride), 0);
    // Each record's cell is the sum of one table entry per axis (a reversed fast axis counts
    // from the far end).
    std::array<std::array<uint32_t, 256>, 3> offset{};
    for (size_t j = 0; j < 3; ++j)
        for (int32_t v = 0; v < m.size[j]; ++v)
            offset[j][size_t(v)] = uint32_t(l.stride[j] * (j == fast && reversed ? m.size[j] - 1 - v : v));
    uint8_t* cells = l.cells.data();
    const uint8_t* r = m.records.data();
    const size_t n = m.count();
    if (m.lo[3] > 0) {  // no record of colour 0: every record is a voxel
        for (size_t i = 0; i < n; ++i, r += 4) {
            uint32_t w;
            std::memcpy(&w, r, 4);  // x, y, z, colour from low to high byte
            cells[offset[0][w & 255] + offset[1][(w >> 8) & 255] + offset[2][(w >> 16) & 255]] = uint8_t(w >> 24);
        }
    } else {
        for (size_t i = 0; i < n; ++i, r += 4)
            if (r[3]) cells[offset[0][r[0]] + offset[1][r[1]] + offset[2][r[2]]] = r[3];
    }
}

struct ModelCells {
    Box box;
    bool dense = false;
    // By fast axis * 2 + reversed: how many instances draw from each, and the layouts kept
    // for those more than one instance draws from.
    std::array<int, 6> uses{};
    std::array<std::optional<DenseLayout>, 6> layouts;
};

ModelCells Prepare(const VoxSceneModel& m) {
    ModelCells c;
    c.box = ModelVoxelBox(m);
    const size_t volume = size_t(m.size[0]) * size_t(m.size[1]) * size_t(m.size[2]);
    c.dense = !c.box.empty && volume <= 4 * m.count();
    return c;
}

// Copies a row of cells over the output, leaving the output where a cell is empty.
void DrawRow(const uint8_t* src, uint8_t* dst, int64_t n, bool overEmpty) {
    if (overEmpty) {  // nothing drawn there yet: the empty cells may be copied too
        std::memcpy(dst, src, size_t(n));
        return;
    }
    typedef uint8_t Lanes __attribute__((vector_size(16)));
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Lanes s, d;
        std::memcpy(&s, src + i, 16);
        std::memcpy(&d, dst + i, 16);
        d = s != 0 ? s : d;
        std::memcpy(dst + i, &d, 16);
    }
    for (; i < n; ++i)
        if (src[i]) dst[i] = src[i];
}

// Where an instance puts its voxels: world[i] = offset[i] + sign[i] * v[rotation.column[i]].
struct Placement {
    Vec offset{}, sign{};
};

Placement PlacementOf(const Instance& in, const VoxSceneModel& m) {
    Placement p;
    for (size_t i = 0; i < 3; ++i) {
        const size_t j = in.rotation.column[i];
        const int64_t s = m.size[j];
        const int64_t corner = in.translation[i] - s / 2;
        p.offset[i] = in.rotation.negative[i] ? corner + s - 1 : corner;
        p.sign[i] = in.rotation.negative[i] ? -1 : 1;
    }
    return p;
}

// The key that counts at `frame`: the last one at or before it, else the first one.
template <typename T>
const T* KeyAt(const std::vector<T>& keys, int32_t frame) {
    const T* best = nullptr;
    const T* first = nullptr;
    for (const T& k : keys) {
        if (!first || k.frame < first->frame) first = &k;
        if (k.frame <= frame && (!best || k.frame >= best->frame)) best = &k;
    }
    return best ? best : first;
}

const char* KindName(VoxSceneNode::Kind k) {
    switch (k) {
        case VoxSceneNode::Kind::Transform: return "transform";
        case VoxSceneNode::Kind::Group: return "group";
        case VoxSceneNode::Kind::Shape: return "shape";
    }
    return "node";
}

std::string Dims(const Vec& v) {
    return std::to_string(v[0]) + " x " + std::to_string(v[1]) + " x " + std::to_string(v[2]);
}

class SceneWalk {
public:
    SceneWalk(const VoxScene& scene, const VoxImportOptions& options, std::optional<int32_t> layer)
        : scene_(scene), options_(options), layer_(layer), onPath_(scene.nodes.size(), 0) {}

    bool Run(std::vector<Instance>& out, std::string& error) {
        if (!scene_.Node(0)) return error = "damaged scene graph: there is no root node (id 0)", false;
        stack_.push_back({0, -1, VoxRotation{}, Vec{}, -1, false});
        while (!stack_.empty()) {
            const Entry e = stack_.back();
            stack_.pop_back();
            const size_t index = scene_.nodeIndex.at(e.id);
            if (e.exit) {
                onPath_[index] = 0;
                continue;
            }
            if (onPath_[index])
                return error = "damaged scene graph: a cycle: node " + std::to_string(e.parent) + " leads back to node " +
                               std::to_string(e.id),
                       false;
            if (++visits_ > VoxSceneImporter::kMaxNodeVisits)
                return error = "the scene graph shares its nodes so much that walking it passes " +
                               std::to_string(VoxSceneImporter::kMaxNodeVisits) + " nodes",
                       false;
            const VoxSceneNode& node = scene_.nodes[index];
            onPath_[index] = 1;
            stack_.push_back({e.id, e.parent, {}, {}, -1, true});
            if (node.hidden) continue;
            switch (node.kind) {
                case VoxSceneNode::Kind::Transform: {
                    const int32_t layer = node.layer >= 0 ? node.layer : e.layer;
                    if (node.layer >= 0)
                        if (const VoxLayer* l = scene_.Layer(node.layer); l && l->hidden && layer_ != node.layer) continue;
                    VoxRotation r = e.rotation;
                    Vec t = e.translation;
                    if (const VoxTransformFrame* f = KeyAt(node.frames, options_.frame)) {
                        const auto turned = e.rotation.Apply(Vec{f->translation[0], f->translation[1], f->translation[2]});
                        for (size_t i = 0; i < 3; ++i) t[i] += turned[i];
                        r = e.rotation * *VoxRotation::FromByte(f->rotation);
                    }
                    if (!Push(node, node.child, r, t, layer, error)) return false;
                    break;
                }
                case VoxSceneNode::Kind::Group:
                    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
                        if (!Push(node, *it, e.rotation, e.translation, e.layer, error)) return false;
                    break;
                case VoxSceneNode::Kind::Shape: {
                    if (layer_ && e.layer != *layer_) break;
                    const VoxShapeModel* m = KeyAt(node.models, options_.frame);
                    if (!m) break;
                    if (m->model < 0 || size_t(m->model) >= scene_.models.size())
                        return error = "damaged scene graph: shape node " + std::to_string(node.id) + " uses model " +
                                       std::to_string(m->model) + ", the file holds " +
                                       std::to_string(scene_.models.size()) + " models",
                               false;
                    out.push_back({size_t(m->model), e.rotation, e.translation});
                    break;
                }
            }
        }
        return true;
    }

private:
    struct Entry {
        int32_t id;
        int32_t parent;
        VoxRotation rotation;
        Vec translation;
        int32_t layer;
        bool exit;
    };

    bool Push(const VoxSceneNode& from, int32_t child, const VoxRotation& r, const Vec& t, int32_t layer,
              std::string& error) {
        if (!scene_.Node(child))
            return error = "damaged scene graph: " + std::string(KindName(from.kind)) + " node " +
                           std::to_string(from.id) + " points to node " + std::to_string(child) +
                           ", which the file does not hold",
                   false;
        stack_.push_back({child, from.id, r, t, layer, false});
        return true;
    }

    const VoxScene& scene_;
    const VoxImportOptions& options_;
    std::optional<int32_t> layer_;
    std::vector<char> onPath_;
    std::vector<Entry> stack_;
    int64_t visits_ = 0;
};

bool ChosenLayer(const VoxScene& scene, const std::string& name, int32_t& id, std::string& error) {
    for (const VoxLayer& l : scene.layers)
        if (l.name == name) return id = l.id, true;
    for (const VoxLayer& l : scene.layers)
        if (std::to_string(l.id) == name) return id = l.id, true;
    std::string known;
    for (const VoxLayer& l : scene.layers) known += (known.empty() ? "" : ", ") + (l.name.empty() ? std::to_string(l.id) : l.name);
    error = "the file has no layer named " + name + (known.empty() ? " (it has no layers)" : " (its layers: " + known + ")");
    return false;
}

// Whether the box of instance k meets the box of an instance drawn before it. Past a few
// thousand instances it is taken to, which only costs the faster copy.
bool OverlapsEarlier(const std::vector<Box>& boxes, size_t k) {
    if (k > 4096) return true;
    const Box& b = boxes[k];
    for (size_t e = 0; e < k; ++e) {
        const Box& o = boxes[e];
        if (o.empty) continue;
        bool meets = true;
        for (size_t i = 0; i < 3; ++i) meets = meets && o.lo[i] <= b.hi[i] && b.lo[i] <= o.hi[i];
        if (meets) return true;
    }
    return false;
}

}  // namespace

bool VoxSceneImporter::Import(const VoxScene& scene, const VoxImportOptions& options, VoxImportResult& out,
                              std::string& error) {
    out = {};
    std::optional<int32_t> layer;
    if (options.layer) {
        int32_t id = 0;
        if (!ChosenLayer(scene, *options.layer, id, error)) return false;
        layer = id;
    }

    std::vector<Instance> instances;
    if (scene.nodes.empty()) {
        // Several models without a scene graph are the frames of an animation.
        if (options.frame < 0 || size_t(options.frame) >= scene.models.size())
            return error = "the file holds " + std::to_string(scene.models.size()) +
                           " models without a scene graph (frames 0 to " + std::to_string(scene.models.size() - 1) +
                           "); there is no frame " + std::to_string(options.frame),
                   false;
        if (!layer) instances.push_back({size_t(options.frame), VoxRotation{}, Vec{}});
    } else {
        SceneWalk walk(scene, options, layer);
        if (!walk.Run(instances, error)) return false;
    }

    // Bounds of everything drawn, from each model's voxel bounds.
    std::vector<std::optional<ModelCells>> models(scene.models.size());
    std::vector<Placement> placements(instances.size());
    std::vector<Box> boxes(instances.size());
    Box all;
    int64_t placed = 0;
    for (size_t k = 0; k < instances.size(); ++k) {
        const Instance& in = instances[k];
        const VoxSceneModel& m = scene.models[in.model];
        auto& mc = models[in.model];
        if (!mc) mc = Prepare(m);
        if (mc->box.empty) continue;
        placements[k] = PlacementOf(in, m);
        Vec a, b;
        for (size_t i = 0; i < 3; ++i) {
            const size_t j = in.rotation.column[i];
            const int64_t p = placements[k].offset[i] + placements[k].sign[i] * mc->box.lo[j];
            const int64_t q = placements[k].offset[i] + placements[k].sign[i] * mc->box.hi[j];
            a[i] = std::min(p, q);
            b[i] = std::max(p, q);
        }
        boxes[k].Add(a, b);
        all.Add(a, b);
        ++mc->uses[in.rotation.column[1] * 2 + in.rotation.negative[1]];
        placed += int64_t(m.count());
        ++out.instances;
    }
    if (all.empty) {
        error = layer ? "nothing to import: no visible shape on layer " + *options.layer + " holds a voxel"
                      : "nothing to import: no visible shape holds a voxel";
        return false;
    }
    const Vec extent{all.hi[0] - all.lo[0] + 1, all.hi[1] - all.lo[1] + 1, all.hi[2] - all.lo[2] + 1};
    for (int64_t e : extent)
        if (e > kMaxSize)
            return error = "the imported model would be " + Dims(extent) +
                           " voxels (x, y, z as the editor shows them): the game takes at most " +
                           std::to_string(kMaxSize) + " on each axis",
                   false;
    if (placed > kMaxVoxelsPlaced)
        return error = "the scene draws " + std::to_string(placed) + " voxels, more than " +
                       std::to_string(kMaxVoxelsPlaced),
               false;

    // The file's z is the game's y, the file's y the game's z.
    out.grid = VoxelGrid(int(extent[0]), int(extent[2]), int(extent[1]));
    const int64_t fileStride[3] = {int64_t(out.grid.strideX()), 1, int64_t(out.grid.strideY())};
    uint8_t* cells = out.grid.data();
    DenseLayout scratch;  // for layouts one instance draws from
    for (size_t k = 0; k < instances.size(); ++k) {
        const Instance& in = instances[k];
        const VoxSceneModel& m = scene.models[in.model];
        ModelCells& mc = *models[in.model];
        if (mc.box.empty) continue;
        const Placement& pl = placements[k];
        if (!mc.dense) {
            // Record by record: each record's cell is base + step . (x, y, z).
            int64_t base = 0, step[3] = {0, 0, 0};
            for (size_t i = 0; i < 3; ++i) {
                base += fileStride[i] * (pl.offset[i] - all.lo[i]);
                step[in.rotation.column[i]] = fileStride[i] * pl.sign[i];
            }
            const uint8_t* r = m.records.data();
            for (size_t i = 0, n = m.count(); i < n; ++i, r += 4)
                if (r[3]) cells[base + step[0] * r[0] + step[1] * r[1] + step[2] * r[2]] = r[3];
            continue;
        }
        // Row by row over the instance's box in the output's order (file x, z, then y innermost,
        // the output's fastest axis), from the layout whose consecutive cells are that row.
        const size_t fast = in.rotation.column[1];
        const bool reversed = in.rotation.negative[1];
        const size_t key = fast * 2 + reversed;
        const DenseLayout* layout = &scratch;
        if (mc.uses[key] > 1) {
            if (!mc.layouts[key]) BuildLayout(m, fast, reversed, mc.layouts[key].emplace());
            layout = &*mc.layouts[key];
        } else {
            BuildLayout(m, fast, reversed, scratch);
        }
        const Box& box = boxes[k];
        const int64_t rowLength = box.hi[1] - box.lo[1] + 1;
        const bool overEmpty = !OverlapsEarlier(boxes, k);
        for (int64_t x = box.lo[0]; x <= box.hi[0]; ++x)
            for (int64_t z = box.lo[2]; z <= box.hi[2]; ++z) {
                const Vec w{x, box.lo[1], z};
                Vec v{};
                int64_t d = 0;
                for (size_t i = 0; i < 3; ++i) {
                    v[in.rotation.column[i]] = pl.sign[i] * (w[i] - pl.offset[i]);
                    d += fileStride[i] * (w[i] - all.lo[i]);
                }
                DrawRow(layout->cells.data() + layout->Index(v, m.size), cells + d, rowLength, overEmpty);
            }
    }
    out.voxelsPlaced = placed;
    return true;
}

bool VoxSceneImporter::ImportBytes(std::span<const uint8_t> data, const VoxImportOptions& options,
                                   VoxImportResult& out, std::string& error) {
    std::optional<VoxScene> scene = VoxSceneReader::Read(data, error);
    if (!scene) return out = {}, false;
    if (!Import(*scene, options, out, error)) return false;
    out.palette = scene->palette;
    out.notes = std::move(scene->notes);
    return true;
}

}  // namespace kiln
