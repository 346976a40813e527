// A run drawn headless: the road, the player's vehicle, traffic and a pickup in their own art, two
// equipped drones drawn as whole drones from their two mirrored halves, and a launcher car's rocket
// with its smoke trail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/turret_configs.h"
#include "engine/render/camera.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/render/particle_system.h"
#include "engine/resources.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_texture.h"
#include "entities/drone.h"
#include "entities/pickup.h"
#include "entities/projectile.h"
#include "entities/turret.h"
#include "entities/visual.h"
#include "entities/vehicle.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "support/render/screen_capture.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

class RunScreenshot : public RunFixture {};

engine::Vector2 OnScreen(const engine::GameObject* go) {
    return engine::Camera::main()->WorldToScreenPoint(go->transform().position()).xy();
}

bool Near(ScreenCapture::Rgb p, engine::Color c, int tol) {
    auto ch = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    return std::abs(p.r - ch(c.r)) <= tol && std::abs(p.g - ch(c.g)) <= tol && std::abs(p.b - ch(c.b)) <= tol;
}

bool Inside(engine::Vector2 s) { return s.x > 40 && s.x < 600 && s.y > 40 && s.y < 1096; }

TEST_F(RunScreenshot, TheRoadTheVehicleTrafficAndAPickupAreDrawnInTheirArt) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    engine::Random::InitState(4242);
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);  // the traffic passes through while the picture is taken

    const Entities::Vehicle* car = nullptr;
    for (int frame = 0; frame < 60 * 40 && !car; ++frame) {
        Step();
        for (const Entities::Vehicle* v : entities().vehicles)
            if (Inside(OnScreen(v->gameObject())) && OnScreen(v->gameObject()).y > OnScreen(avatar().gameObject()).y + 250)
                car = v;
    }
    ASSERT_NE(car, nullptr) << "no car came on screen";
    const auto templates = DataManager::Instance()->GetPickupTemplates();
    ASSERT_FALSE(templates.empty());
    const auto config = templates.front();
    const engine::Vector3 me = avatar().transform().localPosition;
    Entities::Pickup* pickup = entities().SpawnPickup(config, me.x + 120, game().GetAvatarLocY() + 160, 0, 1, nullptr);
    ASSERT_NE(pickup, nullptr);
    Step();
    ASSERT_TRUE(shot.Save("run"));

    // each is drawn from its picture: its textures loaded, and not the flat colour a missing one gets
    struct Probe {
        const char* what;
        const engine::GameObject* go;
    };
    const Probe probes[] = {{"vehicle", avatar().gameObject()}, {"car", car->gameObject()}, {"pickup", pickup->gameObject()}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const engine::Vector2 at = OnScreen(p.go);
        ASSERT_TRUE(Inside(at)) << at.x << "," << at.y;
        const ScreenCapture::Rgb px = shot.Pixel(at);
        int loaded = 0;
        for (const engine::UITexture* t : p.go->GetComponentsInChildren<engine::UITexture>()) {
            if (t->texturePath.empty()) continue;
            loaded += t->mainTexture != nullptr;
            EXPECT_FALSE(Near(px, engine::FlatColorFor(t->texturePath), 6)) << t->texturePath;
        }
        EXPECT_GT(loaded, 0);
        const ScreenCapture::Rgb road = shot.Pixel({at.x, at.y - 400 > 40 ? at.y - 400 : at.y + 300});
        EXPECT_FALSE(Near(px, engine::Color(road.r / 255.f, road.g / 255.f, road.b / 255.f, 1), 10)) << "drawn over the road";
    }
    // the road tile's own paint: grey asphalt and the white lane dashes between the lanes
    const ScreenCapture::Rgb asphalt = shot.Pixel({190, 600});
    EXPECT_LT(std::abs(asphalt.r - asphalt.g), 24);
    EXPECT_LT(asphalt.r, 160);
    int dashes = 0;
    for (int y = 40; y < 1100; y += 4) {
        const ScreenCapture::Rgb p = shot.Pixel({128, static_cast<float>(y)});
        dashes += p.r > 230 && p.g > 230 && p.b > 230;
    }
    EXPECT_GT(dashes, 100);  // about half the lane line is painted
}

