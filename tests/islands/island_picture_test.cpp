// A finished flat picture on the island, played as a player: painted to the end, kept by the
// host, placed from the island's candidate list, moved, turned and made bigger, and standing
// where it was left when the island is entered again.
#include "island_scene_support.h"

#include <set>

#include "engine/io/image_codec.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace kiln::testing {
namespace {

constexpr engine::Color32 W{255, 255, 255, 255}, R{230, 40, 40, 255}, B{40, 70, 220, 255};

class IslandPicture : public IslandScene {
protected:
    // A red heart on a blue bar, on white (white pixels make no cell).
    std::string WriteHeart() {
        const char* rows[] = {".RR.RR.", "RRRRRRR", "RRRRRRR", ".RRRRR.", "..RRR..", "BBBBBBB"};
        engine::Image img(7, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x) img.Set(x, y, rows[y][x] == 'R' ? R : rows[y][x] == 'B' ? B : W);
        engine::CreateDirectory(h.root() + "/models");
        const std::string path = h.root() + "/models/heart.png";
        EXPECT_TRUE(engine::WriteAllBytes(path, engine::EncodePNG(img)));
        return path;
    }
    // The vertex colours of the model's meshes, as bytes.
    static std::set<uint32_t> ColoursOf(const PlacingVoxelModel& m) {
        std::set<uint32_t> out;
        for (const engine::MeshRenderer* r : m.selfMeshRenderers)
            for (const engine::Color& c : r->GetComponent<engine::MeshFilter>()->mesh->colors()) {
                const engine::Color32 b = engine::Color32::From(c);
                out.insert(uint32_t(b.r) << 16 | uint32_t(b.g) << 8 | b.b);
            }
        return out;
    }
    static uint32_t Key(engine::Color32 c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
    // Pixels of the picture's red in a square around a screen point.
    int RedAround(const engine::Image& frame, engine::Vector2 at, int half) {
        int n = 0;
        for (int y = int(at.y) - half; y < int(at.y) + half; ++y)
            for (int x = int(at.x) - half; x < int(at.x) + half; ++x) {
                if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
                const engine::Color32 c = frame.At(x, frame.height - 1 - y);
                if (c.r > 150 && c.g < 90 && c.b < 90) ++n;
            }
        return n;
    }
};

TEST_F(IslandPicture, AFinishedPictureIsPlacedMovedTurnedSizedAndStandsThereOnTheNextVisit) {
    // A picture's share panel has no island button: the player goes home, where the host keeps
    // the finished picture, and opens the island from there.
    FinishToSharePanel(WriteHeart());
    EXPECT_FALSE(Shown("Canvas/Share/Island"));
    ASSERT_TRUE(h.Click("Canvas/Share/Bar/Home"));
    h.RunFor(0.3);
    ASSERT_EQ(finished, (std::vector<std::string>{"heart"}));
    ASSERT_TRUE(EnterIsland());
    EXPECT_EQ(CandidateEntries(), (std::vector<std::string>{"heart", "PaintMoreToggle"}));

    // Chosen from the list: it stands on the first free cell, in the picture's own colours.
    ASSERT_TRUE(ChooseCandidate("heart"));
    PlacingVoxelModel* heart = Model("heart");
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(ColoursOf(*heart), (std::set<uint32_t>{Key(R), Key(B)}));
    EXPECT_GT(heart->baseHeight, 0.0f);
    ASSERT_TRUE(Press("Creating/Place"));
    ASSERT_EQ(heart->positionState, 1);
    const engine::Vector2Int first = heart->lastOccupyStartIndex;
    h.RunFor(0.5);
    const engine::Image placed = h.Screenshot();
    ASSERT_FALSE(Screenshot("island_picture_placed").empty());
    EXPECT_GT(RedAround(placed, ModelPoint(*heart), 60), 300) << "the red heart shows where it stands";

    // Lifted and dragged one cell along the row, placed there.
    const engine::Vector2Int target{first.x, first.y + 1};
    h.gestures().LongPressThenDrag({ModelPoint(*heart), CellPoint(target.x, target.y)}, 0.8f, 0.6f);
    h.RunFor(0.7);
    ASSERT_EQ(ic().gameState, GameState::ModelEditting);
    ASSERT_TRUE(Press("Editing/Place"));
    EXPECT_EQ(heart->lastOccupyStartIndex, target);

    // Turned a quarter and made bigger.
    ASSERT_TRUE(TurnAndEnlargePlaced(*heart));
    EXPECT_EQ(heart->lastOccupyRotateState, 1);
    EXPECT_EQ(heart->lastOccupyScaleState, 2);
    const engine::Vector2Int cell = heart->lastOccupyStartIndex;
    Shot("island_picture_turned_bigger");

    // Home and back: rebuilt from the host's file where it was left, no longer a candidate.
    ASSERT_TRUE(h.Click("Canvas/TopBar/Back"));
    h.RunFor(0.3);
    EXPECT_EQ(engine::ReadAllText(h.PersistentPath("Placing/Placed.pac")).value_or(""), "heart\n");
    ASSERT_TRUE(EnterIsland());
    heart = Model("heart");
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->positionState, 1);
    EXPECT_EQ(heart->lastOccupyStartIndex, cell);
    EXPECT_EQ(heart->rotationState, 1);
    EXPECT_EQ(heart->scaleState, 2);
    EXPECT_EQ(ColoursOf(*heart), (std::set<uint32_t>{Key(R), Key(B)}));
    EXPECT_EQ(CandidateEntries(), (std::vector<std::string>{"PaintMoreToggle"}));
    ASSERT_TRUE(h.Click("Canvas/CandidatePanel/OperationArea/Close"));
    h.RunFor(0.6);
    const engine::Image again = h.Screenshot();
    ASSERT_FALSE(Screenshot("island_picture_next_visit").empty());
    EXPECT_GT(RedAround(again, ModelPoint(*heart), 90), 600) << "twice the size, still red";
}

// A finished picture whose file the host lost or damaged is skipped like a voxel model: the
// island opens without it and the name stays placed.
TEST_F(IslandPicture, AHostFileThatIsNeitherAModelNorAPictureIsSkipped) {
    HostKeeps("cube", Box(4, 3));
    finished.push_back("torn");
    std::vector<uint8_t> png = engine::EncodePNG(engine::Image(4, 4, R));
    png.resize(png.size() / 2);  // a picture cut short
    ASSERT_TRUE(engine::WriteAllBytes(hostFolder + "/torn", png));
    ASSERT_TRUE(EnterIsland());
    EXPECT_FALSE(ChooseCandidate("torn"));
    EXPECT_EQ(Model("torn"), nullptr);
    EXPECT_EQ(ic().gameState, GameState::Free);
    EXPECT_TRUE(h.LogContains("Analysis Voxel Main Chunk Information Failed!"));
}

}  // namespace
}  // namespace kiln::testing
