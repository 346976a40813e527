// Where the menu's pieces stand in each window shape, and what covers the screen: the top bar's
// pills whole inside the bar and right from the first frame, the view change's cover, shades
// and backdrops never a small picture stretched, the popups clear of the banners, the drone
// evolution hiding the menu whole and the loading text on a plate of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/widget.h"
#include "framework/action_manager.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/garage/drone_evo_container.h"
#include "screens/garage/drones_menu_script.h"
#include "screens/menu/main_menu_script.h"
#include "screens/progress/leaderboard_ranking_script.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/notification_data.h"
#include "screens/shell/zv_screen_transition.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"
#include "support/render/window_shapes.h"

namespace zvtest {
namespace {

using engine::GameObject;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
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

// A layer over the whole screen drawn from a picture: how many times its picture's pixels it is
// drawn, at most, across and down.
struct Stretch {
    float across = 0, down = 0;
};
Stretch StretchOf(const engine::DrawItem& it) {
    const float w = std::abs(it.uv[2].x - it.uv[0].x) * float(it.texture->width);
    const float h = std::abs(it.uv[1].y - it.uv[0].y) * float(it.texture->height);
    const float dw = std::abs(it.corners[2].x - it.corners[0].x),
                dh = std::abs(it.corners[1].y - it.corners[0].y);
    return {w > 0 ? dw / w : 1e9f, h > 0 ? dh / h : 1e9f};
}

// Every seen layer of the frame that spans most of the screen is drawn at most at twice its
// picture's size: a shade, a backdrop or a cover, never a small picture stretched.
void ExpectNoStretchedLayer(float screenW, float screenH, const std::string& where) {
    for (const engine::DrawItem& it : engine::BuildDrawList()) {
        if (it.kind != engine::DrawItem::Kind::Quad || it.color.a < 0.02f || !it.widget) continue;
        const float dw = std::abs(it.corners[2].x - it.corners[0].x),
                    dh = std::abs(it.corners[1].y - it.corners[0].y);
        if (dw < screenW * 0.8f || dh < screenH * 0.8f) continue;
        ASSERT_TRUE(it.texture) << where << ": " << it.widget->gameObject()->name() << " has no picture";
        const Stretch s = StretchOf(it);
        EXPECT_LE(s.across, 2.0f) << where << ": " << it.widget->gameObject()->name() << " "
                                  << it.texture->path;
        EXPECT_LE(s.down, 2.0f) << where << ": " << it.widget->gameObject()->name() << " "
                                << it.texture->path;
    }
}

TEST_P(MenuLayout, TheViewChangesCoverIsTheGamesPictureGrownOverEveryCorner) {
    ScreenCapture shot(GetParam().width, GetParam().height);  // the pictures load from the boot on
    ASSERT_TRUE(shot.ok());
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    HUDManager* h = hud();
    h->ShowView(ViewState::Achievement, false);
    ZVScreenTransition* t = h->screenTransition;
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 60 && h->CurrentViewState() != ViewState::Achievement; ++i) Step();
    ASSERT_EQ(h->CurrentViewState(), ViewState::Achievement) << "the cover never filled the screen";
    const auto* cover = t->transitionObject->GetComponent<engine::UITexture>();
    ASSERT_NE(cover, nullptr) << "the cover is a flat square, not the game's picture";
    ASSERT_NE(cover->mainTexture, nullptr) << cover->texturePath;
    // round: hiding the corners at its fullest takes the screen's diagonal
    t->transitionObject->transform().localScale = t->EndScale;
    const Box b = ScreenBox(cover);
    const float diagonal = std::hypot(float(GetParam().width), float(GetParam().height));
    EXPECT_GE(b.x1 - b.x0, diagonal - 1) << b.Text();
    EXPECT_GE(b.y1 - b.y0, diagonal - 1) << b.Text();
    EXPECT_LE((b.x1 - b.x0) / float(cover->mainTexture->width), 2.0f) << "drawn blocky";
    StepUntilIdle();
    shot.Detach();
}

TEST_P(MenuLayout, ShadesBackdropsAndPlatesAreNeverASmallPictureStretched) {
    ScreenCapture shot(GetParam().width, GetParam().height);  // the pictures load from the boot on
    ASSERT_TRUE(shot.ok());
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    HUDManager* h = hud();
    auto* menu = dynamic_cast<MainMenuScript*>(h->MainContainer);
    const float w = float(GetParam().width), ht = float(GetParam().height);
    ExpectNoStretchedLayer(w, ht, "the main menu");
    for (ViewState v :
         {ViewState::UpgradesMenu, ViewState::DronesMenu, ViewState::Achievement, ViewState::Shop}) {
        h->ShowView(v, false);
        StepUntilIdle();
        Step();
        ExpectNoStretchedLayer(w, ht, ToString(v));
    }
    h->ShowView(ViewState::MainMenu, false);
    StepUntilIdle();
    menu->SettingsContainer->SetActive(true);
    StepSeconds(0.6);
    ExpectNoStretchedLayer(w, ht, "the settings");
    menu->SettingsContainer->SetActive(false);
    h->ShowAlert("A", "B");
    StepSeconds(0.5);
    ExpectNoStretchedLayer(w, ht, "the alert");
    h->AlertPopup->gameObject()->SetActive(false);
    h->ShowLoading("Loading...");
    Step();
    ExpectNoStretchedLayer(w, ht, "the loading panel");
    h->HideLoading();
    h->rewardScript->Init(Models::ChestRewardItem(CaseRewardType::Gold, 1, ""), ChestType::heroic,
                          GachaChestSource::Purchase);
    h->rewardScript->gameObject()->SetActive(true);
    StepSeconds(0.5);
    ExpectNoStretchedLayer(w, ht, "the chest panel");
    h->rewardScript->gameObject()->SetActive(false);
    shot.Detach();
}

// The popups' titles and close buttons stand under the place a banner slides to.
TEST_P(MenuLayout, ABannerLeavesEveryPopupsWindowClear) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    HUDManager* h = hud();
    auto* menu = dynamic_cast<MainMenuScript*>(h->MainContainer);
    ZVActionManager::Game::ShowNotification.Invoke(
        Utils::NotificationData("Reward Collected! ", "2 Gems", "resources/Notification/toast_Gems.png"));
    StepSeconds(0.6);
    const engine::GameObject* banner =
        h->gameObject()->parent()->FindChild("Notifications/SafeArea/Top/Banner");
    ASSERT_NE(banner, nullptr);
    const Box shown = ScreenBox(banner->GetComponent<engine::Sprite>());
    const std::vector<std::pair<std::string, engine::GameObject*>> popups = {
        {"settings", menu->SettingsContainer},
        {"missions", menu->MissionsContainer},
        {"daily challenge", menu->DailyChallengeContainer},
        {"avatars", menu->AvatarSelectionContainer},
        {"league results", menu->rankingScript->gameObject()},
        {"chest", h->rewardScript->gameObject()},
    };
    for (const auto& [name, popup] : popups) {
        popup->SetActive(true);
        StepSeconds(0.6);  // scaled in
        const auto* window = popup->FindChild("Window")->GetComponent<engine::Sprite>();
        ASSERT_NE(window, nullptr) << name;
        EXPECT_FALSE(ScreenBox(window).Overlaps(shown))
            << name << "'s window " << ScreenBox(window).Text() << " under the banner " << shown.Text();
        popup->SetActive(false);
        Step();
    }
}