// A drone's body is its picture's half drawn twice, the right one mirrored: on screen the drone is
// symmetric about its middle, and its middle shows the drone's core rather than a seam between two
// squeezed copies.
TEST_F(RunScreenshot, TwoEquippedDronesAreWholeSymmetricDronesBesideTheVehicle) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(Boot());
    PlayerData::SetCurrentLeftDroneId("D1");
    PlayerData::SetCurrentRightDroneId("D2");
    for (const char* id : {"D1", "D2"}) {
        DataSchema::DroneData* d = PlayerData::GetPlayerDroneById(id);
        ASSERT_NE(d, nullptr) << id;
        d->rarity = 3;
    }
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    engine::Random::InitState(4242);
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    Step(30);
    ASSERT_TRUE(shot.Save("run_drones"));

    struct Probe {
        const char* what;
        const Entities::Drone* drone;
        engine::Color core;  // the kind's body paint in the art manifest
    };
    const Probe probes[] = {
        {"left D1", avatar().leftDrone.get(), engine::Color(0x5a / 255.f, 0x5c / 255.f, 0x66 / 255.f)},
        {"right D2", avatar().rightDrone.get(), engine::Color(0x3b / 255.f, 0x3f / 255.f, 0x4a / 255.f)}};
    const engine::Camera* cam = engine::Camera::main();
    const float carX = OnScreen(avatar().gameObject()).x;
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        ASSERT_NE(p.drone, nullptr);
        const auto l = p.drone->leftTexture->worldCorners();
        const auto r = p.drone->rightTexture->worldCorners();
        const engine::Vector2 lo = cam->WorldToScreenPoint(l[0]).xy(),
                              hi = cam->WorldToScreenPoint(r[0]).xy();
        const engine::Vector2 top = cam->WorldToScreenPoint(l[2]).xy();
        const float mid = (lo.x + hi.x) * 0.5f, half = (hi.x - lo.x) * 0.5f, h = top.y - lo.y;
        ASSERT_GT(half, 8);
        // the picture is a half drawing, not a whole drone squeezed into half the width
        const engine::UITexture& body = *p.drone->leftTexture;
        ASSERT_NE(body.mainTexture, nullptr) << body.texturePath;
        EXPECT_NEAR(static_cast<float>(body.mainTexture->width) / body.mainTexture->height,
                    static_cast<float>(body.width()) / body.height(), 0.02f);
        ASSERT_TRUE(Inside({mid, lo.y + h * 0.5f}));
        EXPECT_GT(std::abs(mid - carX), half) << "beside the vehicle, not on it";
        // the core a little below the middle (above it sits the eye)
        const ScreenCapture::Rgb core = shot.Pixel({mid, lo.y + h * 0.42f});
        EXPECT_TRUE(Near(core, p.core, 8)) << core.r << "," << core.g << "," << core.b;
        // mirrored pixel pairs agree, apart from the odd antialiased edge; only where the half
        // picture is opaque, since elsewhere the road shows through, and it need not be symmetric
        engine::Texture picture = *body.mainTexture;
        ASSERT_TRUE(picture.rgba.size() == static_cast<size_t>(picture.width) * picture.height * 4 ||
                    engine::Resources::LoadPixels(picture));
        auto opaque = [&](float dx, float dy) {
            // the left half's right edge is the drone's middle; texture rows run top to bottom
            const int col =
                std::clamp(static_cast<int>((1 - dx / half) * picture.width), 0, picture.width - 1);
            const int row = std::clamp(static_cast<int>((1 - dy) * picture.height), 0, picture.height - 1);
            return picture.rgba[(static_cast<size_t>(row) * picture.width + col) * 4 + 3] > 250;
        };
        int pairs = 0, unlike = 0;
        for (float dy = 0.1f; dy < 0.9f; dy += 0.05f)
            for (float dx = 0.5f; dx < half - 1; dx += 2) {
                if (!opaque(dx, dy)) continue;
                const float y = lo.y + h * dy;
                const ScreenCapture::Rgb a = shot.Pixel({mid - dx, y}), b = shot.Pixel({mid + dx, y});
                ++pairs;
                unlike += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
            }
        EXPECT_GT(pairs, 40);
        EXPECT_LT(unlike, pairs / 10) << unlike << " of " << pairs;
    }
}

