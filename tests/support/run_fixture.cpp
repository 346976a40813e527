/*
 * Brings a run up in stages: SetUp clears the singletons, Boot loads the splash scene and waits
 * for the managers, LoadGameScene moves on to the game scene, and TapToStart gets the run going.
 * Resources and the stored step must be in place before the boot, so UseTexts belongs ahead of it.
 * The accessors then reach into the live singletons without a null check.
 */
#include "support/run_fixture.h"

#include "engine/input.h"
#include "engine/render/camera.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "entities/game_constants.h"
#include "entities/vehicle.h"
#include "framework/boot_content.h"
#include "framework/game_manager.h"
#include "framework/local_store_key.h"
#include "framework/qp_pool_manager.h"
#include "profile/settings_manager.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/touch_kit.h"

namespace zvtest {

void RunFixture::SetUp() {
    ProfileFixture::SetUp();
    ResetRunStatics();
}

void RunFixture::TearDown() {
    // The engine goes first, so that what it still holds is destroyed before the statics are
    // cleared.
    engine_.reset();
    ResetRunStatics();
    ProfileFixture::TearDown();
}

// Runs on both sides of a test, so that no run state passes from one test to the next.
void RunFixture::ResetRunStatics() {
    Game::ResetForTests();
    QPPoolManager::ResetForTests();
    Zelvana::TCKControlManager::instance = nullptr;
    Managers::SettingsManager::ResetForTests();
    engine::Input::Reset();
    engine::Screen::SetSize(640, 1136);
}

void RunFixture::UseTexts(const std::map<std::string, std::string>& texts) {
    CopyShippedResources();
    for (const auto& [name, text] : texts) WriteConfigText(name, text);
    engine::Resources::SetRoot(resourceRoot());
    ownResources_ = true;
}

void RunFixture::Boot(std::optional<OnboardStep> storedStep) {
    if (!ownResources_) UseShippedResources();
    if (storedStep) Store().SetString(LocalStoreKey::OnboardStep, ToString(*storedStep));
    ::Boot::RegisterContent();
    engine_->LoadSceneNow(GameConstants::Scenes::SPLASH);
    // The wait grows with the list of manager templates: ten of them would mean 14 frames.
    StepFrames(static_cast<int>(::Boot::ManagerTemplatePaths().size()) + 4);
    ASSERT_NE(GameManager::Instance(), nullptr) << "the boot did not reach the application manager";
    ASSERT_NE(OnboardingManager::Instance(), nullptr);
    ASSERT_NE(QPPoolManager::instance, nullptr);
}

void RunFixture::LoadGameScene() {
    engine::SceneManager::LoadScene(GameConstants::Scenes::GAME);
    Step(2);  // loaded at the end of the first frame, set up in the second
    ASSERT_EQ(engine_->activeSceneName(), GameConstants::Scenes::GAME);
    ASSERT_NE(Game::Instance(), nullptr);
    ASSERT_NE(Game::Instance()->avatar, nullptr);
}

void RunFixture::BootAndLoad(std::optional<OnboardStep> storedStep) {
    // A fatal assertion leaves only the function it is in; this wrapper makes a failed boot end
    // the caller too, before the scene load.
    ASSERT_NO_FATAL_FAILURE(Boot(storedStep));
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
}

void RunFixture::TapToStart() {
    Step();  // the overlay takes taps from the frame after set-up
    const engine::Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
    FingerDown(9, centre);
    Step();
    FingerUp(9);
    Step();
    ASSERT_TRUE(game().started) << "the tap did not start the run";
}

void RunFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The reports go in ahead of the frame that reads them, one frame at a time, so a held
        // finger is reported in each.
        fingers.InjectFrame(static_cast<float>(kFrame));
        StepFrames(1);
    }
}

Game& RunFixture::game() {
    return *Game::Instance();
}
Avatar& RunFixture::avatar() {
    return *Game::Instance()->avatar;
}
EntityManager& RunFixture::entities() {
    return *EntityManager::Instance();
}

const Entities::Vehicle* RunFixture::CarAhead() {
    const float y = Game::Instance()->GetAvatarLocY();
    const Entities::Vehicle* best = nullptr;
    for (const Entities::Vehicle* v : EntityManager::Instance()->vehicles) {
        const float vy = v->transform().localPosition.y;
        // With the avatar at 100, a car at 139 is passed over and one at 140 counts; of cars at
        // 140 and 300 the first is returned.
        if (vy < y + 40) continue;
        if (!best || vy < best->transform().localPosition.y) best = v;
    }
    return best;
}

engine::Vector2 RunFixture::ScreenOf(engine::Vector2 road) {
    const engine::Vector2 scene = EntityManager::Instance()->ConvertFromEntityToWorldPos(road);
    const engine::Camera* cam = engine::Camera::main();
    return cam ? cam->WorldToScreenPoint({scene.x, scene.y, 0}).xy() : scene;
}

}  // namespace zvtest