// Nothing of the menu shows through the evolution screen: the frame is the same with the menu's
// view there or not.
TEST_P(MenuLayout, TheDroneEvolutionHidesTheMenuWhole) {
    ScreenCapture shot(GetParam().width, GetParam().height);
    ASSERT_TRUE(shot.ok());
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    HUDManager* h = hud();
    auto* drones = dynamic_cast<UI::DronesMenuScript*>(h->DronesContainer);
    DataSchema::DroneData& d = *PlayerData::GetPlayerDroneById("D1");
    d.rarity = 2;
    drones->evoContainer->InitEvoScreen(d);
    Step(2);
    auto* menu = dynamic_cast<MainMenuScript*>(h->MainContainer);
    const engine::Vector2 play = ScreenOfWidget(menu->PlayButton);
    const engine::Vector2 title = ScreenOfWidget(menu->LeaderboardsButton);
    const engine::Vector2 bar = ScreenOfWidget(h->GemsButton);
    const ScreenCapture::Rgb with[] = {shot.Pixel(play), shot.Pixel(title), shot.Pixel(bar)};
    menu->gameObject()->SetActive(false);
    h->GemsButton->SetActive(false);
    Step();
    const ScreenCapture::Rgb without[] = {shot.Pixel(play), shot.Pixel(title), shot.Pixel(bar)};
    for (int i = 0; i < 3; ++i)  // the same but for the rounding of blended layers
        EXPECT_LE(std::abs(with[i].r - without[i].r) + std::abs(with[i].g - without[i].g) +
                      std::abs(with[i].b - without[i].b),
                  3)
            << i;
    shot.Detach();
}

// The loading text and spinner sit on their own plate, whatever button lies under the middle.
TEST_P(MenuLayout, TheLoadingTextStandsOnItsOwnPlate) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    HUDManager* h = hud();
    h->ShowLoading("Loading...");
    Step();
    const engine::GameObject* plate = h->LoadingPanel->FindChild("Plate");
    ASSERT_NE(plate, nullptr);
    const auto* art = plate->GetComponent<engine::Sprite>();
    ASSERT_NE(art, nullptr);
    EXPECT_GE(art->finalAlpha(), 0.99f);
    const Box p = ScreenBox(art);
    EXPECT_TRUE(ScreenBox(h->LoadingLabel).Inside(p)) << ScreenBox(h->LoadingLabel).Text() << " " << p.Text();
    EXPECT_TRUE(
        ScreenBox(h->LoadingPanel->FindChild("LoadingSpinner")->GetComponent<engine::Sprite>()).Inside(p));
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuLayout, ::testing::ValuesIn(kShapes));

}  // namespace
}  // namespace zvtest
