// kiln mesh: the island mesh written as binary glTF and as OBJ, read back by tinygltf and, when
// it is installed, by assimp.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/cli.h"
#include "app/gltf.h"
#include "core/mv_importer.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/io/file_util.h"
#include "engine/render/mesh.h"
#include "engine/testing/harness.h"
#include "islands/island_mesh_builder.h"

namespace {

// Two colours side by side over a checkerboard tower: merged quads, two colours, and (above the
// vertex limit of one mesh) several meshes.
kiln::VoxelGrid Fixture() {
    // A filled voxel has an even x + y + z, so its six neighbours are odd and empty and all its
    // faces are open. That gives 3072 voxels, 18432 faces and 73728 corners, more than the 65536
    // vertices a 16-bit index can tell apart, hence two meshes.
    kiln::VoxelGrid g(16, 24, 16);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 24; ++y)
            for (int z = 0; z < 16; ++z)
                if ((x + y + z) % 2 == 0) g(x, y, z) = uint8_t(x < 8 ? 3 : 7);
    return g;
}

// What the exported file must hold, totalled over the meshes. The bounds start inverted, so the
// first Min and Max take over the first mesh's values. Colours are compared as exact floats, which
// means that a rounded channel would count as another colour.
struct Expected {
    size_t vertices = 0, meshes = 0;
    engine::Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    std::set<std::array<float, 4>> colours;
};

// Takes the expected values from the island builder itself, run on the same .vox file, so the test
// compares the export with the game's mesh and not with numbers written down here. A change to how
// the builder merges faces needs no change in the glTF test, as long as two meshes remain.
Expected Build(const std::string& file) {
    auto chunk = kiln::MVImporter::LoadVOX(file);
    Expected e;
    for (const auto& m : kiln::IslandMeshBuilder::BuildMeshes(*chunk, 1.0f)) {
        ++e.meshes;
        e.vertices += size_t(m->vertexCount());
        e.lo = engine::Vector3::Min(e.lo, m->bounds().min());
        e.hi = engine::Vector3::Max(e.hi, m->bounds().max());
        for (const auto& c : m->colors()) e.colours.insert({c.r, c.g, c.b, c.a});
    }
    return e;
}

// Follows accessor, buffer view and buffer, and adds both byte offsets. The result is read as a
// tightly packed array of T and no component type is checked here, so the caller must ask for the
// type the accessor stores.
template <typename T>
const T* Data(const tinygltf::Model& model, int accessorIndex) {
    const auto& a = model.accessors[size_t(accessorIndex)];
    const auto& v = model.bufferViews[size_t(a.bufferView)];
    return reinterpret_cast<const T*>(model.buffers[size_t(v.buffer)].data.data() + v.byteOffset + a.byteOffset);
}

// Returns the printed text and hands the exit code back through the reference. Messages on stderr
// are not captured.
std::string RunMesh(const std::vector<std::string>& args, int& code) {
    testing::internal::CaptureStdout();
    code = kiln::app::RunMesh(args);
    return testing::internal::GetCapturedStdout();
}

