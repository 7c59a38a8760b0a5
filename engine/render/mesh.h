#pragma once
// Triangle meshes: positions, vertex colours, two texture-coordinate sets, normals and
// triangles (clockwise seen from the front, the engine's convention). The GPU copy is
// refreshed when the mesh is next drawn after a change.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/scene_epoch.h"
#include "engine/math/math.h"

namespace engine {

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Vector2>& uv2() const { return uv2_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int vertexCount() const { return int(vertices_.size()); }

    // Per-vertex lists must have vertexCount() entries (or be empty: the default is used:
    // white, (0, 0), no normal). A list of another length is refused with a log line.
    void SetVertices(std::vector<Vector3> v);
    void SetColors(std::vector<Color> c);
    void SetUV(std::vector<Vector2> uv);
    void SetUV2(std::vector<Vector2> uv);
    void SetNormals(std::vector<Vector3> n);
    // Three indices per triangle, each below vertexCount(); otherwise refused with a log line.
    void SetTriangles(std::vector<int> t);
    void Clear();

    // Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    void RecalculateBounds();
    // Bounds the caller already knows (a builder that placed every vertex itself).
    void SetBounds(const Bounds& b) { bounds_ = b; }
    const Bounds& bounds() const { return bounds_; }

    // A unit cube of 24 vertices centred on the origin: six faces of four vertices in the
    // order +x, -x, +y, -y, +z, -z; a face's vertices b..b+3 are its bottom-left, bottom-right,
    // top-right and top-left corners seen from outside; uv the corners of the square
    // [0, uvSize]^2. Triangles (b+3, b+1, b), (b+3, b+2, b+1). White.
    static std::shared_ptr<Mesh> CreateCube(float size = 1.0f, float uvSize = 1.0f);
    // A quad in the xy plane facing -z (towards a camera looking along +z).
    static std::shared_ptr<Mesh> CreateQuad(float width = 1.0f, float height = 1.0f);

    // For the backend: binds the vertex array, re-uploading what changed. False when the
    // mesh is empty or no device can be had.
    bool Bind() const;
    uint64_t version() const { return version_; }

private:
    void Changed() {
        ++version_;
        scene_epoch::Bump();
    }
    std::vector<Vector3> vertices_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_, uv2_;
    std::vector<Vector3> normals_;
    std::vector<int> triangles_;
    Bounds bounds_;
    uint64_t version_ = 1;

    mutable uint64_t uploadedVersion_ = 0;
    mutable uint64_t gpuGeneration_ = 0;
    mutable uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace engine
