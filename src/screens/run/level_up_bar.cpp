/*
 * Drives the experience bar with two coroutines. Init places the bar at the experience held before
 * the run, awaits FillUpBar up to the target, and then opens the popup if a level was gained.
 * Start and target are measured against the same requirement, looked up once for the starting
 * level, so the two shares can be compared.
 */
#include "screens/run/level_up_bar.h"

#include <string>

#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "profile/player_data.h"
#include "race/app_data.h"
#include "screens/run/level_up_screen.h"
#include "screens/shell/audio_manager.h"

namespace UI {

namespace {
constexpr const char* kCountUpLoop = "ScoreCountUp";

// Experience needed for the level after startLevel; a table without it would divide by zero.
double Required(int32_t startLevel) {
    const DataManager* data = DataManager::Instance();
    const int64_t need =
        data && data->playerLevelConfig ? data->playerLevelConfig->GetExpRequired(startLevel + 1) : 0;
    if (need > 0) return static_cast<double>(need);
    engine::Debug::LogWarning("[LevelUpBar] no experience requirement after level " +
                              std::to_string(startLevel) + "; the bar shows full");
    return 0;
}

// With 30 of 120 experience the share is 0.25. Without a requirement it is 1, so the bar starts
// full and FillUpBar has nothing to add.
float Share(int64_t xp, double required) {
    return required > 0 ? static_cast<float>(static_cast<double>(xp) / required) : 1.0f;
}
}  // namespace

engine::Routine LevelUpBar::Init() {
    const AppData* results = AppData::Instance();
    const int32_t startLevel = results ? results->startLevel : PlayerData::CurrentPlayerLevel();
    const bool levelledUp = results && results->levelUp;
    if (levelLabel) levelLabel->SetText("LEVEL " + std::to_string(startLevel));
    const double required = Required(startLevel);
    if (fillSlider) fillSlider->SetValue(Share(results ? results->startXP : 0, required));
    if (tween) tween->PlayForward();

    co_await FillUpBar(levelledUp ? 1.0f : Share(PlayerData::CurrentPlayerXP(), required));

    if (levelledUp && levelUpPopup) {
        // Init does more than fill labels: it also queues the level's reward, so it is called once
        // here, after the bar has finished.
        levelUpPopup->gameObject()->SetActive(true);
        levelUpPopup->Init();
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("LevelUpSFX");
    }
}

// A bar already at or past the target is not moved back. At 5 per second and 60 frames a second a
// step is about 0.083, so an empty bar fills in about 12 frames.
engine::Routine LevelUpBar::FillUpBar(float targetValue) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayLoop(kCountUpLoop, kCountUpLoop);
    co_await engine::Seconds(0.11f);
    // the bar holds values up to 1, so a target above it ends where the bar is full
    while (fillSlider && fillSlider->value() < targetValue && fillSlider->value() < 1) {
        fillSlider->SetValue(fillSlider->value() + kFillSpeed * engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->StopLoop(kCountUpLoop);
}

}  // namespace UI
