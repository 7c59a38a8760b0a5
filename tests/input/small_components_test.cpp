// The particle camera, SelfRotate, and the orbit rig's own drag recognisers.
#include "input/camera_manager.h"
#include "input/self_rotate.h"
#include "rig_fixture.h"

namespace kiln::testing {
namespace {

using engine::Quaternion;

TEST_F(RigTest, TheParticleCameraOpensOverTheScreenAndCloses) {
    // The static Instance and the rig's own pointer must be the same object, since either may be
    // used to reach the camera.
    ASSERT_EQ(CameraManager::Instance, rig.cameraManager);
    engine::Camera* particles = rig.uiParticleCamera;
    EXPECT_FALSE(particles->gameObject().activeSelf());
    rig.cameraManager->UIParticleCameraInit();
    EXPECT_TRUE(particles->gameObject().activeSelf());
    // The middle of the 1080 x 1920 screen.
    EXPECT_EQ(particles->transform().position(), Vector3(540, 960, -10));
    // An orthographic size is half the visible height, so 1920 / 2 = 960 makes one world unit
    // equal one pixel.
    EXPECT_FLOAT_EQ(particles->orthographicSize, 960);
    rig.cameraManager->UIParticleCameraClose();
    EXPECT_FALSE(particles->gameObject().activeSelf());
}

TEST_F(RigTest, SelfRotateTurnsInItsOwnOrInWorldSpace) {
    engine::GameObject* parent = engine::GameObject::Create("tilted");
    // The tilt separates the two spaces. Under an upright parent, turning about the own Y axis and
    // about the world Y axis would look the same.
    parent->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    engine::GameObject* own = engine::GameObject::Create("own", &parent->transform());
    engine::GameObject* world = engine::GameObject::Create("world", &parent->transform());
    own->AddComponent<SelfRotate>()->rotateSpeed = {0, 90, 0};
    auto* w = world->AddComponent<SelfRotate>();
    w->rotateSpeed = {0, 90, 0};
    w->space = engine::Transform::Space::World;
    engine::GameObject* still = engine::GameObject::Create("still");
    still->AddComponent<SelfRotate>();
    h.RunFor(1.0);
    // 90 degrees a second for one second gives a quarter turn; the half degree of slack allows for
    // whole frame steps.
    EXPECT_LT(Quaternion::Angle(own->transform().localRotation(), Quaternion::Euler(0, 90, 0)), 0.5);
    // A world-space turn is applied after the parent's tilt, so it stands on the left of the
    // product. Swapping the factors would describe the own-space turn.
    EXPECT_LT(Quaternion::Angle(world->transform().rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0)), 0.5);
    EXPECT_EQ(still->transform().rotation(), Quaternion::identity()) << "no speed, no turn";
}

// Two objects take the two paths: "bare" has no recognisers and gets both defaults, while "set"
// brings its own one-finger drag and should gain just the two-finger one.
TEST(OrbitRigRecognizers, InstalledWhenMissingKeptWhenPresent) {
    engine::Harness h;
    engine::SceneManager::RegisterScene("OrbitOnly", [](engine::Scene&) {
        engine::GameObject* bare = engine::GameObject::Create("bare");
        bare->AddComponent<engine::Camera>();
        bare->AddComponent<OrbitRig>();
        engine::GameObject* set = engine::GameObject::Create("set");
        set->AddComponent<engine::Camera>();
        // 0.4 differs from the default tolerance of 0.1, so the check below can tell this
        // recogniser from an installed one.
        auto* own = set->AddComponent<engine::DragRecognizer>(1, 0.4f);
        // The message name is what identifies a recogniser as the orbit drag, so it is set before
        // the rig is added.
        own->eventMessageName = OrbitRig::kDragMessage;
        set->AddComponent<OrbitRig>();
    });
    h.LoadScene("OrbitOnly");
    engine::GameObject* bare = engine::GameObject::Find("bare");
    auto drags = bare->GetComponents<engine::DragRecognizer>();
    ASSERT_EQ(drags.size(), 2u);
    auto* one = engine::GestureRecognizer::FindOn<engine::DragRecognizer>(*bare, "OnDrag");
    auto* two = engine::GestureRecognizer::FindOn<engine::DragRecognizer>(*bare, "OnTwoFingerDrag");
    // Stops the test here if either lookup failed, because both pointers are dereferenced below.
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->requiredFingers, 1);
    EXPECT_FLOAT_EQ(one->movementTolerance, 0.1f);
    EXPECT_EQ(two->requiredFingers, 2);
    EXPECT_FLOAT_EQ(two->movementTolerance, 0.15f);
    EXPECT_FALSE(two->requireSameDirection);

    engine::GameObject* set = engine::GameObject::Find("set");
    auto* kept = engine::GestureRecognizer::FindOn<engine::DragRecognizer>(*set, "OnDrag");
    EXPECT_FLOAT_EQ(kept->movementTolerance, 0.4f) << "the scene's own recogniser stays";
    EXPECT_EQ(set->GetComponents<engine::DragRecognizer>().size(), 2u);
    set->GetComponent<OrbitRig>()->InstallRecognizers();
    EXPECT_EQ(set->GetComponents<engine::DragRecognizer>().size(), 2u) << "installing twice adds nothing";
}

}  // namespace
}  // namespace kiln::testing
