// Picture mode in the scene: the cells of a picture, painted cubes dropping in, restored
// progress placed at once.
#include <gtest/gtest.h>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "painting/cube_action.h"
#include "painting/game_controller_2d.h"
#include "painting/paint_progress.h"
#include "progress_test_support.h"

namespace kiln::testing {
namespace {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;

// White makes no cell. The other three have the keys 255 for K, 178 for R and 225 for B, which the
// tests below use as colour indices.
constexpr Color32 W{255, 255, 255, 255};
constexpr Color32 K{0, 0, 0, 255};
constexpr Color32 R{255, 0, 0, 255};
constexpr Color32 B{0, 0, 255, 255};

// Each axis is compared by itself within a small tolerance, because positions and scales come out
// of float arithmetic and tweens.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// The fixture runs the picture controller alone, on top of the progress fixture, and replaces the
// camera framing with a list that the tests can read.
class PictureScene : public ProgressTest {
protected:
    // The scene's game object owns the component. The fixture only keeps the pointer.
    GameController2D* c2d = nullptr;
    std::vector<std::string> framed;

    void SetUp() override {
        ProgressTest::SetUp();
        GameController2D::RegisterDefaultTemplates();
        // This hook is static and so outlives a single test. It is cleared both before and after
        // each one, so that switch colours set by one test cannot tint the cubes of another.
        GameController2D::switchPaletteColor = nullptr;
        c2d = engine::GameObject::Create("GameController")->AddComponent<GameController2D>();
        c2d->resetMainCamera2D = [&](engine::GameObject& root, int width) {
            // Each request is kept as the root's name and the picture's width, such as "flower 4",
            // which shows both how often and with what values the camera was framed.
            framed.push_back(std::string(root.name()) + " " + std::to_string(width));
        };
    }
    void TearDown() override {
        GameController2D::switchPaletteColor = nullptr;
        ProgressTest::TearDown();
    }
    // A picture file from rows written top row first.
    std::string SavePicture(const std::string& name, const std::vector<std::vector<Color32>>& rows) {
        engine::Image img(int(rows[0].size()), int(rows.size()));
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) img.Set(x, y, rows[size_t(y)][size_t(x)]);
        const std::string path = h.PersistentPath(name);
        auto png = engine::EncodePNG(img);
        // A failed write is reported with EXPECT, because ASSERT needs a function that returns
        // nothing and this one returns the path.
        EXPECT_TRUE(engine::WriteAllBytes(path, png));
        return path;
    }
    engine::GameObject* Cell(const char* name) const {
        // The search starts at the current model root, so a picture must be loaded first. The
        // result is null when there is no such cell, and after a cell has been painted the same
        // name leads to its cube.
        engine::Transform* t = c2d->modelRoot->transform().FindChild(name);
        return t ? &t->gameObject() : nullptr;
    }
    static std::shared_ptr<engine::Mesh> MeshOf(engine::GameObject* go) {
        return go->GetComponent<engine::MeshFilter>()->mesh;
    }
};

TEST_F(PictureScene, APictureBecomesNamedNumberedCellsInPlace) {
    // 4 x 3: column 0 sits at x -1.5, row 0 at y -1.
    const std::string path = SavePicture("flower.png", {
                                                           {K, W, W, B},
                                                           {W, R, W, W},
                                                           {R, W, W, K},
                                                       });
    ASSERT_TRUE(c2d->Load2DVoxel(path, false));
    EXPECT_EQ(framed, std::vector<std::string>{"flower 4"});
    engine::GameObject* root = c2d->modelRoot.get();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "flower");
    EXPECT_EQ(root->layer(), 9);
    // Seven of the twelve pixels are white and make no object, which leaves five children.
    EXPECT_EQ(root->transform().childCount(), 5);
    EXPECT_EQ(c2d->imageSizeX, 4);
    EXPECT_EQ(c2d->imageSizeY, 3);

