#pragma once
// Picture mode: a flat picture (a PNG) becomes a one-voxel-thick model. Every cell that is not
// white shows the number of its grey key; painting a cell replaces it by a small cube in the
// pixel's colour that drops into place. Counting, progress and tools work on the picture's
// own VoxelDataModel exactly as for voxel models.
//
// GameController2D sits on the painting controller's object. The painting controller calls
// Load2DVoxel, then uses voxelDataModel and modelRoot while the picture is open, and calls
// PlaceCube for every paint (animated, pop type 0 for a tap, 1 for tools) and on restore
// (not animated).
//
// Cells: "Voxel (x, y, 0)" under the root, x the column from the left, y the row from the
// bottom, at local (x - width div 2 + 0.5, y - height div 2, 0), on layer 9, carrying
// MVVoxModelVoxel with (x, y, 0, key). A painted cube keeps the name and sits at z -0.5
// (an animated one starts at z 0.5 and drops, CubeAction).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/mv_voxel.h"
#include "core/voxel_data_model.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace kiln {

struct DecodedPicture;

// What an unpainted cell shows: its number's cell of the number texture and the pixel colour.
struct PictureCellAppearance {
    MVVoxel voxel;
    engine::Color colour;
    int number = 0;  // position of the key in usedPallate + 1
    // Texture coordinates for the quad's four vertices in the template's vertex order:
    // (u, v), (u + 0.125, v + 0.125), (u + 0.125, v), (u, v + 0.125).
    std::array<engine::Vector2, 4> uv;
};

// Gives cells and cubes what they draw. The default gives each object its own copy of its
// template's mesh (MeshFilter) with the cell's texture coordinates and vertex colours; an
// instanced renderer can keep the few values instead.
class PictureCellRenderer {
public:
    virtual ~PictureCellRenderer() = default;
    // An unpainted cell: uv as given, every vertex colour the pixel colour, second texture
    // coordinates (0, 0) (highlight off).
    virtual void AssignCell(engine::GameObject& cell, const PictureCellAppearance& appearance) = 0;
    // A painted cube: every vertex colour `colour`.
    virtual void AssignCube(engine::GameObject& cube, MVVoxel voxel, const engine::Color& colour) = 0;
};

class MeshPictureCellRenderer : public PictureCellRenderer {
public:
    void AssignCell(engine::GameObject& cell, const PictureCellAppearance& appearance) override;
    void AssignCube(engine::GameObject& cube, MVVoxel voxel, const engine::Color& colour) override;
    static MeshPictureCellRenderer& Default();
};

class GameController2D : public engine::Component {
public:
    // Resource paths of the default templates (RegisterDefaultTemplates).
    static constexpr const char* kQuadTemplatePath = "Painting/PictureCell";
    static constexpr const char* kCubeTemplatePath = "Painting/PictureCube";
    static constexpr const char* kCubeStaticTemplatePath = "Painting/PictureCubeStatic";
    static constexpr int kModelLayer = 9;

    engine::Template quadTemplate{kQuadTemplatePath};                  // unpainted cell
    engine::Template cubeTemplate{kCubeTemplatePath};                  // painted cell with CubeAction
    engine::Template cubeTemplateStatic{kCubeStaticTemplatePath};      // painted cell, no animation
    // GestureManager.ResetMainCamera2D (root, imageSizeX): the first framing of the picture.
    std::function<void(engine::GameObject& root, int imageSizeX)> resetMainCamera2D;
    engine::Ref<engine::GameObject> modelRoot;
    int32_t imageSizeX = 0;
    int32_t imageSizeY = 0;
    std::shared_ptr<VoxelDataModel> voxelDataModel = std::make_shared<VoxelDataModel>();

    // The switch palette's colour of a switch index (MirColorUtil.SwitchPaletteColors), or
    // nullopt outside it; a recoloured key's cubes take that colour.
    static inline std::function<std::optional<engine::Color>(int32_t switchIndex)> switchPaletteColor;
    // Who gives cells and cubes their looks; never null.
    static inline PictureCellRenderer* cellRenderer = &MeshPictureCellRenderer::Default();
    // Materials of the default templates (the scene's unpainted and painted materials).
    static inline std::shared_ptr<engine::Material> cellMaterial;
    static inline std::shared_ptr<engine::Material> cubeMaterial;

    // LoadVoxelFromPNG; when it succeeded: AutoPaint if allPainted, then the first framing.
    bool Load2DVoxel(const std::string& fileName, bool allPainted);
    // Builds the picture model: the painting state (counts, used keys, palette, grid; nothing
    // painted), the root named after the file name without extension on layer 9, one cell per
    // key other than 0. False, with nothing built and a log line, for a missing, empty,
    // undecodable, oversized (above 256 pixels a side) or blank picture.
    bool LoadVoxelFromPNG(const std::string& filePath);
    // Builds from a decoded picture (what LoadVoxelFromPNG does after decoding).
    bool BuildPicture(const DecodedPicture& picture, const std::string& rootName);
    // Paints every unpainted cell at once, without animation.
    void AutoPaint();
    // Replaces a cell by its painted cube: the cell's first child (a hint marker) is detached
    // and survives, the cell goes, DropCubeNormal takes its name. Returns the cube.
    engine::GameObject* PlaceCube(MVVoxel v, engine::GameObject& cell, bool animate, int tweenType);
    // A painted cube named voxelName for v, under the root; none for colour index 0.
    engine::GameObject* DropCubeNormal(const std::string& voxelName, MVVoxel v, bool animate, int tweenType);

    // Local position of cell (x, y) at depth z.
    engine::Vector3 CellPosition(int x, int y, float z) const;
    // The colour a painted cube of key k shows: its switch colour when the key is recoloured,
    // else the palette's.
    engine::Color CubeColour(int key) const;

    // Registers the three default templates (quad cell, animated cube, static cube) in the
    // current runtime unless templates with these paths exist.
    static void RegisterDefaultTemplates();
};

}  // namespace kiln
