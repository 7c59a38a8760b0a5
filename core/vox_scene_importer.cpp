#include "core/vox_scene_importer.h"

#include <algorithm>
#include <limits>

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

// The bounds of a model's voxels in its own coordinates.
Box ModelVoxelBox(const VoxSceneModel& m) {
    Box b;
    uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    bool any = false;
    const uint8_t* r = m.records.data();
    for (size_t i = 0, n = m.count(); i < n; ++i, r += 4) {
        if (!r[3]) continue;
        any = true;
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], r[k]);
            hi[k] = std::max(hi[k], r[k]);
        }
    }
    if (any) b.Add({lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]});
    return b;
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
    std::vector<std::optional<Box>> modelBoxes(scene.models.size());
    std::vector<Placement> placements(instances.size());
    Box all;
    int64_t placed = 0;
    for (size_t k = 0; k < instances.size(); ++k) {
        const Instance& in = instances[k];
        const VoxSceneModel& m = scene.models[in.model];
        auto& mb = modelBoxes[in.model];
        if (!mb) mb = ModelVoxelBox(m);
        if (mb->empty) continue;
        placements[k] = PlacementOf(in, m);
        Vec a, b;
        for (size_t i = 0; i < 3; ++i) {
            const size_t j = in.rotation.column[i];
            const int64_t p = placements[k].offset[i] + placements[k].sign[i] * mb->lo[j];
            const int64_t q = placements[k].offset[i] + placements[k].sign[i] * mb->hi[j];
            a[i] = std::min(p, q);
            b[i] = std::max(p, q);
        }
        all.Add(a, b);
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
    for (size_t k = 0; k < instances.size(); ++k) {
        const Instance& in = instances[k];
        const VoxSceneModel& m = scene.models[in.model];
        if (modelBoxes[in.model]->empty) continue;
        int64_t base = 0, step[3] = {0, 0, 0};
        for (size_t i = 0; i < 3; ++i) {
            base += fileStride[i] * (placements[k].offset[i] - all.lo[i]);
            step[in.rotation.column[i]] = fileStride[i] * placements[k].sign[i];
        }
        const uint8_t* r = m.records.data();
        for (size_t i = 0, n = m.count(); i < n; ++i, r += 4)
            if (r[3]) cells[base + step[0] * r[0] + step[1] * r[1] + step[2] * r[2]] = r[3];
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
