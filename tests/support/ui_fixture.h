// Test fixture for interface tests: a 640 x 1136 screen with a UI root at its centre (one virtual
// unit per pixel), widget builders and touches injected and stepped frame by frame.
#pragma once

#include <string>

#include "engine/input.h"
#include "engine/math.h"
#include "support/engine_fixture.h"

namespace engine {
class GameObject;
class Widget;
}  // namespace engine

namespace zvtest {

class UIFixture : public EngineFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A plain widget (with a box collider of its size when collider is set), at a local position.
    engine::GameObject* MakeWidget(const std::string& name, engine::GameObject* parent, int width, int height,
                                   int depth, engine::Vector2 position, bool collider = true);

    // Screen point of a root-local position (the root's origin is the screen centre).
    static engine::Vector2 ScreenOf(engine::Vector2 rootLocal) {
        return {rootLocal.x + 320, rootLocal.y + 568};
    }

    // One touch report read in the next frame, then that frame is stepped.
    void TouchFrame(int finger, engine::TouchPhase phase, engine::Vector2 screen, engine::Vector2 delta = {});
    // A tap at a screen point: began in one frame, ended in the next.
    void Tap(engine::Vector2 screen, int finger = 0);
    // A drag in equal steps, one report per frame, then the release.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps, int finger = 0);

    engine::GameObject* root = nullptr;
};

}  // namespace zvtest
