// The scene objects of a loaded model: one per visible voxel, named, placed and recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "core/voxel_cube_mesh.h"
#include "core/voxel_appearance.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/instance_batch.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace kiln {
namespace {

// Loads small voxel grids through MVVoxModel, or through the importer directly, and inspects the
// GameObjects that come out. Each visible voxel becomes a child made from
// MVImporter::voxelTemplate, and the components on that template decide whether the child gets a
// mesh of its own or per-instance data. Expected shading is computed again with ShadeAt, while
// positions, counts and names are mostly written out. The template and counts are static, so the
// fixture resets the template around each test. TemplateMark is an empty component that shows an
// object really came from the template.
struct TemplateMark : engine::Component {};

// Gives each test a scratch directory and a runtime on a manual clock, so frames pass only when a
// test calls rt.Tick.
class VoxelObjects : public ::testing::Test {
protected:
    void SetUp() override {
        // Log checks search the collected messages, so those of an earlier test must be gone.
        engine::Log::Clear();
        MVImporter::voxelTemplate = engine::Template();
        // The process id and test name keep tests that run at the same time out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() /
              ("kiln_core_objects_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        MVImporter::voxelTemplate = engine::Template();
        std::filesystem::remove_all(dir);
    }
    // A failed write is recorded but does not stop the test; the path is returned either way.
    std::string Save(const std::string& name, const VoxWriter& w) {
        std::string path = (dir / name).string();
        EXPECT_TRUE(w.Save(path));
        return path;
    }
    // Picks children by component, not by name, so renamed voxels are kept and children such as a
    // plane are left out. The result follows child order, which tests rely on when they index it.
    static std::vector<engine::GameObject*> VoxelChildren(engine::GameObject& root) {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* t : root.transform().children())
            if (t->gameObject().GetComponent<MVVoxModelVoxel>()) out.push_back(&t->gameObject());
        return out;
    }

    engine::ManualClock clock;
    // Declared after clock because it takes the clock's address; members are destroyed in reverse,
    // so the clock outlives the runtime.
    engine::Runtime rt{&clock};
    std::filesystem::path dir;
};

TEST_F(VoxelObjects, SolidCubeBuildsItsShellNamedAndCentred) {
    const std::string path = Save("cube.vox", VoxWriter::FromGrid(VoxShapes::SolidBox(3, 3, 3, 4)));
    auto* root = engine::GameObject::Create("cube");
    auto* model = root->AddComponent<MVVoxModel>();
    ASSERT_TRUE(model->LoadVOXFile(path, "", true));
    ASSERT_TRUE(model->vox);
    auto kids = VoxelChildren(*root);
    // 27 cells less the one in the middle, which has a neighbour on all six faces.
    EXPECT_EQ(kids.size(), 26u);
    EXPECT_EQ(root->transform().Find("Voxel (1, 1, 1)"), nullptr);
    // Only visible voxels are counted, 26 and not 27, under index 3 for the written value 4.
    EXPECT_EQ((*MVImporter::colorCountArray)[3], 26);
    // The one cell without an object is solid. An enclosed empty cell makes this false, as the
    // hollow box in ReimportOnStartLoadsTheEditorPath shows.
    EXPECT_TRUE(MVImporter::isValid);

    auto* corner = root->transform().Find("Voxel (0, 0, 0)");
    ASSERT_TRUE(corner);
    // The grid centre is 1.5 on each axis, so cell 0 lands at (0 - 1.5) + 0.5 = -1 and cell 2 at
    // 1.
    EXPECT_EQ(corner->localPosition(), engine::Vector3(-1, -1, -1));
    auto* top = root->transform().Find("Voxel (2, 2, 1)");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->localPosition(), engine::Vector3(1, 1, 0));
    const auto* v = top->gameObject().GetComponent<MVVoxModelVoxel>();
    EXPECT_EQ(v->voxel, MVVoxel(2, 2, 1, 3));
    EXPECT_EQ(v->parentVoxModel(), model);
    for (auto* k : kids) {
        // Layer 9 is the bit 1 << 9 = 512 that VoxelDataModel has as its default modelLayerMask.
        EXPECT_EQ(k->layer(), 9);
        const MVVoxel r = k->GetComponent<MVVoxModelVoxel>()->voxel;
        EXPECT_EQ(k->name(), "Voxel (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.z) + ")");
    }
}