    const VoxelDataModel& m = *c2d->voxelDataModel;
    // The keys in ascending order set the numbers in the table below: red 178 is 1, blue 225 is 2
    // and black 255 is 3.
    EXPECT_EQ(*m.usedPallate, (UsedPalette{178, 225, 255}));
    EXPECT_EQ((*m.colorCountArray)[178], 2);
    EXPECT_EQ((*m.colorCountArray)[225], 1);
    EXPECT_EQ((*m.colorCountArray)[255], 2);
    EXPECT_EQ((*m.voxels)(3, 2, 0), 225);

    struct Expect {
        const char* name;
        MVVoxel voxel;
        Vector3 position;
        int number;
    };
    // The x position is the column minus half the width plus 0.5, and the y position is the row
    // minus half the height, halves being whole numbers. For 4 x 3, column 3 gives 3 - 2 + 0.5 =
    // 1.5 and row 2 gives 2 - 1 = 1.
    const Expect cells[] = {
        {"Voxel (0, 0, 0)", {0, 0, 0, 178}, {-1.5f, -1, 0}, 1},
        {"Voxel (0, 2, 0)", {0, 2, 0, 255}, {-1.5f, 1, 0}, 3},
        {"Voxel (1, 1, 0)", {1, 1, 0, 178}, {-0.5f, 0, 0}, 1},
        {"Voxel (3, 0, 0)", {3, 0, 0, 255}, {1.5f, -1, 0}, 3},
        {"Voxel (3, 2, 0)", {3, 2, 0, 225}, {1.5f, 1, 0}, 2},
    };
    for (const Expect& e : cells) {
        SCOPED_TRACE(e.name);
        engine::GameObject* go = Cell(e.name);
        ASSERT_TRUE(go);
        EXPECT_EQ(go->layer(), 9);
        EXPECT_EQ(go->GetComponent<MVVoxModelVoxel>()->voxel, e.voxel);
        ExpectNear(go->transform().localPosition(), e.position, "position");
        auto mesh = MeshOf(go);
        // Four vertices mean a flat, unpainted cell. A painted cube has 24, and the tests below
        // tell the two apart by this count.
        ASSERT_EQ(mesh->vertexCount(), 4);
        // The numbers sit in a grid eight wide, each taking an eighth of the texture. Number 3
        // starts at u 0.375 and v 0, while number 8 would move on to u 0 and v 0.125.
        const float u = (e.number % 8) * 0.125f, v = (e.number / 8) * 0.125f;
        // The corners follow the order of the mesh's vertices: lower left, upper right, lower
        // right, upper left. Another order would turn or mirror the number.
        const std::vector<Vector2> uv = {{u, v}, {u + 0.125f, v + 0.125f}, {u + 0.125f, v}, {u, v + 0.125f}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(mesh->uv()[size_t(i)].x, uv[size_t(i)].x);
            EXPECT_FLOAT_EQ(mesh->uv()[size_t(i)].y, uv[size_t(i)].y);
            EXPECT_EQ(mesh->uv2()[size_t(i)], Vector2(0, 0));
            EXPECT_EQ(mesh->colors()[size_t(i)], (*m.palette)[e.voxel.colorIndex]);
        }
    }
    // Each cell has its own mesh: the shared template mesh is left as it was.
    EXPECT_NE(MeshOf(Cell("Voxel (0, 0, 0)")), MeshOf(Cell("Voxel (1, 1, 0)")));
}

TEST_F(PictureScene, OddSizesCentreWithIntegerHalves) {
    const std::string path = SavePicture("odd.png", {{K, K, K}, {K, K, K}, {K, K, K}, {K, K, K}, {K, K, K}});
    ASSERT_TRUE(c2d->LoadVoxelFromPNG(path));
    // With odd sizes the halves are cut: 3 / 2 is 1 and 5 / 2 is 2. Column 0 lands at 0 - 1 + 0.5
    // = -0.5 and row 0 at -2, so the picture sits half a unit to the right of the centre.
    ExpectNear(Cell("Voxel (0, 0, 0)")->transform().localPosition(), {-0.5f, -2, 0}, "3 wide, 5 high");
    ExpectNear(Cell("Voxel (2, 4, 0)")->transform().localPosition(), {1.5f, 2, 0}, "top right");
}

