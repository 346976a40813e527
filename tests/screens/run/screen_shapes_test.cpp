// The run on the window shapes the game is played in (the phone it is made for, 9 : 16 and a
// tall 9 : 21): the road fills the window's width and its edges are the screen's, what must
// cover the screen covers all of it, the tap-to-start picture keeps its shape over the road
// ahead of the car, and a car's marks come in below the figures along the top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/widget.h"
#include "entities/effects.h"
#include "entities/vehicle.h"
#include "race/avatar.h"
#include "race/bounty_portrait.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/scenarios.h"
#include "race/spawner.h"
#include "screens/run/boss_scenario_overlay.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/run/zv_ui_widget.h"
#include "screens/shell/zv_screen_transition.h"
#include "support/render/window_shapes.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // screen pixels, y up
    void Add(float x, float y) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
};

// Where the widget's quads were drawn this frame; an empty box when it drew none.
Box DrawnBox(const engine::Widget* w) {
    Box b;
    for (const engine::DrawItem& it : engine::BuildDrawList())
        if (it.kind == engine::DrawItem::Kind::Quad && it.widget == w && it.color.a > 0.01f)
            for (const engine::Vector2& c : it.corners) b.Add(c.x, c.y);
    return b;
}
bool Drawn(const engine::Widget* w) {
    return DrawnBox(w).w() > 0;
}

class ScreenShapes : public RunFixture, public ::testing::WithParamInterface<Shape> {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        GameDirector::startScenario.clear();
        RunFixture::TearDown();
    }
    // A point of the road on the screen.
    static engine::Vector3 ScreenOf(float x, float y) {
        const engine::Vector2 scene = entities().ConvertFromEntityToWorldPos({x, y});
        return engine::Camera::main()->WorldToScreenPoint({scene.x, scene.y, 0});
    }
    static float W() { return static_cast<float>(GetParam().width); }
    static float H() { return static_cast<float>(GetParam().height); }
    // A car that stands where it is put, hurt so that its bar shows.
    Entities::Vehicle* StandingCar(const std::string& rival, float x, float y) {
        auto config = std::make_shared<EnemyConfig>(
            *DataManager::Instance()->GetEnemyVehicleConfig("TEMPLATE_ENEMY_SEDAN_A"));
        config->turretConfig = nullptr;
        config->speed = config->speedRnd = config->accel = {0, 0};
        config->avatarSpeedK = config->avatarSpeedKRnd = 0;
        config->mirelId = rival;
        Entities::Vehicle* car = entities().SpawnVehicle(config, x, y, 0, 2, -1);
        if (!car) return nullptr;
        car->SetLocAndTransform(x, y);
        car->OnDamage(1);
        return car;
    }
};

// The road is as wide as the window; the run's top and bottom edges are the screen's, so the
// traffic comes in from above the top edge and the car keeps its place over the bottom one.
TEST_P(ScreenShapes, TheRoadFillsTheWindowAndItsEdgesAreTheScreens) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_NEAR(ScreenOf(Game::MIN_X, 0).x, 0, 1);
    EXPECT_NEAR(ScreenOf(Game::MAX_X, 0).x, W(), 1);
    EXPECT_NEAR(ScreenOf(0, Game::MAX_Y).y, H(), 1);
    EXPECT_NEAR(ScreenOf(0, Game::MIN_Y).y, 0, 1);
    // the car at the same height over the bottom edge in every shape
    EXPECT_NEAR(game().GetAvatarLocY() - Game::MIN_Y, 100, 1);

    // as the spawner brings a car in at the top edge: not yet on the screen, coming onto it
    Entities::Vehicle* car = entities().SpawnVehicle(
        std::make_shared<EnemyConfig>(*DataManager::Instance()->GetEnemyVehicleConfig("TEMPLATE_ENEMY_SEDAN_A")),
        0, Game::MAX_Y, 0, 2, -1);
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->IsVisible()) << "a car spawned at the top edge is already on the screen";
    EXPECT_GT(ScreenOf(0, car->GetLocY() - car->GetHeight() / 2).y, H() - 1);
}

// The boss warning's tint flashes over the whole screen, to every edge of a tall window.
TEST_P(ScreenShapes, TheBossWarningsTintCoversTheWholeScreen) {
    GameDirector::startScenario = GameDirector::BOSS_SCENARIO;
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    engine::Random::InitState(4242);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    const UI::ZVUIWidget* tint = nullptr;
    for (int i = 0; i < 60 * 30 && !tint; ++i) {
        Step();
        const auto* boss = dynamic_cast<const GameScenarioBoss*>(GameDirector::Instance()->scenario.get());
        const UI::BossScenarioOverlay* overlay = boss ? boss->Overlay() : nullptr;
        if (overlay && overlay->warningOverlay && overlay->warningOverlay->texture &&
            Drawn(overlay->warningOverlay->texture))
            tint = overlay->warningOverlay;
    }
    ASSERT_NE(tint, nullptr) << "the boss warning's tint never showed";
    const Box b = DrawnBox(tint->texture);
    EXPECT_LE(b.x0, 0.5f);
    EXPECT_LE(b.y0, 0.5f);
    EXPECT_GE(b.x1, W() - 0.5f);
    EXPECT_GE(b.y1, H() - 0.5f);
}

