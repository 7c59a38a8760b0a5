// The scene-object half of the importer: one object per visible voxel.
#include <string>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "core/voxel_appearance.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/instance_batch.h"

namespace kiln {

namespace {

// Decimal digits of v at p; returns the end.
char* PutNumber(char* p, int v) {
    unsigned u = unsigned(v);
    if (v < 0) {
        *p++ = '-';
        u = 0u - u;
    }
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + u % 10);
        u /= 10;
    } while (u > 0);
    while (n > 0) *p++ = digits[--n];
    return p;
}

}  // namespace

std::string MVImporter::VoxelName(int x, int y, int z) {
    char buf[kVoxelNameBuffer];
    return std::string(VoxelName(x, y, z, buf));
}

std::string_view MVImporter::VoxelName(int x, int y, int z, char (&buf)[kVoxelNameBuffer]) {
    char* p = buf;
    for (const char* s = "Voxel ("; *s;) *p++ = *s++;
    p = PutNumber(p, x);
    *p++ = ',';
    *p++ = ' ';
    p = PutNumber(p, y);
    *p++ = ',';
    *p++ = ' ';
    p = PutNumber(p, z);
    *p++ = ')';
    return std::string_view(buf, size_t(p - buf));
}

std::vector<engine::GameObject*> MVImporter::BuildVoxelObjects(MVMainChunk& chunk, engine::GameObject& parent,
                                                               const std::shared_ptr<engine::Material>& material,
                                                               float size) {
    const std::vector<MVVisibleVoxel> voxels = PrepareVoxels(chunk);
    const Palette& palette = *chunk.palatte;
    const VoxelGrid& grid = *chunk.voxelChunk.voxels;
    const engine::Vector3 centre(float(grid.sizeX()) * 0.5f, float(grid.sizeY()) * 0.5f, float(grid.sizeZ()) * 0.5f);
    // The builder is looked up once (and copied: a builder may register templates).
    engine::TemplateBuilder builder;
    if (const engine::TemplateBuilder* found = engine::Resources::FindTemplate(voxelTemplate.path()))
        builder = *found;

    // The number of every colour, looked up once.
    int numbers[256] = {};
    for (size_t p = 0; p < usedPallate->size(); ++p) {
        int32_t c = (*usedPallate)[p];
        if (c >= 0 && c < 256) numbers[c] = int(p) + 1;
    }
    // The shading factors as bytes, worked out once for the two curves.
    const VoxelShadeBytes shadeBytes(AOcurve, AOcurve1);

    // Voxel objects keep their names as the three numbers (see engine::ObjectName).
    static const int namePattern = engine::ObjectName::RegisterPattern("Voxel ({0}, {1}, {2})");
    (void)namePattern;

    std::vector<engine::GameObject*> objects;
    objects.reserve(voxels.size());
    engine::Transform& parentTransform = parent.transform();
    parentTransform.ReserveChildren(parentTransform.childCount() + int(voxels.size()));
    engine::ConstructionBatch batch(voxels.size());  // Awake and OnEnable run once everything is in place
    char name[kVoxelNameBuffer];
    for (const MVVisibleVoxel& v : voxels) {
        const MVVoxel& r = v.voxel;
        engine::GameObject* go = builder ? builder(&parentTransform) : nullptr;
        if (go) {
            go->SetName(VoxelName(r.x, r.y, r.z, name));
            if (go->transform().parent() != &parentTransform) go->transform().SetParent(&parentTransform, false);
        } else {
            go = engine::GameObject::Create(VoxelName(r.x, r.y, r.z, name), &parentTransform);
        }
        if (objects.empty()) {
            // The first voxel shows what the template carries: the batch that will draw the
            // instances and the physics group of the colliders make room for all of them.
            if (go->GetComponent<engine::VoxelInstance>()) {
                auto* instances = parent.GetComponentInParent<engine::InstanceBatch>();
                if (!instances) instances = parent.AddComponent<engine::InstanceBatch>();
                instances->Reserve(int(voxels.size()));
            }
            if (go->GetComponent<engine::Collider>())
                engine::Runtime::Current().GetSystem<engine::PhysicsWorld>().ExpectColliders(&parentTransform,
                                                                                              voxels.size());
        }
        go->SetLayer(kModelLayer);
        go->transform().SetLocalPosition({((float(r.x) - centre.x) + 0.5f) * size, ((float(r.y) - centre.y) + 0.5f) * size,
                                          ((float(r.z) - centre.z) + 0.5f) * size});
        auto* voxel = go->GetComponent<MVVoxModelVoxel>();
        if (!voxel) voxel = go->AddComponent<MVVoxModelVoxel>();
        voxel->voxel = r;
        VoxelAppearance{v, palette[r.colorIndex], numbers[r.colorIndex], size, &shadeBytes}.ApplyTo(*go, material);
        objects.push_back(go);
    }
    return objects;
}

}  // namespace kiln
