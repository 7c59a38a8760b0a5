/*
 * Keeps one rectangular area of an island's cells and the mask drawn over it. The size and the
 * index must be set before SetAreaUnlockState, which works out the area's cells from them. The
 * lock state does not touch the renderers; SetRendererState shows or hides them separately.
 */
#include "islands/chessboard_area_mask.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "islands/ground_node.h"
#include "islands/island.h"

namespace kiln {

void ChessboardAreaMask::Awake() {
    engine::Transform& t = transform();
    // A renderer that is already set is kept; the children only fill in a missing one.
    if (t.childCount() > 0 && !quadRenderer) quadRenderer = t.GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
    if (t.childCount() > 1 && !lockRenderer) lockRenderer = t.GetChild(1)->gameObject().GetComponent<engine::MeshRenderer>();
}

void ChessboardAreaMask::SetAreaSize(int x, int z) {
    areaSizeX = x;
    areaSizeZ = z;
}

void ChessboardAreaMask::SetQuadLocalScale(float x, float y, float z) {
    if (quadRenderer) quadRenderer->transform().SetLocalScale({x, z, y});
    // The lock is a cell and a fifth wide (`y` is the cell's side), whatever the area's size;
    // the children are looked up here because this runs before Awake.
    engine::Transform& t = transform();
    if (t.childCount() > 1) t.GetChild(1)->SetLocalScale({y * 1.2f, y * 1.2f, 1});
}

void ChessboardAreaMask::SetAreaIndex(int row, int column) {
    areaRowIndex = row;
    areaColumnIndex = column;
}

void ChessboardAreaMask::SetAreaUnlockState(Island& island, int state) {
    areaUnlockState = state;
    // With 3 by 3 areas, area row 1 and column 2 cover cell rows 3 to 5 and columns 6 to 8.
    // Positions without a node are skipped.
    areaStartRowIndex = areaSizeZ * areaRowIndex;
    areaStartColumnIndex = areaSizeX * areaColumnIndex;
    for (int r = areaStartRowIndex; r < areaStartRowIndex + areaSizeZ; ++r)
        for (int c = areaStartColumnIndex; c < areaStartColumnIndex + areaSizeX; ++c)
            if (GroundNode* node = island.Node(r, c)) node->isUnlocked = state == 1;
}

void ChessboardAreaMask::SetRendererState(bool state) {
    if (quadRenderer) quadRenderer->SetEnabled(state);
    if (lockRenderer) lockRenderer->SetEnabled(state);
}

}  // namespace kiln