// Voxel objects keep their names as numbers; lookups by name among many voxels, renames and
// moves work as for names kept as text, and a moved voxel is hit where it went.
TEST_F(VoxelObjects, ManyVoxelsAreFoundByNameAfterRenamesAndMoves) {
    engine::Resources::RegisterTemplate("Test/NamedVoxelInstance", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("VoxelCube", parent);
        go->AddComponent<engine::VoxelInstance>();
        go->AddComponent<MVVoxModelVoxel>();
        return go;
    });
    MVImporter::voxelTemplate = engine::Template("Test/NamedVoxelInstance");
    const std::string path = Save("box.vox", VoxWriter::FromGrid(VoxShapes::SolidBox(6, 6, 6, 2)));
    auto* root = engine::GameObject::Create("box");
    auto* model = root->AddComponent<MVVoxModel>();
    ASSERT_TRUE(model->LoadVOXFile(path, "", true));
    auto kids = VoxelChildren(*root);
    // 216 cells less the hidden 4 x 4 x 4 core leaves 152.
    ASSERT_EQ(kids.size(), 6u * 6 * 6 - 4 * 4 * 4);
    for (auto* k : kids) {
        const MVVoxel r = k->GetComponent<MVVoxModelVoxel>()->voxel;
        // A patterned name is the one kept as numbers; the lookup below must match it with what
        // VoxelName makes from the same cell.
        EXPECT_TRUE(k->name().patterned());
        EXPECT_EQ(root->transform().FindChild(MVImporter::VoxelName(r.x, r.y, r.z)), &k->transform());
    }
    EXPECT_EQ(root->transform().FindChild("Voxel (2, 2, 2)"), nullptr);  // hidden

    engine::GameObject* corner = &root->transform().FindChild("Voxel (0, 0, 0)")->gameObject();
    corner->SetName("Corner");
    // The old name must stop matching at once, or a lookup would return a voxel that is now called
    // something else.
    EXPECT_EQ(root->transform().FindChild("Voxel (0, 0, 0)"), nullptr);
    EXPECT_EQ(root->transform().FindChild("Corner"), &corner->transform());
    // Setting the same text again must make the voxel findable just as the name given at load did.
    corner->SetName("Voxel (0, 0, 0)");
    EXPECT_EQ(root->transform().FindChild("Voxel (0, 0, 0)"), &corner->transform());

    // the corner voxel moves out along -x by ten cells: a ray along +x at its height hits it first
    corner->transform().SetLocalPosition(corner->transform().localPosition() + engine::Vector3(-10, 0, 0));
    const engine::Vector3 at = corner->transform().position();
    engine::RaycastHit hit;
    // No frame is ticked between the move and the ray, so the collider has to follow the transform
    // without waiting for one.
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray(at + engine::Vector3(-5, 0, 0), {1, 0, 0}), hit, 100.0f,
                                         MVImporter::kModelLayerMask));
    EXPECT_EQ(hit.gameObject(), corner);
    // The ray starts 5 from the voxel's centre and meets the near face of a unit cube half an edge
    // earlier, at 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(root->transform().FindChild("Voxel (0, 0, 0)"), &corner->transform());
}

