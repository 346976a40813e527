// Where the menu's pieces stand in each window shape: the top bar's pills whole inside the bar
// and right from the first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "screens/shell/hud_manager.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using engine::GameObject;

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"640x1136", 640, 1136}, {"9x16", 720, 1280}, {"9x21", 720, 1680}};

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Inside(const Box& o, float margin = 0) const {
        return x0 >= o.x0 + margin && x1 <= o.x1 - margin && y0 >= o.y0 + margin && y1 <= o.y1 - margin;
    }
    std::string Text() const {
        return "(" + std::to_string(int(x0)) + ", " + std::to_string(int(y0)) + ") - (" +
               std::to_string(int(x1)) + ", " + std::to_string(int(y1)) + ")";
    }
};

// The widget's rectangle on the screen, in pixels.
Box ScreenBox(const engine::Widget* w) {
    const auto c = w->worldCorners();
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const auto& p : c) {
        b.x0 = std::min(b.x0, p.x);
        b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

class MenuLayout : public MenuFixture, public ::testing::WithParamInterface<Shape> {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
    }
    Box ScreenRect() const { return {0, 0, float(GetParam().width), float(GetParam().height)}; }
    // The pixels of one unit of the interface (its width is 640 units in every shape).
    float Unit() const { return GetParam().width / 640.0f; }
};

TEST_P(MenuLayout, EveryPillOfTheTopBarAndItsTextsSitWholeInsideTheBar) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    HUDManager* h = hud();
    const auto* barArt = h->GemsButton->parent()->GetComponent<engine::Sprite>();
    ASSERT_NE(barArt, nullptr);
    const Box bar = ScreenBox(barArt);
    EXPECT_TRUE(bar.Inside(ScreenRect(), -0.5f)) << bar.Text();
    for (const bool main : {true, false}) {
        SCOPED_TRACE(main ? "main menu" : "a view");
        h->ShowView(main ? ViewState::MainMenu : ViewState::Achievement, false);
        StepUntilIdle();
        std::vector<GameObject*> pills = {h->GemsButton, h->KeysButton};
        pills.push_back(main ? h->MainMenuCoinsButton : h->CoinsButton);
        if (!main) pills.push_back(h->BackButton);
        for (GameObject* pill : pills) {
            ASSERT_TRUE(pill->activeInHierarchy()) << pill->name();
            const Box art = ScreenBox(pill->GetComponent<engine::Sprite>());
            // clear of the bar's rim and the screen's edge by more than the art's own rounding
            EXPECT_TRUE(art.Inside(bar, 12 * Unit()))
                << pill->name() << " " << art.Text() << " in " << bar.Text();
            for (const engine::Label* l : pill->GetComponentsInChildren<engine::Label>()) {
                if (!l->gameObject()->activeInHierarchy()) continue;
                EXPECT_TRUE(ScreenBox(l).Inside(art)) << pill->name() << "/" << l->gameObject()->name() << " "
                                                      << ScreenBox(l).Text() << " outside " << art.Text();
            }
        }
        // no two pills share a pixel
        for (size_t i = 0; i < pills.size(); ++i)
            for (size_t j = i + 1; j < pills.size(); ++j) {
                const Box a = ScreenBox(pills[i]->GetComponent<engine::Sprite>());
                const Box b = ScreenBox(pills[j]->GetComponent<engine::Sprite>());
                EXPECT_TRUE(a.x1 <= b.x0 || b.x1 <= a.x0) << pills[i]->name() << " and " << pills[j]->name();
            }
    }
}

// While the opening cover grows, the bar already shows one gold pill and the wallet.
TEST_P(MenuLayout, TheBarIsRightWhileTheOpeningCoverGrows) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    SetWallet(1234, 56);
    engine::SceneManager::LoadScene("MainMenuScene");
    Step(3);
    HUDManager* h = hud();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->ViewStateStack.empty()) << "the cover has already filled the screen";
    EXPECT_TRUE(h->MainMenuCoinsButton->activeInHierarchy());
    EXPECT_FALSE(h->CoinsButton->activeInHierarchy()) << "two gold pills over each other";
    EXPECT_FALSE(h->BackButton->activeInHierarchy());
    EXPECT_EQ(h->GemsLabel->text(), "56");
    EXPECT_EQ(h->MainMenuCoinsLabel->text(), "1234");
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zvtest
