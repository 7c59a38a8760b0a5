/*
 * Keeps the painting progress of one open model on disk and in its VoxelDataModel. BeginVisit sets
 * the file name and flags from which the file paths and later decisions follow. Loading turns the
 * saved text into checked voxels, adds them to the model and then shows their scene objects. The
 * first paint of a visit settles whether old progress is discarded, and leaving the scene chooses
 * what to write from the same flags. The loads and saves that touch the model need voxelDataModel
 * to be set, while scene may be null.
 */
#include "painting/paint_progress.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/mv_importer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "painting/achievement_manager.h"
#include "painting/game_controller_2d.h"
#include "painting/like_list_utils.h"
#include "painting/paint_data_io.h"
#include "host/mir_game_helper.h"
#include "shell/mir_localize_mgr.h"

namespace kiln {

namespace {

// Reads a whole decimal number below 256 written without leading zeros, as VoxelName writes it.
bool ReadCoordinate(std::string_view s, size_t& pos, uint32_t& value) {
    // At most three digits are read, so value cannot pass 999 before the range check. "0" and
    // "255" are accepted, "007" and "256" are not, and "1234" fails because a digit still follows
    // the third one. On failure pos may already have moved.
    const size_t start = pos;
    value = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 3) value = value * 10 + uint32_t(s[pos++] - '0');
    const size_t digits = pos - start;
    if (digits == 0 || (digits > 1 && s[start] == '0') || value > 255) return false;
    return pos >= s.size() || s[pos] < '0' || s[pos] > '9';
}

// pos moves only past text that matched, so it never exceeds the size and substr cannot throw.
// Near the end substr gives a shorter piece, which then compares unequal.
bool Expect(std::string_view s, size_t& pos, std::string_view text) {
    if (s.substr(pos, text.size()) != text) return false;
    pos += text.size();
    return true;
}

// The cell key x + 256 y + 65536 z of a name that is exactly VoxelName(x, y, z).
bool VoxelNameKey(std::string_view name, uint32_t& key) {
    size_t pos = 0;
    uint32_t x, y, z;
    if (!Expect(name, pos, "Voxel (") || !ReadCoordinate(name, pos, x) || !Expect(name, pos, ", ") ||
        !ReadCoordinate(name, pos, y) || !Expect(name, pos, ", ") || !ReadCoordinate(name, pos, z) ||
        !Expect(name, pos, ")") || pos != name.size())
        return false;
    // Each coordinate is below 256, so the three bytes cannot overlap: "Voxel (1, 2, 3)" gives 1 +
    // 512 + 196608 = 197121.
    key = x | (y << 8) | (z << 16);
    return true;
}

// Cell key -> the first child of that name, in one flat table.
class VoxelObjectTable {
public:
    // The slot count is a power of two, as the mask in Probe requires, and at least twice the
    // number of keys, so a free slot always ends a search. A count of 100 gives 256 slots.
    explicit VoxelObjectTable(size_t count) {
        size_t n = 16;
        while (n < count * 2) n <<= 1;
        slots_.assign(n, Slot{kFree, nullptr});
    }
    // A key already present keeps its object, so among children with equal names the first one
    // added wins.
    void AddFirst(uint32_t key, engine::GameObject* go) {
        Slot& s = Probe(key);
        if (s.key == kFree) s = Slot{key, go};
    }
    // The object of a key, taken out of the table so that it is handed out once.
    engine::GameObject* Take(uint32_t key) {
        // Probe stops at a free slot when the key is absent, hence the comparison. A taken slot
        // keeps its key and loses only its pointer: freeing it would cut the probe chains that run
        // through it, and a second Take gets null.
        Slot& s = Probe(key);
        if (s.key != key) return nullptr;
        engine::GameObject* go = s.go;
        s.go = nullptr;
        return go;
    }

private:
    static constexpr uint32_t kFree = 0xFFFFFFFFu;  // no cell key has its top byte set
    struct Slot {
        uint32_t key;
        engine::GameObject* go;
    };
    Slot& Probe(uint32_t key) {
        const size_t mask = slots_.size() - 1;
        // Neighbouring cells have nearly equal keys, so the product's high bits are used to spread
        // them. Collisions move on to the next slot, wrapping at the end.
        size_t i = size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
        while (slots_[i].key != kFree && slots_[i].key != key) i = (i + 1) & mask;
        return slots_[i];
    }
    std::vector<Slot> slots_;
};

}  // namespace

