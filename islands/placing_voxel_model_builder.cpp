/*
 * Builds the scene object of a voxel model that stands on an island, and prepares the data such a
 * model comes from. Build takes a voxel chunk through mesh objects, joins those under the first
 * one, and derives the colliders from the same meshes before it fills in the PlacingVoxelModel.
 * PictureChunk wraps a flat picture as a chunk one voxel deep, the form Build takes. FitSavedPlace
 * touches no scene object: it corrects the saved record and the size data in place, reading the
 * island's grid size and cells.
 */
#include "islands/placing_voxel_model_builder.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "islands/island.h"
#include "islands/island_controller.h"
#include "islands/island_mesh_builder.h"
#include "islands/placing_data.h"
#include "islands/placing_voxel_model.h"
#include "painting/picture_decoder.h"

namespace kiln {

namespace {

// The hull of a point set is the hull of the points that end each line along z: per (x, y)
// only the nearest and farthest z are kept.
std::vector<engine::Vector3> HullCandidates(const std::vector<std::shared_ptr<engine::Mesh>>& meshes) {
    std::unordered_map<uint64_t, std::pair<float, float>> ends;
    // The key is the exact bit pattern of both floats, x in the upper half and y in the lower.
    // Points share an entry only if their coordinates are bit for bit equal; 0.0 and -0.0 make two
    // entries, which costs an extra point but leaves the hull the same.
    auto key = [](float x, float y) {
        uint32_t a, b;
        std::memcpy(&a, &x, 4);
        std::memcpy(&b, &y, 4);
        return (uint64_t(a) << 32) | b;
    };
    // An unordered_map has no dependable order, so the columns are listed as first met and the
    // points come out in the same order for the same meshes.
    std::vector<std::pair<float, float>> order;
    for (const auto& m : meshes)
        for (const auto& v : m->vertices()) {
            // A new column starts with both ends at this z; a known one is left as it is and
            // widened below. Heights 0, 3, 1 in one column give (0,0), (0,3), (0,3), so two points
            // come out.
            auto [it, fresh] = ends.try_emplace(key(v.x, v.y), v.z, v.z);
            if (fresh) {
                order.emplace_back(v.x, v.y);
            } else {
                it->second.first = std::min(it->second.first, v.z);
                it->second.second = std::max(it->second.second, v.z);
            }
        }
    std::vector<engine::Vector3> points;
    points.reserve(order.size() * 2);
    for (auto [x, y] : order) {
        const auto& e = ends[key(x, y)];
        points.push_back({x, y, e.first});
        // A column with a single z gives one point instead of the same point twice.
        if (e.second != e.first) points.push_back({x, y, e.second});
    }
    return points;
}

}  // namespace

PlacingVoxelModel* PlacingVoxelModelBuilder::Build(Island& island, MVMainChunk& chunk, const VoxelModelBaseInfo& info,
                                              const std::shared_ptr<engine::Material>& material) {
    auto objects = IslandMeshBuilder::BuildVoxelMeshObjects(chunk, *island.voxelModels, material, info.baseShrinkScale);
    // This must come before objects[0] is read.
    if (objects.empty()) {
        engine::Log::Error("The model has no voxels to show on the island");
        return nullptr;
    }
    engine::GameObject* root = objects[0];
    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    engine::Bounds bounds;
    for (size_t i = 0; i < objects.size(); ++i) {
        engine::GameObject* o = objects[i];
        o->SetLayer(IslandController::kModelLayer);
        if (i > 0) {
            // With an identity local transform a further mesh shares the root's space. The bounds
            // and hull points below are merged without conversion and rely on that.
            o->transform().SetParent(&root->transform(), false);
            o->transform().SetLocalPosition({0, 0, 0});
            o->transform().SetLocalRotation(engine::Quaternion::identity());
            o->transform().SetLocalScale({1, 1, 1});
        }
        const auto& mesh = o->GetComponent<engine::MeshFilter>()->mesh;
        // The first mesh seeds the box, so the default Bounds value has no part in the result.
        if (i == 0) bounds = mesh->bounds();
        else bounds.Encapsulate(mesh->bounds());
        meshes.push_back(mesh);
    }
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->SetCenter(bounds.center);
    box->SetSize(bounds.size());
    auto* hull = root->AddComponent<engine::MeshCollider>();
    hull->SetMesh(HullCandidates(meshes));
    auto* model = root->AddComponent<PlacingVoxelModel>();
    model->belongedIsland = &island;
    for (auto* o : objects) model->selfMeshRenderers.push_back(o->GetComponent<engine::MeshRenderer>());
    model->SetBoxCollider(box);
    model->SetMeshCollider(hull);
    model->SetBaseSize(info);
    model->SetMaxSize(island.chessboardColumn, island.chessboardRow);
    return model;
}

std::shared_ptr<MVMainChunk> PlacingVoxelModelBuilder::PictureChunk(const DecodedPicture& picture) {
    auto chunk = std::make_shared<MVMainChunk>();
    chunk->sizeX = picture.width;
    chunk->sizeY = picture.height;
    chunk->sizeZ = 1;
    // A picture's grid holds its keys (1..255) as a voxel model's holds colour bytes; a byte's
    // colour is palette entry byte - 1.
    chunk->voxelChunk.voxels = std::make_shared<VoxelGrid>(picture.voxels);
    // The two palettes differ by one: key 1 is read from picture slot 1 and written to chunk slot
    // 0, key 255 goes to slot 254. A key of 0 would wrap to a huge index, so usedPallate must not
    // hold it.
    for (int key : picture.usedPallate) (*chunk->palatte)[size_t(key - 1)] = picture.palette[size_t(key)];
    return chunk;
}

bool PlacingVoxelModelBuilder::FitSavedPlace(const Island& island, PlacingVoxelModelForJson& record,
                                        VoxelModelBaseInfo& info, const VoxelModelBaseInfo& freshInfo) {
    bool asSaved = true;
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 3; 5 gives 1.
    const int turns = ((record.rotationState % 4) + 4) % 4;
    if (turns != record.rotationState) {
        record.rotationState = turns;
        asSaved = false;
    }
    // The products are taken in 64 bits so that large saved values cannot overflow: 70000 * 70000
    // is beyond 32 bits. Each factor is tested for its sign because -2 * -3 would pass as 6.
    auto fits = [&](const VoxelModelBaseInfo& i) {
        const int64_t x = int64_t(i.baseSizeX) * i.scaleState, z = int64_t(i.baseSizeZ) * i.scaleState;
        return i.baseSizeX > 0 && i.baseSizeZ > 0 && i.scaleState > 0 && x <= island.chessboardColumn &&
               z <= island.chessboardRow;
    };
    if (!fits(info)) {
        // The fresh size data is not tested in turn. It has to fit the grid, since std::clamp
        // below needs an upper bound of at least 0.
        info = freshInfo;
        asSaved = false;
    }
    const int sizeX = info.baseSizeX * info.scaleState, sizeZ = info.baseSizeZ * info.scaleState;
    engine::Vector2Int start = record.startIndex;
    // The start cell's x runs along the rows and is bounded by the model's z size; its y runs
    // along the columns and is bounded by the x size. With 10 rows and sizeZ 4, a start of 8
    // becomes 6, covering rows 6 to 9.
    start.x = std::clamp(start.x, 0, island.chessboardRow - sizeZ);
    start.y = std::clamp(start.y, 0, island.chessboardColumn - sizeX);
    if (start != record.startIndex) {
        record.startIndex = start;
        record.positionState = 0;
        asSaved = false;
    }
    if (record.positionState != 0 && record.positionState != 1) {
        record.positionState = 0;
        asSaved = false;
    }
    // This check uses the corrected start and size, so it has to come last. A model that was moved
    // above is already at state 0 and skips it.
    if (record.positionState == 1 && !island.ChessboardAreaValidJudgement(start, {sizeX, sizeZ})) {
        record.positionState = 0;
        asSaved = false;
    }
    return asSaved;
}

}  // namespace kiln
