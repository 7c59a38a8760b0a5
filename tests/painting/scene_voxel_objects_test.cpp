// What a voxel object of the painting scene is made of: a model's voxel is one component (its
// instanced cube, its collider and its record), a picture's cell keeps its record beside a mesh
// renderer and is no instance; both are found by name and by a tap, and paint.
#include "scene_test_support.h"

#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/physics/collider.h"
#include "engine/render/instance_batch.h"
#include "engine/render/renderer.h"

namespace kiln::testing {
namespace {

using VoxelObjectsScene = PaintingScene;

TEST_F(VoxelObjectsScene, AModelsVoxelIsOneComponentThatIsItsCubeColliderAndRecord) {
    ASSERT_TRUE(OpenAndWait(WriteModel("row", FlatModel({"1122"}))));
    auto* model = gc().modelRoot->GetComponent<MVVoxModel>();
    ASSERT_NE(model, nullptr);
    for (int x = 0; x < 4; ++x) {
        engine::GameObject* go = Voxel(x, 0, 0);
        ASSERT_NE(go, nullptr) << x;
        EXPECT_EQ(go->components().size(), 1u) << x;
        auto* record = go->GetComponent<MVVoxModelVoxel>();
        auto* instance = go->GetComponent<engine::VoxelInstance>();
        ASSERT_TRUE(record && instance) << x;
        // (the file's colour bytes 1..255 name palette entries 0..254)
        EXPECT_EQ(record->voxel, MVVoxel(uint8_t(x), 0, 0, uint8_t(x < 2 ? 0 : 1)));
        EXPECT_EQ(&record->component(), static_cast<engine::Component*>(instance));
        EXPECT_EQ(go->GetComponent<engine::Collider>(), static_cast<engine::Collider*>(instance));
        EXPECT_EQ(&record->gameObject(), go);
        EXPECT_EQ(record->parentVoxModel(), model);
        EXPECT_NE(instance->batch(), nullptr) << "drawn by the root's batch";
    }
    // a tap finds the voxel's record through the ray cast and paints it
    const std::vector<MVVoxel> selected = VoxelsOfColor(gc().currentColorIndex);
    ASSERT_FALSE(selected.empty());
    const MVVoxel first = selected[0];
    ASSERT_TRUE(TapVoxel(first));
    ASSERT_TRUE(h.RunUntil([&] { return gc().voxelDataModel->IsVoxelPainted(first); }, 3.0));
    EXPECT_EQ(Voxel(first.x, first.y, first.z)->components().size(), 1u) << "painting adds no component";
}

TEST_F(VoxelObjectsScene, APicturesCellKeepsItsRecordAndIsNoInstance) {
    engine::Image img(2, 1);
    img.Set(0, 0, {0, 0, 0, 255});
    img.Set(1, 0, {128, 128, 128, 255});
    engine::CreateDirectory(h.root() + "/models");
    const std::string path = h.root() + "/models/pair.png";
    ASSERT_TRUE(engine::WriteAllBytes(path, engine::EncodePNG(img)));
    ASSERT_TRUE(OpenModel(path));
    ASSERT_TRUE(gc().is2DMode);
    Settle(1.0);
    const std::vector<MVVoxel> selected = VoxelsOfColor(gc().currentColorIndex);
    ASSERT_EQ(selected.size(), 1u);
    const MVVoxel v = selected[0];
    engine::GameObject* cell = Voxel(v.x, v.y, 0);
    ASSERT_NE(cell, nullptr);
    auto* record = cell->GetComponent<MVVoxModelVoxel>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->voxel, v);
    EXPECT_EQ(&record->gameObject(), cell);
    EXPECT_EQ(cell->GetComponent<engine::VoxelInstance>(), nullptr);
    EXPECT_NE(cell->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(gc().modelRoot->GetComponentInChildren<engine::VoxelInstance>(), nullptr);
    ASSERT_TRUE(TapVoxel(v));
    ASSERT_TRUE(h.RunUntil([&] { return gc().voxelDataModel->IsVoxelPainted(v); }, 3.0));
    // the painted cube that took the cell's name carries the record too, and is no instance
    engine::GameObject* cube = Voxel(v.x, v.y, 0);
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(cube->GetComponent<MVVoxModelVoxel>(), nullptr);
    EXPECT_EQ(cube->GetComponent<MVVoxModelVoxel>()->voxel, v);
    EXPECT_EQ(cube->GetComponent<engine::VoxelInstance>(), nullptr);
}

}  // namespace
}  // namespace kiln::testing
