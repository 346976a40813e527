// The immediate-mode debug interface stepped headless: screens open and close with their
// behaviour, buttons click and fields take typing through the pointer, a failing screen is
// logged without taking the others down, and nothing runs while no screen is open.
#include "engine/debug/debug_gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/debug/debug_screen.h"
#include "engine/scene.h"
#include "support/debug_gui_driver.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

// Exercises the debug interface through a panel with a fixed layout, whose widget results become
// counters and text that a test can read. Adding the panel to an active object opens it, and
// stepped frames then call OnGUI; afterwards the tests look at labels, item rectangles and the
// frame count. The widget texts are also the keys by which the tests find and operate them, so
// renaming "Press" or "Name" here means changing the tests as well.
struct Panel : DebugScreen {
    std::string title = "Panel";
    std::string name;
    int clicks = 0;
    int changes = 0;
    bool fail = false;
    std::vector<std::string> lines{"first", "second"};

    std::string Title() const override { return title; }
    void OnGUI(DebugGUI& gui) override {
        gui.Label(title + " says hello");
        // Edits name in place; the result tells whether this frame changed it.
        if (gui.TextField("Name", name)) ++changes;
        if (gui.Button("Press")) ++clicks;
        gui.SameLine();
        // Nothing in the panel resets fail, so one click makes this and every later OnGUI throw.
        if (gui.Button("Fail")) fail = true;
        gui.BeginScrollView("Lines", 80);
        for (const auto& l : lines) gui.Label(l);
        if (fail) throw std::runtime_error("broken layout");  // leaves the scroll view open
        gui.EndScrollView();
    }
};

class DebugGUITest : public EngineFixture {
  protected:
    Panel* Make(const std::string& title) {
        auto* p = GameObject::Create(title)->AddComponent<Panel>();
        p->title = title;
        return p;
    }
};

TEST_F(DebugGUITest, NothingRunsUntilAScreenOpensAndItClosesWithItsBehaviour) {
    StepFrames(3);
    // FindSystem can answer null, while GetSystem returns a reference and so can't show that the
    // system is absent.
    EXPECT_EQ(engine_->FindSystem<DebugGUI>(), nullptr) << "no screen, no interface";

    Panel* panel = Make("Panel");
    DebugGUI& gui = engine_->GetSystem<DebugGUI>();
    EXPECT_TRUE(gui.IsOpen(panel));
    StepFrames(2);
    // Two, not five: the three frames stepped before the panel existed don't count.
    EXPECT_EQ(gui.frames(), 2);
    EXPECT_NE(gui.DrawData(), nullptr);
    EXPECT_EQ(gui.Labels(), (std::vector<std::string>{"Panel says hello", "first", "second"}));
    const auto press = gui.ItemRect("Press");
    ASSERT_TRUE(press.has_value());
    EXPECT_LT(press->left, press->right);

    panel->gameObject()->SetActive(false);
    EXPECT_FALSE(gui.IsOpen(panel));
    StepFrames(2);
    EXPECT_EQ(gui.frames(), 2) << "no frame while no screen is open";
    // The last picture is dropped along with its item rectangles, so a closed screen leaves
    // nothing behind to draw or click.
    EXPECT_EQ(gui.DrawData(), nullptr);
    EXPECT_FALSE(gui.ItemRect("Press").has_value());

    panel->gameObject()->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(gui.frames(), 3);
    // Destroy waits for the end of the frame, hence the step before the count is checked.
    Destroy(panel->gameObject());
    StepFrames(1);
    EXPECT_EQ(gui.openScreens(), 0u);
}

TEST_F(DebugGUITest, ButtonsClickOnReleaseAndFieldsTakeTyping) {
    Panel* panel = Make("Panel");
    DebugGUIDriver driver(*engine_);
    driver.Click("Press");
    EXPECT_EQ(panel->clicks, 1);
    driver.Step(3);
    EXPECT_EQ(panel->clicks, 1) << "one click, one press";

    driver.Type("Name", "zelvana");
    EXPECT_EQ(panel->name, "zelvana");
    // How many frames report a change depends on how the typing is spread over them, so only a
    // lower bound is pinned.
    EXPECT_GT(panel->changes, 0);
    EXPECT_TRUE(driver.gui().WantsKeyboard());
    driver.Type("Name", "road");  // the click selects the old text, typing replaces it
    EXPECT_EQ(panel->name, "road");
    driver.Click("Press");
    EXPECT_EQ(panel->clicks, 2);
    EXPECT_TRUE(driver.gui().WantsMouse());
}

TEST_F(DebugGUITest, AFailingScreenIsLoggedAndTheOthersStillDraw) {
    Panel* broken = Make("Broken");
    Make("Fine");
    broken->fail = true;  // throws inside its open scroll view, every frame
    StepFrames(3);
    DebugGUI& gui = engine_->GetSystem<DebugGUI>();
    EXPECT_EQ(gui.frames(), 3);
    EXPECT_TRUE(log_->ContainsError("[DebugGUI] Broken: broken layout"));
    const auto& labels = gui.Labels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Fine says hello"), labels.end());
    // A throw doesn't close the screen: Broken stays open beside Fine and is tried again in the
    // next frame.
    EXPECT_EQ(gui.openScreens(), 2u);
}

TEST_F(DebugGUITest, ScreensAreOpenedByNameAndKeptAcrossScenes) {
    DebugScreens::Register("TestPanel",
                           [](GameObject& root) { root.AddComponent<Panel>()->title = "Named"; });
    EXPECT_TRUE(DebugScreens::Has("TestPanel"));
    EXPECT_EQ(DebugScreens::Open("NoSuchScreen"), nullptr);
    GameObject* opened = DebugScreens::Open("TestPanel");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->name(), "TestPanel");
    // The scene builds nothing, so the one screen open after the load must be the one opened
    // before it.
    SceneRegistry::Register("DebugGUITestScene", [] {});
    engine_->LoadSceneNow("DebugGUITestScene");
    StepFrames(1);
    EXPECT_EQ(engine_->GetSystem<DebugGUI>().openScreens(), 1u);
    EXPECT_EQ(engine_->GetSystem<DebugGUI>().Labels().front(), "Named says hello");
}

}  // namespace
}  // namespace zvtest
