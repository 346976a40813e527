// The main camera: found by its tag, scene units equal screen pixels at rest, and conversions
// that round-trip through a moved camera and a node under a turned, scaled parent.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/input.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

class Cameras : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(640, 1136);
    }
    static void ExpectNear(Vector3 got, Vector3 want, float eps = 1e-3f) {
        EXPECT_NEAR(got.x, want.x, eps);
        EXPECT_NEAR(got.y, want.y, eps);
        EXPECT_NEAR(got.z, want.z, eps);
    }
};

TEST_F(Cameras, TheMainCameraIsTheTaggedOneElseTheFirst) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = GameObject::Create("first")->AddComponent<Camera>();
    auto* tagged = GameObject::Create("game");
    tagged->tag = "MainCamera";
    auto* game = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), game);
    tagged->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->SetActive(true);
    Destroy(tagged);
    StepFrames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(Cameras, AtRestTheSceneOriginIsTheScreenCentreAndAUnitIsAPixel) {
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {320, 568, 0});
    ExpectNear(cam->WorldToScreenPoint({-100, 50, 0}), {220, 618, 0});
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 0}), {-320, -568, 0});
    EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 1.0f);
    // A shake moves what the camera shows the other way.
    cam->transform().localPosition = {4, -3, 0};
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {316, 571, 0});
    // A size of 284 shows half the height in units: two pixels per unit.
    cam->transform().localPosition = {};
    cam->orthographicSize = 284;
    ExpectNear(cam->WorldToScreenPoint({10, 10, 0}), {340, 588, 0});
}

TEST_F(Cameras, ConversionsRoundTripThroughAMovedCameraAndATurnedScaledParent) {
    auto* rig = GameObject::Create("rig");
    rig->transform().localPosition = {30, -40, 0};
    rig->transform().SetLocalRotationZ(15);
    auto* camGo = GameObject::Create("cam", rig);
    camGo->transform().localPosition = {12, 7, -10};
    camGo->transform().SetLocalRotationZ(20);
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 400;

    auto* parent = GameObject::Create("road");
    parent->transform().localPosition = {-50, 80, 0};
    parent->transform().SetLocalRotationZ(90);
    parent->transform().localScale = {2, 0.5f, 1};
    auto* node = GameObject::Create("car", parent);
    node->transform().localPosition = {3, 4, 0};

    for (Vector3 local : {Vector3{0, 0, 0}, Vector3{10, -20, 0}, Vector3{-7.5f, 3, 0}}) {
        const Vector3 world = node->transform().TransformPoint(local);
        const Vector3 screen = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, 10, 1e-4);  // depth in front of the camera
        ExpectNear(node->transform().InverseTransformPoint(cam->ScreenToWorldPoint(screen)), local);
    }
    // A screen point of depth 0 lands on the camera's own z.
    EXPECT_NEAR(cam->ScreenToWorldPoint({100, 200, 0}).z, -10, 1e-4);
    // The screen centre is where the camera sits; its turn turns the view the other way.
    const Vector3 centre = cam->ScreenToWorldPoint({320, 568, 10});
    ExpectNear(centre, {camGo->transform().position().x, camGo->transform().position().y, 0});
    const Vector3 right = cam->ScreenToWorldPoint({320 + 100, 568, 10}) - centre;
    const float deg = Mathf::Atan2Deg(right.y, right.x);
    EXPECT_NEAR(deg, 35, 1e-2);
    EXPECT_NEAR(right.magnitude(), 100 * 400 / 568.0f, 1e-2);

    // Vectors into and out of the node's space, by its rotation and scale only.
    const Vector3 v{6, 8, 0};
    const Vector3 inParent = parent->transform().InverseTransformVector(v);
    ExpectNear(inParent, {4, -12, 0});  // turned back by 90 degrees, then unscaled (x / 2, y / 0.5)
    ExpectNear(parent->transform().TransformVector(inParent), v);
}

}  // namespace
}  // namespace zvtest
