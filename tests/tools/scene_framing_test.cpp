// The first view of a model: the whole model shows inside the screen area the interface leaves
// free (below the top bar, above the palette bar, left of the tool column), whatever the
// model's size and the window's shape.
#include "scene_tools_support.h"

#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace kiln::testing {
namespace {

struct Shape {
    const char* what;
    int sx, sy, sz;
};

// A model of `s` whose box is marked by a voxel at each corner (the framing reads its size).
ModelSpec CornerModel(const Shape& s) {
    ModelSpec m;
    m.sx = s.sx, m.sy = s.sy, m.sz = s.sz;
    for (int x : {0, s.sx - 1})
        for (int y : {0, s.sy - 1})
            for (int z : {0, s.sz - 1}) m.voxels.push_back({x, y, z, 1 + (x + y + z) % 3});
    return m;
}

engine::Rect RectOf(const char* path) {
    engine::GameObject* go = engine::UiTesting::Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? go->GetComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
}

class FramingScene : public ToolScene, public ::testing::WithParamInterface<std::pair<int, int>> {
public:
    static engine::HarnessOptions Screen(std::pair<int, int> size) {
        engine::HarnessOptions o;
        o.screenWidth = size.first;
        o.screenHeight = size.second;
        return o;
    }
    FramingScene() : ToolScene(Screen(GetParam())) {}

protected:
    // The free area as the widgets on screen leave it.
    engine::Rect FreeArea() {
        const engine::Rect top = RectOf("Canvas/InGame/TopBar"), bar = RectOf("Canvas/InGame/PaletteBar"),
                           tools = RectOf("Canvas/InGame/ToolPanel");
        return {0, bar.yMax(), tools.xMin(), top.yMin() - bar.yMax()};
    }
    // Every screen point the model's box reaches, through a whole turn at the resting tilt.
    void ExpectInside(const engine::Vector3& half, const char* what) {
        engine::Camera* cam = gc().mainCamera.get();
        ASSERT_NE(cam, nullptr);
        const engine::Rect area = FreeArea();
        ASSERT_GT(area.width, 0) << what;
        ASSERT_GT(area.height, 0) << what;
        engine::Transform& root = gc().modelRoot->transform();
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f}) {
                    const engine::Vector3 p = cam->WorldToScreenPoint(root.TransformPoint({sx * half.x, sy * half.y, sz * half.z}));
                    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
                }
        EXPECT_GE(minX, area.xMin()) << what;
        EXPECT_LE(maxX, area.xMax()) << what;
        EXPECT_GE(minY, area.yMin()) << what;
        EXPECT_LE(maxY, area.yMax()) << what;
        // And it is not lost in the middle: it spans a good part of the area on one axis.
        EXPECT_GT(std::max((maxX - minX) / area.width, (maxY - minY) / area.height), 0.3f) << what;
    }
};

TEST_P(FramingScene, TheWholeModelFitsTheFreeAreaAtTheFirstView) {
    const std::vector<Shape> shapes = {
        {"globe", 100, 100, 100}, {"long dragon", 120, 40, 30}, {"tall monument", 40, 120, 40},
        {"256 wide", 256, 8, 8},  {"256 tall", 8, 256, 8},      {"small cube", 10, 10, 10},
    };
    for (const Shape& s : shapes) {
        ASSERT_TRUE(OpenModel(WriteModel(s.what, CornerModel(s)))) << s.what;
        ASSERT_TRUE(h.RunUntil([&] { return gc().enableTapping; }, 30.0)) << s.what;
        Settle(2.0);
        ExpectInside({s.sx * 0.5f, s.sy * 0.5f, s.sz * 0.5f}, s.what);
    }
}

TEST_P(FramingScene, APictureFitsTheFreeAreaAtTheFirstView) {
    for (auto [w, hgt] : std::vector<std::pair<int, int>>{{16, 16}, {64, 16}, {16, 48}}) {
        engine::Image img(w, hgt, {40, 40, 40, 255});
        for (int y = 0; y < hgt; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y) % 3 == 0) img.Set(x, y, {220, 220, 220, 255});
        const std::string path = h.PersistentPath("pic" + std::to_string(w) + "x" + std::to_string(hgt) + ".png");
        ASSERT_TRUE(engine::WriteAllBytes(path, engine::EncodePNG(img)));
        ASSERT_TRUE(OpenAndWait(path)) << path;
        Settle(2.0);
        ExpectInside({w * 0.5f, hgt * 0.5f, 0.5f}, path.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FramingScene,
                         ::testing::Values(std::pair<int, int>{1080, 1920}, std::pair<int, int>{1280, 720}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
}  // namespace kiln::testing
