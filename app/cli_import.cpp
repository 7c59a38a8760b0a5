// kiln import IN.vox OUT.vox: a file in the newer layout of current voxel editors, converted
// into the one-model file the game opens.
#include <charconv>
#include <cstdio>
#include <string>

#include "app/cli.h"
#include "app/vox_import_file.h"

namespace kiln::app {

namespace {

const char* kImportHelp =
    "usage: kiln import IN.vox OUT.vox [--layer NAME] [--frame N]\n"
    "  Converts a model saved by a current voxel editor (a scene of several models placed by\n"
    "  transforms and groups, with layers) into the one-model file the game opens: every visible\n"
    "  shape placed and turned as the editor shows it, later shapes drawn over earlier ones, the\n"
    "  result moved to start at 0, 0, 0. Hidden layers and hidden objects are left out; the\n"
    "  palette is kept (the default one when the file has none). Materials, cameras and render\n"
    "  settings are left out with a note, unknown chunks skipped with a note. A result above\n"
    "  256 voxels on any axis, or with no voxel at all, is refused.\n"
    "  --layer NAME  only the shapes on that layer (by name, or by number), even a hidden one\n"
    "  --frame N     the animation frame to take (default 0)";

}  // namespace

// Returns 1 through Fail for a bad command line and 2 when the conversion itself is refused, so a
// caller can tell the two apart.
int RunImport(const std::vector<std::string>& in) {
    Args args;
    std::string error;
    if (!ParseArgs(in, {"--help"}, {"--layer", "--frame"}, args, error)) return Fail(error);
    if (args.Has("--help")) {
        std::puts(kImportHelp);
        return 0;
    }
    if (args.positional.size() != 2) return Fail("import needs IN.vox and OUT.vox (see kiln import --help)");
    VoxImportOptions options;
    // Set only when the option is given; otherwise the default in VoxImportOptions stands.
    if (args.Has("--layer")) options.layer = args.Value("--layer");
    if (args.Has("--frame")) {
        const std::string f = args.Value("--frame");
        // from_chars stops at the first character that does not belong to the number, so the end
        // has to be compared as well: "3x" reads 3 without an error but leaves end on the "x" and
        // is refused. An empty value or one too large for the field comes back in ec, and "-1" is
        // turned away too.
        auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), options.frame);
        if (ec != std::errc() || end != f.data() + f.size() || options.frame < 0)
            return Fail("--frame needs a whole number of 0 or more, not " + f);
    }
    const std::string& from = args.positional[0];
    const std::string& to = args.positional[1];
    VoxImportResult result;
    if (!ImportVoxFile(from, to, options, result, error)) {
        std::fprintf(stderr, "kiln: import: %s\n", error.c_str());
        return 2;
    }
    size_t voxels = 0;
    // Colour index 0 marks an empty cell; each other cell adds one.
    for (uint8_t c : result.grid.cells()) voxels += c != 0;
    std::printf("imported: %s -> %s\n", from.c_str(), to.c_str());
    std::printf("size: %d x %d x %d (x, y up, z)\n", result.grid.sizeX(), result.grid.sizeY(), result.grid.sizeZ());
    std::printf("voxels: %zu from %d shape%s\n", voxels, result.instances, result.instances == 1 ? "" : "s");
    // result.palette is unset when the input brought no palette of its own, and that alone picks
    // the wording here.
    std::printf("palette: %s\n", result.palette ? "the file's" : "the default one (the file has none)");
    // Notes tell what was left out or skipped; they do not make the import fail, so the exit code
    // stays 0.
    for (const std::string& note : result.notes) std::printf("note: %s\n", note.c_str());
    return 0;
}

}  // namespace kiln::app
