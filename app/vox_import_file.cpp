/*
 * Turns a voxel file in the newer scene layout into a one-model file the game can open.
 * ImportVoxFile does the conversion, and PlayableFile calls it only when the layout requires it.
 * Each failure puts its reason in error and stops at once.
 */
#include "app/vox_import_file.h"

#include <cstdio>

#include "core/mv_importer.h"
#include "core/vox_scene_reader.h"
#include "core/vox_writer.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"

namespace kiln::app {

// The returns use the comma operator: error is set first, then false is the value returned. Both
// checks of the content come before Save, so a bad input leaves an existing out file untouched.
bool ImportVoxFile(const std::string& in, const std::string& out, const VoxImportOptions& options,
                   VoxImportResult& result, std::string& error) {
    if (!engine::Exists(in)) return error = "no such file: " + in, false;
    auto bytes = engine::ReadAllBytes(in);
    if (!bytes) return error = "cannot read " + in, false;
    if (!VoxSceneImporter::ImportBytes(*bytes, options, result, error)) return error = in + ": " + error, false;
    VoxWriter writer = VoxWriter::FromGrid(result.grid);
    if (result.palette) writer.SetPalette(*result.palette);
    // What is written must be what the game's own reader takes.
    if (!MVImporter::LoadVOXFromData(writer.ToBytes()))
        return error = in + ": the converted model is not one the game reads", false;
    if (!writer.Save(out)) return error = "cannot write " + out, false;
    return true;
}

std::string PlayableFile(const std::string& file, const std::string& dataFolder, std::string& error) {
    if (!engine::Exists(file)) return error = "no such file: " + file, "";
    auto bytes = engine::ReadAllBytes(file);
    if (!bytes) return error = "cannot read " + file, "";
    if (!VoxSceneReader::UsesSceneLayout(*bytes)) return file;
    const std::string folder = engine::Paths::Combine(dataFolder, "imported");
    if (!engine::CreateDirectory(folder)) return error = "cannot create the folder " + folder, "";
    // Only the base name is kept, so a/cat.vox and b/cat.vox share imported/cat.vox and the later
    // one replaces the earlier.
    const std::string out = engine::Paths::Combine(folder, engine::FileNameWithoutExtension(file) + ".vox");
    VoxImportResult result;
    if (!ImportVoxFile(file, out, {}, result, error)) return "";
    std::fprintf(stderr,
                 "kiln: %s uses the newer layout of current voxel editors; imported it as %s (what kiln import "
                 "does) and opening that\n",
                 file.c_str(), out.c_str());
    return out;
}

}  // namespace kiln::app