void PaintProgress::BeginVisit(std::string filePath, bool picture, bool resetState, bool progressState) {
    currentFilename = std::move(filePath);
    is2DMode = picture;
    templateResetState = resetState;
    templateProgressState = progressState;
    validPaintOperateionState = false;
    lastExitSave = {};
}

void PaintProgress::BeginNextModel(std::string filePath, bool picture) {
    BeginVisit(std::move(filePath), picture, false, false);
}

std::string PaintProgress::ModelName() const { return PaintDataIO::ModelName(currentFilename); }

std::string PaintProgress::LikeName() const {
    std::string name = ModelName();
    if (is2DMode) name += ".png";
    return name;
}

bool PaintProgress::HasModel(const char* operation) const {
    if (voxelDataModel) return true;
    engine::Log::Errorf("{0}: no painting state is set", operation);
    return false;
}

// Checks each parsed voxel against the model as it stands after the lines before it, so the order
// of the text matters. The caller must have set colorCountArray, while a missing grid only drops
// the cell check.
std::vector<MVVoxel> PaintProgress::RestorePaintedVoxels(VoxelDataModel& model, std::string_view text,
                                                         std::string_view source, bool picture, int* skipped) {
    LineFaultLog faults(source);
    std::vector<MVVoxel> added;
    const VoxelGrid* grid = model.voxels.get();
    ColorCounts& counts = *model.colorCountArray;
    // Room for the lines the text can hold, but never beyond the voxels the model can have.
    size_t expected = text.size() / 8;
    if (grid) expected = std::min(expected, grid->size());
    // Without a grid this is the only cap besides the text's length: 16777216, one voxel for each
    // cell of a 256 x 256 x 256 space.
    expected = std::min<size_t>(expected, size_t(1) << 24);
    model.paintedSetInternal.Reserve(model.paintedSetInternal.Count() + expected);
    model.currentPaintedVoxelList.reserve(model.currentPaintedVoxelList.size() + expected);

    auto name = [](MVVoxel v) {
        std::string t = v.ToString();
        t.pop_back();
        return t;
    };
    PaintDataIO::ForEachPaintedVoxel(text, faults, [&](int lineNumber, MVVoxel v) {
        const int c = v.colorIndex;
        if (grid) {
            const int cell = picture ? c : c + 1;  // a picture's grid holds keys, a model's file bytes
            // Colour 5 must match a cell of 5 in a picture and of 6 in a model. Colour 255 in a
            // model would need 256, which no byte holds. The bounds test has to come before the
            // grid is read.
            if (cell > 255 || !grid->InBounds(v.x, v.y, v.z) || (*grid)(v.x, v.y, v.z) != cell) {
                faults.Skip(lineNumber, "voxel " + name(v) + " is not part of this model");
                return;
            }
        }
        if (model.paintedSetInternal.Contains(v)) {
            faults.Skip(lineNumber, "voxel " + name(v) + " is listed already");
            return;
        }
        if (counts[size_t(c)] <= 0) {
            faults.Skip(lineNumber, "colour " + std::to_string(c) + " has no voxels left to paint");
            return;
        }
        model.AddVoxel(v);
        added.push_back(v);
    });
    if (skipped) *skipped = faults.skipped();
    return added;
}

