#pragma once
// One area of an island's ground: its place in the area table, its lock state, and the mask
// (a flat surface and a lock symbol) drawn over it while it is locked.
#include "engine/core/component.h"

namespace engine {
class MeshRenderer;
}

namespace kiln {

class Island;

class ChessboardAreaMask : public engine::Component {
public:
    engine::MeshRenderer* quadRenderer = nullptr;  // the first child
    engine::MeshRenderer* lockRenderer = nullptr;  // the second child
    int areaUnlockState = 0;  // 1 unlocked, 0 locked
    int areaRowIndex = 0;
    int areaColumnIndex = 0;
    int areaSizeX = 3;  // columns of cells
    int areaSizeZ = 3;  // rows of cells
    int areaStartRowIndex = 0;
    int areaStartColumnIndex = 0;

    void Awake() override;

    void SetAreaSize(int x, int z);
    // The mask surface's local scale: (x, z, y), its first two axes along columns and rows.
    void SetQuadLocalScale(float x, float y, float z);
    void SetAreaIndex(int row, int column);
    // Records the state, the area's first cell, and opens or closes every cell of the area.
    void SetAreaUnlockState(Island& island, int state);
    void SetRendererState(bool state);
};

}  // namespace kiln
