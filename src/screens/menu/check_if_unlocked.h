// A feature-lock display: greys a menu button's sprites and label while the feature it leads to
// is locked by player level, and restores them once the level reaches the feature's unlock
// level. The onboarding overlay and the tutorials also grey buttons through it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class MainMenuScript;

namespace Utils {

enum class FEATURE : int32_t { NONE = 0, MISSIONS, DRONES, ACHIEVEMENTS, DAILY_CHALLENGE, BOUNTY };

class CheckIfUnlocked : public engine::Behaviour {
  public:
    static constexpr const char* kDisabledSuffix = "_Disabled";

    // scene data
    std::vector<engine::Sprite*> sprites;
    engine::Label* label = nullptr;
    engine::Color enabledLabelColor = engine::Color::white();
    FEATURE Feature = FEATURE::NONE;

    // The display created last (the analytics level-up report tests through it).
    static CheckIfUnlocked* Instance() { return instance_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnGameLoaded();  // the test of its feature; NONE does nothing
    bool CheckMissionsUnlocked();
    bool CheckDronesUnlocked();
    bool CheckAchievementsUnlocked();
    bool CheckIfDailyUnlocked();
    bool CheckIfBountyUnlocked();

    void ToggleItems(bool enabled);  // true: the unlocked look; false: greyed
    void HideItems();                // greyed whatever the level, held until ShowItems
    void ShowItems();                // releases the hold; the level's look (NONE: unlocked)
    bool Held() const { return held_; }

  private:
    bool ApplyLevelTest(int32_t unlockLevel, bool haveLevels);

    bool held_ = false;
    static inline CheckIfUnlocked* instance_ = nullptr;
};

}  // namespace Utils

namespace UI {
// A lock display on every main-view button: the level-locked features with their feature, the
// others with none (greyed only while a tutorial switches the menu off).
std::vector<Utils::CheckIfUnlocked*> AddMenuLockDisplays(MainMenuScript& menu);
}  // namespace UI
