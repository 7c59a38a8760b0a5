#pragma once
// Converting a .vox file in the newer layout of current voxel editors (a scene of several
// models, layers) into the one-model file the game opens, for `kiln import` and `kiln play`.
#include <string>

#include "core/vox_scene_importer.h"

namespace kiln::app {

// Reads `in`, flattens it and writes the result to `out` (atomic replace). False with `error`
// (one line, naming what is wrong) when the file cannot be read, is damaged, holds nothing
// visible or is too large for the game.
bool ImportVoxFile(const std::string& in, const std::string& out, const VoxImportOptions& options,
                   VoxImportResult& result, std::string& error);

// The file `kiln play FILE` opens: FILE itself, or for a file in the newer layout its
// conversion, written as <dataFolder>/imported/<name>.vox, with a line on stderr saying so.
// "" with `error` set when the file is missing or cannot be converted.
std::string PlayableFile(const std::string& file, const std::string& dataFolder, std::string& error);

}  // namespace kiln::app
