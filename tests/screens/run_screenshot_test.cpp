// A run drawn headless: the road, the player's vehicle, traffic and a pickup in their own art.
#include <gtest/gtest.h>

#include <cstdlib>

#include "config/data_manager.h"
#include "engine/render/camera.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_texture.h"
#include "entities/pickup.h"
#include "entities/vehicle.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/render/screen_capture.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

// Plays a seeded run on a fixed screen until a car is well ahead of the player, spawns a pickup
// beside the player, and judges the drawn frame by its pixels. Each object is sampled at its own
// centre and compared with the flat colours of its textures and with a patch of road in the same
// column. The capture must be attached before the steps whose picture is read, and positions are
// taken after the last step so that they agree with it.
class RunScreenshot : public RunFixture {};

engine::Vector2 OnScreen(const engine::GameObject* go) {
    return engine::Camera::main()->WorldToScreenPoint(go->transform().position()).xy();
}

// Compares channel by channel and ignores alpha. The colour's 0 to 1 floats are rounded to bytes
// first, so 0.5 becomes 128.
bool Near(ScreenCapture::Rgb p, engine::Color c, int tol) {
    auto ch = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    return std::abs(p.r - ch(c.r)) <= tol && std::abs(p.g - ch(c.g)) <= tol && std::abs(p.b - ch(c.b)) <= tol;
}

// Keeps a centre at least 40 pixels in, so a sample does not land on an object half off the
// screen.
bool Inside(engine::Vector2 s) { return s.x > 40 && s.x < 600 && s.y > 40 && s.y < 1096; }

TEST_F(RunScreenshot, TheRoadTheVehicleTrafficAndAPickupAreDrawnInTheirArt) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    // Seeded before the tap, so the traffic drawn from this generator does not depend on earlier
    // draws.
    engine::Random::InitState(4242);
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);  // the traffic passes through while the picture is taken

    // Waits at most 2400 frames. The 250 pixels of lead keep the car's picture apart from the
    // player's; if several qualify in one frame, the last in the list is taken.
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
    // The pickup needs a frame of its own to be drawn. The car moves on in it too, hence the
    // second Inside check below.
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
        // With the object at y 700 the road is read at 300; at y 300, where 400 lower would leave
        // the screen, it is read at 600.
        const ScreenCapture::Rgb road = shot.Pixel({at.x, at.y - 400 > 40 ? at.y - 400 : at.y + 300});
        EXPECT_FALSE(Near(px, engine::Color(road.r / 255.f, road.g / 255.f, road.b / 255.f, 1), 10)) << "drawn over the road";
    }
    // the road tile's own paint: grey asphalt and the white lane dashes between the lanes
    const ScreenCapture::Rgb asphalt = shot.Pixel({190, 600});
    EXPECT_LT(std::abs(asphalt.r - asphalt.g), 24);
    EXPECT_LT(asphalt.r, 160);
    int dashes = 0;
    // Takes 265 samples up one column, so more than 100 white ones cannot come from a single dash.
    for (int y = 40; y < 1100; y += 4) {
        const ScreenCapture::Rgb p = shot.Pixel({128, static_cast<float>(y)});
        dashes += p.r > 230 && p.g > 230 && p.b > 230;
    }
    EXPECT_GT(dashes, 100);  // about half the lane line is painted
}

}  // namespace
}  // namespace zvtest
