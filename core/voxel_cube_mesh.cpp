/*
 * Builds one voxel's cube as 24 separate vertices, then derives the normals from the finished
 * triangles. Build fills positions, number cell, highlight channel and shaded colours face by
 * face, so RecalculateNormals must run after the last face.
 */
#include "core/voxel_cube_mesh.h"

namespace kiln {

VoxelCubeMesh VoxelCubeMesh::Build(const VoxelShade& shade, const engine::Color& colour, int number, float size,
                                   const ShadeCurve& darkCurve, const ShadeCurve& lightCurve) {
    VoxelCubeMesh m;
    const engine::Vector2 cell = NumberCellOrigin(number);
    const float h = 0.5f * size;
    const int resplit = shade.ResplitFace();
    for (int f = 0; f < kFaceDirCount; ++f) {
        const CubeFaceAxes& a = CubeFaces()[size_t(f)];
        const int b = f * 4;
        for (int k = 0; k < 4; ++k) {
            // Normal, right and up are perpendicular unit axes, so each component sums to +1 or -1
            // and size 2 puts corners at +-1.
            auto s = CubeCornerSigns(k);
            m.vertices[size_t(b + k)] = {float(a.normal[0] + s[0] * a.right[0] + s[1] * a.up[0]) * h,
                                         float(a.normal[1] + s[0] * a.right[1] + s[1] * a.up[1]) * h,
                                         float(a.normal[2] + s[0] * a.right[2] + s[1] * a.up[2]) * h};
            m.uv[size_t(b + k)] = {cell.x + (s[0] > 0 ? kNumberCellSize : 0.0f),
                                   cell.y + (s[1] > 0 ? kNumberCellSize : 0.0f)};
            m.uv2[size_t(b + k)] = {0.0f, 0.0f};
            engine::Color c = colour;
            c.a = shade.Alpha(f, k, colour, darkCurve, lightCurve);
            m.colors[size_t(b + k)] = c;
        }
        int* t = &m.triangles[size_t(f * 6)];
        if (f == resplit) {
            // The shared diagonal runs from b to b+2 here and from b+1 to b+3 otherwise, which
            // changes how corner alphas blend across the face; the winding is the same.
            t[0] = b + 3; t[1] = b + 2; t[2] = b;
            t[3] = b + 2; t[4] = b + 1; t[5] = b;
        } else {
            t[0] = b + 3; t[1] = b + 1; t[2] = b;
            t[3] = b + 3; t[4] = b + 2; t[5] = b + 1;
        }
    }
    m.RecalculateNormals();
    return m;
}

void VoxelCubeMesh::RecalculateNormals() {
    normals.fill({0, 0, 0});
    for (size_t i = 0; i < triangles.size(); i += 3) {
        const engine::Vector3& p0 = vertices[size_t(triangles[i])];
        const engine::Vector3& p1 = vertices[size_t(triangles[i + 1])];
        const engine::Vector3& p2 = vertices[size_t(triangles[i + 2])];
        // No vertex is shared between faces, so summing the cross products keeps each face flat.
        engine::Vector3 n = engine::Vector3::Cross(p1 - p0, p2 - p0);
        for (size_t j = 0; j < 3; ++j) normals[size_t(triangles[i + j])] += n;
    }
    for (auto& n : normals) n = n.normalized();
}

}  // namespace kiln