TEST_F(VoxelObjects, PlacesByVoxelSizeAroundTheGridCentre) {
    VoxWriter w(4, 2, 1);
    // The far voxel is set first, yet it comes out as objs[1]: objects follow the grid and not the
    // order of writing.
    w.Set(3, 1, 0, 1);
    w.Set(0, 0, 0, 2);
    auto* root = engine::GameObject::Create("m");
    auto main = MVImporter::LoadVOXFromData(w.ToBytes());
    ASSERT_TRUE(main);
    // BuildVoxelObjects is called directly here, so the test clears the shared counts itself.
    MVImporter::ResetCounts();
    auto objs = MVImporter::BuildVoxelObjects(*main, *root, nullptr, 0.5f);
    ASSERT_EQ(objs.size(), 2u);
    // centre (2, 1, 0.5): ((x - 2) + 0.5) * 0.5 ...
    EXPECT_EQ(objs[0]->name(), "Voxel (0, 0, 0)");
    // x is ((0 - 2) + 0.5) * 0.5 = -0.75, y is ((0 - 1) + 0.5) * 0.5 = -0.25, and a depth of one
    // cell gives z = 0.
    EXPECT_EQ(objs[0]->transform().localPosition(), engine::Vector3(-0.75f, -0.25f, 0.0f));
    EXPECT_EQ(objs[1]->name(), "Voxel (3, 1, 0)");
    EXPECT_EQ(objs[1]->transform().localPosition(), engine::Vector3(0.75f, 0.25f, 0.0f));
}

// Three voxels in a row, colour indices 9, 5 and 200 (numbers 2, 1, 3), with a palette.
VoxWriter ThreeColours(std::array<engine::Color32, 256>& pal) {
    VoxWriter w(3, 1, 1);
    // Written values are index plus one, so 10 is palette entry 9. Numbers go by ascending index
    // and not by position: 5 is 1, 9 is 2, 200 is 3.
    w.Set(0, 0, 0, 10);
    w.Set(1, 0, 0, 6);
    w.Set(2, 0, 0, 201);
    // The caller passes an uninitialised array and later reads its expected colours from it, so
    // unused entries are zeroed first.
    pal = {};
    pal[5] = {10, 20, 30, 255};
    pal[9] = {200, 210, 220, 255};
    pal[200] = {1, 2, 3, 255};
    w.SetPalette(pal);
    return w;
}

