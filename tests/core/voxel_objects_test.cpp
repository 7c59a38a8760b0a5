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
#include "core/voxel_object_renderer.h"
#include "engine/core/engine.h"

namespace kiln {
namespace {

struct TemplateMark : engine::Component {};

class RecordingRenderer : public VoxelObjectRenderer {
public:
    std::vector<std::string> shaders;
    std::vector<std::pair<engine::GameObject*, VoxelAppearance>> assigned;
    std::shared_ptr<engine::Material> CreateMaterial(const std::string& shaderName) override {
        shaders.push_back(shaderName);
        return nullptr;
    }
    void AssignVoxel(engine::GameObject& go, const VoxelAppearance& a, const std::shared_ptr<engine::Material>&) override {
        assigned.emplace_back(&go, a);
    }
};

class VoxelObjects : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Clear();
        MVImporter::voxelTemplate = engine::Template();
        MVImporter::voxelRenderer = nullptr;
        dir = std::filesystem::temp_directory_path() /
              ("kiln_core_objects_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        MVImporter::voxelTemplate = engine::Template();
        MVImporter::voxelRenderer = nullptr;
        std::filesystem::remove_all(dir);
    }
    std::string Save(const std::string& name, const VoxWriter& w) {
        std::string path = (dir / name).string();
        EXPECT_TRUE(w.Save(path));
        return path;
    }
    static std::vector<engine::GameObject*> VoxelChildren(engine::GameObject& root) {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* t : root.transform().children())
            if (t->gameObject().GetComponent<MVVoxModelVoxel>()) out.push_back(&t->gameObject());
        return out;
    }

    engine::ManualClock clock;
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
    EXPECT_EQ(kids.size(), 26u);
    EXPECT_EQ(root->transform().Find("Voxel (1, 1, 1)"), nullptr);
    EXPECT_EQ((*MVImporter::colorCountArray)[3], 26);
    EXPECT_TRUE(MVImporter::isValid);

    auto* corner = root->transform().Find("Voxel (0, 0, 0)");
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->localPosition(), engine::Vector3(-1, -1, -1));
    auto* top = root->transform().Find("Voxel (2, 2, 1)");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->localPosition(), engine::Vector3(1, 1, 0));
    const auto* v = top->gameObject().GetComponent<MVVoxModelVoxel>();
    EXPECT_EQ(v->voxel, MVVoxel(2, 2, 1, 3));
    EXPECT_EQ(v->parentVoxModel(), model);
    for (auto* k : kids) {
        EXPECT_EQ(k->layer(), 9);
        const MVVoxel r = k->GetComponent<MVVoxModelVoxel>()->voxel;
        EXPECT_EQ(k->name(), "Voxel (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.z) + ")");
    }
}

TEST_F(VoxelObjects, PlacesByVoxelSizeAroundTheGridCentre) {
    VoxWriter w(4, 2, 1);
    w.Set(3, 1, 0, 1);
    w.Set(0, 0, 0, 2);
    auto* root = engine::GameObject::Create("m");
    auto main = MVImporter::LoadVOXFromData(w.ToBytes());
    ASSERT_TRUE(main);
    MVImporter::ResetCounts();
    auto objs = MVImporter::BuildVoxelObjects(*main, *root, nullptr, 0.5f);
    ASSERT_EQ(objs.size(), 2u);
    // centre (2, 1, 0.5): ((x - 2) + 0.5) * 0.5 ...
    EXPECT_EQ(objs[0]->name(), "Voxel (0, 0, 0)");
    EXPECT_EQ(objs[0]->transform().localPosition(), engine::Vector3(-0.75f, -0.25f, 0.0f));
    EXPECT_EQ(objs[1]->name(), "Voxel (3, 1, 0)");
    EXPECT_EQ(objs[1]->transform().localPosition(), engine::Vector3(0.75f, 0.25f, 0.0f));
}

