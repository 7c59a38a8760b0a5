#pragma once
// What the desktop gallery shows and keeps between runs: the sample models, the models the
// player added from files (by `kiln play FILE` or by dropping a file on the window), and how
// far each model is painted, as the painting scene last left it. Kept in its own file under
// the user's data folder (default <persistent>/desktop_gallery.json).
#include <map>
#include <string>
#include <vector>

namespace kiln::app {

struct GalleryEntry {
    std::string name;  // the model file's name without extension
    std::string path;  // the model file
    std::string what;  // a line under the name
    bool added = false;
};

class GalleryStore {
public:
    GalleryStore(std::string samplesFolder, std::string file = "");

    // The samples (that exist, the tutorial first as the gallery lists it), then the added models.
    std::vector<GalleryEntry> Entries() const;
    // Adds a model file (kept across runs); false when it was there already.
    bool Add(const std::string& path);
    // The painted share of a model (0..1), -1 when it was never opened.
    float Progress(const std::string& name) const;
    void SetProgress(const std::string& name, float share);
    // Records the share of the model the painting scene holds open, if any.
    void RecordOpenModel();
    // Where a model's picture for the gallery lies: the player's own thumbnail of it, else the
    // one made for the samples at build time; "" when neither exists.
    std::string ThumbnailOf(const std::string& name) const;

    bool Load();
    bool Save() const;
    const std::string& file() const { return file_; }
    // Bumped at every change, so the page knows to lay itself out again.
    int generation() const { return generation_; }

private:
    std::string samples_;
    std::string file_;
    std::vector<std::string> added_;
    std::map<std::string, float> progress_;
    int generation_ = 0;
};

// The folder in a samples folder that holds the thumbnails made at build time.
inline constexpr const char* kSampleThumbnailFolder = "Thumbnail";

}  // namespace kiln::app
