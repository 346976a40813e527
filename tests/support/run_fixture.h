// Test fixture for a run in "GameScene": the shipped configuration and a new profile booted
// through "SplashScene" (so the scene guard lets the run be), the onboarding at a chosen stored
// step, the scene loaded and set up, and scripted fingers on the screen. Fingers report once per
// frame: a held finger without news reports stationary where it last was.
//
//   BootAndLoad();           // onboarding finished, run set up, waiting for the tap
//   TapToStart();
//   FingerDown(0, {320, 300});
//   for (int i = 0; i < 60; ++i) { FingerMove(0, {320 + i, 300}); Step(); }
//   FingerUp(0); Step();
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/math.h"
#include "meta/onboarding_manager.h"
#include "support/finger_feed.h"
#include "support/profile_fixture.h"

class Avatar;
namespace Entities {
class Vehicle;
}
class EntityManager;
class Game;

namespace zvtest {

class RunFixture : public ProfileFixture {
  protected:
    void SetUp() override;
    void TearDown() override;
    static void ResetRunStatics();

    // ---- boot and scene
    // The stored onboarding step before the boot; none leaves the store without one (a fresh
    // install, whose first run shows the welcome step). SwipeMove: the walk-through is over.
    void Boot(std::optional<OnboardStep> storedStep = OnboardStep::SwipeMove);
    // Before the boot: the shipped resources copied into this test's root with these texts
    // (configuration name -> JSON) written over them, and the boot reads from there.
    void UseTexts(const std::map<std::string, std::string>& texts);
    // Loads "GameScene" and steps until its run controller has set the run up.
    void LoadGameScene();
    void BootAndLoad(std::optional<OnboardStep> storedStep = OnboardStep::SwipeMove);
    // Taps the tap-to-start overlay (two frames: down, up) and checks that the run started.
    void TapToStart();

    // ---- fingers (screen pixels, origin at the lower-left corner)
    void FingerDown(int finger, engine::Vector2 screen) { fingers.Down(finger, screen); }
    void FingerMove(int finger, engine::Vector2 screen) { fingers.Move(finger, screen); }
    void FingerUp(int finger) { fingers.Up(finger); }
    // One frame with this frame's finger reports.
    void Step(int frames = 1);

    // ---- the run
    static Game& game();
    static Avatar& avatar();
    static EntityManager& entities();
    // A road point on the screen, through the main camera and the entity parent.
    static engine::Vector2 ScreenOf(engine::Vector2 road);
    // The traffic car ahead of the vehicle that is nearest to it; none without traffic.
    static const Entities::Vehicle* CarAhead();

    FingerFeed fingers;

  private:
    bool ownResources_ = false;
};

}  // namespace zvtest
