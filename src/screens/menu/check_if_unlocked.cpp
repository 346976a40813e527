/*
 * Paints a menu button as open or greyed by renaming its sprites and recolouring its label.
 * AddMenuLockDisplays puts a display on each button present and records its normal label colour.
 * From then on each enable compares the player's level with the feature's unlock level. HideItems
 * overrides that result through held_, which lasts across disabling and enabling until ShowItems
 * clears it.
 */
#include "screens/menu/check_if_unlocked.h"

#include <string>
#include <utility>

#include "config/data_manager.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "profile/player_data.h"
#include "screens/menu/main_menu_script.h"

namespace Utils {

namespace {
// the greyed menu buttons: the button's sprite and kDisabledSuffix
const engine::ArtUse kGreyedArt(engine::ArtKind::Sprite, "UI",
                                {"Button_Play_Disabled", "Button_Shop_Disabled", "Button_Upgrades_Disabled",
                                 "Button_Drones_Disabled", "Button_PickupsShop_Disabled",
                                 "Button_DailyGift_Disabled", "Button_Achievements_Disabled",
                                 "Button_Leaderboards_Disabled", "Button_Missions_Disabled",
                                 "Button_DailyChallenge_Disabled", "Button_Settings_Disabled"},
                                __FILE__);
// Removes every occurrence, not just a trailing one: "Button_Play_Disabled_Disabled" becomes
// "Button_Play". The search restarts after each erase because the erase shifts the text.
std::string WithoutSuffix(std::string name) {
    const std::string suffix = CheckIfUnlocked::kDisabledSuffix;
    for (auto at = name.find(suffix); at != std::string::npos; at = name.find(suffix))
        name.erase(at, suffix.size());
    return name;
}
}  // namespace

void CheckIfUnlocked::Awake() {
    // Each new display replaces the previous one here, so Instance() gives the latest to wake.
    instance_ = this;
}

void CheckIfUnlocked::OnEnable() {
    ZVActionManager::Scene::MainMenuSceneLoaded.Add(this, &CheckIfUnlocked::OnGameLoaded);
    // The scene-loaded event is raised once per process, before any menu exists: each visit
    // tests the level itself so a locked feature never keeps the scene's look.
    OnGameLoaded();
}

void CheckIfUnlocked::OnDisable() {
    ZVActionManager::Scene::MainMenuSceneLoaded.Remove(this, &CheckIfUnlocked::OnGameLoaded);
}

void CheckIfUnlocked::OnDestroy() {
    // Clears the pointer only if it still names this display: if A wakes and then B, destroying A
    // must leave B reachable.
    if (instance_ == this) instance_ = nullptr;
}

void CheckIfUnlocked::OnGameLoaded() {
    // A tutorial re-enables the menu under its shade: the held grey must outlive that refresh.
    if (held_) {
        ToggleItems(false);
        return;
    }
    switch (Feature) {
        case FEATURE::MISSIONS:
            CheckMissionsUnlocked();
            break;
        case FEATURE::DRONES:
            CheckDronesUnlocked();
            break;
        case FEATURE::ACHIEVEMENTS:
            CheckAchievementsUnlocked();
            break;
        case FEATURE::DAILY_CHALLENGE:
            CheckIfDailyUnlocked();
            break;
        case FEATURE::BOUNTY:
            CheckIfBountyUnlocked();
            break;
        case FEATURE::NONE:
            break;
    }
}

// Compares, repaints and returns the result in one step. The limit is inclusive: with an unlock
// level of 5, a player at 5 sees the open look and one at 4 the grey one.
bool CheckIfUnlocked::ApplyLevelTest(int32_t unlockLevel, bool haveLevels) {
    // Tested before the comparison because callers without a configuration pass 0 as the level,
    // which would otherwise open the feature to a player at level 0 or above.
    if (!haveLevels) {
        engine::Debug::LogWarning("[CheckIfUnlocked] no level configuration: the feature reads locked");
        ToggleItems(false);
        return false;
    }
    const bool unlocked = PlayerData::CurrentPlayerLevel() >= unlockLevel;
    ToggleItems(unlocked);
    return unlocked;
}

namespace {
// Null when either the data manager or its level table is absent. The table stays owned by the
// manager, so callers use the pointer at once and do not keep it.
const PlayerLevelConfig* Levels() {
    const DataManager* data = DataManager::Instance();
    return data ? data->playerLevelConfig.get() : nullptr;
}
}  // namespace

bool CheckIfUnlocked::CheckMissionsUnlocked() {
    const auto* l = Levels();
    return ApplyLevelTest(l ? l->MISSION_UNLOCK_LEVEL : 0, l != nullptr);
}

bool CheckIfUnlocked::CheckDronesUnlocked() {
    const auto* l = Levels();
    return ApplyLevelTest(l ? l->DRONE_UNLOCK_LEVEL : 0, l != nullptr);
}

bool CheckIfUnlocked::CheckAchievementsUnlocked() {
    const auto* l = Levels();
    return ApplyLevelTest(l ? l->ACHV_UNLOCK_LEVEL : 0, l != nullptr);
}

bool CheckIfUnlocked::CheckIfDailyUnlocked() {
    const auto* l = Levels();
    return ApplyLevelTest(l ? l->DAILY_UNLOCK_LEVEL : 0, l != nullptr);
}

bool CheckIfUnlocked::CheckIfBountyUnlocked() {
    const auto* l = Levels();
    return ApplyLevelTest(l ? l->BOUNTY_UNLOCK_LEVEL : 0, l != nullptr);
}

// Safe to repeat with the same value: the suffix is stripped before it is added, so greying
// "Button_Drones" twice still gives "Button_Drones_Disabled". A new button sprite needs a picture
// under the suffixed name as well.
void CheckIfUnlocked::ToggleItems(bool enabled) {
    for (engine::Sprite* sprite : sprites) {
        if (!sprite) continue;
        std::string name = WithoutSuffix(sprite->spriteName);
        if (!enabled) name += kDisabledSuffix;
        sprite->spriteName = std::move(name);
    }
    if (label) label->color = enabled ? enabledLabelColor : engine::Color::white();
}

void CheckIfUnlocked::HideItems() {
    held_ = true;
    ToggleItems(false);
}

void CheckIfUnlocked::ShowItems() {
    // Released before the refresh below, since OnGameLoaded would grey the button again while
    // held_ is set.
    held_ = false;
    // OnGameLoaded leaves a NONE button as it is, so one greyed by HideItems has to be restored
    // here directly.
    if (Feature == FEATURE::NONE)
        ToggleItems(true);
    else
        OnGameLoaded();
}

}  // namespace Utils

