/*
 * Turns a decoded picture into a flat board of numbered quads and swaps each quad for a coloured
 * cube as it is painted. Loading fills the shared voxel data model and builds one child per
 * picture cell under a new root; each child carries a voxel record that later steps read back.
 * Painting retires the quad and puts a cube with the same name and grid position under the same
 * root. Meshes and colours go through a replaceable cell renderer. A picture must be built before
 * cubes are placed, because placement relies on the root, the image size and the palette set
 * there.
 */
#include "painting/game_controller_2d.h"

#include <vector>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "core/voxel_cube_mesh.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "painting/cube_action.h"
#include "painting/picture_decoder.h"

namespace kiln {

namespace {

// A copy of a mesh's shape (vertices, normals, triangles) to give one object its own colours.
std::shared_ptr<engine::Mesh> CopyShape(const engine::Mesh& from) {
    // The source may be the mesh shared by all default cells or cubes, so colouring it directly
    // would recolour every object using it. Texture coordinates are copied too; colours are left
    // for the caller to set.
    auto m = std::make_shared<engine::Mesh>();
    m->name = from.name;
    m->SetVertices(from.vertices());
    m->SetNormals(from.normals());
    m->SetUV(from.uv());
    m->SetTriangles(from.triangles());
    return m;
}

// The cell quad in the vertex order the cell's texture coordinates are given in:
// bottom left, top right, bottom right, top left; facing -z.
std::shared_ptr<engine::Mesh> CellQuad() {
    // Built once and shared. The vertex order must stay in step with the uv array filled in
    // BuildPicture, which AssignCell writes over these coordinates index by index.
    static const std::shared_ptr<engine::Mesh> quad = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->name = "Quad";
        m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}});
        m->SetUV({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
        m->SetTriangles({0, 1, 2, 1, 0, 3});
        m->RecalculateNormals();
        return m;
    }();
    return quad;
}

std::shared_ptr<engine::Mesh> Cube() {
    static const std::shared_ptr<engine::Mesh> cube = engine::Mesh::CreateCube(1.0f);
    return cube;
}

engine::GameObject* BuildCell(engine::Transform* parent) {
    auto* go = engine::GameObject::Create("PictureCell", parent);
    go->SetLayer(GameController2D::kModelLayer);
    go->AddComponent<engine::MeshFilter>()->mesh = CellQuad();
    // The material is read when a cell is instantiated, not when the template is registered, so it
    // can be set in between.
    go->AddComponent<engine::MeshRenderer>()->SetMaterial(GameController2D::cellMaterial);
    go->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 1.0f, 0.1f});
    go->AddComponent<MVVoxModelVoxel>();
    return go;
}

engine::GameObject* BuildCube(engine::Transform* parent, bool animated) {
    auto* go = engine::GameObject::Create(animated ? "PictureCube" : "PictureCubeStatic", parent);
    go->SetLayer(GameController2D::kModelLayer);
    go->AddComponent<engine::MeshFilter>()->mesh = Cube();
    go->AddComponent<engine::MeshRenderer>()->SetMaterial(GameController2D::cubeMaterial);
    go->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 1.0f, 1.0f});
    go->AddComponent<MVVoxModelVoxel>();
    // Only the animated cube gets the action; DropCubeNormal looks it up to pass on the tween
    // type.
    if (animated) go->AddComponent<CubeAction>();
    return go;
}

// Takes a replaced cell out of play at once and destroys it at the end of the frame. It loses
// its name, so that lookups by name under the root find its cube from now on; it stays under
// the root until then (taking a child out of a parent of 10^5 children is not free).
void Retire(engine::GameObject& go) {
    go.SetActive(false);
    go.SetName("");
    engine::Destroy(&go);
}

}  // namespace

// ---- the default renderer ----

MeshPictureCellRenderer& MeshPictureCellRenderer::Default() {
    static MeshPictureCellRenderer renderer;
    return renderer;
}

void MeshPictureCellRenderer::AssignCell(engine::GameObject& cell, const PictureCellAppearance& a) {
    auto* filter = cell.GetComponent<engine::MeshFilter>();
    if (!filter) return;
    // A filter without a mesh falls back to the default quad, and one with a mesh keeps its own
    // shape.
    auto mesh = CopyShape(filter->mesh ? *filter->mesh : *CellQuad());
    const int n = mesh->vertexCount();
    // The four texture corners only fit a four-vertex mesh. On a mismatch the copy is dropped and
    // the cell keeps the mesh it had.
    if (n != 4) {
        engine::Log::Warningf("{0}: the cell template's mesh has {1} vertices, 4 expected", cell.name(), n);
        return;
    }
    mesh->SetUV({a.uv.begin(), a.uv.end()});
    mesh->SetUV2(std::vector<engine::Vector2>(4, engine::Vector2(0, 0)));
    mesh->SetColors(std::vector<engine::Color>(4, a.colour));
    filter->mesh = std::move(mesh);
}