PaintRestore PaintProgress::LoadLastPaintedData() {
    PaintRestore result;
    if (!HasModel("LoadLastPaintedData")) return result;
    // Cleared before the restart check, so a restarted model opens unpainted while its .dat file
    // stays on disk until CaptureFirstValidPaintOperation decides about it.
    voxelDataModel->Clear();
    if (templateResetState) return result;

    const std::string path = PaintDataIO::DatPath(ModelName());
    if (std::optional<std::string> text = PaintDataIO::ReadProgressText(path)) {
        result.fileRead = true;
        std::vector<MVVoxel> added = RestorePaintedVoxels(*voxelDataModel, *text, path, is2DMode, &result.skipped);
        result.restored = int(added.size());
        if (engine::GameObject* root = modelRoot.get()) {
            engine::Transform& rootT = root->transform();
            // Each voxel's object goes by its name. For many voxels one walk over the children
            // finds them all at once; for a few, each is looked up by name.
            const bool walk = added.size() > 64 && added.size() * 8 > size_t(rootT.childCount());
            std::optional<VoxelObjectTable> table;
            // With 100 restored voxels, 700 children are walked (800 > 700), but with 1000
            // children each voxel is looked up by name.
            if (walk) {
                table.emplace(size_t(rootT.childCount()));
                uint32_t key;
                engine::ObjectName::Buffer text;
                for (engine::Transform* child : rootT.children())
                    if (VoxelNameKey(child->gameObject().name().Text(text), key)) table->AddFirst(key, &child->gameObject());
            }
            for (const MVVoxel& v : added) {
                engine::GameObject* go = nullptr;
                if (table) {
                    // The low 24 bits must have the same layout as VoxelNameKey. The mask drops
                    // the top byte, which would keep the key from matching.
                    go = table->Take(v.Packed() & 0xFFFFFFu);
                } else if (engine::Transform* t = rootT.FindChild(MVImporter::VoxelName(v.x, v.y, v.z))) {
                    go = &t->gameObject();
                }
                if (!go) continue;  // stays counted as painted
                go->SetActive(true);
                if (is2DMode) {
                    if (controller2D) controller2D->PlaceCube(v, *go, false, 0);
                } else if (scene) {
                    scene->ShowPaintedVoxel(v, *go);
                }
                ++result.shown;
            }
        }
    }
    if (scene) scene->SetOKBtnStatus(false);
    return result;
}

int PaintProgress::LoadSwitchColorData() {
    if (!HasModel("LoadSwitchColorData")) return 0;
    // Emptied before the file is read, so a missing file leaves no switched colours from an
    // earlier load.
    voxelDataModel->switchColorInfo.clear();
    const std::string path = PaintDataIO::PscPath(ModelName());
    std::optional<std::string> text = PaintDataIO::ReadProgressText(path);
    if (!text) return 0;
    LineFaultLog faults(path);
    std::vector<SwitchColorEntry> entries = PaintDataIO::ParseSwitchColors(*text, faults);
    for (const SwitchColorEntry& e : entries) {
        voxelDataModel->switchColorInfo[e.colorIndex] = e.switchIndex;
        // Index 71 recolours and 72 does not, yet both stay in the map that SaveSwitchColorData
        // writes out.
        if (e.switchIndex < kSwitchPaletteSize && scene) scene->ReplaceVoxelColor(e.colorIndex, e.switchIndex);
    }
    return int(entries.size());
}

int32_t PaintProgress::LoadTemplateMaxComboNum() const {
    const std::string path = PaintDataIO::NumPath(ModelName());
    std::optional<std::string> text = PaintDataIO::ReadProgressText(path);
    if (!text) return 0;
    LineFaultLog faults(path);
    return PaintDataIO::ParseMaxComboNum(*text, faults).value_or(0);
}

bool PaintProgress::SaveLastPaintedData() const {
    if (!HasModel("SaveLastPaintedData")) return false;
    const std::string path = PaintDataIO::DatPath(ModelName());
    if (path.empty()) return false;
    return engine::WriteAllText(path, PaintDataIO::FormatPaintedVoxels(voxelDataModel->currentPaintedVoxelList));
}

