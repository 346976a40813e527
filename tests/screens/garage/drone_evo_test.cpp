// The drone evolution screen: the three stages' bodies and names by rarity, the flight that
// ignores taps, the reveal with rays, particles and prompt, and the closing tap; its screenshots,
// one in the particles' burst.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "screens/garage/drone_evo_container.h"
#include "screens/garage/drones_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

using DataSchema::DroneData;
using UI::DroneEvoContainer;
using State = DroneEvoContainer::SCREEN_STATE;

// The fixture holds one pointer, the evolution screen inside the drones menu, and Open has to fill
// it before a test uses Tap or evo. A test then sets a drone's rarity with Drone, hands the drone
// to InitEvoScreen and moves the screen on with taps and stepped time.
class DroneEvo : public MenuFixture {
  protected:
    void Open() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        evo = static_cast<UI::DronesMenuScript*>(hud()->DronesContainer)->evoContainer;
        // A failed ASSERT leaves only Open itself, so the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop before they use a null evo.
        ASSERT_NE(evo, nullptr);
        ASSERT_FALSE(evo->gameObject()->activeSelf());
    }
    // Changes the profile's own drone. The rarity is the one reached by evolving: 3 makes the
    // screen show the step from 2 to 3.
    static DroneData& Drone(const std::string& id, int32_t rarity) {
        DroneData& d = *PlayerData::GetPlayerDroneById(id);
        d.rarity = rarity;
        d.Tier = 1;
        d.Stars = 1;
        return d;
    }
    void Tap() { Click(evo->gameObject()->FindChild("Shade")); }
    static bool On(const engine::GameObject* go) { return go->activeInHierarchy(); }

    DroneEvoContainer* evo = nullptr;
};

TEST_F(DroneEvo, TheStagesShowTheBodiesAndNamesOfThePreviousMergedAndEvolvedDrone) {
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Row {
        const char* id;
        int32_t rarity;
        const char* prev;  // texture suffixes, side and 1-based rarity
        const char* next;
        const char* evolved;
        const char* names[3];
    };
    // The previous stage is the rarity minus one, the merged one stays at 01 and the evolved one
    // is the rarity itself: D1 at 3 gives 02, 01 and 03. At rarity 2 the first two stages
    // coincide.
    const Row rows[] = {
        {"D1", 3, "left_02", "left_01", "left_03", {"SPARROW II", "SPARROW", "SPARROW III"}},
        {"D1", 2, "left_01", "left_01", "left_02", {"SPARROW", "SPARROW", "SPARROW II"}},
        {"D2", 5, "right_04", "right_01", "right_05", {"KESTREL IV", "KESTREL", "KESTREL X"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.id) + " rarity " + std::to_string(r.rarity));
        // The screen stays open between rows, so each call has to replace the bodies and names
        // left by the row before.
        evo->InitEvoScreen(Drone(r.id, r.rarity));
        ASSERT_TRUE(evo->gameObject()->activeSelf());
        const std::string base = std::string("resources/Drones/") + r.id + "/Body_";
        EXPECT_EQ(evo->prevDroneLeft->texturePath, base + r.prev);
        EXPECT_EQ(evo->prevDroneRight->texturePath, base + r.prev);
        EXPECT_EQ(evo->nextDroneLeft->texturePath, base + r.next);
        EXPECT_EQ(evo->evoDroneRight->texturePath, base + r.evolved);
        EXPECT_EQ(evo->prevDroneName->text(), r.names[0]);
        EXPECT_EQ(evo->nextDroneName->text(), r.names[1]);
        EXPECT_EQ(evo->evoDroneName->text(), r.names[2]);
        // the start: both stages apart, the evolved one and its effects hidden, empty stars
        EXPECT_EQ(evo->screenState, State::START);
        EXPECT_EQ(evo->prevDroneParent->transform().localPosition.x, -160);
        EXPECT_EQ(evo->nextDroneParent->transform().localPosition.x, 160);
        EXPECT_FALSE(On(evo->evoDroneParent));
        EXPECT_FALSE(On(evo->godRays));
        EXPECT_TRUE(On(evo->tapEvoLabel));
        EXPECT_FALSE(On(evo->tapToContinueLabel));
        // Fatal, because the loop below would pass without checking anything on an empty row of
        // evolved stars.
        ASSERT_EQ(evo->evoStars.size(), 5u);
        for (const auto* row : {&evo->prevStars, &evo->nextStars, &evo->evoStars})
            for (const engine::Sprite* s : *row) EXPECT_EQ(s->spriteName, DroneEvoContainer::EMPTY_STAR);
    }
}