void MeshPictureCellRenderer::AssignCube(engine::GameObject& cube, MVVoxel, const engine::Color& colour) {
    auto* filter = cube.GetComponent<engine::MeshFilter>();
    if (!filter) return;
    auto mesh = CopyShape(filter->mesh ? *filter->mesh : *Cube());
    // One colour per vertex, whatever the vertex count, so a cube template may use any mesh.
    mesh->SetColors(std::vector<engine::Color>(size_t(mesh->vertexCount()), colour));
    filter->mesh = std::move(mesh);
}

// ---- the controller ----

void GameController2D::RegisterDefaultTemplates() {
    // Only empty paths are filled, so a template registered earlier wins and calling this again
    // changes nothing.
    if (!engine::Resources::HasTemplate(kQuadTemplatePath))
        engine::Resources::RegisterTemplate(kQuadTemplatePath, [](engine::Transform* p) { return BuildCell(p); });
    if (!engine::Resources::HasTemplate(kCubeTemplatePath))
        engine::Resources::RegisterTemplate(kCubeTemplatePath, [](engine::Transform* p) { return BuildCube(p, true); });
    if (!engine::Resources::HasTemplate(kCubeStaticTemplatePath))
        engine::Resources::RegisterTemplate(kCubeStaticTemplatePath,
                                            [](engine::Transform* p) { return BuildCube(p, false); });
}

bool GameController2D::Load2DVoxel(const std::string& fileName, bool allPainted) {
    if (!LoadVoxelFromPNG(fileName)) return false;
    // Painting comes after a successful build because AutoPaint walks the children of modelRoot.
    if (allPainted) AutoPaint();
    if (resetMainCamera2D && modelRoot) resetMainCamera2D(*modelRoot, imageSizeX);
    return true;
}

bool GameController2D::LoadVoxelFromPNG(const std::string& filePath) {
    std::optional<DecodedPicture> picture = PictureDecoder::Load(filePath);
    if (!picture) return false;
    return BuildPicture(*picture, engine::FileNameWithoutExtension(filePath));
}

engine::Vector3 GameController2D::CellPosition(int x, int y, float z) const {
    // The halves are integer divisions. With imageSizeX 4, x 0 to 3 lands on -1.5 to 1.5; y has no
    // half-cell shift, so imageSizeY 4 gives -2 to 1. Cells and cubes both use this, which keeps a
    // cube exactly over its cell.
    return {float(x - imageSizeX / 2) + 0.5f, float(y - imageSizeY / 2), z};
}

bool GameController2D::BuildPicture(const DecodedPicture& pic, const std::string& rootName) {
    // Checked before the model is cleared, so a rejected picture leaves the data of the open one
    // as it was. A side equal to the maximum is accepted.
    if (pic.width <= 0 || pic.height <= 0 || pic.width > PictureDecoder::kMaxPictureSide ||
        pic.height > PictureDecoder::kMaxPictureSide) {
        engine::Log::Errorf("{0}: the picture is {1} x {2} pixels; pictures may be at most {3} pixels wide and high",
                            rootName, pic.width, pic.height, PictureDecoder::kMaxPictureSide);
        return false;
    }
    VoxelDataModel& model = *voxelDataModel;
    model.Clear();
    *model.colorCountArray = pic.colorCountArray;
    model.usedPallate = std::make_shared<UsedPalette>(pic.usedPallate);
    *model.palette = pic.palette;
    model.voxels = std::make_shared<VoxelGrid>(pic.voxels);
    model.totalVoxelCount = 0;
    imageSizeX = pic.width;
    imageSizeY = pic.height;

    engine::ConstructionBatch batch;
    engine::GameObject* root = engine::GameObject::Create(rootName);
    root->SetLayer(kModelLayer);
    const bool useTemplate = quadTemplate.valid();
    for (const PictureCell& cell : pic.cells) {
        const MVVoxel v = cell.voxel;
        engine::GameObject* go = useTemplate ? quadTemplate.Instantiate(&root->transform()) : nullptr;
        if (go) {
            if (go->transform().parent() != &root->transform()) go->transform().SetParent(&root->transform(), false);
        } else {
            go = engine::GameObject::Create("", &root->transform());
        }
        // PlaceCube hands this name on to the cube, so the same lookup finds a voxel before and
        // after it is painted.
        go->SetName(MVImporter::VoxelName(v.x, v.y, 0));
        go->SetLayer(kModelLayer);
        go->transform().SetLocalPosition(CellPosition(v.x, v.y, 0.0f));
        auto* record = go->GetComponent<MVVoxModelVoxel>();
        if (!record) record = go->AddComponent<MVVoxModelVoxel>();
        record->voxel = v;

        PictureCellAppearance a;
        a.voxel = v;
        a.colour = cell.colour;
        a.number = pic.ColorNumber(v.colorIndex);
        const engine::Vector2 o = NumberCellOrigin(a.number);
        const float s = kNumberCellSize;
        // The corners of the number's square in the texture, in CellQuad's order: bottom left, top
        // right, bottom right, top left.
        a.uv = {engine::Vector2(o.x, o.y), engine::Vector2(o.x + s, o.y + s), engine::Vector2(o.x + s, o.y),
                engine::Vector2(o.x, o.y + s)};
        cellRenderer->AssignCell(*go, a);
    }
    modelRoot = root;
    return true;
}

