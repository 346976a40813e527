/*
 * Sets up a screen with a UI root and turns taps and drags into single touch reports, one for each
 * stepped frame. Tap and Drag go through TouchFrame, and widgets made without a parent hang from
 * the root.
 */
#include "support/ui_fixture.h"

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"

namespace zvtest {

void UIFixture::SetUp() {
    EngineFixture::SetUp();
    // ScreenOf adds 320 and 568, half of this size, so the two must change together.
    engine::Screen::SetSize(640, 1136);
    engine::Screen::SetSafeArea({});
    root = engine::GameObject::Create("UI Root");
    root->AddComponent<engine::UIRoot>();
}

void UIFixture::TearDown() {
    root = nullptr;
    EngineFixture::TearDown();
}

engine::GameObject* UIFixture::MakeWidget(const std::string& name, engine::GameObject* parent, int width,
                                          int height, int depth, engine::Vector2 position, bool collider) {
    auto* go = engine::GameObject::Create(name, parent ? parent : root);
    go->transform().localPosition = {position.x, position.y, 0};
    auto* w = go->AddComponent<engine::Widget>();
    w->SetDimensions(width, height);
    w->depth = depth;
    if (collider) {
        go->layer = engine::UILayer;
        go->AddComponent<engine::BoxCollider>();
        w->autoResizeBoxCollider = true;
        // Called once the collider exists, so that it has the widget's size at once.
        w->ResizeCollider();
    }
    return go;
}

void UIFixture::TouchFrame(int finger, engine::TouchPhase phase, engine::Vector2 screen,
                           engine::Vector2 delta) {
    engine::Touch t;
    t.fingerId = finger;
    t.phase = phase;
    t.position = screen;
    t.deltaPosition = delta;
    t.deltaTime = phase == engine::TouchPhase::Began ? 0.0f : static_cast<float>(kFrame);
    engine::Input::InjectTouches({t});
    StepFrames(1);
}

void UIFixture::Tap(engine::Vector2 screen, int finger) {
    TouchFrame(finger, engine::TouchPhase::Began, screen);
    TouchFrame(finger, engine::TouchPhase::Ended, screen);
}

void UIFixture::Drag(engine::Vector2 from, engine::Vector2 to, int steps, int finger) {
    TouchFrame(finger, engine::TouchPhase::Began, from);
    engine::Vector2 prev = from;
    for (int i = 1; i <= steps; ++i) {
        // A drag from x 0 to 100 in 4 steps reports 25, 50, 75 and 100, each with a delta of 25,
        // and takes 6 frames with the press and release.
        engine::Vector2 p = from + (to - from) * (float(i) / float(steps));
        TouchFrame(finger, engine::TouchPhase::Moved, p, p - prev);
        prev = p;
    }
    TouchFrame(finger, engine::TouchPhase::Ended, to);
}

}  // namespace zvtest
