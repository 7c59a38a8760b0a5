// When progress is restored, discarded and saved: the save table on leaving, the restart
// rules and the first paint of a visit.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "engine/core/engine.h"
#include "painting/paint_data_io.h"
#include "progress_test_support.h"

namespace kiln::testing {
namespace {

// ---- the decision table, every "any" expanded ----

TEST(ExitSaveDecision, FollowsTheTableForEveryCombination) {
    // The three members stand for the switched colours, the painted info and the thumbnail, in
    // that order.
    const ExitSave all{true, true, true};
    const ExitSave none{};
    // Six flags give 64 combinations, one bit each. For example 14 = 2 + 4 + 8 is painted,
    // finished and restarted, which saves nothing by row 3. Adding 16 for allFinished makes 30,
    // which saves everything.
    for (int bits = 0; bits < 64; ++bits) {
        const bool tutorial = bits & 1, painted = bits & 2, finished = bits & 4, restarted = bits & 8,
                   allFinished = bits & 16, anyPainted = bits & 32;
        // The branches are tried from the top, so the tutorial overrides every other flag. The
        // last row is left with visits that neither painted nor restarted, and there the thumbnail
        // depends on whether any voxel is painted at all.
        ExitSave expected;
        if (tutorial) expected = none;                                   // row 1
        else if (painted && finished && !restarted) expected = none;     // row 2
        else if (painted && finished && restarted) expected = allFinished ? all : none;  // row 3
        else if (painted && !finished) expected = all;                   // row 4
        else if (!painted && restarted) expected = none;                 // row 5
        else expected = ExitSave{true, false, anyPainted};               // row 6
        EXPECT_EQ(PaintProgress::DecideExitSave(tutorial, painted, finished, restarted, allFinished, anyPainted),
                  expected)
            << "tutorial " << tutorial << " painted " << painted << " finished " << finished << " restarted "
            << restarted << " allFinished " << allFinished << " anyPainted " << anyPainted;
    }
}

// ---- the same table on disk ----

class ExitSaveFiles : public ProgressTest {
protected:
    // The scene hooks append here as they are called, each with the file contents it finds at that
    // moment. One comparison then proves both the order of the calls and what was already on disk.
    std::vector<std::string> events;