TEST_F(PictureScene, PicturesThatCannotBePaintedBuildNothing) {
    const std::string empty = h.PersistentPath("empty.png");
    ASSERT_TRUE(engine::WriteAllBytes(empty, {}));
    const std::string wide = h.PersistentPath("wide.png");
    ASSERT_TRUE(engine::WriteAllBytes(wide, engine::EncodePNG(engine::Image(257, 2, K))));
    const std::string foreign = h.PersistentPath("cat.png");
    ASSERT_TRUE(engine::WriteAllText(foreign, "VOX \x96\0\0\0MAIN"));
    // The four files fail for different reasons: no bytes, too wide, not a picture, not there. All
    // must end the same way, with the path in the log and nothing built.
    for (const std::string& path : {empty, wide, foreign, h.PersistentPath("missing.png")}) {
        SCOPED_TRACE(path);
        engine::Log::Clear();
        // The number of root objects is taken before the attempt, so a half-built model left in
        // the scene would be noticed even if modelRoot stays empty.
        const size_t roots = engine::SceneManager::GetActiveScene().GetRootGameObjects().size();
        EXPECT_FALSE(c2d->Load2DVoxel(path, false));
        EXPECT_TRUE(engine::Log::Contains(path));
        EXPECT_EQ(engine::SceneManager::GetActiveScene().GetRootGameObjects().size(), roots);
        EXPECT_FALSE(c2d->modelRoot);
    }
    EXPECT_TRUE(framed.empty());
}

TEST_F(PictureScene, APaintedCellIsReplacedByItsCubeThatDropsIntoPlace) {
    const std::string path = SavePicture("p.png", {{R, K}});
    ASSERT_TRUE(c2d->LoadVoxelFromPNG(path));
    engine::GameObject* cell = Cell("Voxel (0, 0, 0)");
    auto* marker = engine::GameObject::Create("HintMarker", &cell->transform());
    // The references turn false once their object is destroyed, whereas the raw pointers would
    // dangle. That allows the test to ask after the step which of the two objects survived.
    engine::Ref<engine::GameObject> markerRef(marker);
    engine::Ref<engine::GameObject> cellRef(cell);

    engine::GameObject* cube = c2d->PlaceCube({0, 0, 0, 178}, *cell, /*animate=*/true, /*tweenType=*/0);
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->name(), "Voxel (0, 0, 0)");
    EXPECT_EQ(Cell("Voxel (0, 0, 0)"), cube);  // lookups by name find the cube at once
    // The marker hung below the cell and has to be detached while the cube is placed. Otherwise it
    // would be destroyed together with the cell at the end of the frame.
    EXPECT_EQ(marker->transform().parent(), nullptr);
    EXPECT_EQ(cube->GetComponent<MVVoxModelVoxel>()->voxel, MVVoxel(0, 0, 0, 178));
    // The picture is 2 wide, so column 0 sits at x -0.5. The cube starts at z 0.5 and falls
    // towards smaller z, coming to rest at -0.5.
    ExpectNear(cube->transform().localPosition(), {-1 + 0.5f, 0, 0.5f}, "starts above");
    // The rotations are compared by the angle between them, because a quaternion and its negative
    // stand for the same rotation.
    EXPECT_LT(engine::Quaternion::Angle(cube->transform().localRotation(), engine::Quaternion::AngleAxis(-90, {1, 0, 0})),
              0.01f);
    auto mesh = MeshOf(cube);
    ASSERT_EQ(mesh->vertexCount(), 24);
    for (const engine::Color& c : mesh->colors()) EXPECT_EQ(c, engine::Color(1, 0, 0, 1));
    ASSERT_TRUE(cube->GetComponent<CubeAction>());

    h.Step();
    EXPECT_FALSE(cellRef);  // destroyed at the end of the frame
    EXPECT_TRUE(markerRef);
    EXPECT_FALSE(cube->GetComponent<CubeAction>());  // removed itself after starting the drop
    // A tenth of a second catches the cube on its way, so the height is checked as lying between
    // start and rest and the scale as already above its normal size.
    h.RunFor(0.1);
    const float falling = cube->transform().localPosition().z;
    EXPECT_LT(falling, 0.5f);
    EXPECT_GT(falling, -0.5f);
    EXPECT_GT(cube->transform().localScale().x, 1.05f);  // the punch swings out
    h.RunFor(0.5);
    EXPECT_NEAR(cube->transform().localPosition().z, -0.5f, 1e-5f);
    ExpectNear(cube->transform().localScale(), {1, 1, 1}, "scale back");
}