TEST_F(VoxelObjects, MeshTemplatesGetTheirOwnShadedNumberedCube) {
    engine::Resources::RegisterTemplate("Test/VoxelMesh", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("VoxelCube", parent);
        go->AddComponent<TemplateMark>();
        go->AddComponent<engine::MeshFilter>();
        go->AddComponent<engine::MeshRenderer>();
        go->AddComponent<engine::BoxCollider>();
        // The template already carries the voxel component, so the build must fill this one in and
        // not add a second.
        go->AddComponent<MVVoxModelVoxel>();
        return go;
    });
    MVImporter::voxelTemplate = engine::Template("Test/VoxelMesh");
    std::array<engine::Color32, 256> pal;
    auto* root = engine::GameObject::Create("three");
    auto* model = root->AddComponent<MVVoxModel>();
    // Has to be set before the load, which bakes the edge length into meshes and colliders.
    model->sizePerVox = 2.0f;
    ASSERT_TRUE(model->LoadVOXFile(Save("three.vox", ThreeColours(pal)), "", true));
    auto kids = VoxelChildren(*root);
    ASSERT_EQ(kids.size(), 3u);
    // Listed by child order, x = 0, 1, 2, to match the colours on the next line.
    const int number[3] = {2, 1, 3};
    const engine::Color32 colour[3] = {pal[9], pal[5], pal[200]};
    std::shared_ptr<engine::Material> shared;
    for (size_t i = 0; i < 3; ++i) {
        engine::GameObject* go = kids[i];
        EXPECT_TRUE(go->GetComponent<TemplateMark>());
        EXPECT_EQ(go->GetComponents<MVVoxModelVoxel>().size(), 1u);  // the template's own
        const auto* v = go->GetComponent<MVVoxModelVoxel>();
        // The mesh is the voxel's cube: edge 2, its number cell, its colour with the shading.
        const auto& mesh = go->GetComponent<engine::MeshFilter>()->mesh;
        ASSERT_TRUE(mesh);
        // Shading depends on the neighbours, so it is taken from the loaded grid at the voxel's
        // own cell.
        const VoxelShade shade = MVImporter::ShadeAt(*model->vox->voxelChunk.voxels, v->voxel.x, v->voxel.y, v->voxel.z,
                                                     colour[i].ToColor());
        const VoxelCubeMesh expected = VoxelCubeMesh::Build(shade, colour[i].ToColor(), number[i], 2.0f,
                                                            MVImporter::AOcurve, MVImporter::AOcurve1);
        ASSERT_EQ(mesh->vertexCount(), 24);
        for (size_t k = 0; k < 24; ++k) {
            EXPECT_EQ(mesh->vertices()[k], expected.vertices[k]);
            EXPECT_EQ(mesh->uv()[k], expected.uv[k]);
            EXPECT_EQ(mesh->uv2()[k], engine::Vector2(0, 0));
            EXPECT_EQ(mesh->colors()[k], expected.colors[k]);
            EXPECT_EQ(mesh->normals()[k], expected.normals[k]);
        }
        EXPECT_EQ(mesh->triangles(), std::vector<int>(expected.triangles.begin(), expected.triangles.end()));
        // Ties the first corner to the number's cell directly, so the check does not rest on Build
        // alone.
        EXPECT_EQ(mesh->uv()[0], NumberCellOrigin(number[i]));
        EXPECT_EQ(engine::Color32::From(mesh->colors()[0]).r, colour[i].r);
        EXPECT_EQ(go->GetComponent<engine::BoxCollider>()->size(), engine::Vector3(2, 2, 2));
        // Every voxel shares one material, made on the voxel shader when none was given.
        const auto& m = go->GetComponent<engine::MeshRenderer>()->material();
        ASSERT_TRUE(m);
        // The first voxel sets the reference, and the later ones must point to the same object,
        // not an equal copy.
        if (!shared) shared = m;
        EXPECT_EQ(m, shared);
    }
    EXPECT_EQ(shared->name, "MagicaVoxel/MyVoxel");

    // A material set on the model is used as it is.
    auto own = std::make_shared<engine::Material>("Unlit/Color");
    // The model holds the material before the second load; objects from the first load are
    // replaced and not repainted.
    model->voxMaterial = own;
    ASSERT_TRUE(model->LoadVOXFile(Save("again.vox", ThreeColours(pal)), "", true));
    for (auto* go : VoxelChildren(*root)) EXPECT_EQ(go->GetComponent<engine::MeshRenderer>()->material(), own);
}

