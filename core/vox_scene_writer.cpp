/*
 * Encodes each model, node and layer into finished chunk bytes as soon as it is added, and keeps
 * them in one list per kind. ToBytes then joins the lists in a fixed order and wraps them as a
 * file, so calls of different kinds may be mixed freely. It changes nothing and can be called
 * again after more additions. Node, child and model ids are written as given, without a check that
 * they exist or are unique.
 */
#include "core/vox_scene_writer.h"

namespace kiln {
namespace {

VoxDict HiddenAttribute(bool hidden) { return hidden ? VoxDict{{"_hidden", "1"}} : VoxDict{}; }

void Append(VoxWriter::Bytes& out, const VoxWriter::Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace

int VoxSceneWriter::AddModel(std::array<int32_t, 3> size, std::vector<Record> voxels) {
    // SIZE and XYZI are stored as one entry so that nothing can come between them: the reader
    // gives an XYZI the size read just before it.
    Bytes both = VoxWriter::Chunk("SIZE", VoxWriter::SizeContent(size[0], size[1], size[2]));
    Append(both, VoxWriter::Chunk("XYZI", VoxWriter::XyziContent(voxels)));
    models_.push_back(std::move(both));
    return int(models_.size()) - 1;
}

void VoxSceneWriter::AppendString(Bytes& out, std::string_view s) {
    VoxWriter::AppendInt(out, int32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// An empty dictionary is just a count of 0, four bytes. The pair "_hidden", "1" takes 4 + (4 + 7)
// + (4 + 1) = 20 bytes.
void VoxSceneWriter::AppendDict(Bytes& out, const VoxDict& d) {
    VoxWriter::AppendInt(out, int32_t(d.size()));
    for (const auto& [k, v] : d) {
        AppendString(out, k);
        AppendString(out, v);
    }
}

VoxSceneWriter::Bytes VoxSceneWriter::TransformContent(int32_t id, const VoxDict& attributes, int32_t child,
                                                       int32_t layer, std::span<const Frame> frames) {
    Bytes c;
    VoxWriter::AppendInt(c, id);
    AppendDict(c, attributes);
    VoxWriter::AppendInt(c, child);
    VoxWriter::AppendInt(c, -1);  // reserved
    VoxWriter::AppendInt(c, layer);
    VoxWriter::AppendInt(c, int32_t(frames.size()));
    for (const Frame& f : frames) {
        VoxDict d;
        // Default values are left out, so an identity frame at the origin becomes an empty
        // dictionary. Numbers are written as decimal text: a translation of 5, 0, -3 becomes "5 0
        // -3".
        if (f.rotation != VoxRotation::kIdentityByte) d.emplace_back("_r", std::to_string(f.rotation));
        if (f.translation != std::array<int32_t, 3>{})
            d.emplace_back("_t", std::to_string(f.translation[0]) + " " + std::to_string(f.translation[1]) + " " +
                                     std::to_string(f.translation[2]));
        // Tests whether a number was given, not its value, so an explicit frame 0 is still
        // written. Without "_f" the reader takes the frame's place in the list.
        if (f.frame) d.emplace_back("_f", std::to_string(*f.frame));
        AppendDict(c, d);
    }
    return c;
}

void VoxSceneWriter::Transform(int32_t id, int32_t child, Frame frame, int32_t layer, bool hidden) {
    Transform(id, child, std::vector<Frame>{frame}, layer, hidden);
}

void VoxSceneWriter::Transform(int32_t id, int32_t child, std::vector<Frame> frames, int32_t layer, bool hidden) {
    nodes_.push_back(VoxWriter::Chunk("nTRN", TransformContent(id, HiddenAttribute(hidden), child, layer, frames)));
}

void VoxSceneWriter::Group(int32_t id, std::vector<int32_t> children, bool hidden) {
    Bytes c;
    VoxWriter::AppendInt(c, id);
    AppendDict(c, HiddenAttribute(hidden));
    VoxWriter::AppendInt(c, int32_t(children.size()));
    for (int32_t child : children) VoxWriter::AppendInt(c, child);
    nodes_.push_back(VoxWriter::Chunk("nGRP", c));
}

// The inner braces make one ShapeModel with its frame unset.
void VoxSceneWriter::Shape(int32_t id, int32_t model, bool hidden) { Shape(id, std::vector<ShapeModel>{{model}}, hidden); }

void VoxSceneWriter::Shape(int32_t id, std::vector<ShapeModel> models, bool hidden) {
    Bytes c;
    VoxWriter::AppendInt(c, id);
    AppendDict(c, HiddenAttribute(hidden));
    VoxWriter::AppendInt(c, int32_t(models.size()));
    for (const ShapeModel& m : models) {
        VoxWriter::AppendInt(c, m.model);
        AppendDict(c, m.frame ? VoxDict{{"_f", std::to_string(*m.frame)}} : VoxDict{});
    }
    nodes_.push_back(VoxWriter::Chunk("nSHP", c));
}

void VoxSceneWriter::Layer(int32_t id, std::string name, bool hidden) {
    Bytes c;
    VoxWriter::AppendInt(c, id);
    VoxDict d{{"_name", std::move(name)}};
    if (hidden) d.emplace_back("_hidden", "1");
    AppendDict(c, d);
    VoxWriter::AppendInt(c, -1);
    layers_.push_back(VoxWriter::Chunk("LAYR", c));
}

VoxSceneWriter::Bytes VoxSceneWriter::ToBytes(int32_t version) const {
    Bytes children;
    // A single model is written without a PACK chunk; with more, PACK goes ahead of the models and
    // holds their count.
    if (models_.size() > 1) {
        Bytes pack;
        VoxWriter::AppendInt(pack, int32_t(models_.size()));
        Append(children, VoxWriter::Chunk("PACK", pack));
    }
    for (const auto* list : {&models_, &nodes_, &layers_}) for (const Bytes& b : *list) Append(children, b);
    if (palette_) Append(children, VoxWriter::Chunk("RGBA", VoxWriter::RgbaContent(*palette_)));
    for (const Bytes& b : extra_) Append(children, b);
    return VoxWriter::File(children, version);
}

}  // namespace kiln
