// kiln mesh: the island mesh of a model written as binary glTF or OBJ.
#include <chrono>
#include <cstdio>

#include "app/cli.h"
#include "app/mesh_export.h"
#include "core/mv_importer.h"
#include "engine/io/file_util.h"
#include "engine/render/mesh.h"
#include "islands/island_mesh_builder.h"

namespace kiln::app {

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
}  // namespace

// Each failure here, from the command line to the final write, goes through Fail and returns 1.
int RunMesh(const std::vector<std::string>& in) {
    Args args;
    std::string error;
    if (!ParseArgs(in, {"--timing", "--help"}, {"--out"}, args, error)) return Fail(error);
    if (args.Has("--help")) {
        std::puts("usage: kiln mesh FILE --out OUT.glb|OUT.obj [--timing]\n"
                  "  Writes the model's merged island mesh (equal faces merged into rectangles, vertex\n"
                  "  colours from its palette, normals) as binary glTF 2.0 or as OBJ with vertex colours,\n"
                  "  and prints its quads, vertices, meshes and build time.\n"
                  "  --timing  also the read, build and write times on their own");
        return 0;
    }
    if (args.positional.size() != 1) return Fail("mesh needs exactly one FILE (see kiln mesh --help)");
    const std::string out = args.Value("--out");
    const std::string ext = engine::Extension(out);
    // The extension picks the format further down, so it is settled before any work is done. The
    // comparison is exact: "model.GLB" is refused.
    if (out.empty() || (ext != ".glb" && ext != ".obj")) return Fail("mesh needs --out ending in .glb or .obj");
    const std::string& file = args.positional[0];

    const auto t0 = Clock::now();
    // Reading is kept apart from parsing so that disk time can be shown on its own: t0 to t1 is
    // the read, t1 to t2 the parse and the meshes, t2 to t3 the conversion to the output format
    // and the write.
    auto bytes = engine::ReadAllBytes(file);
    if (!bytes) return Fail("cannot read " + file);
    const auto t1 = Clock::now();
    auto chunk = MVImporter::LoadVOXFromData(*bytes);
    if (!chunk) return Fail(file + " is not a model the game accepts (see kiln info " + file + ")");
    IslandMeshStats stats;
    auto meshes = IslandMeshBuilder::BuildMeshes(*chunk, 1.0f, &stats);
    const auto t2 = Clock::now();
    // A model can load and still yield no mesh; stopping here keeps an empty file from being
    // written.
    if (meshes.empty()) return Fail(file + " holds no voxels");

    const std::string name = engine::FileNameWithoutExtension(file);
    bool written = false;
    if (ext == ".glb") {
        // An empty result is how MeshesToGlb reports failure, with the reason in error. The OBJ
        // branch has no such check, so there only the write can fail.
        auto glb = MeshesToGlb(meshes, name, error);
        if (glb.empty()) return Fail("cannot write " + out + ": " + error);
        written = engine::WriteAllBytes(out, glb);
    } else {
        written = engine::WriteAllText(out, MeshesToObj(meshes, name));
    }
    if (!written) return Fail("cannot write " + out);
    const auto t3 = Clock::now();

    // The build time is printed on every run; --timing repeats it next to the read and write
    // times.
    std::printf("quads: %zu\nvertices: %zu\nmeshes: %zu\nbuild time: %.2f ms\nwrote: %s\n", stats.quads, stats.vertices,
                stats.meshes, Ms(t1, t2), out.c_str());
    if (args.Has("--timing"))
        std::printf("read: %.2f ms\nbuild (parse and meshes): %.2f ms\nwrite: %.2f ms\n", Ms(t0, t1), Ms(t1, t2), Ms(t2, t3));
    return 0;
}

}  // namespace kiln::app
