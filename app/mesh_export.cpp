/*
 * Turns engine meshes into the bytes of a GLB file or the text of an OBJ file. For GLB, one
 * tinygltf model is filled: AddAccessor packs the vertex and index arrays into a single shared
 * buffer, nodes tie the meshes to one root, and the library serializes the result. For OBJ, the
 * text is printed directly with a running vertex number. The macro has to stand before the
 * tinygltf header and in a single source file of the program, since it makes the header emit its
 * function bodies.
 */
#define TINYGLTF_IMPLEMENTATION
#include "app/gltf.h"
#include "app/mesh_export.h"

#include <cstring>
#include <sstream>

#include "engine/render/mesh.h"

namespace kiln::app {

namespace {

// Appends raw values to the buffer (4-byte aligned) and a view and accessor over them.
template <typename T>
int AddAccessor(tinygltf::Model& model, const std::vector<T>& values, int componentType, int type, int target,
                size_t count, const std::vector<double>& min = {}, const std::vector<double>& max = {}) {
    // MeshesToGlb adds buffer 0 before the first call. Three 16-bit indices from offset 0 take 6
    // bytes, so the next array starts at 8 after two zero bytes, where floats are aligned as glTF
    // demands.
    auto& data = model.buffers[0].data;
    while (data.size() % 4) data.push_back(0);
    const size_t offset = data.size();
    data.resize(offset + values.size() * sizeof(T));
    std::memcpy(data.data() + offset, values.data(), values.size() * sizeof(T));
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = values.size() * sizeof(T);
    view.target = target;
    model.bufferViews.push_back(view);
    tinygltf::Accessor accessor;
    accessor.bufferView = int(model.bufferViews.size()) - 1;
    accessor.componentType = componentType;
    accessor.type = type;
    // Counts elements, not raw values: 4 positions are 12 floats but a count of 4.
    accessor.count = count;
    accessor.minValues = min;
    accessor.maxValues = max;
    model.accessors.push_back(accessor);
    return int(model.accessors.size()) - 1;
}

}  // namespace

std::vector<uint8_t> MeshesToGlb(const std::vector<std::shared_ptr<engine::Mesh>>& meshes, const std::string& name,
                                 std::string& error) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "kiln mesh";
    model.buffers.emplace_back();
    tinygltf::Material material;
    material.name = "VertexColour";
    material.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
    material.pbrMetallicRoughness.metallicFactor = 0;
    material.pbrMetallicRoughness.roughnessFactor = 1;
    model.materials.push_back(material);
    tinygltf::Node root;
    root.name = name;
    for (const auto& mesh : meshes) {
        const size_t n = size_t(mesh->vertexCount());
        // An index of 65536 would wrap to 0 in the cast below and join the wrong vertex. One mesh
        // that is too large gives up the whole file.
        if (n > 65536) {
            error = "a mesh of " + std::to_string(n) + " vertices does not fit 16-bit indices";
            return {};
        }
        std::vector<float> positions, normals, colours;
        positions.reserve(n * 3);
        normals.reserve(n * 3);
        colours.reserve(n * 4);
        // Start values far outside a model's range, so the first vertex replaces them. glTF
        // requires these bounds for POSITION, and they are taken from the mirrored values.
        std::vector<double> lo = {1e30, 1e30, 1e30}, hi = {-1e30, -1e30, -1e30};
        for (size_t i = 0; i < n; ++i) {
            const auto& v = mesh->vertices()[i];
            const float p[3] = {v.x, v.y, -v.z};
            for (int k = 0; k < 3; ++k) {
                positions.push_back(p[k]);
                lo[size_t(k)] = std::min(lo[size_t(k)], double(p[k]));
                hi[size_t(k)] = std::max(hi[size_t(k)], double(p[k]));
            }
            // glTF wants the same count in the attributes of a primitive, so a vertex without a
            // normal gets one pointing straight up, and one without a colour gets white.
            const auto& nm = i < mesh->normals().size() ? mesh->normals()[i] : engine::Vector3{0, 1, 0};
            normals.insert(normals.end(), {nm.x, nm.y, -nm.z});
            const auto& c = i < mesh->colors().size() ? mesh->colors()[i] : engine::Color::white();
            colours.insert(colours.end(), {c.r, c.g, c.b, c.a});
        }
        std::vector<uint16_t> indices;
        indices.reserve(mesh->triangles().size());
        const auto& t = mesh->triangles();
        // Corners 0, 1, 2 go out as 0, 2, 1. The test i + 2 < size skips an incomplete last
        // triangle and also holds for an empty list, where size - 2 would wrap.
        for (size_t i = 0; i + 2 < t.size(); i += 3) indices.insert(indices.end(), {uint16_t(t[i]), uint16_t(t[i + 2]), uint16_t(t[i + 1])});

        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        primitive.material = 0;
        primitive.attributes["POSITION"] = AddAccessor(model, positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                                                       TINYGLTF_TARGET_ARRAY_BUFFER, n, lo, hi);
        primitive.attributes["NORMAL"] = AddAccessor(model, normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                                                     TINYGLTF_TARGET_ARRAY_BUFFER, n);
        primitive.attributes["COLOR_0"] = AddAccessor(model, colours, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4,
                                                      TINYGLTF_TARGET_ARRAY_BUFFER, n);
        primitive.indices = AddAccessor(model, indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR,
                                        TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, indices.size());
        tinygltf::Mesh gm;
        gm.name = mesh->name;
        gm.primitives.push_back(primitive);
        model.meshes.push_back(gm);
        tinygltf::Node node;
        node.name = mesh->name;
        node.mesh = int(model.meshes.size()) - 1;
        model.nodes.push_back(node);
        root.children.push_back(int(model.nodes.size()) - 1);
    }
    // Added last because its children's numbers come from the loop: with two meshes they are nodes
    // 0 and 1, and the root is 2.
    model.nodes.push_back(root);
    tinygltf::Scene scene;
    scene.name = name;
    scene.nodes.push_back(int(model.nodes.size()) - 1);
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    // The flags mean no pretty printing and binary output, so the stream gets a GLB and not JSON
    // text.
    if (!writer.WriteGltfSceneToStream(&model, out, false, true)) {
        error = "the glTF writer failed";
        return {};
    }
    const std::string bytes = out.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string MeshesToObj(const std::vector<std::shared_ptr<engine::Mesh>>& meshes, const std::string& name) {
    std::string out = "# " + name + ": island mesh written by kiln mesh\n";
    char line[160];
    // OBJ numbers vertices from 1 across the whole file, not per object. After a first mesh of 4
    // vertices base is 5, and the second mesh's triangle 0, 1, 2 is written with 5, 7, 6.
    size_t base = 1;
    for (const auto& mesh : meshes) {
        out += "o " + mesh->name + "\n";
        const size_t n = size_t(mesh->vertexCount());
        for (size_t i = 0; i < n; ++i) {
            const auto& v = mesh->vertices()[i];
            const auto& c = i < mesh->colors().size() ? mesh->colors()[i] : engine::Color::white();
            std::snprintf(line, sizeof line, "v %.6g %.6g %.6g %.6g %.6g %.6g\n", v.x, v.y, -v.z, c.r, c.g, c.b);
            out += line;
        }
        for (size_t i = 0; i < n; ++i) {
            const auto& nm = i < mesh->normals().size() ? mesh->normals()[i] : engine::Vector3{0, 1, 0};
            std::snprintf(line, sizeof line, "vn %.6g %.6g %.6g\n", nm.x, nm.y, -nm.z);
            out += line;
        }
        const auto& t = mesh->triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const size_t a = base + size_t(t[i]), b = base + size_t(t[i + 2]), c = base + size_t(t[i + 1]);
            // One number serves for position and normal, because the loops above write exactly one
            // of both per vertex.
            std::snprintf(line, sizeof line, "f %zu//%zu %zu//%zu %zu//%zu\n", a, a, b, b, c, c);
            out += line;
        }
        base += n;
    }
    return out;
}

}  // namespace kiln::app
