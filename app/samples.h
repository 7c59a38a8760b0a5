#pragma once
// The sample gallery, made by the program itself: a dozen voxel models of varied sizes and
// colour counts (some with enclosed interiors), a few pixel pictures and the tutorial model.
#include <string>
#include <vector>

namespace kiln::app {

struct SampleInfo {
    std::string name;   // file name without extension
    std::string file;   // "cat.vox", "flower.png"
    std::string what;   // a line for the home page
};

const std::vector<SampleInfo>& SampleList();
// Writes every sample into `dir` (created if missing). False when a file cannot be written.
bool WriteSamples(const std::string& dir);
// The folder the program reads samples from: $KILN_SAMPLES, else the build's samples folder.
std::string SamplesFolder();

}  // namespace kiln::app
