// The touch kit's gestures, stepped frame by frame with scripted fingers.
#include "race/touch_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "framework/action_manager.h"
#include "support/engine_fixture.h"
#include "support/finger_feed.h"

using engine::Vector2;
using Zelvana::TCKControlManager;
using Zelvana::TCKTouchData;

namespace zvtest {
namespace {

// Steps the kit each frame, as the run controller does first thing in its frame.
struct KitDriver : engine::Behaviour {
    TCKControlManager* kit = nullptr;
    void Update() override { kit->OnUpdate(); }
};

class TouchKit : public EngineFixture {
  protected:
    using Controls = ZVActionManager::Controls;

    void SetUp() override {
        EngineFixture::SetUp();
        ZVActionManager::ResetForTests();
        engine::Input::Reset();
        auto* go = engine::GameObject::Create("TouchKit");
        kit = go->AddComponent<TCKControlManager>();
        go->AddComponent<KitDriver>()->kit = kit;
        Listen("StartHold", Controls::OnStartHold);
        Listen("KeepHold", Controls::OnKeepHold);
        Listen("ReleaseHold", Controls::OnReleaseHold);
        Listen("StartDrag", Controls::OnStartDrag);
        Listen("KeepDrag", Controls::OnKeepDrag);
        Listen("ReleaseDrag", Controls::OnReleaseDrag);
        Listen("AnyTap", Controls::OnAnyTap);
        Listen("Tap", Controls::OnTap);
        Listen("DoubleTap", Controls::OnDoubleTap);
    }
    void TearDown() override {
        engine_.reset();
        ZVActionManager::ResetForTests();
        engine::Input::Reset();
        EngineFixture::TearDown();
    }
    // Records "<name><finger count>" for entries 0 and 1 of a gesture.
    void Listen(const std::string& name, Controls::Gesture& g) {
        for (int i = 0; i < 2; ++i)
            g[static_cast<size_t>(i)].Add(this, name, [this, name, i](const TCKTouchData& r) {
                events.push_back(name + std::to_string(i + 1));
                lastLifetime = r._lifetime;
            });
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            fingers.InjectFrame(static_cast<float>(kFrame));
            StepFrames(1);
        }
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    TCKControlManager* kit = nullptr;
    FingerFeed fingers;
    std::vector<std::string> events;
    float lastLifetime = 0;
};

using Events = std::vector<std::string>;

TEST_F(TouchKit, AStillFingerIsHeldAtTwoTenthsOfASecond) {
    fingers.Down(0, {100, 100});
    int frames = 0;
    while (events.empty() && frames < 30) {
        Frame();
        ++frames;
    }
    // start and keep in the frame the lifetime passes 0.2 s
    EXPECT_EQ(Take(), (Events{"StartHold1", "KeepHold1"}));
    EXPECT_GT(lastLifetime, 0.2f);
    EXPECT_LE(lastLifetime, 0.2f + static_cast<float>(kFrame) + 1e-4f);
    Frame(3);
    EXPECT_EQ(Take(), (Events{"KeepHold1", "KeepHold1", "KeepHold1"}));
    fingers.Up(0);
    Frame();
    EXPECT_EQ(Take(), (Events{"ReleaseHold1"}));
}

TEST_F(TouchKit, AFingerPastFifteenPixelsDragsAtOnce) {
    struct Case {
        float dx;
        Events onMove;
        Events onRelease;
    };
    for (const Case& c :
         {Case{16, {"StartDrag1", "KeepDrag1"}, {"ReleaseDrag1"}}, Case{15, {}, {"AnyTap1", "Tap1"}}}) {
        fingers.Down(0, {100, 100});
        Frame();
        fingers.Move(0, {100 + c.dx, 100});
        Frame();
        EXPECT_EQ(Take(), c.onMove) << c.dx;
        fingers.Up(0);
        Frame();
        EXPECT_EQ(Take(), c.onRelease) << c.dx;
        Frame(60);  // the tap's double-tap window passes
        Take();
    }
}

TEST_F(TouchKit, AQuickMoveIsAFlickOnlyWhileSomeoneListensForFlicks) {
    int flicks = 0;
    Controls::OnFlick[0].Add(this, "flick", [&](const TCKTouchData&) { ++flicks; });
    fingers.Down(0, {100, 100});
    Frame();
    fingers.Move(0, {140, 100});
    Frame();
    fingers.Up(0);
    Frame();
    EXPECT_EQ(flicks, 1);
    EXPECT_EQ(Take(), Events{});  // no drag was started
    Controls::OnFlick[0].Remove(this, "flick");
    fingers.Down(0, {100, 100});
    Frame();
    fingers.Move(0, {140, 100});
    Frame();
    fingers.Up(0);
    Frame();
    EXPECT_EQ(flicks, 1);
    EXPECT_EQ(Take(), (Events{"StartDrag1", "KeepDrag1", "ReleaseDrag1"}));
}

TEST_F(TouchKit, TapsAndDoubleTapsByTimeAndDistance) {
    auto tapAt = [&](Vector2 p) {
        fingers.Down(0, p);
        Frame(6);  // lifted after 0.1 s
        fingers.Up(0);
        Frame();
        return Take();
    };
    EXPECT_EQ(tapAt({100, 100}), (Events{"AnyTap1", "Tap1"}));
    Frame(23);  // the next tap comes 0.5 s after the first's release
    EXPECT_EQ(tapAt({120, 100}), (Events{"DoubleTap1", "AnyTap1", "Tap1"}));  // 20 px away
    // a third tap is compared with the second: 28 px from it (30 from the first) is a double tap
    EXPECT_EQ(tapAt({120, 128}), (Events{"DoubleTap1", "AnyTap1", "Tap1"}));
    Frame(60);
    EXPECT_EQ(kit->recentTap, nullptr);  // the window has closed
    EXPECT_EQ(tapAt({100, 100}), (Events{"AnyTap1", "Tap1"}));
    Frame(10);
    EXPECT_EQ(tapAt({130, 100}), (Events{"AnyTap1", "Tap1"}));  // 30 px away
}

TEST_F(TouchKit, TwoFingersAreOneGestureOfTheSecondSlot) {
    fingers.Down(0, {100, 100});
    fingers.Down(1, {200, 100});
    Frame(5);
    ASSERT_NE(kit->multiData, nullptr);
    EXPECT_EQ(kit->multiData->phase, TCKTouchData::Phase::TAP);
    Frame(3);
    // the combined record is advanced twice per frame: held after about 0.1 s
    EXPECT_EQ(kit->multiData->phase, TCKTouchData::Phase::HOLD);
    const Events held = Take();
    ASSERT_FALSE(held.empty());
    for (const std::string& e : held) EXPECT_EQ(e.back(), '2') << e;
    EXPECT_EQ(kit->multiData->count, 2);
    EXPECT_FLOAT_EQ(kit->multiData->size, 100);
    // fingers that came down during the gesture are released as one-finger taps
    fingers.Up(0);
    fingers.Up(1);
    Frame();
    EXPECT_EQ(Take(), (Events{"AnyTap1", "Tap1", "AnyTap1", "Tap1"}));
    EXPECT_EQ(kit->multiData, nullptr);
    // six fingers at once count as the five the hub serves
    Frame(60);
    for (int f = 0; f < 6; ++f) fingers.Down(f, {100.0f + 10 * f, 300});
    Frame(20);
    ASSERT_NE(kit->multiData, nullptr);
    EXPECT_EQ(kit->multiData->count, TCKControlManager::MAX_TOUCHES);
    EXPECT_EQ(Take(), Events{});  // nobody listens to five-finger gestures here
    for (int f = 0; f < 6; ++f) fingers.Up(f);
    Frame();
    EXPECT_EQ(kit->touches.size(), 0u);
}

TEST_F(TouchKit, TheBackKeyIsHeardOnceOnItsRelease) {
    int backs = 0;
    Controls::OnBackButton.Add(this, "back", [&] { ++backs; });
    engine::Input::InjectKeyDown(engine::KeyCode::Escape);
    Frame();
    EXPECT_EQ(backs, 0);
    engine::Input::InjectKeyUp(engine::KeyCode::Escape);
    Frame(3);
    EXPECT_EQ(backs, 1);
}

TEST_F(TouchKit, RecordsAreReused) {
    const size_t made = kit->recordCount(), free = kit->touchPile.size();
    EXPECT_GT(free, 0u);  // made with the scene, ahead of the first touch
    for (int i = 0; i < 5; ++i) {
        fingers.Down(0, {100, 100});
        Frame(20);
        fingers.Up(0);
        Frame();
    }
    EXPECT_EQ(kit->recordCount(), made);  // the records at hand served every hold
    EXPECT_EQ(kit->touchPile.size(), free);
}

}  // namespace
}  // namespace zvtest
