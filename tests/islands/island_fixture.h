#pragma once
// A world for the island's model side: a host that answers the finished models' folder and
// names and keeps a coin balance, an IslandController, and islands built from their files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "islands/ground_node.h"
#include "islands/island.h"
#include "islands/island_controller.h"
#include "islands/placing_voxel_model.h"

namespace kiln::testing {

inline ::testing::AssertionResult Near(const engine::Vector3& a, const engine::Vector3& b, float eps = 1e-4f) {
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

class IslandWorld : public ::testing::Test {
protected:
    engine::Harness h;
    std::string modelFolder;
    std::string completedNames;
    int balance = 0;
    IslandController* controller = nullptr;
    Island* island = nullptr;

    void SetUp() override {
        modelFolder = h.PersistentPath("HostModels");
        engine::CreateDirectory(modelFolder);
        h.host().AnswerWith("getAllCompletedVoxelFolderPath",
                            [this](const engine::HostCall&) { return engine::HostValue(modelFolder); });
        h.host().AnswerWith("getAllCompletedTemplateNames",
                            [this](const engine::HostCall&) { return engine::HostValue(completedNames); });
        h.host().AnswerWith("getCoinCount", [this](const engine::HostCall&) { return engine::HostValue(balance); });
        h.host().AnswerWith("setCoinCount", [this](const engine::HostCall& c) {
            balance = c.args[0].AsInt();
            return engine::HostValue();
        });
        controller = engine::GameObject::Create("IslandController")->AddComponent<IslandController>();
        controller->GetModelThumbnailFolderPath();
    }

    // A finished model as the host keeps it: a .vox file named without extension.
    void AddModel(const std::string& name, const VoxelGrid& grid) {
        ASSERT_TRUE(VoxWriter::FromGrid(grid).Save(modelFolder + "/" + name));
    }
    void AddCube(const std::string& name, int n = 4) { AddModel(name, VoxShapes::SolidBox(n, n, n, 3)); }

    // Builds island `index` from its files as the scene does: lock table, cells, masks, models.
    Island* BuildIsland(int index = 0) {
        if (island) engine::DestroyImmediate(&island->gameObject());
        island = engine::GameObject::Create("Island" + std::to_string(index))->AddComponent<Island>();
        island->islandIndex = index;
        island->controller = controller;
        controller->currentIsland = island;
        island->Build();
        island->LoadPlacingData();
        h.RunFor(0.2);
        return island;
    }

    std::string PlacingPath(const std::string& name) { return h.PersistentPath("Placing/" + name); }
    void WritePlacing(const std::string& name, const std::string& text) {
        engine::CreateDirectory(h.PersistentPath("Placing"));
        ASSERT_TRUE(engine::WriteAllText(PlacingPath(name), text));
    }
    std::string ReadPlacing(const std::string& name) {
        return engine::ReadAllText(PlacingPath(name)).value_or("<missing>");
    }

    // Takes a candidate and places it where it appeared.
    PlacingVoxelModel* CreateAndPlace(const std::string& name) {
        if (!controller->ChooseCandidate(name)) return nullptr;
        PlacingVoxelModel* m = controller->currentSelectedModel;
        controller->OnPlaceButtonClick();
        return m;
    }

    PlacingVoxelModel* Model(const std::string& name) {
        for (PlacingVoxelModel* m : island->allPlacingVoxelModelList)
            if (m->modelName == name) return m;
        return nullptr;
    }
    GroundNode& Cell(int row, int column) { return *island->Node(row, column); }
    // The material a cell's overlay shows (index into the five cell looks), -1 when hidden.
    int OverlayLook(int row, int column) {
        GroundNode& n = Cell(row, column);
        if (!n.OverlayShown()) return -1;
        const auto& m = n.upperRenderer->material();
        for (int i = 0; i < 5; ++i)
            if (m == controller->groundNodeMaterialArray[size_t(i)]) return i;
        return -2;
    }
    bool ModelLooksValid(const PlacingVoxelModel& m) {
        return m.selfMeshRenderers[0]->material() == controller->modelMaterialArray[0];
    }
    // A ray straight down onto a point of the island's ground.
    engine::Ray DownAt(float x, float z) const { return engine::Ray({x, 20, z}, {0, -1, 0}); }
};

}  // namespace kiln::testing