TEST_F(PictureScene, ToolsSquashTheCubeAndBringItBack) {
    const std::string path = SavePicture("p.png", {{K}});
    ASSERT_TRUE(c2d->LoadVoxelFromPNG(path));
    engine::GameObject* cube = c2d->PlaceCube({0, 0, 0, 255}, *Cell("Voxel (0, 0, 0)"), true, 1);
    h.Step();
    // At this moment the tween is near its deepest point. The tolerance of 0.05 leaves room for
    // where exactly the frame falls.
    h.RunFor(0.2);
    const Vector3 squashed = cube->transform().localScale();
    EXPECT_NEAR(squashed.x, 0.7f, 0.05f);
    EXPECT_NEAR(squashed.y, 0.5f, 0.05f);
    EXPECT_NEAR(squashed.z, 0.7f, 0.05f);
    // Half a second after the start the squash has ended, and the cube must have both its full
    // size and its resting height.
    h.RunFor(0.3);
    ExpectNear(cube->transform().localScale(), {1, 1, 1}, "back");
    EXPECT_NEAR(cube->transform().localPosition().z, -0.5f, 1e-5f);
}

TEST_F(PictureScene, AStaticCubeRestsAtOnceAndSwitchedColoursShow) {
    const std::string path = SavePicture("p.png", {{R, K}});
    ASSERT_TRUE(c2d->LoadVoxelFromPNG(path));
    // The map leads from a colour key to a switch index: black, key 255, takes switch colour 3.
    // The hook below turns that into a green of 3 / 10 = 0.3.
    c2d->voxelDataModel->switchColorInfo = {{255, 3}};
    GameController2D::switchPaletteColor = [](int32_t i) -> std::optional<engine::Color> {
        if (i < 72) return engine::Color(0, i / 10.0f, 0, 1);
        return std::nullopt;
    };
    engine::GameObject* cube = c2d->PlaceCube({1, 0, 0, 255}, *Cell("Voxel (1, 0, 0)"), false, 0);
    ExpectNear(cube->transform().localPosition(), {0.5f, 0, -0.5f}, "at rest");
    EXPECT_FALSE(cube->GetComponent<CubeAction>());
    EXPECT_EQ(MeshOf(cube)->colors()[0], engine::Color(0, 0.3f, 0, 1));
    // A switch index beyond the palette recolours nothing.
    c2d->voxelDataModel->switchColorInfo = {{178, 90}};
    engine::GameObject* red = c2d->PlaceCube({0, 0, 0, 178}, *Cell("Voxel (0, 0, 0)"), false, 0);
    EXPECT_EQ(MeshOf(red)->colors()[0], engine::Color(1, 0, 0, 1));
    EXPECT_EQ(c2d->DropCubeNormal("Voxel (5, 5, 0)", {5, 5, 0, 0}, false, 0), nullptr);  // colour 0: no cube
}

