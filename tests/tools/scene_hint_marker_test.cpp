// The mark a hint leaves on its voxel, as the player sees it: a ring with a light band between
// dark ones, clear on a white voxel and on a dark one, on voxel models and pictures, and held
// while the camera settles.
#include "scene_tools_support.h"

#include <cmath>

#include "engine/io/image_codec.h"
#include "tools/hint_marker_ring.h"

namespace kiln::testing {
namespace {

int Luminance(engine::Color32 c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

class HintMarker : public ToolScene {
protected:
    // The ring on the model, if one is out.
    HintMarkerRing* Ring() {
        for (engine::Transform* voxel : gc().modelRoot->transform().children())
            for (engine::Transform* child : voxel->children())
                if (auto* ring = child->gameObject().GetComponent<HintMarkerRing>(); ring && child->gameObject().activeInHierarchy())
                    return ring;
        return nullptr;
    }
    // The share of `n` points on a circle of radius `radius` round `centre` in the frame whose
    // luminance passes `test`.
    static float ShareOnCircle(const engine::Image& frame, engine::Vector2 centre, float radius,
                               const std::function<bool(int)>& test) {
        const int n = 48;
        int pass = 0;
        for (int i = 0; i < n; ++i) {
            const float a = (float(i) + 0.5f) / float(n) * 6.2831853f;
            const int x = int(std::lround(centre.x + std::cos(a) * radius));
            const int yUp = int(std::lround(centre.y + std::sin(a) * radius));
            const int y = frame.height - 1 - yUp;  // frame rows run from the top
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            if (test(Luminance(frame.At(x, y)))) ++pass;
        }
        return float(pass) / float(n);
    }
    // Presses the hint for colour index `colour`, waits `seconds`, and checks in the frame that
    // the ring marks the voxel the hint found with a light band and a dark outline.
    void ExpectRingOnHintedVoxel(int colour, const std::vector<double>& checkAfter) {
        ASSERT_TRUE(SelectColor(colour));
        h.RunFor(0.5);
        ASSERT_TRUE(h.Click(kHintButton));
        double waited = 0;
        for (double t : checkAfter) {
            h.RunFor(t - waited);
            waited = t;
            SCOPED_TRACE(::testing::Message() << "after " << t << " s");
            HintMarkerRing* ring = Ring();
            ASSERT_NE(ring, nullptr);
            ASSERT_GT(ring->radius(), 0.0f);
            // The ring is round the voxel the hint chose: unpainted, of the selected colour.
            engine::GameObject& voxel = ring->transform().parent()->gameObject();
            const MVVoxel v = voxel.GetComponent<MVVoxModelVoxel>()->voxel;
            EXPECT_EQ(int(v.colorIndex), colour);
            EXPECT_FALSE(gc().voxelDataModel->IsVoxelPainted(v));
            const engine::Vector3 s = gc().mainCamera->WorldToScreenPoint(voxel.transform().position());
            EXPECT_NEAR(ring->centre().x, s.x, 1.0f);
            EXPECT_NEAR(ring->centre().y, s.y, 1.0f);
            const engine::Image frame = h.Screenshot();
            ASSERT_FALSE(frame.empty()) << "no frame could be drawn (the GPU context is part of the setup)";
            const float r = ring->radius();
            const float light = HintMarkerRing::kLightHalfWidth * r, dark = HintMarkerRing::kDarkWidth * r;
            auto isLight = [](int l) { return l > 215; };
            auto isDark = [](int l) { return l < 60; };
            EXPECT_GE(ShareOnCircle(frame, ring->centre(), r, isLight), 0.9f);
            EXPECT_GE(ShareOnCircle(frame, ring->centre(), r + light + dark * 0.5f, isDark), 0.9f);
            EXPECT_GE(ShareOnCircle(frame, ring->centre(), r - light - dark * 0.5f, isDark), 0.9f);
        }
    }
    std::string WritePicture(const std::string& name, const std::vector<std::vector<engine::Color32>>& rows) {
        engine::Image img(int(rows[0].size()), int(rows.size()));
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) img.Set(x, y, rows[size_t(y)][size_t(x)]);
        const std::string path = h.root() + "/models/" + name + ".png";
        engine::CreateDirectory(h.root() + "/models");
        EXPECT_TRUE(engine::WriteAllBytes(path, engine::EncodePNG(img)));
        return path;
    }
};

TEST_F(HintMarker, OnAWhiteAndADarkVoxelTheRingShowsAndStaysWhileTheCameraSettles) {
    // Colour 3 of the flat model's palette is near-white, colour 8 a dark slate.
    OpenAndZoom(WriteModel("slate", FlatModel({"3333388", "3388333", "3333333", "8888333"})));
    ExpectRingOnHintedVoxel(2, {2.0, 3.5, 6.0});
    Screenshot("hint_marker_white");
    ExpectRingOnHintedVoxel(7, {2.0});
    Screenshot("hint_marker_dark");
}

TEST_F(HintMarker, OnAPictureTheRingShowsOnLightAndDarkCells) {
    const engine::Color32 pale{235, 235, 235, 255}, ink{30, 30, 40, 255};
    OpenAndZoom(WritePicture("marks", {{pale, pale, ink, pale}, {ink, pale, pale, ink}, {pale, ink, pale, pale}}));
    ASSERT_TRUE(gc().is2DMode);
    // The colour indices of a picture are its grey keys: the pale cells' key is the smaller.
    std::vector<int> used(gc().voxelDataModel->usedPallate->begin(), gc().voxelDataModel->usedPallate->end());
    ASSERT_EQ(used.size(), 2u);
    ExpectRingOnHintedVoxel(used[0], {0.3, 2.0, 6.0});
    Screenshot("hint_marker_picture_pale");
    ExpectRingOnHintedVoxel(used[1], {2.0});
}

}  // namespace
}  // namespace kiln::testing
