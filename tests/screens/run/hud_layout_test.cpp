// Where the run's interface meets the road's own signs, read from a drawn frame: a strike's
// warning in every lane and the boss's health bar at the tank's stop stay below the figures
// along the top, the distance gantry is drawn over the cars it spans, and the pre-run boosts
// leave the tap-to-start picture's tap in sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/widget.h"
#include "entities/hazard.h"
#include "entities/marker.h"
#include "entities/vehicle.h"
#include "race/avatar.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/marker_manager.h"
#include "race/scenarios.h"
#include "race/spawner.h"
#include "screens/run/consumable.h"
#include "screens/run/consumable_manager.h"
#include "screens/run/in_game_ui_controller.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

struct Box {
    float x0, y0, x1, y1;  // screen pixels
    bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box BoxOf(const engine::DrawItem& it) {
    Box b{it.corners[0].x, it.corners[0].y, it.corners[0].x, it.corners[0].y};
    for (const engine::Vector2& c : it.corners) {
        b.x0 = std::min(b.x0, c.x);
        b.x1 = std::max(b.x1, c.x);
        b.y0 = std::min(b.y0, c.y);
        b.y1 = std::max(b.y1, c.y);
    }
    return b;
}

bool Under(const engine::GameObject* go, const engine::GameObject* root) {
    for (; go; go = go->parent())
        if (go == root) return true;
    return false;
}

std::string PathOf(const engine::GameObject* go) {
    std::string path;
    for (; go; go = go->parent()) path = go->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// The quads drawn this frame by widgets under one of the roots.
struct Drawn {
    std::string what;
    Box box;
    size_t order;  // back to front
};
std::vector<Drawn> QuadsUnder(const std::vector<const engine::GameObject*>& roots) {
    std::vector<Drawn> out;
    const std::vector<engine::DrawItem>& items = engine::BuildDrawList();
    for (size_t i = 0; i < items.size(); ++i) {
        const engine::DrawItem& it = items[i];
        if (it.kind != engine::DrawItem::Kind::Quad || !it.widget || it.color.a <= 0.01f) continue;
        for (const engine::GameObject* root : roots)
            if (Under(it.widget->gameObject(), root)) {
                out.push_back({PathOf(it.widget->gameObject()), BoxOf(it), i});
                break;
            }
    }
    return out;
}

class HudLayout : public RunFixture {
  protected:
    void TearDown() override {
        GameDirector::startScenario.clear();
        RunFixture::TearDown();
    }
    static std::vector<Drawn> HudFigures() {
        return QuadsUnder({InGameUIController::Instance()->gameObject()->FindChild("SafeArea/Top")});
    }
    static void ExpectApart(const std::vector<Drawn>& world, const std::vector<Drawn>& hud) {
        for (const Drawn& w : world)
            for (const Drawn& h : hud) EXPECT_FALSE(w.box.Meets(h.box)) << w.what << " under " << h.what;
    }
};

TEST_F(HudLayout, TheStrikesWarningsAndTheBossBarStayBelowTheFiguresAlongTheTop) {
    GameDirector::startScenario = GameDirector::BOSS_SCENARIO;
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    engine::Random::InitState(4242);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    InGameUIController::Instance()->ShowPauseButton();

    // the tank down at its stop, hurt: its bar shows
    const GameScenarioBoss* boss = nullptr;
    for (int i = 0; i < 60 * 30; ++i) {
        Step();
        boss = dynamic_cast<const GameScenarioBoss*>(GameDirector::Instance()->scenario.get());
        if (boss && boss->Tank() && boss->strafeState != GameScenarioBoss::BOSS_STRAFE_SLEEP) break;
    }
    ASSERT_TRUE(boss && boss->Tank()) << "the boss never came";
    ASSERT_NE(boss->strafeState, GameScenarioBoss::BOSS_STRAFE_SLEEP) << "the tank never stopped";
    Entities::Vehicle* tank = boss->Tank();
    tank->OnDamage(1);

    // a strike over every lane, each warning at its largest blink
    std::vector<Entities::Hazard*> strikes;
    for (const char* id : {"MISSILE_TEMPLATE_01", "MISSILE_TEMPLATE_02"})
        for (int lane = 0; lane < GameSpawner::kLanes; ++lane) {
            Entities::Hazard* h = entities().SpawnHazard(id, game().GetLaneLocX(lane), Game::MAX_Y, nullptr);
            ASSERT_NE(h, nullptr);
            entities().hazards.push_back(h);
            strikes.push_back(h);
        }
    Step(2);
    std::vector<const engine::GameObject*> signs;
    for (Entities::Hazard* h : strikes) {
        ASSERT_TRUE(h->warning->gameObject()->activeInHierarchy());
        const float s = std::max(h->config->warning.scaleUp, h->config->warning.scaleDown);
        h->warning->transform().localScale = {s, s, 1};
        signs.push_back(h->warning->gameObject());
    }
    const std::vector<Drawn> warnings = QuadsUnder(signs);
    ASSERT_EQ(warnings.size(), strikes.size());
    const std::vector<Drawn> bar = QuadsUnder({tank->gameObject()->FindChild("HealthBar")});
    ASSERT_FALSE(bar.empty()) << "the tank's bar is not drawn";
    const std::vector<Drawn> hud = HudFigures();
    ASSERT_GE(hud.size(), 6u);  // score, gold, target, health, caption, pause
    ExpectApart(warnings, hud);
    ExpectApart(bar, hud);
}

TEST_F(HudLayout, TheDistanceGantryIsDrawnOverTheCarsItSpans) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    engine::Random::InitState(99);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    GameSpawner::Instance()->DisableSpawn();
    Step(5);  // the signs are placed once the run's background is known

    // the first sign comes up a little ahead of the vehicle
    game().distance = static_cast<int64_t>(940 / game().distanceScoreK);
    const Entities::Marker* sign = nullptr;
    for (int i = 0; i < 30 && !sign; ++i) {
        Step();
        for (const engine::Handle<Entities::Marker>& m : MarkerManager::Instance()->markers)
            if (m && m->isVisible) sign = m.get();
    }
    ASSERT_NE(sign, nullptr) << "no distance sign came up";
    const engine::Vector3 at = sign->marker->transform().position();
    const EntityManager& em = entities();
    const engine::Vector2 road = em.ConvertFromWorldToEntity(at).xy();
    // cars under the gantry, across it and a little below it, hurt so that their bars show too
    auto config = std::make_shared<EnemyConfig>(
        *DataManager::Instance()->GetEnemyVehicleConfig("TEMPLATE_ENEMY_SEDAN_A"));
    config->speed = config->speedRnd = config->accel = {0, 0};
    config->avatarSpeedK = config->avatarSpeedKRnd = 0;  // it stands on the screen
    const float below[] = {0, 40, 80};
    for (int i = 0; i < 3; ++i) {
        const float x = -240.0f + 240.0f * static_cast<float>(i), y = road.y - below[i];
        Entities::Vehicle* car = entities().SpawnVehicle(config, x, y, 0, 2, -1);
        ASSERT_NE(car, nullptr);
        car->SetLocAndTransform(x, y);
        car->OnDamage(1);
    }
    Step();
    std::vector<const engine::GameObject*> cars;
    for (const Entities::Vehicle* v : entities().vehicles) cars.push_back(v->gameObject());
    const std::vector<Drawn> carQuads = QuadsUnder(cars);
    const std::vector<Drawn> gantry = QuadsUnder({sign->gameObject()});
    ASSERT_FALSE(gantry.empty());
    int crossing = 0, bars = 0;
    for (const Drawn& c : carQuads) {
        if (!c.box.Meets(gantry.front().box)) continue;
        ++crossing;
        bars += c.what.find("HealthBar") != std::string::npos;
        EXPECT_LT(c.order, gantry.front().order) << c.what << " is drawn over the gantry";
    }
    EXPECT_GT(crossing, 0);
    EXPECT_GT(bars, 0) << "no car's bar crosses the gantry";
}

TEST_F(HudLayout, TheBoostsLeaveTheTapToStartPromptAndItsTapInSight) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(SetLevel(20));  // the boosts are unlocked
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    Step(5);
    const Managers::ConsumableManager* boosts = Managers::ConsumableManager::Instance();
    ASSERT_NE(boosts, nullptr);
    ASSERT_GT(boosts->transform().localScale.x, 0.99f) << "the boosts are not offered";
    const engine::Label* prompt = nullptr;
    for (const engine::Label* l : engine_->FindObjectsOfType<engine::Label>())
        if (l->text() == "TAP TO START") prompt = l;
    ASSERT_NE(prompt, nullptr);
    const float promptTop = prompt->transform().position().y + static_cast<float>(prompt->fontSize);
    std::vector<const engine::GameObject*> items;
    for (const UI::Consumable* c : boosts->consumables) items.push_back(c->gameObject());
    const std::vector<Drawn> cards = QuadsUnder(items);
    ASSERT_FALSE(cards.empty());
    // screen y runs up: the picture's tap lies below the prompt, the boosts above it
    for (const Drawn& c : cards) EXPECT_GT(c.box.y0, promptTop) << c.what << " reaches down over the tap";
}

}  // namespace
}  // namespace zvtest