TEST_F(PictureScene, AutoPaintPaintsEveryCellAtOnce) {
    const std::string path = SavePicture("all.png", {{R, W, K}, {K, K, W}});
    // Two of the six pixels are white, so painting everything at once covers four cells.
    ASSERT_TRUE(c2d->Load2DVoxel(path, /*allPainted=*/true));
    const VoxelDataModel& m = *c2d->voxelDataModel;
    EXPECT_EQ(m.PaintedVoxelCount(), 4);
    EXPECT_TRUE(m.IsAllColorFinished());
    for (engine::Transform* t : c2d->modelRoot->transform().children()) {  // replaced cells wait for the frame's end
        // A replaced cell gives up its name, so that lookups find the cube, and must be inactive,
        // or both would be drawn until the frame ends.
        if (t->gameObject().name().empty()) {
            EXPECT_FALSE(t->gameObject().activeSelf());
        }
    }
    h.Step();
    for (engine::Transform* t : c2d->modelRoot->transform().children()) {
        EXPECT_FALSE(t->gameObject().GetComponent<CubeAction>());
        EXPECT_NEAR(t->localPosition().z, -0.5f, 1e-6f);
    }
    // The step has destroyed the replaced cells. Four children are left, one cube per cell, where
    // there would be eight if the cells had stayed.
    EXPECT_EQ(c2d->modelRoot->transform().childCount(), 4);
}

TEST_F(PictureScene, RestoredProgressPlacesCubesAtRest) {
    const std::string path = SavePicture("flower.png", {{R, K}, {K, W}});
    ASSERT_TRUE(c2d->Load2DVoxel(path, false));
    // Each line holds x, y, z and the colour key. The file carries the picture's name, and it must
    // be written before the progress is loaded. The last line names a cell outside the 2 x 2
    // picture.
    Write(Pad("flower.dat"), "1,1,0,255\n0,0,0,255\n7,7,0,255\n");
    progress.BeginVisit(path, true, false, false);
    // The progress borrows the model, the root and the controller from the loaded picture, so they
    // are handed over after Load2DVoxel and before the restore that works on them.
    progress.voxelDataModel = c2d->voxelDataModel.get();
    progress.modelRoot = c2d->modelRoot.get();
    progress.controller2D = c2d;
    PaintRestore r = progress.LoadLastPaintedData();
    // Three lines are read, but the one for (7, 7) is dropped without spoiling the others.
    EXPECT_EQ(r.restored, 2);  // (7, 7) is not in the picture
    EXPECT_EQ(r.shown, 2);
    for (const char* name : {"Voxel (1, 1, 0)", "Voxel (0, 0, 0)"}) {
        engine::GameObject* cube = Cell(name);
        ASSERT_TRUE(cube) << name;
        EXPECT_EQ(MeshOf(cube)->vertexCount(), 24) << name;
        EXPECT_NEAR(cube->transform().localPosition().z, -0.5f, 1e-6f) << name;
    }
    EXPECT_EQ(MeshOf(Cell("Voxel (0, 1, 0)"))->vertexCount(), 4);  // the red cell stays unpainted
    // The counts hold what is still to be painted. Both black cells were restored, which leaves 0,
    // while the one red cell is still open.
    EXPECT_EQ((*c2d->voxelDataModel->colorCountArray)[255], 0);
    EXPECT_EQ((*c2d->voxelDataModel->colorCountArray)[178], 1);
}

TEST_F(PictureScene, ANewPictureStartsFromFreshCounts) {
    ASSERT_TRUE(c2d->LoadVoxelFromPNG(SavePicture("a.png", {{K, K}})));
    // One of the two black cells is painted, so the first model ends with a remaining count and a
    // painted voxel that could leak into the next one.
    c2d->voxelDataModel->AddVoxel({0, 0, 0, 255});
    ASSERT_TRUE(c2d->LoadVoxelFromPNG(SavePicture("b.png", {{K, R}})));
    const VoxelDataModel& m = *c2d->voxelDataModel;
    // The second picture has one black and one red cell. Counts carried over from the first would
    // show 2 for black, and the painted voxel would still be there.
    EXPECT_EQ((*m.colorCountArray)[255], 1);
    EXPECT_EQ((*m.colorCountArray)[178], 1);
    EXPECT_EQ(m.PaintedVoxelCount(), 0);
    EXPECT_EQ(c2d->modelRoot->name(), "b");
}

}  // namespace
}  // namespace kiln::testing