namespace UI {

std::vector<Utils::CheckIfUnlocked*> AddMenuLockDisplays(MainMenuScript& menu) {
    using Utils::FEATURE;
    const std::pair<engine::GameObject*, FEATURE> buttons[] = {
        {menu.PlayButton, FEATURE::NONE},
        {menu.UpgradesButton, FEATURE::NONE},
        {menu.DronesButton, FEATURE::DRONES},
        {menu.PickupsShopButton, FEATURE::NONE},
        {menu.DailyGiftButton, FEATURE::NONE},
        {menu.AchievementsButton, FEATURE::ACHIEVEMENTS},
        {menu.LeaderboardsButton, FEATURE::BOUNTY},
        {menu.MissionsButton, FEATURE::MISSIONS},
        {menu.DailyChallengeButton, FEATURE::DAILY_CHALLENGE},
        {menu.SettingsButton, FEATURE::NONE},
        {menu.ChestsButton, FEATURE::NONE},
    };
    std::vector<Utils::CheckIfUnlocked*> made;
    for (const auto& [button, feature] : buttons) {
        // Skipped buttons get no entry, so the result can be shorter than the table and its
        // indexes must not be matched to the rows.
        if (!button) continue;
        auto* display = button->AddComponent<Utils::CheckIfUnlocked>();
        display->Feature = feature;
        if (auto* sprite = button->GetComponent<engine::Sprite>()) display->sprites.push_back(sprite);
        display->label = button->GetComponentInChildren<engine::Label>(true);  // the menu is built hidden
        // Taken before anything greys the button: ToggleItems(false) turns the label white, and
        // the original colour could not be read back afterwards.
        if (display->label) display->enabledLabelColor = display->label->color;
        // Comes after the feature, sprites and label are set, because this first paint reads all
        // of them.
        display->ShowItems();
        made.push_back(display);
    }
    return made;
}

}  // namespace UI
