/*
 * Lists the sample models together with the files the player added, and keeps those files and each
 * model's painted share in one JSON file. Add and SetProgress change the data in memory, bump the
 * generation so a page can tell it is stale, and write the whole file again. The constructor does
 * not read the file, so Load has to run before the first change, or that change would replace what
 * an earlier run saved.
 */
#include "app/gallery_store.h"

#include <algorithm>

#include "app/samples.h"
#include "capture/capture_controller.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json.h"
#include "engine/io/paths.h"
#include "painting/game_controller.h"

namespace kiln::app {

GalleryStore::GalleryStore(std::string samplesFolder, std::string file) : samples_(std::move(samplesFolder)), file_(std::move(file)) {
    if (file_.empty()) file_ = engine::Paths::Combine(engine::Paths::PersistentDataPath(), "desktop_gallery.json");
}

std::vector<GalleryEntry> GalleryStore::Entries() const {
    std::vector<GalleryEntry> out;
    for (const SampleInfo& s : SampleList()) out.push_back({s.name, engine::Paths::Combine(samples_, s.file), s.what, false});
    for (const std::string& path : added_) {
        const std::string name = engine::FileNameWithoutExtension(path);
        out.push_back({name, path, engine::DirectoryName(path), true});
    }
    return out;
}

bool GalleryStore::Add(const std::string& path) {
    if (std::find(added_.begin(), added_.end(), path) != added_.end()) return false;
    // Samples count as present too, so adding a sample's own file makes no second card. Paths are
    // compared as plain text.
    for (const GalleryEntry& e : Entries())
        if (e.path == path) return false;
    added_.push_back(path);
    ++generation_;
    Save();
    return true;
}

float GalleryStore::Progress(const std::string& name) const {
    auto it = progress_.find(name);
    return it == progress_.end() ? -1.0f : it->second;
}

void GalleryStore::SetProgress(const std::string& name, float share) {
    share = std::clamp(share, 0.0f, 1.0f);
    auto it = progress_.find(name);
    // An unchanged share costs no write and no rebuild of the page. A first share of 0 still gets
    // through, since it turns the -1 from Progress into 0.
    if (it != progress_.end() && it->second == share) return;
    progress_[name] = share;
    ++generation_;
    Save();
}

void GalleryStore::RecordOpenModel() {
    const GameController* gc = GameController::instance;
    if (!gc || !gc->voxelDataModel || gc->voxelDataModel->totalVoxelCount <= 0 || gc->currentFilename.empty()) return;
    // The bare file name is the key, in the same form Entries gives an added model, so its card
    // finds the share.
    SetProgress(engine::FileNameWithoutExtension(gc->currentFilename), gc->voxelDataModel->PaintedPercent());
}

std::string GalleryStore::ThumbnailOf(const std::string& name) const {
    const std::string own = CaptureController::ThumbnailPathNamed(name);
    if (!own.empty() && engine::Exists(own)) return own;
    const std::string made = engine::Paths::Combine(engine::Paths::Combine(samples_, kSampleThumbnailFolder), "Thumb_" + name + ".jpg");
    return engine::Exists(made) ? made : "";
}

bool GalleryStore::Load() {
    auto text = engine::ReadAllText(file_);
    if (!text) return false;
    auto json = engine::JsonUtility::Parse(*text, file_);
    if (!json || !json->is_object()) return false;
    // Cleared only once the file has parsed to an object, so a missing or broken file leaves the
    // store as it was.
    added_.clear();
    progress_.clear();
    if (auto it = json->find("added"); it != json->end() && it->is_array())
        for (const auto& p : *it)
            if (p.is_string() && !p.get<std::string>().empty()) added_.push_back(p.get<std::string>());
    if (auto it = json->find("progress"); it != json->end() && it->is_object())
        for (const auto& [name, share] : it->items())
            if (share.is_number()) progress_[name] = std::clamp(share.get<float>(), 0.0f, 1.0f);
    ++generation_;
    return true;
}

bool GalleryStore::Save() const {
    engine::Json j = engine::Json::object();
    j["added"] = added_;
    engine::Json progress = engine::Json::object();
    for (const auto& [name, share] : progress_) progress[name] = share;
    j["progress"] = progress;
    engine::CreateDirectory(engine::DirectoryName(file_));
    return engine::WriteAllText(file_, engine::JsonUtility::Dump(j, true));
}

}  // namespace kiln::app
