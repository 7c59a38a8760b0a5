/*
 * Holds mesh data on the CPU and copies it to GL buffers when Bind needs it. The setters check
 * each list against the current vertices, so vertices have to be set before colours, UVs, normals
 * or triangles. Accepted edits call Changed, and Bind compares version_ with uploadedVersion_ to
 * decide whether to upload again. The cube and quad builders go through the same setters.
 */
#include "engine/render/mesh.h"

#include <cstring>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/backend/gl.h"
#include "engine/render/graphics_device.h"

namespace engine {

namespace {
template <typename T>
bool FitsVertices(const std::vector<T>& list, size_t count, const char* what) {
    // An empty list is accepted, which is how an optional attribute is removed.
    if (list.empty() || list.size() == count) return true;
    Log::Errorf("Mesh: {0} has {1} entries for {2} vertices; refused", what, list.size(), count);
    return false;
}

// Interleaved vertex layout on the GPU.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float uv2[2];
    uint8_t color[4];
};
// The fields take 12 + 12 + 8 + 8 + 4 bytes; the check guards against padding.
static_assert(sizeof(GpuVertex) == 44);
}  // namespace

Mesh::~Mesh() {
    // Each GL name is passed with the generation it was created in, since a name means nothing on
    // a recreated device.
    gl::DeleteVertexArray(vao_, gpuGeneration_);
    gl::DeleteBuffer(vbo_, gpuGeneration_);
    gl::DeleteBuffer(ibo_, gpuGeneration_);
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    // Per-vertex lists that no longer fit are dropped rather than read out of range.
    if (!colors_.empty() && colors_.size() != vertices_.size()) colors_.clear();
    if (!uv_.empty() && uv_.size() != vertices_.size()) uv_.clear();
    if (!uv2_.empty() && uv2_.size() != vertices_.size()) uv2_.clear();
    if (!normals_.empty() && normals_.size() != vertices_.size()) normals_.clear();
    // One bad index drops the whole list. Going from 4 vertices to 3, a quad's index 3 is out of
    // range, so no triangles remain until SetTriangles is called again.
    for (int i : triangles_)
        if (i < 0 || size_t(i) >= vertices_.size()) { triangles_.clear(); break; }
    RecalculateBounds();
    Changed();
}
void Mesh::SetColors(std::vector<Color> c) {
    if (!FitsVertices(c, vertices_.size(), "colors")) return;
    colors_ = std::move(c);
    Changed();
}
void Mesh::SetUV(std::vector<Vector2> uv) {
    if (!FitsVertices(uv, vertices_.size(), "uv")) return;
    uv_ = std::move(uv);
    Changed();
}
void Mesh::SetUV2(std::vector<Vector2> uv) {
    if (!FitsVertices(uv, vertices_.size(), "uv2")) return;
    uv2_ = std::move(uv);
    Changed();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    if (!FitsVertices(n, vertices_.size(), "normals")) return;
    normals_ = std::move(n);
    Changed();
}
void Mesh::SetTriangles(std::vector<int> t) {
    if (t.size() % 3 != 0) {
        Log::Errorf("Mesh: {0} triangle indices is not a multiple of 3; refused", t.size());
        return;
    }
    // All indices are checked before the move, so a refused list leaves the previous triangles in
    // place. The sign is tested first because a negative index would turn into a huge size_t.
    for (int i : t)
        if (i < 0 || size_t(i) >= vertices_.size()) {
            Log::Errorf("Mesh: triangle index {0} outside the {1} vertices; refused", i, vertices_.size());
            return;
        }
    triangles_ = std::move(t);
    Changed();
}

void Mesh::Clear() {
    vertices_.clear(); colors_.clear(); uv_.clear(); uv2_.clear(); normals_.clear(); triangles_.clear();
    bounds_ = {};
    Changed();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const Vector3& p0 = vertices_[size_t(triangles_[i])];
        const Vector3& p1 = vertices_[size_t(triangles_[i + 1])];
        const Vector3& p2 = vertices_[size_t(triangles_[i + 2])];
        // Clockwise triangles in a left-handed system: this cross product points to the front.
        Vector3 f = Vector3::Cross(p1 - p0, p2 - p0);
        // The cross product is not normalized here: its length is twice the triangle's area, so
        // larger triangles weigh more in the normal of a shared vertex.
        for (size_t j = 0; j < 3; ++j) n[size_t(triangles_[i + j])] += f;
    }
    for (auto& v : n) v = v.normalized();
    normals_ = std::move(n);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) { bounds_ = {}; return; }
    // Plain comparisons (a NaN coordinate is passed over) rather than fmin/fmax calls: large
    // meshes are bounded in a fraction of the time.
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starting from reversed infinities lets the first ordinary coordinate replace both ends. All
    // vertices count, including those that no triangle uses.
    float lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
    for (const auto& v : vertices_) {
        const float p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = p[k] < lo[k] ? p[k] : lo[k];
            hi[k] = p[k] > hi[k] ? p[k] : hi[k];
        }
    }
    bounds_ = Bounds::FromMinMax({lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]});
}