TEST(CliMesh, TheGlbReadsBackWithTheSameVerticesBoundsAndColours) {
    engine::Harness h;
    const std::string model = h.TemporaryPath("tower.vox"), out = h.TemporaryPath("tower.glb");
    ASSERT_TRUE(kiln::VoxWriter::FromGrid(Fixture()).Save(model));
    int code = -1;
    const std::string printed = RunMesh({model, "--out", out, "--timing"}, code);
    ASSERT_EQ(code, 0) << printed;
    const Expected e = Build(model);
    // The builder uses four vertices for a quad. The line end in the searched text pins the whole
    // number, since 12 would otherwise also be found in 123.
    EXPECT_NE(printed.find("quads: " + std::to_string(e.vertices / 4) + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("vertices: " + std::to_string(e.vertices) + "\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("meshes: 2\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("build time: "), std::string::npos) << printed;

    tinygltf::TinyGLTF loader;
    tinygltf::Model gltf;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&gltf, &err, &warn, out)) << err;
    ASSERT_EQ(gltf.meshes.size(), e.meshes);
    // Names count from 0, so the second mesh carries (1).
    EXPECT_EQ(gltf.meshes[1].name, "VoxelMesh (1)");
    size_t vertices = 0;
    engine::Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    std::set<std::array<float, 4>> colours;
    for (const auto& mesh : gltf.meshes) {
        const auto& p = mesh.primitives.at(0);
        // A missing attribute makes at() throw, which fails the test instead of reading a wrong
        // accessor.
        const size_t n = gltf.accessors[size_t(p.attributes.at("POSITION"))].count;
        vertices += n;
        const float* pos = Data<float>(gltf, p.attributes.at("POSITION"));
        const float* nor = Data<float>(gltf, p.attributes.at("NORMAL"));
        const float* col = Data<float>(gltf, p.attributes.at("COLOR_0"));
        for (size_t i = 0; i < n; ++i) {
            // z mirrored back into the engine's axes.
            const engine::Vector3 v{pos[3 * i], pos[3 * i + 1], -pos[3 * i + 2]};
            lo = engine::Vector3::Min(lo, v);
            hi = engine::Vector3::Max(hi, v);
            colours.insert({col[4 * i], col[4 * i + 1], col[4 * i + 2], col[4 * i + 3]});
        }
        // Every triangle faces along its normal in the file's own (right-handed) sense.
        const auto& ia = gltf.accessors[size_t(p.indices)];
        // Data<uint16_t> below is only right for this component type, so it must be settled first.
        ASSERT_EQ(ia.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
        const uint16_t* idx = Data<uint16_t>(gltf, p.indices);
        // Writing the bound as t + 2 < count avoids a subtraction that would wrap round for an
        // unsigned count below 2.
        for (size_t t = 0; t + 2 < ia.count; t += 3) {
            auto at = [&](uint16_t k) { return engine::Vector3{pos[3 * k], pos[3 * k + 1], pos[3 * k + 2]}; };
            const engine::Vector3 a = at(idx[t]), b = at(idx[t + 1]), c = at(idx[t + 2]);
            const engine::Vector3 normal{nor[3 * idx[t]], nor[3 * idx[t] + 1], nor[3 * idx[t] + 2]};
            // Mirroring z reverses the winding of a triangle, so positions mirrored without
            // reordering the indices would give a negative product here. A triangle without area
            // gives 0 and fails as well.
            ASSERT_GT(engine::Vector3::Dot(engine::Vector3::Cross(b - a, c - a), normal), 0) << "triangle " << t;
        }
    }
    EXPECT_EQ(vertices, e.vertices);
    // Exact equality is possible because changing the sign of a float loses nothing.
    EXPECT_EQ(lo, e.lo);
    EXPECT_EQ(hi, e.hi);
    EXPECT_EQ(colours, e.colours);
    EXPECT_EQ(colours.size(), 2u);

    // An independent reader accepts it too, when it is installed.
    if (std::system("command -v assimp >/dev/null 2>&1") == 0) {
        const std::string cmd = "assimp info '" + out + "' > '" + h.TemporaryPath("assimp.txt") + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        const std::string report = engine::ReadAllText(h.TemporaryPath("assimp.txt")).value_or("");
        EXPECT_NE(report.find("Meshes:             2"), std::string::npos) << report;
        // Four vertices make a quad and a quad is two triangles, so there are half as many faces
        // as vertices.
        EXPECT_NE(report.find("Faces:              " + std::to_string(e.vertices / 2)), std::string::npos) << report;
    } else {
        std::fprintf(stderr, "assimp is not installed: the independent reader was not run\n");
    }
}

TEST(CliMesh, TheObjCarriesVertexColoursAndFacesOfEveryMesh) {
    engine::Harness h;
    const std::string model = h.TemporaryPath("pair.vox"), out = h.TemporaryPath("pair.obj");
    // Two touching voxels have 12 faces, of which the 2 between them are hidden. Their different
    // colours keep the remaining 10 from merging across the seam; with one colour, merging could
    // bring them down to 6.
    kiln::VoxelGrid g(2, 1, 1);
    g(0, 0, 0) = 3;
    g(1, 0, 0) = 7;
    ASSERT_TRUE(kiln::VoxWriter::FromGrid(g).Save(model));
    int code = -1;
    RunMesh({model, "--out", out}, code);
    ASSERT_EQ(code, 0);
    const std::string text = engine::ReadAllText(out).value_or("");
    size_t v = 0, vn = 0, f = 0;
    std::set<std::string> colours;
    for (size_t from = 0; from < text.size();) {
        const size_t end = text.find('\n', from);
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        // The space after the v matters: without it the "vn" lines would be counted as positions
        // too.
        if (line.rfind("v ", 0) == 0) {
            ++v;
            // "v x y z r g b"
            size_t spaces = 0, at = 0;
            while (spaces < 4 && (at = line.find(' ', at + 1)) != std::string::npos) ++spaces;
            // The loop stops at the fourth space, the one before r. In "v 0 0 0 1 0 0" that is
            // index 7, which leaves "1 0 0" as the colour.
            colours.insert(line.substr(at + 1));
        }
        vn += line.rfind("vn ", 0) == 0;
        f += line.rfind("f ", 0) == 0;
    }
    EXPECT_EQ(v, 40u);  // ten quads
    EXPECT_EQ(vn, 40u);
    // Faces are written as triangles, two for each of the ten quads.
    EXPECT_EQ(f, 20u);
    EXPECT_EQ(colours.size(), 2u);
    EXPECT_NE(text.find("o VoxelMesh (0)\n"), std::string::npos);
}

// A file that is no model, an output name ending in .stl and a call without --out must each end
// with code 1. This differs from the info and import commands, which answer 2 for a file they
// refuse.
TEST(CliMesh, BadArgumentsAndFilesAreOneLineErrors) {
    engine::Harness h;
    const std::string junk = h.TemporaryPath("junk.vox");
    ASSERT_TRUE(engine::WriteAllText(junk, "not a model"));
    int code = -1;
    RunMesh({junk, "--out", h.TemporaryPath("x.glb")}, code);
    EXPECT_EQ(code, 1);
    RunMesh({junk, "--out", h.TemporaryPath("x.stl")}, code);
    EXPECT_EQ(code, 1);
    RunMesh({junk}, code);
    EXPECT_EQ(code, 1);
    // A failed run must not leave an output file behind.
    EXPECT_FALSE(engine::Exists(h.TemporaryPath("x.glb")));
}

}  // namespace
