// Screen, viewport and world conversions of cameras.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_support.h"

using namespace engine;

namespace {

// Removes the part of d that runs along the ray and measures the rest, so the direction must have
// length 1. With the origin at 0, direction (0, 0, 1) and p = (3, 4, 7), the rest is (3, 4, 0) and
// the distance 5. The ray counts as a line without ends: a point behind the origin can also give
// 0.
float DistanceToRay(const Ray& r, const Vector3& p) {
    Vector3 d = p - r.origin;
    return (d - r.direction * Vector3::Dot(d, r.direction)).magnitude();
}

struct CameraCase {
    const char* name;
    bool orthographic;
    Vector3 position;
    Vector3 euler;
    // Position and size as fractions of the screen: {0.25, 0.1, 0.5, 0.6} on 1080 x 1920 starts at
    // pixel (270, 192) and covers 540 x 1152.
    Rect viewport;
};

}  // namespace

TEST(CameraConversions, WorldScreenRayRoundTrips) {
    HarnessOptions o;
    o.screenWidth = 1080;
    o.screenHeight = 1920;
    Harness h(o);
    const CameraCase cases[] = {
        {"ortho", true, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        {"ortho turned", true, {3, 4, -20}, {22, -35, 0}, {0, 0, 1, 1}},
        {"ortho viewport", true, {0, 1, -5}, {0, 10, 5}, {0.25f, 0.1f, 0.5f, 0.6f}},
        {"perspective", false, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        {"perspective turned", false, {-6, 5, -8}, {30, 40, 10}, {0.1f, 0.2f, 0.8f, 0.5f}},
    };
    // The depths differ on purpose of the check: from the unturned cameras at z = -10 they are 10,
    // 10.5, 14 and 9, so a perspective conversion that lost the depth would miss.
    const Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 0.5f}, {-3, 2.5f, 4}, {0.2f, 0.3f, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = GameObject::Create(c.name);
        go->transform().SetPosition(c.position);
        go->transform().SetEulerAngles(c.euler);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = c.orthographic;
        cam->orthographicSize = 6;
        cam->fieldOfView = 50;
        cam->rect = c.viewport;
        for (const Vector3& p : points) {
            Vector3 s = cam->WorldToScreenPoint(p);
            // z is the distance in front of the camera along its forward axis.
            EXPECT_NEAR(s.z, Vector3::Dot(p - c.position, go->transform().forward()), 1e-3);
            // The whole of s goes back in, because x and y alone name only a line of points and z
            // picks the one on it.
            Vector3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR((back - p).magnitude(), 0, 2e-3) << p;
            Ray r = cam->ScreenPointToRay(s);
            EXPECT_NEAR(DistanceToRay(r, p), 0, 2e-3) << p;
            Vector3 vp = cam->WorldToViewportPoint(p);
            EXPECT_NEAR((cam->ViewportToWorldPoint(vp) - p).magnitude(), 0, 2e-3);
            EXPECT_NEAR(DistanceToRay(cam->ViewportPointToRay(vp), p), 0, 2e-3);
            // The ray starts on the near plane.
            EXPECT_NEAR(Vector3::Dot(r.origin - c.position, go->transform().forward()), cam->nearClipPlane, 1e-3);
        }
        // Each case removes its camera and runs a frame, so cameras do not pile up from case to
        // case.
        Destroy(go);
        h.Step();
    }
}

TEST(CameraConversions, ScreenGeometryOfAnOrthographicCamera) {
    HarnessOptions o;
    o.screenWidth = 1080;
    o.screenHeight = 1920;
    Harness h(o);
    Camera* cam = rendertest::MakeCamera({0, 0, -10}, true, Color::black());
    cam->orthographicSize = 70;
    // Half-height 70 over 960 pixels; the screen centre looks at the camera's axis.
    Vector3 s = cam->WorldToScreenPoint({0, 70, 0});
    // The view is 140 units high over 1920 pixels, so y = 70 lies 960 pixels above the centre at
    // 960, which is the top edge.
    EXPECT_NEAR(s.x, 540, 1e-3);
    EXPECT_NEAR(s.y, 1920, 1e-3);
    EXPECT_NEAR(s.z, 10, 1e-4);
    Vector3 w = cam->ScreenToWorldPoint({0, 0, 10});
    // Pixel (0, 0) is the bottom left corner. Half the width is 70 * 1080 / 1920 = 39.375 units,
    // hence the minus on both axes.
    EXPECT_NEAR(w.x, -70.0f * 1080 / 1920, 1e-3);
    EXPECT_NEAR(w.y, -70, 1e-3);
    EXPECT_NEAR(w.z, 0, 1e-4);
    Ray r = cam->ScreenPointToRay({540, 960, 0});
    EXPECT_NEAR(r.direction.z, 1, 1e-6);
    // A camera on a render texture measures its pixels there.
    cam->targetTexture = std::make_shared<RenderTexture>(512, 512);
    EXPECT_EQ(cam->pixelWidth(), 512);
    // Half of the texture's 512 pixels; measured on the screen it would be 540.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).x, 256, 1e-3);
}

TEST(CameraConversions, MainIsTheFirstEnabledMainCameraElseTheFirstCamera) {
    Harness h;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = GameObject::Create("A")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), a);
    auto* bgo = GameObject::Create("B");
    auto* b = bgo->AddComponent<Camera>();
    bgo->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), b);
    // No frame runs between these changes and the questions, so main() has to follow them at once.
    // The tag does not help a camera whose object is inactive.
    bgo->SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    bgo->SetActive(true);
    EXPECT_EQ(Camera::main(), b);
}