std::shared_ptr<Mesh> Mesh::CreateCube(float size, float uvSize) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<int> t;
    const float h = 0.5f * size;
    for (int f = 0; f < 6; ++f) {
        Vector3 n = normals[f];
        // The Y axis is parallel to the normals of faces 2 and 3, which would make the cross
        // product below zero, so these faces take Z as up.
        Vector3 up = f == 2 || f == 3 ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        Vector3 right = Vector3::Cross(up, -n);  // right of a viewer looking at the face
        const int b = int(v.size());
        const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            // For size 1 and face 0, right is (0, 0, 1) and the first corner is (0.5, -0.5, -0.5).
            // Each face gets four vertices of its own, so normals are not blended across the
            // cube's edges.
            v.push_back((n + right * sx[k] + up * sy[k]) * h);
            uv.push_back({sx[k] > 0 ? uvSize : 0.0f, sy[k] > 0 ? uvSize : 0.0f});
        }
        // Upper left, lower right, lower left, then upper left, upper right, lower right: both
        // triangles run clockwise for a viewer in front of the face.
        t.insert(t.end(), {b + 3, b + 1, b, b + 3, b + 2, b + 1});
    }
    // Vertices go first because the UV and index checks use their count, and normals come last
    // because they are computed from the triangles.
    m->SetVertices(std::move(v));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(t));
    m->RecalculateNormals();
    return m;
}

std::shared_ptr<Mesh> Mesh::CreateQuad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    float w = width * 0.5f, h = height * 0.5f;
    m->SetVertices({{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}});
    m->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // This winding makes the quad face -Z: the cross product for 3, 1, 0 has only a negative z
    // when width and height are positive.
    m->SetTriangles({3, 1, 0, 3, 2, 1});
    m->RecalculateNormals();
    return m;
}

// Leaves the vertex array bound and returns true when the mesh can be drawn; a mesh without
// vertices or triangles returns false before the device is touched.
bool Mesh::Bind() const {
    if (vertices_.empty() || triangles_.empty()) return false;
    if (!GraphicsDevice::Ensure()) return false;
    const uint64_t gen = GraphicsDevice::generation();
    // Names from an earlier device generation cannot be reused, so the objects are created again
    // and the uploaded version is reset because the new buffers are empty.
    if (gpuGeneration_ != gen || vao_ == 0) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        gpuGeneration_ = gen;
        uploadedVersion_ = 0;
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // The vertex array records this element buffer binding, so later calls get it back by
        // binding vao_ alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv2)));
        glEnableVertexAttribArray(4);
        // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    } else {
        glBindVertexArray(vao_);
    }
    if (uploadedVersion_ != version_) {
        std::vector<GpuVertex> data(vertices_.size());
        for (size_t i = 0; i < vertices_.size(); ++i) {
            GpuVertex& g = data[i];
            g.position[0] = vertices_[i].x; g.position[1] = vertices_[i].y; g.position[2] = vertices_[i].z;
            // Missing normals and UVs are uploaded as default values and missing colours as opaque
            // white, which keeps the vertex layout the same for every mesh.
            Vector3 n = normals_.empty() ? Vector3{} : normals_[i];
            g.normal[0] = n.x; g.normal[1] = n.y; g.normal[2] = n.z;
            Vector2 a = uv_.empty() ? Vector2{} : uv_[i], b = uv2_.empty() ? Vector2{} : uv2_[i];
            g.uv[0] = a.x; g.uv[1] = a.y; g.uv2[0] = b.x; g.uv2[1] = b.y;
            Color32 c = colors_.empty() ? Color32{255, 255, 255, 255} : Color32::From(colors_[i]);
            g.color[0] = c.r; g.color[1] = c.g; g.color[2] = c.b; g.color[3] = c.a;
        }
        std::vector<uint32_t> idx(triangles_.begin(), triangles_.end());
        // The array buffer binding is not part of the vertex array state, so it is set again
        // before the upload. The element buffer is already bound through vao_.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(GpuVertex)), data.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        uploadedVersion_ = version_;
    }
    return true;
}

}  // namespace engine