// This template has neither a voxel component nor a collider of its own, yet both are read below,
// so they have to be there once the object is built.
TEST_F(VoxelObjects, InstancedTemplatesGetColourShadingNumberCellAndResplit) {
    engine::Resources::RegisterTemplate("Test/VoxelInstance", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("VoxelCube", parent);
        go->AddComponent<engine::VoxelInstance>();
        return go;
    });
    MVImporter::voxelTemplate = engine::Template("Test/VoxelInstance");
    // Voxels touching by a face, an edge and a corner: their faces get dimmed corners, and the
    // corner-only neighbour (1, 1, 1) re-splits the +z face of the voxel at the origin.
    VoxWriter w(2, 2, 2);
    w.Set(0, 0, 0, 1);
    w.Set(1, 0, 0, 1);
    w.Set(1, 1, 1, 2);
    auto* root = engine::GameObject::Create("corner");
    auto* model = root->AddComponent<MVVoxModel>();
    ASSERT_TRUE(model->LoadVOXFile(Save("l.vox", w), "", true));
    auto kids = VoxelChildren(*root);
    ASSERT_EQ(kids.size(), 3u);
    int resplitSeen = 0;
    for (auto* go : kids) {
        const auto* v = go->GetComponent<MVVoxModelVoxel>();
        const auto* inst = go->GetComponent<engine::VoxelInstance>();
        ASSERT_TRUE(inst);
        // No palette was written, so the expected colour comes from the one the loaded model ended
        // up with.
        const engine::Color c = (*model->vox->palatte)[v->voxel.colorIndex];
        EXPECT_EQ(inst->color().r, engine::Color32::From(c).r);
        EXPECT_EQ(inst->color().g, engine::Color32::From(c).g);
        const int n = MVImporter::ColorNumber(v->voxel.colorIndex);
        // The number sheet has 8 cells a row: number 2 is at (2, 0), and number 10 would be at (2,
        // 1).
        EXPECT_EQ(inst->numberCellX(), n % 8);
        EXPECT_EQ(inst->numberCellY(), n / 8);
        EXPECT_FALSE(inst->highlight());
        const VoxelShade shade = MVImporter::ShadeAt(*model->vox->voxelChunk.voxels, v->voxel.x, v->voxel.y, v->voxel.z, c);
        const auto alphas = shade.Alphas(c, MVImporter::AOcurve, MVImporter::AOcurve1);
        // The instance stores whole bytes, so rounding can move a value by up to half a step; 0.51
        // leaves a little for float error.
        for (size_t k = 0; k < 24; ++k) EXPECT_NEAR(inst->shade()[k], alphas[k] * 255.0f, 0.51f) << k;
        const int f = shade.ResplitFace();
        // At most one face is re-split, as a single bit. kNoResplit is tested first because it is
        // no face to shift by.
        EXPECT_EQ(inst->resplitMask(), f == VoxelShade::kNoResplit ? 0 : 1 << f);
        resplitSeen += inst->resplitMask() != 0;
        EXPECT_TRUE(inst->material());
        EXPECT_EQ(go->transform().localScale(), engine::Vector3(1, 1, 1));
        EXPECT_EQ(go->GetComponent<engine::BoxCollider>()->size(), engine::Vector3(1, 1, 1));
    }
    // Without this, the comparison in the loop could pass with no face re-split on any voxel.
    EXPECT_GT(resplitSeen, 0);
    // Child 0 is the voxel at the origin, whose +z face has (1, 1, 1) diagonally off one corner.
    EXPECT_EQ(kids[0]->GetComponent<engine::VoxelInstance>()->resplitMask(), 1 << int(MVFaceDir::ZPos));
}

TEST_F(VoxelObjects, ShadingFollowsTheVerticesOfTheEnginesCube) {
    // Instanced voxels draw the engine's shared cube with the 24 shading values in vertex
    // order, so the voxel cube must lay its vertices out the same way.
    auto cube = engine::Mesh::CreateCube(1.0f, kNumberCellSize);
    // Default shading and number 0 will do, since only positions, uv and triangles are compared.
    VoxelCubeMesh m = VoxelCubeMesh::Build(VoxelShade{}, engine::Color(1, 1, 1, 1), 0, 1.0f, MVImporter::AOcurve,
                                           MVImporter::AOcurve1);
    for (size_t k = 0; k < 24; ++k) {
        EXPECT_EQ(cube->vertices()[k], m.vertices[k]) << k;
        EXPECT_EQ(cube->uv()[k], m.uv[k]) << k;
    }
    EXPECT_EQ(cube->triangles(), std::vector<int>(m.triangles.begin(), m.triangles.end()));
}

