// Batches keep no place per instance: they take it from the instance's transform when they pack
// or send it. Cubes that move, turn, shrink or change batch after they were packed draw in their
// new place on the next frame, with the hidden faces of their old and new neighbours right.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_support.h"

using namespace engine;

namespace {

// A 4^3 block of unit cubes at home cells, and free cells above it: cubes move between cells
// and change their look; each cube stays inside its own cell, so no two cubes ever overlap.
struct MovingBlock {
    enum Look { kWhole, kSmall, kSmallOffGrid, kSmallTurned, kLooks };
    using Cell = std::tuple<int, int, int>;
    static constexpr int kN = 4;
    Harness h;
    GameObject* root = nullptr;
    std::vector<GameObject*> cubes;
    std::vector<Cell> at;
    std::vector<Look> looks;
    std::map<Cell, int> occupant;
    std::shared_ptr<Material> opaque = std::make_shared<Material>("Unlit/VertexColorShaded");

    explicit MovingBlock(HarnessOptions o) : h(o) {
        root = GameObject::Create("Model");
        root->AddComponent<InstanceBatch>();
        for (int x = 0; x < kN; ++x)
            for (int y = 0; y < kN; ++y)
                for (int z = 0; z < kN; ++z) Add({x, y, z}, Color32{uint8_t(50 + 60 * x), uint8_t(50 + 60 * y), uint8_t(50 + 60 * z), 255});
    }
    void Add(const Cell& c, Color32 colour) {
        auto* go = GameObject::Create("V", &root->transform());
        auto* vi = go->AddComponent<VoxelInstance>();
        vi->SetColor(colour);
        vi->SetMaterial(opaque);
        cubes.push_back(go);
        at.push_back(c);
        looks.push_back(kWhole);
        occupant[c] = int(cubes.size() - 1);
        Place(cubes.size() - 1);
    }
    // Centres on the half-unit grid (an even block is centred on half units).
    static Vector3 CentreOf(const Cell& c) {
        return {float(std::get<0>(c)) - 1.5f, float(std::get<1>(c)) - 1.5f, float(std::get<2>(c)) - 1.5f};
    }
    void Place(size_t i) {
        Transform& t = cubes[i]->transform();
        Vector3 p = CentreOf(at[i]);
        if (looks[i] == kSmallOffGrid) p.x += 0.3f;
        t.SetLocalPosition(p);
        t.SetLocalScale(looks[i] == kWhole ? Vector3{1, 1, 1} : looks[i] == kSmallOffGrid ? Vector3{0.3f, 0.3f, 0.3f} : Vector3{0.5f, 0.5f, 0.5f});
        t.SetLocalRotation(looks[i] == kSmallTurned ? Quaternion::Euler(0, 25, 0) : Quaternion::identity());
    }
    void Move(size_t i, const Cell& to, Look look) {
        occupant.erase(at[i]);
        at[i] = to;
        looks[i] = look;
        occupant[to] = int(i);
        Place(i);
    }
    uint8_t Expected(size_t i) const {
        if (looks[i] != kWhole) return 63;
        const int step[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        uint8_t m = 0;
        for (int f = 0; f < 6; ++f) {
            const auto [x, y, z] = at[i];
            auto it = occupant.find({x + step[f][0], y + step[f][1], z + step[f][2]});
            if (it == occupant.end() || looks[size_t(it->second)] != kWhole) m |= uint8_t(1u << f);
        }
        return m;
    }
    int WrongFaces() const {
        int wrong = 0;
        for (size_t i = 0; i < cubes.size(); ++i)
            if (InstanceBatch::FacesDrawn(*cubes[i]->GetComponent<VoxelInstance>()) != Expected(i)) ++wrong;
        return wrong;
    }
};

HarnessOptions SquareScreen(int size) {
    HarnessOptions o;
    o.screenWidth = size;
    o.screenHeight = size;
    return o;
}

void ExpectSamePicture(const Image& a, const Image& b) {
    ASSERT_FALSE(a.empty());
    const rendertest::FrameDifference d = rendertest::CompareOffEdges(a, b, Color32{0, 0, 0, 255});
    EXPECT_EQ(d.offEdge, 0);
    EXPECT_LE(d.differing, d.drawn / 1000);
    EXPECT_GT(d.drawn, 0);
}

// The frame drawn with whole cubes shows what `faces` (the frame drawn face by face) shows.
void ExpectSameAsWholeCubes(const Image& faces) {
    InstanceBatch::SetDrawHiddenFaces(true);
    const Image whole = Graphics::Get().CaptureFrame();
    InstanceBatch::SetDrawHiddenFaces(false);
    ExpectSamePicture(whole, faces);
}

}  // namespace

TEST(InstancePlacement, CubesMovedAfterTheyWerePackedDrawWhereTheyAreNow) {
    // Over many frames random cubes move to free cells (walking out of the block and back),
    // shrink, turn or step off the grid, and some are set to where they already are. After each
    // frame every cube's faces are what its neighbours say, and the face draw shows what whole
    // cubes show; at the end the picture is the one of a block built afresh in the same state.
    MovingBlock b(SquareScreen(160));
    // Two cubes that stay at the far corners of where the others go: the lists, ordered over
    // that whole range from the first frame on, follow every move in place.
    b.Add({-1, 0, -1}, Color32{255, 40, 40, 255});
    b.Add({4, 6, 4}, Color32{40, 255, 40, 255});
    Graphics::Get().renderEveryFrame = true;
    Camera* cam = rendertest::MakeCamera({0.7f, 6.0f, -12.0f}, false, Color::black());
    cam->fieldOfView = 60;
    cam->transform().LookAt({0, 1.5f, 0});
    b.root->transform().SetRotation(Quaternion::Euler(0, 30, 0));
    b.h.Step();
    ASSERT_EQ(b.WrongFaces(), 0);
    std::mt19937 rng(11);
    auto freeCell = [&] {
        for (;;) {
            const MovingBlock::Cell c{int(rng() % 6) - 1, int(rng() % 7), int(rng() % 6) - 1};
            if (!b.occupant.count(c)) return c;
        }
    };
    for (int round = 0; round < 24; ++round) {
        for (int k = 0; k < 6; ++k) {
            const size_t i = rng() % size_t(MovingBlock::kN * MovingBlock::kN * MovingBlock::kN);
            const int what = int(rng() % 6);
            if (what == 0) b.Place(i);  // set again to the same place: nothing to redraw but its faces
            else if (what <= 2) b.Move(i, freeCell(), MovingBlock::kWhole);
            else b.Move(i, rng() % 2 ? freeCell() : b.at[i], MovingBlock::Look(rng() % MovingBlock::kLooks));
        }
        b.h.Step();
        ASSERT_EQ(b.WrongFaces(), 0) << "round " << round;
        if (round % 4 != 3) continue;
        SCOPED_TRACE(round);
        ExpectSameAsWholeCubes(Graphics::Get().CaptureFrame());
    }
    const Image moved = Graphics::Get().CaptureFrame();
    // The same state built afresh: a new batch that never saw a cube move.
    b.root->SetActive(false);
    auto* fresh = GameObject::Create("Fresh");
    fresh->AddComponent<InstanceBatch>();
    fresh->transform().SetRotation(b.root->transform().rotation());
    for (size_t i = 0; i < b.cubes.size(); ++i) {
        auto* go = GameObject::Create("V", &fresh->transform());
        const Transform& t = b.cubes[i]->transform();
        go->transform().SetLocalPosition(t.localPosition());
        go->transform().SetLocalRotation(t.localRotation());
        go->transform().SetLocalScale(t.localScale());
        auto* vi = go->AddComponent<VoxelInstance>();
        vi->SetColor(b.cubes[i]->GetComponent<VoxelInstance>()->color());
        vi->SetMaterial(b.opaque);
    }
    b.h.Step();
    ExpectSamePicture(Graphics::Get().CaptureFrame(), moved);
}

TEST(InstancePlacement, AShrinkingCubeUncoversTheFacesBehindItFrameByFrame) {
    // A punch: a cube on the block's front shrinks and grows back over several frames. Each
    // frame draws it at its size, and while it is small the face of the cube behind it (left out
    // while it was covered) shows around it; its neighbours show the faces turned to it.
    MovingBlock b(SquareScreen(120));
    Graphics::Get().renderEveryFrame = true;
    rendertest::MakeCamera({0, 0, -10}, true, Color::black());  // 12 pixels per unit
    b.h.Step();
    const size_t front = size_t(b.occupant.at({1, 1, 0}));
    const size_t left = size_t(b.occupant.at({0, 1, 0}));
    const Color32 frontColour{110, 110, 50, 255}, behindColour{110, 110, 110, 255};
    for (float s : {0.9f, 0.5f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(s);
        b.cubes[front]->transform().SetLocalScale({s, s, s});
        b.h.Step();
        EXPECT_EQ(InstanceBatch::FacesDrawn(*b.cubes[front]->GetComponent<VoxelInstance>()), s == 1.0f ? b.Expected(front) : 63);
        const uint8_t leftFaces = InstanceBatch::FacesDrawn(*b.cubes[left]->GetComponent<VoxelInstance>());
        EXPECT_EQ((leftFaces & 1u) != 0, s != 1.0f) << "the left neighbour's +x face";
        const Image img = Graphics::Get().CaptureFrame();
        const rendertest::Box box = rendertest::Find(img, frontColour, 0);
        EXPECT_NEAR(box.x1 - box.x0, 12.0f * s, 1.01f);
        EXPECT_NEAR(box.y1 - box.y0, 12.0f * s, 1.01f);
        EXPECT_NEAR(float(box.count), 144.0f * s * s, 24.0f * s + 1.0f);
        const rendertest::Box behind = rendertest::Find(img, behindColour, 0);
        if (s == 1.0f) EXPECT_TRUE(behind.empty());
        else EXPECT_NEAR(float(behind.count), 144.0f * (1.0f - s * s), 24.0f + 1.0f);
        ExpectSameAsWholeCubes(img);
    }
}

TEST(InstancePlacement, ACubeMovedToAnotherBatchDrawsInItsPlaceThere) {
    // A cube of a block is moved within the block's batch and, in the same frame, given to
    // another batch that is placed and turned elsewhere: it draws at its place under the new
    // root, its old neighbours show the faces that were turned to it, and the old batch draws
    // nothing where it was.
    MovingBlock b(SquareScreen(120));
    Graphics::Get().renderEveryFrame = true;
    rendertest::MakeCamera({0, 0, -10}, true, Color::black());
    b.h.Step();
    auto* other = GameObject::Create("Other");
    other->AddComponent<InstanceBatch>();
    other->transform().SetPosition({3, 3, 0});
    other->transform().SetRotation(Quaternion::Euler(0, 0, 90));
    const size_t moved = size_t(b.occupant.at({1, 1, 0}));
    const size_t right = size_t(b.occupant.at({2, 1, 0}));
    GameObject* cube = b.cubes[moved];
    cube->transform().SetLocalPosition(cube->transform().localPosition() + Vector3{0, 0, -0.25f});
    cube->transform().SetParent(&other->transform(), false);
    cube->transform().SetLocalPosition({1, 0, 0});  // turned with its root: one unit up from (3, 3)
    b.occupant.erase(b.at[moved]);
    b.h.Step();
    auto* vi = cube->GetComponent<VoxelInstance>();
    EXPECT_EQ(vi->batch(), other->GetComponent<InstanceBatch>());
    EXPECT_EQ(b.root->GetComponent<InstanceBatch>()->memberCount(), 63);
    EXPECT_EQ(InstanceBatch::FacesDrawn(*b.cubes[right]->GetComponent<VoxelInstance>()), b.Expected(right));
    const Image img = Graphics::Get().CaptureFrame();
    const rendertest::Box box = rendertest::Find(img, Color32{110, 110, 50, 255}, 0);
    // (3, 4) in the world: 12 pixels per unit around (60, 60).
    EXPECT_EQ(box.x0, 60 + 36 - 6);
    EXPECT_EQ(box.x1, 60 + 36 + 6);
    EXPECT_EQ(box.y0, 60 + 48 - 6);
    EXPECT_EQ(box.y1, 60 + 48 + 6);
    // Where it was, the cube behind it shows its front face.
    const rendertest::Box behind = rendertest::Find(img, Color32{110, 110, 110, 255}, 0);
    EXPECT_EQ(behind.count, 144);
    ExpectSameAsWholeCubes(img);
}

TEST(InstancePlacement, CubesMovedOneAFrameAreFollowedInPlace) {
    // A 40 x 40 grid of cubes two units apart with a hole: each frame the cube right of the hole
    // moves into it, so the hole walks along its row. The lists follow in place (a few pages
    // sent, not the lists), and every frame shows each cube where it is now and nothing where
    // it was.
    HarnessOptions o = SquareScreen(240);
    Harness h(o);
    Graphics::Get().renderEveryFrame = true;
    Camera* cam = rendertest::MakeCamera({0, 0, -10}, true, Color::black());
    cam->orthographicSize = 40;  // 3 pixels per unit
    auto* root = GameObject::Create("Grid");
    root->AddComponent<InstanceBatch>();
    auto opaque = std::make_shared<Material>("Unlit/VertexColorShaded");
    constexpr int kSide = 40, kRow = 17;
    auto centre = [](int i) { return float(2 * i - kSide + 1); };
    std::vector<GameObject*> row(kSide, nullptr);
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            if (x == 0 && y == kRow) continue;  // the hole
            auto* go = GameObject::Create("V", &root->transform());
            go->transform().SetLocalPosition({centre(x), centre(y), 0});
            auto* vi = go->AddComponent<VoxelInstance>();
            vi->SetColor(Color32{uint8_t(60 + 4 * x), uint8_t(60 + 4 * y), 200, 255});
            vi->SetMaterial(opaque);
            if (y == kRow) row[size_t(x)] = go;
        }
    h.Step();
    auto drawnAt = [](const Image& img, float x, float y) {
        return rendertest::At(img, 120 + int(std::lround(3 * x)), 120 + int(std::lround(3 * y))) != Color32{0, 0, 0, 255};
    };
    for (int hole = 0; hole + 1 < 12; ++hole) {
        SCOPED_TRACE(hole);
        GameObject* next = row[size_t(hole + 1)];
        next->transform().SetLocalPosition({centre(hole), centre(kRow), 0});
        row[size_t(hole)] = next;
        row[size_t(hole + 1)] = nullptr;
        Graphics::Get().stats().Reset();
        h.Step();
        // at most a page of listed faces for each of the six faces it leaves and the six it takes
        EXPECT_LE(Graphics::Get().stats().bytesUploaded, 12 * 32 * int64_t(InstanceBatch::kFaceEntryBytes)) << "in place";
        const Image img = Graphics::Get().CaptureFrame();
        for (int x = 0; x < 14; ++x)
            EXPECT_EQ(drawnAt(img, centre(x), centre(kRow)), x != hole + 1) << x;
        EXPECT_TRUE(drawnAt(img, centre(hole + 1), centre(kRow + 1)));
        ExpectSameAsWholeCubes(img);
    }
}

TEST(InstancePlacement, WholeCubesThatChangeSlotsKeepTheirPlaces) {
    // Drawn as whole cubes, records change slots when an instance leaves (the last drawn one takes
    // its slot) or switches material: each cube still draws at its own place.
    Harness h(SquareScreen(120));
    Graphics::Get().renderEveryFrame = true;
    rendertest::MakeCamera({0, 0, -10}, true, Color::black());  // 12 pixels per unit
    InstanceBatch::SetDrawHiddenFaces(true);
    auto* root = GameObject::Create("Row");
    root->AddComponent<InstanceBatch>();
    auto first = std::make_shared<Material>("Unlit/VertexColorShaded");
    auto second = std::make_shared<Material>("Unlit/VertexColorShaded");
    constexpr int kCubes = 4;
    std::vector<GameObject*> cubes;
    auto colourOf = [](int i) { return Color32{uint8_t(60 + 60 * i), 90, uint8_t(240 - 60 * i), 255}; };
    for (int i = 0; i < kCubes; ++i) {
        auto* go = GameObject::Create("V", &root->transform());
        go->transform().SetLocalPosition({float(2 * i - 3), 0, 0});
        auto* vi = go->AddComponent<VoxelInstance>();
        vi->SetColor(colourOf(i));
        vi->SetMaterial(first);
        cubes.push_back(go);
    }
    auto expectRow = [&](const char* when) {
        SCOPED_TRACE(when);
        const Image img = Graphics::Get().CaptureFrame();
        for (int i = 0; i < kCubes; ++i) {
            const Color32 want = cubes[size_t(i)]->activeSelf() ? colourOf(i) : Color32{0, 0, 0, 255};
            EXPECT_EQ(rendertest::At(img, 60 + 12 * (2 * i - 3), 60), want) << i;
        }
    };
    h.Step();
    expectRow("first frame");
    cubes[0]->SetActive(false);
    h.Step();
    expectRow("the first one left: the last took its slot");
    cubes[1]->GetComponent<VoxelInstance>()->SetMaterial(second);
    h.Step();
    expectRow("the second one switched material");
    cubes[0]->SetActive(true);
    cubes[1]->GetComponent<VoxelInstance>()->SetMaterial(first);
    h.Step();
    expectRow("both back");
    InstanceBatch::SetDrawHiddenFaces(false);
}