    // Sets the visit's flags by hand instead of painting through CaptureFirstValidPaintOperation,
    // which would delete the old .dat of a restarted, never-finished model and hide whether the
    // save touched it.
    void Prepare(bool tutorial, bool paintedThisVisit, bool finished, bool restarted, int paintedVoxels) {
        MakeModel({{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 2}});
        progress.BeginVisit("models/cat.vox", false, restarted, finished);
        progress.isInTutorial = tutorial;
        progress.validPaintOperateionState = paintedThisVisit;
        // The single voxel of colour 2 comes first. Two painted voxels therefore finish colour 2
        // but leave one voxel of colour 1 open, and the third finishes the model.
        const MVVoxel order[] = {{2, 0, 0, 2}, {0, 0, 0, 1}, {1, 0, 0, 1}};
        for (int i = 0; i < paintedVoxels; ++i) model.AddVoxel(order[i]);
        model.switchColorInfo = {{1, 7}};
        // Recognisable old text, so a file that the save left alone can be told from one it
        // rewrote.
        Write(Pad("cat.dat"), "old dat\n");
        Write(Pad("cat.psc"), "old psc\n");
        scene.saveComboData = [&] { events.push_back("combo after dat: " + Read(Pad("cat.dat"))); };
        scene.captureStillImg = [&](const std::string& name) {
            events.push_back("thumbnail " + name + " after psc: " + Read(Pad("cat.psc")) +
                             " like: " + Read(h.PersistentPath(".like")));
        };
    }
};

TEST_F(ExitSaveFiles, EachRowWritesExactlyItsFiles) {
    struct Row {
        const char* name;
        bool tutorial, painted, finished, restarted;
        int paintedVoxels;  // of 3; 3 finishes every colour
        bool psc, info, thumbnail;
    };
    // The two rows "repainted whole" and "repainted part" differ only in 3 or 2 painted voxels,
    // which decides between saving everything and nothing. The unpainted visits without a restart
    // save the switched colours, and a thumbnail only when there is earlier progress to show.
    const Row rows[] = {
        {"tutorial", true, true, false, false, 2, false, false, false},
        {"tutorial, not painted", true, false, false, false, 2, false, false, false},
        {"finished, painted, looked at", false, true, true, false, 3, false, false, false},
        {"finished, restarted, repainted whole", false, true, true, true, 3, true, true, true},
        {"finished, restarted, repainted part", false, true, true, true, 2, false, false, false},
        {"never finished, painted", false, true, false, false, 2, true, true, true},
        {"never finished, restarted, painted", false, true, false, true, 1, true, true, true},
        {"restarted, not painted", false, false, false, true, 2, false, false, false},
        {"finished, restarted, not painted", false, false, true, true, 3, false, false, false},
        {"not painted, earlier progress", false, false, false, false, 2, true, false, true},
        {"not painted, no progress", false, false, false, false, 0, true, false, false},
        {"finished, not painted", false, false, true, false, 3, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The file and the static list are reset for each row. A "cat" left by an earlier row
        // would make the liked file exist, or look right, without this row having written it.
        engine::DeleteFile(h.PersistentPath(".like"));
        LikeListUtils::likeList.clear();
        events.clear();
        Prepare(row.tutorial, row.painted, row.finished, row.restarted, row.paintedVoxels);

        const ExitSave got = progress.SaveDataOnExitPaint();
        EXPECT_EQ(got, (ExitSave{row.psc, row.info, row.thumbnail}));
        // The decision is also kept in the object, and must equal what the call returned.
        EXPECT_EQ(progress.lastExitSave, got);

        EXPECT_EQ(Read(Pad("cat.psc")), row.psc ? "1,7\n" : "old psc\n");
        // Built from the model's own list after the save, so it expects the voxels in painting
        // order.
        const std::string dat = PaintDataIO::FormatPaintedVoxels(model.currentPaintedVoxelList);
        EXPECT_EQ(Read(Pad("cat.dat")), row.info ? dat : "old dat\n");
        EXPECT_EQ(engine::Exists(h.PersistentPath(".like")), row.info);
        if (row.info) {
            EXPECT_EQ(Read(h.PersistentPath(".like")), "cat\n");
        }

        // Order: switched colours, then painted info (the .dat before the combo files, the
        // liked list after them), then the thumbnail.
        std::vector<std::string> expected;
        if (row.info) expected.push_back("combo after dat: " + dat);
        // By the time of the thumbnail the liked list is already written if the painted info was
        // saved. If not, the file was deleted above and reads as empty text.
        if (row.thumbnail)
            expected.push_back(std::string("thumbnail cat after psc: ") + (row.psc ? "1,7\n" : "old psc\n") +
                               " like: " + (row.info ? "cat\n" : ""));
        EXPECT_EQ(events, expected);
    }
}

TEST_F(ExitSaveFiles, APictureIsLikedUnderItsFileName) {
    MakeModel({{0, 0, 0, 1}});
    progress.BeginVisit("pics/flower.png", true, false, false);
    model.AddVoxel({0, 0, 0, 1});
    // Painted in a visit not marked as finished, so row 4 applies and everything is saved,
    // although this one voxel completes the picture.
    progress.validPaintOperateionState = true;
    progress.SaveDataOnExitPaint();
    EXPECT_EQ(Read(h.PersistentPath(".like")), "flower.png\n");
    EXPECT_EQ(Read(Pad("flower.dat")), "0,0,0,1\n");
}

// ---- restoring ----

class ProgressRestore : public ProgressTest {
protected:
    engine::GameObject* root = nullptr;
    std::vector<std::string> shown;
    int okCalls = 0;

    // The model of MakeModel with one object per voxel under a root, inactive as before
    // the appearance.
    void BuildObjects(std::initializer_list<MVVoxel> voxels) {
        // Replaces the model's painting state, so calling this again in a test acts as a
        // reopening. The lists and counters of the fixture are not reset and run on across both
        // openings.
        MakeModel(voxels);
        root = engine::GameObject::Create("cat");
        for (MVVoxel v : voxels) {
            auto* go = engine::GameObject::Create(MVImporter::VoxelName(v.x, v.y, v.z), &root->transform());
            go->AddComponent<MVVoxModelVoxel>()->voxel = v;
            // The objects start hidden, so the check in the hook below proves that the restore
            // activates each object before handing it over.
            go->SetActive(false);
        }
        progress.modelRoot = root;
        scene.showPaintedVoxel = [&](MVVoxel v, engine::GameObject& go) {
            EXPECT_TRUE(go.activeSelf());
            shown.push_back(std::string(go.name()) + " " + std::to_string(v.colorIndex));
        };
        scene.setOKBtnStatus = [&](bool particle) {
            // A restore must pass false here, which the parameter's name ties to the particle
            // effect.
            EXPECT_FALSE(particle);
            ++okCalls;
        };
    }
};

TEST_F(ProgressRestore, ThreePaintedVoxelsAreSavedOnBackAndRestoredInOrder) {
    const std::initializer_list<MVVoxel> voxels = {{0, 0, 0, 4}, {1, 0, 0, 4}, {2, 1, 0, 6}, {3, 2, 1, 6}};
    BuildObjects(voxels);
    progress.BeginVisit("cat.vox", false, false, false);
    EXPECT_FALSE(progress.LoadLastPaintedData().fileRead);
    EXPECT_EQ(okCalls, 1);  // also without a file
    // Painted in an order unlike that of the model, so the saved text shows whether the painting
    // order is kept.
    for (MVVoxel v : {MVVoxel(2, 1, 0, 6), MVVoxel(0, 0, 0, 4), MVVoxel(3, 2, 1, 6)}) {
        model.AddVoxel(v);
        progress.CaptureFirstValidPaintOperation();
    }
    progress.SaveDataOnExitPaint();
    EXPECT_EQ(Read(Pad("cat.dat")), "2,1,0,6\n0,0,0,4\n3,2,1,6\n");

    // Reopen: a fresh painting state with every voxel unpainted.
    BuildObjects(voxels);
    progress.BeginVisit("cat.vox", false, false, false);
    model.currentPaintedVoxelList.push_back({1, 0, 0, 4});  // stale entries are cleared first
    PaintRestore r = progress.LoadLastPaintedData();
    EXPECT_TRUE(r.fileRead);
    EXPECT_EQ(r.restored, 3);
    EXPECT_EQ(r.shown, 3);
    std::vector<MVVoxel> expected = {{2, 1, 0, 6}, {0, 0, 0, 4}, {3, 2, 1, 6}};
    EXPECT_EQ(model.currentPaintedVoxelList, expected);
    // Each colour starts with two voxels. One of colour 4 is restored, which leaves 1, and both of
    // colour 6, which leaves 0.
    EXPECT_EQ((*model.colorCountArray)[4], 1);
    EXPECT_EQ((*model.colorCountArray)[6], 0);
    std::vector<std::string> expectedShown = {"Voxel (2, 1, 0) 6", "Voxel (0, 0, 0) 4", "Voxel (3, 2, 1) 6"};
    // The first opening had no file and showed nothing, so these three entries all come from the
    // second one.
    EXPECT_EQ(shown, expectedShown);
    // The voxel of the stale list entry must stay hidden: the entry was dropped and isn't in the
    // file.
    EXPECT_FALSE(root->transform().FindChild("Voxel (1, 0, 0)")->gameObject().activeSelf());
    EXPECT_EQ(model.TotalVoxelCount(true), 1);  // the controller counts what is left after the restore
}

TEST_F(ProgressRestore, ASavedVoxelWithoutItsObjectStaysCounted) {
    BuildObjects({{0, 0, 0, 1}, {1, 0, 0, 1}});
    // Removes the object but leaves the voxel in the model's data.
    engine::DestroyImmediate(&root->transform().FindChild("Voxel (1, 0, 0)")->gameObject());
    progress.BeginVisit("cat.vox", false, false, false);
    Write(Pad("cat.dat"), "0,0,0,1\n1,0,0,1\n");
    PaintRestore r = progress.LoadLastPaintedData();
    // Restored counts the voxels taken into the data and shown counts the objects found for them.
    // Leaving out the voxel without an object would keep colour 1 unfinished with nothing left to
    // paint.
    EXPECT_EQ(r.restored, 2);
    EXPECT_EQ(r.shown, 1);
    EXPECT_TRUE(model.IsColorFinished(1));
}

TEST_F(ProgressRestore, ManyRestoredVoxelsFindTheFirstObjectOfTheirExactName) {
    // 120 voxels in a row; enough that the restore walks the children once instead of looking
    // each name up. Both ways must find the same objects.
    model = VoxelDataModel();
    model.voxels = std::make_shared<VoxelGrid>(120, 1, 1);
    root = engine::GameObject::Create("row");
    // Reads as the same coordinates as voxel 7 but is spelt differently, and it comes first among
    // the children. A lookup that compared parsed numbers instead of exact names would pick it.
    auto* decoy = engine::GameObject::Create("Voxel (07, 0, 0)", &root->transform());
    std::string dat;
    std::vector<engine::GameObject*> objects;
    // The grid stores the colour index plus one, so its 3 matches colour 2 in the counter and in
    // the saved lines.
    for (int x = 0; x < 120; ++x) {
        (*model.voxels)(x, 0, 0) = 3;
        (*model.colorCountArray)[2] += 1;
        // The saved lines run from x = 119 down to 0 while the children are created upwards, so a
        // restore that matched them by position would fail.
        dat += MVVoxel(uint8_t(119 - x), 0, 0, 2).ToString();
        // Voxel 50 gets a null entry in place of an object, which keeps the index of this vector
        // equal to x.
        objects.push_back(x == 50 ? nullptr : engine::GameObject::Create(MVImporter::VoxelName(x, 0, 0), &root->transform()));
    }
    auto* second = engine::GameObject::Create("Voxel (7, 0, 0)", &root->transform());  // after the first of that name
    // Connected by hand, as this test builds its model without MakeModel.
    progress.voxelDataModel = &model;
    progress.modelRoot = root;
    std::vector<engine::GameObject*> shownObjects;
    scene.showPaintedVoxel = [&](MVVoxel v, engine::GameObject& go) {
        EXPECT_EQ(go.name(), MVImporter::VoxelName(v.x, v.y, v.z));
        shownObjects.push_back(&go);
    };
    progress.BeginVisit("row.vox", false, false, false);
    Write(Pad("row.dat"), dat);
    PaintRestore r = progress.LoadLastPaintedData();
    EXPECT_EQ(r.restored, 120);
    EXPECT_EQ(r.shown, 119);  // voxel 50 has no object and stays counted
    // The sizes must agree before the element-wise comparison is worth reading; on failure the
    // test stops here.
    ASSERT_EQ(shownObjects.size(), 119u);
    std::vector<engine::GameObject*> expected;
    // Follows the order of the file, not of the children, and passes over the null entry at 50.
    // The counter has to be signed for the loop to end after 0.
    for (int x = 119; x >= 0; --x)
        if (objects[size_t(x)]) expected.push_back(objects[size_t(x)]);
    EXPECT_EQ(shownObjects, expected);
    EXPECT_EQ(std::count(shownObjects.begin(), shownObjects.end(), decoy), 0);
    EXPECT_EQ(std::count(shownObjects.begin(), shownObjects.end(), second), 0);
    // All 120 voxels left the counter, including the one that could not be shown.
    EXPECT_EQ((*model.colorCountArray)[2], 0);
}

// ---- restart rules ----

class RestartRules : public ProgressRestore {
protected:
    std::vector<std::string> combo;
    // Installed separately from BuildObjects so that each call to the combo hooks is recorded in
    // order, with the source number given to the load.
    void Hooks() {
        scene.deleteComboData = [&] { combo.push_back("delete"); };
        scene.loadComboData = [&](int source) { combo.push_back("load " + std::to_string(source)); };
    }
};

TEST_F(RestartRules, ARestartLeftWithoutPaintingKeepsTheOldProgress) {
    BuildObjects({{0, 0, 0, 1}, {1, 0, 0, 1}});
    Hooks();
    Write(Pad("cat.dat"), "0,0,0,1\n");
    progress.BeginVisit("cat.vox", false, /*reset=*/true, /*progress=*/false);
    PaintRestore r = progress.LoadLastPaintedData();
    // The file exists, but a restart doesn't read it, so the visit begins with nothing painted.
    EXPECT_FALSE(r.fileRead);
    EXPECT_EQ(model.PaintedVoxelCount(), 0);
    EXPECT_EQ(okCalls, 0);  // a restart stops before the OK button
    // Restarted and not painted is row 5 of the save table. Saving here would overwrite the old
    // progress with an empty list.
    EXPECT_TRUE(progress.SaveDataOnExitPaint().nothing());
    EXPECT_EQ(Read(Pad("cat.dat")), "0,0,0,1\n");
    // The combo data is tied to the first paint, which never came.
    EXPECT_TRUE(combo.empty());

    // The next normal opening shows the old progress.
    BuildObjects({{0, 0, 0, 1}, {1, 0, 0, 1}});
    progress.BeginVisit("cat.vox", false, false, false);
    EXPECT_EQ(progress.LoadLastPaintedData().restored, 1);
    EXPECT_EQ(shown, std::vector<std::string>{"Voxel (0, 0, 0) 1"});
}

TEST_F(RestartRules, TheFirstPaintOfARestartedModelDecidesOnceWhatHappens) {
    struct Case {
        const char* name;
        bool reset, finished;
        bool deletes;
        int sourceType;
    };
    // The old files are deleted only for a restart of a model that was never finished; a finished
    // one keeps them until a save replaces them. The source number depends on the restart alone: 0
    // after one, 1 when continuing.
    const Case cases[] = {
        {"continue", false, false, false, 1},
        {"continue a finished model", false, true, false, 1},
        {"restart a never-finished model", true, false, true, 0},
        {"restart a finished model", true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo.clear();
        BuildObjects({{0, 0, 0, 1}, {1, 0, 0, 1}});
        Hooks();
        Write(Pad("cat.dat"), "0,0,0,1\n");
        progress.BeginVisit("cat.vox", false, c.reset, c.finished);
        progress.LoadLastPaintedData();
        EXPECT_EQ(engine::Exists(Pad("cat.dat")), true);  // nothing happens on disk before painting

        // Paints the voxel that isn't in the file, because in the two continuing cases voxel 0 is
        // already restored.
        model.AddVoxel({1, 0, 0, 1});
        progress.CaptureFirstValidPaintOperation();
        EXPECT_TRUE(progress.validPaintOperateionState);
        EXPECT_EQ(engine::Exists(Pad("cat.dat")), !c.deletes);
        std::vector<std::string> expected;
        // The deletion has to come before the load, so that a restart doesn't pick up the old
        // combo data.
        if (c.deletes) expected.push_back("delete");
        expected.push_back("load " + std::to_string(c.sourceType));
        EXPECT_EQ(combo, expected);

        // Later paints of the visit do nothing more.
        Write(Pad("cat.dat"), "0,0,0,1\n");
        // The .dat was written again just above, so a second deletion would show. In the deleting
        // case the first paint had removed it.
        progress.CaptureFirstValidPaintOperation();
        EXPECT_EQ(combo, expected);
        EXPECT_TRUE(engine::Exists(Pad("cat.dat")));
    }
}

TEST_F(RestartRules, ARestartedModelSavesOnlyItsNewProgress) {
    BuildObjects({{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}});
    Write(Pad("cat.dat"), "0,0,0,1\n1,0,0,1\n");
    progress.BeginVisit("cat.vox", false, true, false);
    progress.LoadLastPaintedData();
    model.AddVoxel({2, 0, 0, 1});
    progress.CaptureFirstValidPaintOperation();
    // The first paint removes the two old voxels' file at once, before anything new is saved.
    // Leaving the visit then writes the new one.
    EXPECT_FALSE(engine::Exists(Pad("cat.dat")));
    progress.SaveDataOnExitPaint();
    // Just the voxel of this visit: the old ones were never loaded into the list that the save
    // writes out.
    EXPECT_EQ(Read(Pad("cat.dat")), "2,0,0,1\n");
}

TEST_F(RestartRules, TheNextModelFromTheSharePanelStartsWithoutHostFlags) {
    progress.BeginVisit("a.vox", false, true, true);
    // Set by hand so that all three flags are true and the checks below can see each of them
    // cleared. A leftover flag would apply the previous model's restart or save rules to the next
    // one.
    progress.validPaintOperateionState = true;
    progress.BeginNextModel("b.png", true);
    EXPECT_FALSE(progress.templateResetState);
    EXPECT_FALSE(progress.templateProgressState);
    EXPECT_FALSE(progress.validPaintOperateionState);
    EXPECT_EQ(progress.LikeName(), "b.png");
}

}  // namespace
}  // namespace kiln::testing
