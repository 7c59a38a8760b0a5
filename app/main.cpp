// The kiln executable: the desktop host and game (play) and the command-line verbs.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli.h"
#include "engine/platform/desktop_folders.h"

namespace kiln::app {

const std::vector<Verb>& Verbs() {
    // Built on the first call and kept for the whole run, so the usage text and the dispatch in
    // main read the same table and the reference stays valid. A new verb needs a row here to be
    // both listed and found.
    static const std::vector<Verb> verbs = {
        {"import", "converts a current voxel editor's scene into a model the game opens", "kiln import IN.vox OUT.vox [--layer NAME] [--frame N]", RunImport},
        {"info", "what a model file holds and whether the game accepts it", "kiln info FILE [--timing] [--voxels]", RunInfo},
        {"mesh", "the island mesh of a model as binary glTF or OBJ", "kiln mesh FILE --out OUT.glb|OUT.obj [--timing]", RunMesh},
        {"play", "the game: a window with the desktop host, or headless play", "kiln play [--headless] [--script FILE]", RunPlay},
        {"render", "draws a model or picture as the painting scene frames it", "kiln render FILE --out PNG", RunRender},
        {"samples", "writes the sample gallery into a folder", "kiln samples DIR", RunSamples},
        {"thumbnails", "the batch tool: thumbnails of every model in a folder", "kiln thumbnails DIR [--out OUTDIR]", RunThumbnails},
        {"video", "the completion video of a model painted colour by colour", "kiln video FILE --out MP4", RunVideo},
    };
    return verbs;
}

}  // namespace kiln::app

namespace {

void Usage() {
    std::puts("usage: kiln <verb> [args]   (kiln <verb> --help for each)");
    for (const auto& v : kiln::app::Verbs()) std::printf("  %-11s %s\n", v.name.c_str(), v.summary.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Runs before a verb does, because verbs such as play ask for the data folders.
    engine::UseDesktopFolders();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help that was asked for exits with 0. A bare "kiln" prints the same text but exits with 1,
    // so a calling script notices.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        Usage();
        return args.empty() ? 1 : 0;
    }
    std::string verb = args[0];
    // The verb is taken off, so its function sees just what follows: "play --headless" hands over
    // "--headless".
    args.erase(args.begin());
    for (const auto& v : kiln::app::Verbs())
        if (v.name == verb) return v.run(args);
    return kiln::app::Fail("unknown verb '" + verb + "' (kiln --help lists them)");
}
