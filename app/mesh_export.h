#pragma once
// Writing a model's island meshes for other programs: binary glTF 2.0 (positions, normals,
// vertex colours, 16-bit indices, one node per mesh) or OBJ with vertex colours ("v x y z r g b").
// The engine's axes are left-handed (y up); both files are right-handed, so z is mirrored and
// the triangles' order reversed to keep their front faces.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

namespace kiln::app {

// The file's bytes; empty with `error` set when they cannot be made.
std::vector<uint8_t> MeshesToGlb(const std::vector<std::shared_ptr<engine::Mesh>>& meshes, const std::string& name,
                                 std::string& error);
std::string MeshesToObj(const std::vector<std::shared_ptr<engine::Mesh>>& meshes, const std::string& name);

}  // namespace kiln::app