TEST_F(VoxelObjects, UsesTheVoxelTemplateAndHandsEachCubeToTheRenderer) {
    engine::Resources::RegisterTemplate("Test/VoxelCube", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("VoxelCube", parent);
        go->AddComponent<TemplateMark>();
        go->AddComponent<MVVoxModelVoxel>();
        return go;
    });
    MVImporter::voxelTemplate = engine::Template("Test/VoxelCube");
    RecordingRenderer renderer;
    MVImporter::voxelRenderer = &renderer;

    VoxWriter w(3, 1, 1);
    w.Set(0, 0, 0, 10);  // colour index 9
    w.Set(1, 0, 0, 6);   // colour index 5
    w.Set(2, 0, 0, 201); // colour index 200
    std::array<engine::Color32, 256> pal{};
    pal[5] = {10, 20, 30, 255};
    pal[9] = {200, 210, 220, 255};
    pal[200] = {1, 2, 3, 255};
    w.SetPalette(pal);

    auto* root = engine::GameObject::Create("three");
    auto* model = root->AddComponent<MVVoxModel>();
    model->sizePerVox = 2.0f;
    ASSERT_TRUE(model->LoadVOXFile(Save("three.vox", w), "", true));
    EXPECT_EQ(renderer.shaders, (std::vector<std::string>{"MagicaVoxel/MyVoxel"}));
    ASSERT_EQ(renderer.assigned.size(), 3u);
    auto kids = VoxelChildren(*root);
    ASSERT_EQ(kids.size(), 3u);
    for (auto* k : kids) {
        EXPECT_TRUE(k->GetComponent<TemplateMark>());
        EXPECT_EQ(k->GetComponents<MVVoxModelVoxel>().size(), 1u);  // the template's own
    }
    const int expectedNumber[3] = {2, 1, 3};  // colours 9, 5, 200 in build order
    const engine::Color32 expectedColour[3] = {pal[9], pal[5], pal[200]};
    for (size_t i = 0; i < 3; ++i) {
        const auto& [go, a] = renderer.assigned[i];
        EXPECT_EQ(go, kids[i]);
        EXPECT_EQ(a.voxel.voxel, go->GetComponent<MVVoxModelVoxel>()->voxel);
        EXPECT_EQ(a.number, expectedNumber[i]);
        EXPECT_EQ(engine::Color32::From(a.colour), expectedColour[i]);
        EXPECT_EQ(a.size, 2.0f);
        // The appearance is enough to build the voxel's mesh: its number cell on every face.
        auto mesh = VoxelCubeMesh::Build(a.voxel.shade, a.colour, a.number, a.size, MVImporter::AOcurve,
                                         MVImporter::AOcurve1);
        EXPECT_EQ(mesh.uv[0], NumberCellOrigin(expectedNumber[i]));
        EXPECT_FLOAT_EQ(mesh.vertices[0].x, 1.0f);  // +x face at half the edge
    }
}

TEST_F(VoxelObjects, BadPathsAndFilesBuildNothing) {
    auto* root = engine::GameObject::Create("bad");
    auto* model = root->AddComponent<MVVoxModel>();
    EXPECT_FALSE(model->LoadVOXFile("", "", true));
    EXPECT_TRUE(engine::Log::Contains("[MVVoxModel] Invalid file path"));
    EXPECT_FALSE(model->LoadVOXFile((dir / "missing.vox").string(), "", true));
    std::string foreign = (dir / "foreign.vox").string();
    {
        VoxWriter::Bytes b = VoxWriter::File(VoxWriter::Chunk("nTRN", VoxWriter::Bytes(8, 0)));
        std::ofstream(foreign, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    EXPECT_FALSE(model->LoadVOXFile(foreign, "", true));
    EXPECT_TRUE(engine::Log::Contains("[MVImport] Chunk ID not recognized, got nTRN"));
    EXPECT_EQ(root->transform().childCount(), 0);
    EXPECT_FALSE(model->vox);
    for (int n : *MVImporter::colorCountArray) EXPECT_EQ(n, 0);
    EXPECT_TRUE(MVImporter::usedPallate->empty());
}

TEST_F(VoxelObjects, ReloadReplacesTheEarlierVoxelsAndKeepsOtherChildren) {
    auto* root = engine::GameObject::Create("m");
    auto* plane = engine::GameObject::Create("Plane", &root->transform());
    auto* model = root->AddComponent<MVVoxModel>();
    ASSERT_TRUE(model->LoadVOXFile(Save("a.vox", VoxWriter::FromGrid(VoxShapes::SolidBox(2, 2, 2, 1))), "", true));
    EXPECT_EQ(VoxelChildren(*root).size(), 8u);
    VoxWriter one(1, 1, 1);
    one.Set(0, 0, 0, 7);
    ASSERT_TRUE(model->LoadVOXFile(Save("b.vox", one), "", true));
    auto kids = VoxelChildren(*root);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(root->transform().Find("Voxel (0, 0, 0)"), &kids[0]->transform());
    EXPECT_EQ(kids[0]->GetComponent<MVVoxModelVoxel>()->voxel, MVVoxel(0, 0, 0, 6));
    EXPECT_EQ(root->transform().Find("Plane"), &plane->transform());
    EXPECT_EQ((*MVImporter::colorCountArray)[0], 0);
    EXPECT_EQ((*MVImporter::colorCountArray)[6], 1);
    rt.Tick(0.02);  // the old objects go at the end of the frame
    EXPECT_EQ(root->transform().childCount(), 2);
}

TEST_F(VoxelObjects, ReimportOnStartLoadsTheEditorPath) {
    auto* root = engine::GameObject::Create("auto");
    auto* model = root->AddComponent<MVVoxModel>();
    model->ed_filePath = Save("auto.vox", VoxWriter::FromGrid(VoxShapes::HollowBox(3, 3, 3, 2)));
    model->reimportOnStart = true;
    EXPECT_EQ(VoxelChildren(*root).size(), 0u);
    rt.Tick(0.02);
    EXPECT_EQ(VoxelChildren(*root).size(), 26u);
    EXPECT_FALSE(MVImporter::isValid);  // the hollow box encloses an empty cell
}

}  // namespace
}  // namespace kiln