TEST_F(VoxelObjects, BadPathsAndFilesBuildNothing) {
    auto* root = engine::GameObject::Create("bad");
    auto* model = root->AddComponent<MVVoxModel>();
    EXPECT_FALSE(model->LoadVOXFile("", "", true));
    EXPECT_TRUE(engine::Log::Contains("[MVVoxModel] Invalid file path"));
    EXPECT_FALSE(model->LoadVOXFile((dir / "missing.vox").string(), "", true));
    std::string foreign = (dir / "foreign.vox").string();
    {
        // A well-formed file whose inner chunk is of a kind the importer does not know, so the
        // refusal comes from the chunk id.
        VoxWriter::Bytes b = VoxWriter::File(VoxWriter::Chunk("nTRN", VoxWriter::Bytes(8, 0)));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the load reads the file.
        std::ofstream(foreign, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    EXPECT_FALSE(model->LoadVOXFile(foreign, "", true));
    EXPECT_TRUE(engine::Log::Contains("[MVImport] Chunk ID not recognized, got nTRN"));
    EXPECT_EQ(root->transform().childCount(), 0);
    EXPECT_FALSE(model->vox);
    // The counts are static, so a failed load has to leave them at zero whatever an earlier load
    // put there.
    for (int n : *MVImporter::colorCountArray) EXPECT_EQ(n, 0);
    EXPECT_TRUE(MVImporter::usedPallate->empty());
}

TEST_F(VoxelObjects, ReloadReplacesTheEarlierVoxelsAndKeepsOtherChildren) {
    auto* root = engine::GameObject::Create("m");
    // A child without the voxel component, which a reload must not remove.
    auto* plane = engine::GameObject::Create("Plane", &root->transform());
    auto* model = root->AddComponent<MVVoxModel>();
    ASSERT_TRUE(model->LoadVOXFile(Save("a.vox", VoxWriter::FromGrid(VoxShapes::SolidBox(2, 2, 2, 1))), "", true));
    // In a 2 x 2 x 2 box every cell is on the surface, so all 8 are built.
    EXPECT_EQ(VoxelChildren(*root).size(), 8u);
    VoxWriter one(1, 1, 1);
    one.Set(0, 0, 0, 7);
    ASSERT_TRUE(model->LoadVOXFile(Save("b.vox", one), "", true));
    auto kids = VoxelChildren(*root);
    ASSERT_EQ(kids.size(), 1u);
    // Both loads make a voxel with this name. No frame has ended yet, and the lookup must already
    // give the new one.
    EXPECT_EQ(root->transform().Find("Voxel (0, 0, 0)"), &kids[0]->transform());
    EXPECT_EQ(kids[0]->GetComponent<MVVoxModelVoxel>()->voxel, MVVoxel(0, 0, 0, 6));
    EXPECT_EQ(root->transform().Find("Plane"), &plane->transform());
    // Index 0 held 8 after the first load; counts are replaced, not added up.
    EXPECT_EQ((*MVImporter::colorCountArray)[0], 0);
    EXPECT_EQ((*MVImporter::colorCountArray)[6], 1);
    rt.Tick(0.02);  // the old objects go at the end of the frame
    // What remains is the plane and the single new voxel.
    EXPECT_EQ(root->transform().childCount(), 2);
}

TEST_F(VoxelObjects, ReimportOnStartLoadsTheEditorPath) {
    auto* root = engine::GameObject::Create("auto");
    auto* model = root->AddComponent<MVVoxModel>();
    model->ed_filePath = Save("auto.vox", VoxWriter::FromGrid(VoxShapes::HollowBox(3, 3, 3, 2)));
    // Both fields are set after AddComponent and still take effect, because the load waits for the
    // first tick.
    model->reimportOnStart = true;
    EXPECT_EQ(VoxelChildren(*root).size(), 0u);
    rt.Tick(0.02);
    // The shell has 26 voxels, the same as the solid cube, so the count alone cannot tell the two
    // apart.
    EXPECT_EQ(VoxelChildren(*root).size(), 26u);
    EXPECT_FALSE(MVImporter::isValid);  // the hollow box encloses an empty cell
}

}  // namespace
}  // namespace kiln