bool PaintProgress::SaveSwitchColorData() const {
    if (!HasModel("SaveSwitchColorData")) return false;
    const std::string path = PaintDataIO::PscPath(ModelName());
    if (path.empty()) return false;
    return engine::WriteAllText(path, PaintDataIO::FormatSwitchColors(voxelDataModel->switchColorInfo));
}

bool PaintProgress::SaveTemplateMaxComboNum(int32_t value) const {
    const std::string path = PaintDataIO::NumPath(ModelName());
    if (path.empty()) return false;
    return engine::WriteAllText(path, PaintDataIO::FormatMaxComboNum(value));
}

// The result of the save is not passed on; SaveDataOnExitPaint notices failed writes through the
// engine's counter.
void PaintProgress::SavePaintedInfo() const {
    SaveLastPaintedData();
    if (scene) scene->SaveComboData();
    SaveLikeList();
}

void PaintProgress::SaveLikeList() const { LikeListUtils::SaveLike(LikeName()); }

bool PaintProgress::DeletaLastPaintedData() const {
    const std::string path = PaintDataIO::DatPath(ModelName());
    if (path.empty()) return false;
    return engine::DeleteFile(path);
}

// Deleting comes before LoadComboData, so a restarted, never finished model does not load the
// combo files it is discarding. A restart of a finished model keeps its files here but still loads
// with source type 0.
void PaintProgress::CaptureFirstValidPaintOperation() {
    if (validPaintOperateionState) return;
    validPaintOperateionState = true;
    int sourceType = 1;
    if (templateResetState) {
        if (!templateProgressState) {
            DeletaLastPaintedData();
            if (scene) scene->DeleteComboData();
        }
        sourceType = 0;
    }
    if (scene) scene->LoadComboData(sourceType);
}

ExitSave PaintProgress::DecideExitSave(bool inTutorial, bool paintedThisVisit, bool onceFinished, bool restarted,
                                       bool allColorsFinished, bool anyVoxelPainted) {
    constexpr ExitSave everything{true, true, true};
    if (inTutorial) return {};
    if (paintedThisVisit) {
        if (!onceFinished) return everything;
        if (!restarted) return {};
        // A finished model's saved progress is replaced only by another complete painting, so an
        // abandoned restart does not overwrite it.
        return allColorsFinished ? everything : ExitSave{};
    }
    if (restarted) return {};
    return {true, false, anyVoxelPainted};
}

ExitSave PaintProgress::SaveDataOnExitPaint() {
    if (!HasModel("SaveDataOnExitPaint")) return {};
    // The flags are passed by position and are all bool, so a swapped pair would still compile:
    // painted, once finished, restarted.
    ExitSave save = DecideExitSave(isInTutorial, validPaintOperateionState, templateProgressState, templateResetState,
                                   voxelDataModel->IsAllColorFinished(), voxelDataModel->IsModelPainted());
    // Taken before the first write, so that one comparison covers all the saves below and the
    // player sees at most one message.
    const uint64_t failedBefore = engine::FailedWriteCount();
    if (save.switchColors) SaveSwitchColorData();
    if (save.paintedInfo) SavePaintedInfo();
    if (engine::FailedWriteCount() != failedBefore) {
        // The files' own lines say which write failed and why; the player learns that the
        // progress of this visit is not kept.
        engine::Log::Error("progress of " + ModelName() + " could not be saved");
        std::string text = MirLocalizeMgr::Localized("ID_PROGRESS_SAVE_FAILED");
        MirGameHelper::ShowToast(text.empty() ? "Your progress could not be saved." : text);
    }
    // Comes after the comparison, so a failure while capturing the thumbnail does not raise the
    // progress message.
    if (save.thumbnail && scene) scene->CaptureStillImg(ModelName());
    // Holds the decision even when a write failed. The early return without a model leaves the
    // previous value in place.
    lastExitSave = save;
    return save;
}

void PaintProgress::RecordPaintedCount() const {
    if (!AchievementManager::Instance || !voxelDataModel) return;
    AchievementManager::Instance->AddCurrentModelInBlockCount(ModelName(), voxelDataModel->PaintedVoxelCount());
}

}  // namespace kiln
