// Touch routing: topmost widget by depth, buttons inside a list's drag area, the full-screen blocker,
// the overUI mark for the game, click dispatch with listeners that remove themselves, drags and press
// events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/ui/ui.h"
#include "support/ui_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

// Records what the game would read of the touches in its Update.
struct TouchReader : Behaviour {
    std::vector<std::pair<TouchPhase, bool>> seen;
    void Update() override {
        for (int i = 0; i < Input::touchCount(); ++i)
            seen.push_back({Input::GetTouch(i).phase, Input::GetTouch(i).overUI});
    }
};

class UIInput : public UIFixture {
  protected:
    std::vector<std::string> clicks;
    GameObject* Clickable(const std::string& name, GameObject* parent, int depth, Vector2 pos,
                          int size = 200) {
        GameObject* go = MakeWidget(name, parent, size, size, depth, pos);
        ClickListener::Get(go)->onClick.Add([this](GameObject* g) { clicks.push_back(g->name()); });
        return go;
    }
};

TEST_F(UIInput, TopmostDepthTakesTheTouchPanelDepthFirst) {
    Clickable("low", nullptr, 1, {0, 0});
    Clickable("high", nullptr, 5, {50, 0});
    Tap(ScreenOf({25, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"high"});

    // A panel above the others wins over any widget depth below it.
    auto* panelGo = GameObject::Create("panel", root);
    panelGo->AddComponent<Panel>()->depth = 2;
    Clickable("inPanel", panelGo, 0, {25, 0});
    clicks.clear();
    Tap(ScreenOf({25, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"inPanel"});

    // A faded-out panel lets touches through to what lies below.
    panelGo->GetComponent<Panel>()->alpha = 0;
    clicks.clear();
    Tap(ScreenOf({25, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"high"});

    // Outside every widget: nothing.
    clicks.clear();
    Tap(ScreenOf({-300, -500}));
    EXPECT_TRUE(clicks.empty());
}

// A list's drag area is a collider without a widget of its own over the list's items: the buttons
// in it take their taps, whatever else the items hold above them; the area takes the rest.
TEST_F(UIInput, AButtonInsideADragAreaTakesItsTapTheAreaTheRest) {
    GameObject* area = GameObject::Create("area", root);
    area->layer = UILayer;
    area->AddComponent<BoxCollider>()->size = {600, 600};
    ClickListener::Get(area)->onClick.Add([this](GameObject* g) { clicks.push_back(g->name()); });
    MakeWidget("itemBack", area, 300, 300, 1, {0, 0}, false);
    Clickable("button", area, 3, {0, -100}, 100);
    MakeWidget("priceIcon", area, 40, 40, 6, {0, -100}, false);  // drawn over the button, takes no touch
    Tap(ScreenOf({0, -100}));
    EXPECT_EQ(clicks, std::vector<std::string>{"button"});
    clicks.clear();
    Tap(ScreenOf({0, 100}));
    EXPECT_EQ(clicks, std::vector<std::string>{"area"});
}

TEST_F(UIInput, APopupHiddenAtScaleZeroTakesNoTouchEvenAtItsCentre) {
    Clickable("below", nullptr, 1, {0, 0});
    GameObject* popup = GameObject::Create("popup", root);
    popup->AddComponent<Panel>()->depth = 5;
    Clickable("hidden", popup, 0, {0, 0});
    popup->transform().localScale = Vector3::zero();
    Tap(ScreenOf({0, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"below"});
    popup->transform().localScale = Vector3::one();
    clicks.clear();
    Tap(ScreenOf({0, 0}));
    EXPECT_EQ(clicks, std::vector<std::string>{"hidden"});
}

TEST_F(UIInput, BlockerSwallowsTouchesAndTheGameStillSeesThemMarked) {
    auto* reader = GameObject::Create("reader")->AddComponent<TouchReader>();
    Clickable("button", nullptr, 1, {0, 0});
    GameObject* blocker = MakeWidget("blocker", nullptr, 640, 1136, 100, {0, 0});

    const Vector2 p = ScreenOf({0, 0});
    TouchFrame(0, TouchPhase::Began, p);
    TouchFrame(0, TouchPhase::Stationary, p);
    TouchFrame(0, TouchPhase::Ended, p);
    EXPECT_TRUE(clicks.empty());
    ASSERT_EQ(reader->seen.size(), 3u);
    for (auto& [phase, overUI] : reader->seen) EXPECT_TRUE(overUI);

    // Once the blocker is gone the button answers; a touch on bare screen is not marked.
    blocker->SetActive(false);
    Tap(p);
    EXPECT_EQ(clicks, std::vector<std::string>{"button"});
    reader->seen.clear();
    Tap(ScreenOf({-300, 500}));
    ASSERT_EQ(reader->seen.size(), 2u);
    EXPECT_FALSE(reader->seen[0].second);
    EXPECT_FALSE(reader->seen[1].second);
}

TEST_F(UIInput, ButtonListenersMayRemoveThemselvesWhileBeingCalled) {
    GameObject* go = MakeWidget("ok", nullptr, 200, 100, 1, {0, 0});
    auto* button = go->AddComponent<Button>();
    std::vector<std::string> log;
    button->onClick.Add([&] { log.push_back("a"); });
    Delegates<>::Id once = 0;
    once = button->onClick.Add([&] {
        log.push_back("once");
        button->onClick.Remove(once);
    });
    Delegates<>::Id later = button->onClick.Add([&] { log.push_back("c"); });
    // Removing a listener that has not been called yet in this dispatch skips it.
    button->onClick.Add([&] {
        log.push_back("d");
        button->onClick.Remove(later);
    });

    Tap(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "once", "c", "d"}));
    log.clear();
    Tap(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "d"}));

    // A disabled button lets the touch pass.
    button->SetIsEnabled(false);
    log.clear();
    Tap(ScreenOf({0, 0}));
    EXPECT_TRUE(log.empty());
}

