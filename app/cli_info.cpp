// kiln info FILE: what a model file holds and whether the game accepts it.
#include <chrono>
#include <cstdio>
#include <string>

#include "app/cli.h"
#include "core/vox_scene_reader.h"
#include "core/voxel_model.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "painting/picture_decoder.h"

namespace kiln::app {

namespace {

// The last warning or error the loader logged: the reason a file was refused.
std::string LastProblem(size_t since) {
    // Walks back from the newest line to the one at index since, so the latest problem wins and
    // messages logged before the load are not blamed for it. The test compares before it
    // decrements: with since 5 and 8 lines it looks at 7, 6 and 5.
    const auto& lines = engine::Log::Lines();
    for (size_t i = lines.size(); i-- > since;)
        if (lines[i].level >= engine::LogLevel::Warning) return lines[i].text;
    return "unknown reason";
}

std::string Hex(const engine::Color& c) {
    engine::Color32 b = engine::Color32::From(c);
    char buf[8];
    // Six hex digits and the closing zero take 7 of the 8 bytes.
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", b.r, b.g, b.b);
    return buf;
}

// A picture: every non-white pixel is a cell numbered by its grey key.
int InfoPicture(const std::string& path, const Args& args, size_t logStart, std::chrono::steady_clock::time_point t0) {
    // A null result means the picture was refused; the reason is then found in the log lines
    // written since logStart. The clock was started by the caller and stops before the first
    // print, so printing is not counted in the load time.
    auto pic = PictureDecoder::Load(path);
    auto t1 = std::chrono::steady_clock::now();
    if (!pic) {
        std::printf("file: %s\naccepted: no (%s)\n", path.c_str(), LastProblem(logStart).c_str());
        return 2;
    }
    std::printf("file: %s\n", path.c_str());
    std::printf("accepted: yes (picture)\n");
    std::printf("size: %d x %d pixels\n", pic->width, pic->height);
    std::printf("cells: %zu (white and transparent pixels make none)\n", pic->cells.size());
    std::printf("colours: %zu\n", pic->usedPallate.size());
    std::printf("  number  key  colour  count\n");
    for (size_t p = 0; p < pic->usedPallate.size(); ++p) {
        // The position in usedPallate gives the number shown, while the palette and the counts are
        // indexed by the key stored there. If usedPallate held 40 and 200, the second row would
        // show number 2, key 200, and the colour and count from slot 200.
        int k = pic->usedPallate[p];
        std::printf("  %6zu  %3d  %s  %5d\n", p + 1, k, Hex(pic->palette[size_t(k)]).c_str(), pic->colorCountArray[size_t(k)]);
    }
    if (pic->usedPallate.size() > 63)
        std::printf("warnings:\n  - more than 63 grey levels: numbers above 63 run past the number texture and show no number\n");
    if (args.Has("--timing"))
        std::printf("load time: %.2f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (args.Has("--voxels")) {
        std::printf("cells (x,y,z,colourIndex):\n");
        for (const auto& c : pic->cells) std::printf("%d,%d,%d,%d\n", c.voxel.x, c.voxel.y, c.voxel.z, c.voxel.colorIndex);
    }
    return 0;
}

}  // namespace

// Returns 1 for a bad command line or a missing file, 2 for a file the loader refuses and 0 for an
// accepted one, even when warnings are printed.
int RunInfo(const std::vector<std::string>& in) {
    Args args;
    std::string error;
    if (!ParseArgs(in, {"--timing", "--voxels", "--help"}, {}, args, error)) return Fail(error);
    if (args.Has("--help")) {
        std::puts("usage: kiln info FILE [--timing] [--voxels]\n"
                  "  Says whether the game accepts the model file, its sizes, voxel counts before and\n"
                  "  after hidden-voxel removal, the used colours with their numbers and counts,\n"
                  "  whether an empty cell is enclosed, and warnings for model authors.\n"
                  "  --timing  also the load time\n"
                  "  --voxels  list the visible voxels as x,y,z,colourIndex in build order");
        return 0;
    }
    if (args.positional.size() != 1) return Fail("info needs exactly one FILE (see kiln info --help)");
    const std::string& path = args.positional[0];
    if (!engine::Exists(path)) return Fail("no such file: " + path);

    // A threshold this high keeps the loader's messages from being echoed into the report;
    // LastProblem reads the reason from the recorded lines instead.
    engine::Log::SetEchoLevel(engine::LogLevel(99));
    // Must be taken before the load, since LastProblem searches only from this index on.
    size_t logStart = engine::Log::Lines().size();
    auto t0 = std::chrono::steady_clock::now();
    // Pictures leave here for their own report; what follows treats the file as a voxel model.
    if (engine::Extension(path) == ".png" || engine::Extension(path) == ".PNG") return InfoPicture(path, args, logStart, t0);
    auto chunk = MVImporter::LoadVOX(path);
    const auto bytes = engine::ReadAllBytes(path);
    if (!chunk) {
        std::string reason = LastProblem(logStart);
        // The bytes are checked apart from the loader, because a file it refused may still be one
        // that import can convert. When the bytes could not be read, the hint is left out.
        if (bytes && VoxSceneReader::UsesSceneLayout(*bytes))
            reason += "; the file uses the newer layout of current voxel editors (a scene graph, layers or several "
                      "models): kiln import " + path + " OUT.vox converts it";
        std::printf("file: %s\naccepted: no (%s)\n", path.c_str(), reason.c_str());
        return 2;
    }
    // Counts the cells of the grid before hidden voxels are taken out; the difference to the
    // visible list is the hidden count. With 27 in the file and 26 visible, the report says 1
    // hidden inside.
    size_t inFile = 0;
    for (uint8_t c : chunk->voxelChunk.voxels->cells()) inFile += c != 0;
    auto visible = MVImporter::PrepareVoxels(*chunk);
    // Taken after PrepareVoxels, so the load time includes the removal of hidden voxels.
    auto t1 = std::chrono::steady_clock::now();

    std::printf("file: %s\n", path.c_str());
    std::printf("accepted: yes\n");
    std::printf("size: %d x %d x %d (x, y up, z)\n", chunk->sizeX, chunk->sizeY, chunk->sizeZ);
    std::printf("voxels: %zu\n", inFile);
    std::printf("visible voxels: %zu (%zu hidden inside)\n", visible.size(), inFile - visible.size());
    std::printf("enclosed empty cell: %s\n", MVImporter::isValid ? "no" : "yes");
    // The used colours, the counts and isValid are statics of MVImporter rather than part of the
    // chunk. They have to be read after the calls above and before another model is loaded, or
    // they would describe a different file.
    const auto& used = *MVImporter::usedPallate;
    const auto& counts = *MVImporter::colorCountArray;
    std::printf("colours: %zu\n", used.size());
    std::printf("  number  index  colour  count\n");
    for (size_t p = 0; p < used.size(); ++p) {
        // As with pictures, the row gives the number and the value stored there is the palette
        // index: a first entry of 12 prints as number 1, index 12, with the count from slot 12.
        int c = used[p];
        std::printf("  %6zu  %5d  %s  %5d\n", p + 1, c, Hex((*chunk->palatte)[size_t(c)]).c_str(), counts[size_t(c)]);
    }
    bool warned = false;
    // The heading is printed together with the first warning, so a model without warnings shows no
    // empty section.
    auto warn = [&](const std::string& w) {
        if (!warned) std::printf("warnings:\n");
        warned = true;
        std::printf("  - %s\n", w.c_str());
    };
    if (used.size() > 63)
        warn("more than 63 colours: numbers above 63 run past the number texture and show no number");
    if (!MVImporter::isValid) warn("an empty cell is enclosed by voxels: the model is reported as a colour error");
    if (visible.empty()) warn("no visible voxel: nothing to paint");
    // When the bytes could not be read, the count falls back to 1 and this warning stays away.
    if (const int models = bytes ? VoxSceneReader::ModelCount(*bytes) : 1; models > 1)
        warn("the file holds " + std::to_string(models) +
             " models and the game shows only the last; kiln import FILE OUT.vox --frame N takes model N");
    if (args.Has("--timing"))
        std::printf("load time: %.2f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (args.Has("--voxels")) {
        std::printf("visible voxels (x,y,z,colourIndex):\n");
        for (const auto& v : visible)
            std::printf("%d,%d,%d,%d\n", v.voxel.x, v.voxel.y, v.voxel.z, v.voxel.colorIndex);
    }
    return 0;
}

}  // namespace kiln::app