TEST_F(DroneEvo, TheFlightIgnoresTapsAndTheRevealEndsWithTheClosingTap) {
    ASSERT_NO_FATAL_FAILURE(Open());
    int done = 0;
    evo->InitEvoScreen(Drone("D1", 3));
    evo->OnEvoDone = [&done] { ++done; };
    Tap();
    EXPECT_EQ(evo->screenState, State::DOING);
    EXPECT_FALSE(On(evo->tapEvoLabel));
    EXPECT_FALSE(On(evo->evoInfoLabel));
    StepSeconds(0.3);
    Tap();
    Tap();  // in the flight: nothing
    EXPECT_EQ(evo->screenState, State::DOING);
    // Strictly between the start at -160 and the middle at 0, so the stage is moving and has
    // neither stayed put nor jumped to its end.
    EXPECT_GT(evo->prevDroneParent->transform().localPosition.x, -160);
    EXPECT_LT(evo->prevDroneParent->transform().localPosition.x, 0);
    StepSeconds(0.3);  // 0.6 s: merged
    EXPECT_FALSE(On(evo->prevDroneParent));
    EXPECT_FALSE(On(evo->nextDroneParent));
    EXPECT_TRUE(On(evo->evoDroneParent));
    EXPECT_TRUE(evo->particleEffect->isPlaying());
    EXPECT_FALSE(On(evo->godRays));
    StepSeconds(0.7);  // 1.3 s: the rays
    EXPECT_TRUE(On(evo->godRays));
    EXPECT_FALSE(On(evo->tapToContinueLabel));
    // The rays alone do not end the sequence; the state changes only together with the prompt.
    EXPECT_EQ(evo->screenState, State::DOING);
    StepSeconds(0.15);  // 1.45 s: the prompt
    EXPECT_TRUE(On(evo->tapToContinueLabel));
    EXPECT_EQ(evo->screenState, State::END);
    // Reaching END does not report the evolution as done; that waits for the closing tap.
    EXPECT_EQ(done, 0);
    Tap();
    EXPECT_FALSE(evo->gameObject()->activeSelf());
    EXPECT_EQ(done, 1);
    // Called directly, since the panel is inactive by now. A second report would raise done to 2.
    evo->OnPanelTapped();  // closed: the callback was cleared
    EXPECT_EQ(done, 1);
}

TEST_F(DroneEvo, ADroneWithoutTexturesLeavesTheHalvesBlank) {
    ASSERT_NO_FATAL_FAILURE(Open());
    DroneData& d = Drone("D1", 2);
    auto config = d.Config;
    d.Config = nullptr;
    evo->InitEvoScreen(d);
    // The drone belongs to the profile, so its config goes back before the checks, whatever their
    // result.
    d.Config = config;
    EXPECT_TRUE(evo->gameObject()->activeSelf());
    EXPECT_EQ(evo->prevDroneLeft->texturePath, "");
    EXPECT_EQ(evo->evoDroneLeft->texturePath, "");
}

TEST_F(DroneEvo, Screenshot) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(Open());
    shot.Attach(*engine_);
    evo->InitEvoScreen(Drone("D3", 3));
    Tap();
    // after the merge: the burst flies out of the evolved drone
    StepSeconds(0.8);
    ASSERT_TRUE(evo->particleEffect->isPlaying());
    ASSERT_GT(evo->particleEffect->particleCount(), 20);
    ASSERT_TRUE(shot.Save("drone_evolution_particles"));
    // the burst's pale blue (not the drone's deeper blue ring) around the drone, counted again
    // once the burst has died as the control
    const engine::Vector3 centre = evo->evoDroneParent->transform().position();
    // Counts matching pixels on a grid of 121 by 121 points, two units apart, around the drone.
    // The centre is copied, so both counts sample the same place.
    auto pale = [&shot, centre] {
        int n = 0;
        for (float y = -120; y <= 120; y += 2)
            for (float x = -120; x <= 120; x += 2) {
                const ScreenCapture::Rgb p = shot.Pixel({centre.x + x, centre.y + y});
                // Shares of blue, compared by multiplying so that a black pixel needs no division.
                // With blue at 200, red must lie from 67 to 119 and green be at least 137.
                n += p.b > 90 && p.r * 100 > p.b * 33 && p.r * 100 < p.b * 60 && p.g * 100 > p.b * 68;
            }
        return n;
    };
    // Counted before time moves on, because the later count needs a picture without particles.
    const int burst = pale();
    StepSeconds(0.95);
    ASSERT_EQ(evo->screenState, State::END);
    ASSERT_TRUE(shot.Save("drone_evolution"));
    EXPECT_EQ(evo->particleEffect->particleCount(), 0);
    // Pale pixels that do not come from the burst appear in both counts; the margin of 40 has to
    // come from the particles.
    EXPECT_GT(burst, pale() + 40) << "no particles drawn around the evolved drone: " << burst << " vs " << pale();
    // the rays' glow around the evolved drone, lighter than the shade
    const engine::Vector3 rays = evo->godRays->transform().position();
    const ScreenCapture::Rgb p = shot.Pixel({rays.x + 150, rays.y + 4});
    EXPECT_GT(p.r + p.g + p.b, 60);
    // The capture is a local and is destroyed before the fixture's teardown, so it is detached
    // while the engine still runs.
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