TEST_F(UIInput, DragIsNotAClickAndGoesToTheEventTrigger) {
    GameObject* go = MakeWidget("pad", nullptr, 300, 300, 1, {0, 0});
    auto* trigger = go->AddComponent<EventTrigger>();
    std::vector<std::string> log;
    Vector2 dragged;
    trigger->onPress.Add([&] { log.push_back("press"); });
    trigger->onRelease.Add([&] { log.push_back("release"); });
    trigger->onClick.Add([&] { log.push_back("click"); });
    trigger->onDragStart.Add([&] { log.push_back("dragStart"); });
    trigger->onDrag.Add([&](Vector2 d) { dragged = dragged + d; });
    trigger->onDragEnd.Add([&] { log.push_back("dragEnd"); });

    Drag(ScreenOf({0, 0}), ScreenOf({60, 0}), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "dragStart", "release", "dragEnd"}));
    EXPECT_FLOAT_EQ(dragged.x, 60);

    // A small wobble stays a click.
    log.clear();
    Drag(ScreenOf({0, 0}), ScreenOf({4, 3}), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(UIInput, SliderFollowsTheFingerAndReportsTheEndOfTheDrag) {
    GameObject* go = MakeWidget("slider", nullptr, 400, 40, 1, {0, 0});
    auto* slider = go->AddComponent<Slider>();
    slider->backgroundWidget = go->GetComponent<Widget>();
    int finished = 0;
    slider->onDragFinished.Add([&] { ++finished; });
    Drag(ScreenOf({-200, 0}), ScreenOf({0, 0}), 4);  // left end to the middle
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4);
    EXPECT_EQ(finished, 1);
}

TEST_F(UIInput, RootScalesTheVirtualScreenAndTouchesFollow) {
    auto* uiRoot = root->GetComponent<UIRoot>();
    Screen::SetSize(320, 568);  // half size: one screen pixel is two virtual units
    StepFrames(1);
    EXPECT_EQ(uiRoot->activeHeight(), 1136);
    EXPECT_FLOAT_EQ(uiRoot->pixelSizeAdjustment(), 2);
    EXPECT_FLOAT_EQ(uiRoot->GetPixelSizeAdjustment(1136), 1);
    EXPECT_EQ(root->transform().localScale, Vector3(0.5f, 0.5f, 1));
    Clickable("corner", nullptr, 1, {200, 400}, 100);
    Tap({160 + 100, 284 + 200});
    EXPECT_EQ(clicks, std::vector<std::string>{"corner"});

    // A narrower screen shows more height so the whole width fits.
    Screen::SetSize(500, 1136);
    EXPECT_EQ(uiRoot->activeHeight(), 1454);
    Screen::SetSafeArea({0, 40, 500, 1000});
    EXPECT_FLOAT_EQ(UIRoot::safeArea().y, 40);
    Screen::SetSize(640, 1136);
}

}  // namespace
}  // namespace zvtest