void GameController2D::AutoPaint() {
    engine::GameObject* root = modelRoot.get();
    if (!root) return;
    // PlaceCube changes the children; walk a copy of the list as it was.
    std::vector<engine::Transform*> children = root->transform().children();
    for (engine::Transform* child : children) {
        engine::GameObject& cell = child->gameObject();
        auto* record = cell.GetComponent<MVVoxModelVoxel>();
        if (!record) continue;
        const MVVoxel v = record->voxel;
        // Voxels already painted are skipped, so their cubes are not replaced again.
        if (voxelDataModel->IsVoxelPainted(v)) continue;
        // PlaceCube only swaps the objects; the voxel is entered in the model separately, by the
        // next call.
        PlaceCube(v, cell, false, 0);
        voxelDataModel->AddVoxel(v);
    }
}

engine::GameObject* GameController2D::PlaceCube(MVVoxel v, engine::GameObject& cell, bool animate, int tweenType) {
    // The cell's first child is detached first, otherwise it would be hidden and destroyed
    // together with the cell.
    if (cell.transform().childCount() > 0) cell.transform().GetChild(0)->SetParent(nullptr, true);
    // The name must be copied before Retire blanks it.
    const std::string name(cell.name());
    Retire(cell);
    return DropCubeNormal(name, v, animate, tweenType);
}

engine::Color GameController2D::CubeColour(int key) const {
    const VoxelDataModel& model = *voxelDataModel;
    // A switched colour wins. The palette is used when there is no switch entry, no lookup
    // function, or the lookup returns nothing.
    auto it = model.switchColorInfo.find(key);
    if (it != model.switchColorInfo.end() && switchPaletteColor)
        if (std::optional<engine::Color> c = switchPaletteColor(it->second)) return *c;
    // The mask keeps the index within 0 to 255: 257, for example, reads entry 1.
    return (*model.palette)[size_t(key & 255)];
}

engine::GameObject* GameController2D::DropCubeNormal(const std::string& voxelName, MVVoxel v, bool animate,
                                                     int tweenType) {
    // Colour index 0 gets no cube. Callers must accept null here and when no picture is open; when
    // called through PlaceCube, the cell is already retired by then.
    if (v.colorIndex == 0) return nullptr;
    engine::GameObject* root = modelRoot.get();
    if (!root) {
        engine::Log::Error("DropCubeNormal: no picture is open");
        return nullptr;
    }
    engine::ConstructionBatch batch;
    const engine::Template& t = animate ? cubeTemplate : cubeTemplateStatic;
    engine::GameObject* go = t.valid() ? t.Instantiate(&root->transform()) : nullptr;
    if (go) {
        if (go->transform().parent() != &root->transform()) go->transform().SetParent(&root->transform(), false);
    } else {
        go = engine::GameObject::Create("", &root->transform());
        // Without a valid template the object starts empty, so an animated one is given its action
        // here.
        if (animate) go->AddComponent<CubeAction>();
    }
    go->SetName(voxelName);
    go->SetLayer(kModelLayer);
    go->transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    auto* record = go->GetComponent<MVVoxModelVoxel>();
    if (!record) record = go->AddComponent<MVVoxModelVoxel>();
    record->voxel = v;
    cellRenderer->AssignCube(*go, v, CubeColour(v.colorIndex));
    // The quads lie at z 0 and face -z. A static unit cube centred at -0.5 spans -1 to 0, in front
    // of that plane; an animated one starts at 0.5, spanning 0 to 1 behind it.
    go->transform().SetLocalPosition(CellPosition(v.x, v.y, animate ? 0.5f : -0.5f));
    if (animate)
        if (auto* action = go->GetComponent<CubeAction>()) action->tweenType = tweenType;
    return go;
}

}  // namespace kiln