TEST_F(RunScreenshot, ALauncherCarsRocketFliesWithItsSmokeTrail) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    engine::Random::InitState(4242);
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    GameSpawner::Instance()->DisableSpawn();
    const std::vector<Entities::Vehicle*> traffic = entities().vehicles;
    for (Entities::Vehicle* v : traffic) v->DestroyThis();

    // the shipped launcher, held at the top of the screen, firing soon
    auto launcher = std::make_shared<EnemyConfig>(
        *DataManager::Instance()->GetEnemyVehicleConfig("TEMPLATE_ENEMY_LAUNCHER_A"));
    ASSERT_NE(launcher->turretConfig, nullptr);
    ASSERT_EQ(launcher->turretConfig->template_.projectile.fxPrefab, "FX/RocketTrail");
    launcher->turretConfig = std::make_shared<TurretConfig>(*launcher->turretConfig);
    launcher->turretConfig->template_.shootDelay = 0.5f;
    const engine::Vector3 me = avatar().transform().localPosition;
    Entities::Vehicle* car = entities().SpawnVehicle(launcher, me.x, game().GetAvatarLocY() + 520, 0, 20, 2);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->turret, nullptr);

    // a rocket well on its way down to the player, its trail behind it
    const Entities::Projectile* rocket = nullptr;
    for (int frame = 0; frame < 60 * 6 && !rocket; ++frame) {
        Step();
        for (const Entities::Projectile* p : entities().projectiles)
            if (p->trailFX && p->trailFX->gameObject()->activeInHierarchy() &&
                p->transform().position().y < car->transform().position().y - 240)
                rocket = p;
    }
    ASSERT_NE(rocket, nullptr) << "no rocket left the launcher";
    ASSERT_TRUE(shot.Save("run_rocket_trail"));

    const auto* smoke = rocket->trailFX->gameObject()->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(smoke, nullptr);
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_GT(smoke->particleCount(), 3);
    // the trail's warm smoke above the rocket, which flies down the screen
    const engine::Vector2 at = OnScreen(rocket->gameObject());
    ASSERT_TRUE(Inside(at));
    int warm = 0;
    for (float dy = 10; dy < 90; dy += 2)
        for (float dx = -8; dx <= 8; dx += 2) {
            const ScreenCapture::Rgb p = shot.Pixel({at.x + dx, at.y + dy});
            warm += p.r > 150 && p.r > p.b + 50;
        }
    EXPECT_GT(warm, 10) << "no smoke drawn behind the rocket";
}

// The run's start has the effects' atlas (its explosions) ready where the run is drawn, so the
// first kill loads nothing; a run nobody draws leaves it unread.
class RunStartArt : public RunFixture {
  protected:
    // The loads the effects' atlas takes once the run has started.
    uint64_t EffectsAtlasLoadsAfterTheStart(bool drawn) {
        ScreenCapture shot;  // the pictures' loader; drawing only once attached
        EXPECT_TRUE(shot.ok());
        BootAndLoad();
        if (drawn) shot.Attach(*engine_);
        TapToStart();
        const uint64_t loads = engine::Resources::loads();
        EXPECT_NE(engine::Resources::LoadTexture("Atlases/FX"), nullptr);
        const uint64_t taken = engine::Resources::loads() - loads;
        shot.Detach();
        return taken;
    }
};

TEST_F(RunStartArt, ADrawnRunStartsWithTheEffectsAtlasReady) { EXPECT_EQ(EffectsAtlasLoadsAfterTheStart(true), 0u); }

TEST_F(RunStartArt, ARunNobodyDrawsLeavesTheEffectsAtlasUnread) { EXPECT_EQ(EffectsAtlasLoadsAfterTheStart(false), 1u); }

}  // namespace
}  // namespace zvtest
