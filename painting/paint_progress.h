#pragma once
// The progress rules of the painting scene: when a model's saved progress is loaded, discarded
// and saved, over the painting state (VoxelDataModel) of the open model.
//
// The painting controller owns one PaintProgress, fills in the open model and the host's flags
// when a model opens, and calls:
//
//   at load          LoadLastPaintedData (before TotalVoxelCount(true)), LoadSwitchColorData
//   after each paint CaptureFirstValidPaintOperation   (tap, drag, tools, paint-all)
//   when leaving     SaveDataOnExitPaint (OK, home, island, application pause), then
//                    RecordPaintedCount (OK, home by the back button or the share panel, island)
//   at completion    LoadTemplateMaxComboNum / SaveTemplateMaxComboNum
//
// A restart asked for by the host takes effect on disk only at the first paint of the visit:
// leaving a restarted model without painting keeps its old progress.
//
// What belongs to other parts of the scene (the combo files, the thumbnail, showing a restored
// voxel painted, the OK button, recolouring switched voxels) is reached through Scene.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/mv_voxel.h"
#include "core/voxel_data_model.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace kiln {

class GameController2D;

// What a save on leaving writes, in this order: switched colours (.psc), painted info (.dat,
// the combo files, the liked-model list), the thumbnail.
struct ExitSave {
    bool switchColors = false;
    bool paintedInfo = false;
    bool thumbnail = false;
    bool operator==(const ExitSave&) const = default;
    bool nothing() const { return !switchColors && !paintedInfo && !thumbnail; }
};

// The outcome of restoring painted voxels.
struct PaintRestore {
    bool fileRead = false;  // .pad/N.dat existed and was read
    int restored = 0;       // voxels added to the painting state
    int skipped = 0;        // lines left out (malformed, repeated, or naming no voxel of the model)
    int shown = 0;          // restored voxels whose object was found and shown painted
};

class PaintProgress {
public:
    // Entries of the switch palette; a switch index at or above it is kept but recolours nothing.
    static constexpr int32_t kSwitchPaletteSize = 72;

    // What the rules ask of the scene around them (the painting controller, which passes the
    // combo and thumbnail calls on to its services). Every call does nothing by default.
    class Scene {
    public:
        virtual ~Scene() = default;
        // The combo files: ComboController.SaveComboData, then
        // OptimizedComboManager.SaveOptimizedComboData; deleting both; loading both (source
        // type 1 continues saved progress, 0 starts afresh).
        virtual void SaveComboData() {}
        virtual void DeleteComboData() {}
        virtual void LoadComboData(int sourceType) {}
        // CaptureStillImg: renders the model's thumbnail, named after N.
        virtual void CaptureStillImg(const std::string& modelName) {}
        // 3D: gives a restored voxel's object the painted material. (Pictures replace the
        // cell by its cube through controller2D instead.)
        virtual void ShowPaintedVoxel(MVVoxel v, engine::GameObject& voxelObject) {}
        // GameController.SetOKBtnStatus.
        virtual void SetOKBtnStatus(bool shouldPlayParticle) {}
        // Recolours the voxels of a restored switched colour whose switch index is below
        // kSwitchPaletteSize (ReplaceVoxelColor with that switch colour).
        virtual void ReplaceVoxelColor(int32_t colorIndex, int32_t switchIndex) {}
    };

    // ---- the open model ----
    std::string currentFilename;  // path of the open model file
    bool is2DMode = false;
    bool isInTutorial = false;
    VoxelDataModel* voxelDataModel = nullptr;  // the painting state in use (the picture's in 2D)
    engine::Ref<engine::GameObject> modelRoot;
    GameController2D* controller2D = nullptr;  // picture mode: replaces restored cells by cubes

    // ---- progress flags ----
    bool templateResetState = false;         // the host asked to start this model again
    bool templateProgressState = false;      // this model was once finished
    bool validPaintOperateionState = false;  // something was painted since the model opened

    Scene* scene = nullptr;  // none: the rules run alone (nothing else is told)
    ExitSave lastExitSave;  // what the last SaveDataOnExitPaint wrote

    // A model opens: its path and mode, the host's two flags, nothing painted yet this visit.
    void BeginVisit(std::string filePath, bool picture, bool resetState, bool progressState);
    // The next model opened from the share panel: both host flags false, nothing painted.
    void BeginNextModel(std::string filePath, bool picture);

    // N: the model file's name without extension.
    std::string ModelName() const;
    // The name kept in the liked-model list: N, or N + ".png" for a picture.
    std::string LikeName() const;

    // ---- loading ----
    // Clears the painted voxels; unless a restart was asked for, adds those of .pad/N.dat in
    // order (each taking one from its colour's count) and shows each one's object painted;
    // then (also when no file exists, but not after a restart) setOKBtnStatus(false).
    // Lines that are malformed, repeat a voxel, or name a voxel the model does not hold are
    // skipped with a warning naming the file and the line.
    PaintRestore LoadLastPaintedData();
    // Replaces switchColorInfo by the pairs of .pad/N.psc (nothing when it is missing) and
    // recolours those with a switch index below kSwitchPaletteSize. Returns the pairs read.
    int LoadSwitchColorData();
    // The best combo of .pad/N.num; 0 when the file is missing or does not hold a number.
    int32_t LoadTemplateMaxComboNum() const;

    // ---- saving ----
    bool SaveLastPaintedData() const;
    bool SaveSwitchColorData() const;
    bool SaveTemplateMaxComboNum(int32_t value) const;
    // SaveLastPaintedData, the combo files, SaveLikeList.
    void SavePaintedInfo() const;
    void SaveLikeList() const;
    // Removes .pad/N.dat; true when no such file is there afterwards.
    bool DeletaLastPaintedData() const;

    // After every painted voxel; acts the first time only: marks the visit as painted; a
    // restart of a model never finished deletes .pad/N.dat and the combo files; loads the
    // combo data (source type 0 after a restart, else 1).
    void CaptureFirstValidPaintOperation();

    // The save decision on leaving:
    //   tutorial                                  nothing
    //   painted, once finished, not restarted     nothing
    //   painted, once finished, restarted         everything when every colour is now finished
    //   painted, never finished                   everything
    //   not painted, restarted                    nothing
    //   not painted, not restarted                switched colours; the thumbnail when any
    //                                             voxel is painted
    static ExitSave DecideExitSave(bool inTutorial, bool paintedThisVisit, bool onceFinished, bool restarted,
                                   bool allColorsFinished, bool anyVoxelPainted);
    // Decides, then writes in order: switched colours, painted info, thumbnail.
    ExitSave SaveDataOnExitPaint();

    // AchievementManager: records N with the painted voxel count when a record keeper exists.
    void RecordPaintedCount() const;

    // The restore of a .dat text into a painting state, without scene objects. Voxels are
    // checked against the model: its grid cell must hold the voxel's colour (the colour index
    // itself in a picture, the index + 1 in a voxel model), it must not be listed already and
    // its colour must have voxels left. Returns the voxels added, in order.
    static std::vector<MVVoxel> RestorePaintedVoxels(VoxelDataModel& model, std::string_view text,
                                                     std::string_view source, bool picture, int* skipped = nullptr);

private:
    bool HasModel(const char* operation) const;
};

}  // namespace kiln