// Before the tap the screen is shaded to its edges and the tap's picture keeps its own shape,
// its hand on the road ahead of the car.
TEST_P(ScreenShapes, TheTapToStartShadesTheScreenAndKeepsItsPictureOverTheRoadAhead) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    Step();
    engine::GameObject* overlay = engine_->Find("TapToStart");
    ASSERT_NE(overlay, nullptr);
    const auto* shade = overlay->FindChild("Shade")->GetComponent<engine::UITexture>();
    const auto* picture = overlay->FindChild("Picture")->GetComponent<engine::UITexture>();
    ASSERT_TRUE(shade && picture);
    const Box s = DrawnBox(shade), p = DrawnBox(picture);
    EXPECT_LE(s.x0, 0.5f);
    EXPECT_LE(s.y0, 0.5f);
    EXPECT_GE(s.x1, W() - 0.5f);
    EXPECT_GE(s.y1, H() - 0.5f);
    ASSERT_GT(p.h(), 0);
    EXPECT_NEAR(p.w() / p.h(), 144.0f / 264.0f, 0.01f) << "the picture is stretched";
    // the hand's lowest point, 128 of the picture's 132 rows down, above the car
    const float hand = p.y1 - p.h() * 128.0f / 132.0f;
    const float carTop = ScreenOf(0, game().GetAvatarLocY() + avatar().GetHeight() / 2).y;
    EXPECT_GT(hand, carTop) << "the tap's hand lies over the car";
}

// A hurt rival's car high up, under the figures along the top, shows none of its marks (its bar,
// reticle and portrait): under the figures they could not be read. Driven down the road, it
// shows them all, clear of the figures.
TEST_P(ScreenShapes, ACarsMarksComeInBelowTheFiguresAlongTheTop) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    GameSpawner::Instance()->DisableSpawn();
    Step(2);
    ASSERT_LT(Game::HUD_FLOOR_Y, Game::MAX_Y) << "the HUD keeps no floor";
    Entities::Vehicle* car = StandingCar("rival-1", 0, Game::MAX_Y - 40);
    ASSERT_NE(car, nullptr);
    Step(30);  // in view long enough for its reticle to have stamped in
    const std::vector<const engine::Widget*> marks = {car->healthBar->texture, car->reticle,
                                                       car->portrait->profilePic};
    for (const engine::Widget* mark : marks) EXPECT_FALSE(Drawn(mark)) << mark->gameObject()->name();

    car->SetLocAndTransform(0, 0);
    Step();
    const Box score = DrawnBox(InGameUIController::Instance()->scoreLabel);
    for (const engine::Widget* mark : marks) {
        EXPECT_TRUE(Drawn(mark)) << mark->gameObject()->name();
        EXPECT_LT(DrawnBox(mark).y1, score.y0) << mark->gameObject()->name() << " under the score";
    }
}

// The run's shades and the cover that leaves it are drawn as the menus' are: a flat fill of the
// screen's own size under the pause and the level-up popups, and the game's round cover grown
// to the screen's diagonal, never a small picture stretched.
TEST_P(ScreenShapes, TheRunsShadesAndItsCoverAreTheMenus) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    InGameUIController& hud = *InGameUIController::Instance();
    for (engine::GameObject* popup : {hud.pausePanel, hud.unlockedPopup}) {
        SCOPED_TRACE(popup->name());
        for (engine::GameObject* g = popup; g; g = g->parent()) g->SetActive(true);
        Step();
        const auto* shade = popup->FindChild("Shade")->GetComponent<engine::UITexture>();
        ASSERT_NE(shade, nullptr) << "the shade is no flat fill of the screen";
        EXPECT_EQ(shade->texturePath, "resources/UI/Shade");
        const Box b = DrawnBox(shade);
        EXPECT_LE(b.x0, 0.5f);
        EXPECT_LE(b.y0, 0.5f);
        EXPECT_GE(b.x1, W() - 0.5f);
        EXPECT_GE(b.y1, H() - 0.5f);
        popup->SetActive(false);
    }
    ZVScreenTransition* t = hud.screenTransition;
    ASSERT_NE(t, nullptr);
    const auto* cover = t->transitionObject->GetComponent<engine::UITexture>();
    ASSERT_NE(cover, nullptr) << "the cover is a flat square, not the game's picture";
    EXPECT_EQ(cover->texturePath, "resources/UI/Cover");
    EXPECT_FALSE(Drawn(cover)) << "the cover shows before the run ends";
    t->transitionObject->transform().localScale = t->EndScale;
    Step();
    const Box b = DrawnBox(cover);
    const float diagonal = std::hypot(W(), H());
    EXPECT_GE(b.w(), diagonal - 1);
    EXPECT_GE(b.h(), diagonal - 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, ::testing::ValuesIn(kShapes));

}  // namespace
}  // namespace zvtest
