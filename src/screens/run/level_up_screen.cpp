/*
 * Fills the level-up popup and queues the level's reward. BuildLevelUpPopup creates the hidden
 * layout and stores its widgets in the LevelUpScreen; later Init reads the player's level and
 * writes the unlock text, the bonus and the reward into them. The button text depends on AppData's
 * item, while the unlocks, bonus and reward figures come from the player-level table. Init ends in
 * GrantReward, which shows the reward, queues its payment and logs it, so calling Init has effects
 * beyond the display.
 */
#include "screens/run/level_up_screen.h"

#include <charconv>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "profile/player_data.h"
#include "race/app_data.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

namespace {
constexpr const char* kVehicles[] = {"V2", "V3", "V4", "V5"};
constexpr const char* kKeysLine = "Keys Replenished";
}  // namespace

// Collects a line for each listed vehicle and feature whose unlock level equals the given level. A
// level that unlocks V3 and the missions gives the vehicle line, the mission message and the keys
// line, in that order.
std::string LevelUpScreen::UnlockText(const PlayerLevelConfig& cfg, int level) {
    std::string text;
    for (const char* id : kVehicles) {
        if (level != cfg.GetCarUnlockLevel(id)) continue;
        try {
            text += DataManager::Instance()->GetPlayerVehicleById(id)->name + " Unlocked! " + "\n";
        } catch (const std::exception&) {
            // an unlock level for a vehicle the table lacks: the other lines still show
            engine::Debug::LogError(std::string("[LevelUpScreen] no vehicle ") + id + " for its unlock line");
        }
    }
    const std::pair<int32_t, const std::string*> features[] = {
        {cfg.MISSION_UNLOCK_LEVEL, &cfg.MissionUnlockedMessage},
        {cfg.DAILY_UNLOCK_LEVEL, &cfg.DailyUnlockMessage},
        {cfg.REVIVE_UNLOCK_LEVEL, &cfg.ReviveUnlockedMessage},
        {cfg.CONSUMABLE_UNLOCK_LEVEL, &cfg.ConsumableUnlockedMessage},
        {cfg.DRONE_UNLOCK_LEVEL, &cfg.DroneUnlockedMessage},
        {cfg.DRONE_RIGHT_UNLOCK_LEVEL, &cfg.RightDroneUnlockMessage},
        {cfg.BOUNTY_UNLOCK_LEVEL, &cfg.BountyUnlockMessage},
        {cfg.LEAGUE_UNLOCK_LEVEL, &cfg.LeagueUnlockMessage},
        {cfg.BOSS_UNLOCK_LEVEL, &cfg.BossUnlockedMessage},
    };
    // Features may share an unlock level, so the loop goes on after a match and each one adds its
    // own line.
    for (const auto& [unlockLevel, message] : features)
        if (level == unlockLevel) text += *message + "\n";
    // This test has to come before the keys line is added, since after that the text is no longer
    // empty at any level.
    if (text.empty() && !cfg.RandomMessages.empty()) {
        const auto n = static_cast<int32_t>(cfg.RandomMessages.size());
        text += cfg.RandomMessages[engine::Random::Range(0, n)];
    }
    // Each line brings its own newline, so the trailing ones are cut and the label does not end on
    // a blank line.
    text += std::string(kKeysLine) + "\n";
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string LevelUpScreen::BonusText(float factor) {
    // seven significant digits: what a float holds, without its binary tail
    char buf[32];
    // The general format drops trailing zeros, so 0.125 reads 12.5% and 0.2 reads 20%. to_chars
    // writes no terminator, so the string is built from the start of the buffer up to r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, factor * 100, std::chars_format::general, 7);
    return std::string(buf, r.ptr) + "%";
}

void LevelUpScreen::Init() {
    const int32_t level = PlayerData::CurrentPlayerLevel();
    if (LevelLabel) LevelLabel->SetText(std::to_string(level));
    // the level's chest is drawn before the popup shows; without one the button only leads on
    const AppData* results = AppData::Instance();
    // Set before the table check below, so the button has its text even when the unlocks and the
    // reward cannot be filled in.
    if (openLabel) openLabel->SetText(results && results->item ? "OPEN" : "CONTINUE");
    const DataManager* data = DataManager::Instance();
    if (!data || !data->playerLevelConfig) {
        engine::Debug::LogError("[LevelUpScreen] no player-level table: level " + std::to_string(level) +
                                " shows no unlocks or reward");
        return;
    }
    const PlayerLevelConfig& cfg = *data->playerLevelConfig;
    if (unlockedItems) unlockedItems->SetText(UnlockText(cfg, level));
    if (bonusLabel) bonusLabel->SetText(BonusText(cfg.GetUnlockScoreBonus(level)));
    GrantReward(cfg, level);
}

void LevelUpScreen::GrantReward(const PlayerLevelConfig& cfg, int level) {
    // Both lookups finish before anything is shown, queued or logged, so a level that makes either
    // one throw out_of_range leaves no half-done reward behind.
    int32_t gems = 0, coins = 0;
    try {
        gems = cfg.GetGemReward(level);
        coins = cfg.GetCoinReward(level);
    } catch (const std::out_of_range&) {
        engine::Debug::LogError("[LevelUpScreen] level " + std::to_string(level) +
                                " is past the reward tables: nothing granted");
        return;
    }
    // Gems take precedence: 5 gems and 200 coins show and log 5 gems, while 0 gems and 200 coins
    // show and log 200 coins.
    const bool paysGems = gems >= 1;
    const int32_t amount = paysGems ? gems : coins;
    if (rewardSprite) rewardSprite->spriteName = paysGems ? ZV_UI("Icon_Gems") : ZV_UI("Icon_Coin");
    if (rewardText) rewardText->SetText(std::to_string(amount));

    // The transaction is given the grant's id and no amount, so the figures read above serve the
    // display and the analytics.
    if (Managers::TransactionManager* queue = GameManager::TransactionManager()) {
        // recorded as pending with the level; paid here, once
        queue->QueueTransaction(
            std::make_shared<Transactions::PayPendingGrantTransaction>(PlayerData::LevelRewardGrantId(level)));
    } else {
        engine::Debug::LogError("[LevelUpScreen] no transaction queue: the reward of level " +
                                std::to_string(level) + " is not granted");
    }
    // The amount goes into a static field before the event is logged, because the call below does
    // not pass it.
    if (paysGems)
        AnalyticsEvents::pc = static_cast<float>(amount);
    else
        AnalyticsEvents::gc = static_cast<float>(amount);
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
        analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "xp_level_up", level,
                                   paysGems ? "gem" : "coin", std::nullopt);
}

// ---- layout

LevelUpScreen* BuildLevelUpPopup(engine::GameObject* popup, InGameUIController* hud) {
    MakeShade(popup, "Shade", 0, {0, 0, 0, 0.6f});
    engine::GameObject* window = Child(popup, "Window");
    SpriteOn(window, ZV_UI("PopupWindow"), 1, 520, 640);
    // The component sits on the popup object itself, so activating its gameObject, as LevelUpBar
    // does, brings up the shade and the window together.
    auto* screen = popup->AddComponent<LevelUpScreen>();
    LabelOn(Child(window, "Title", {0, 255, 0}), 3, 48, "LEVEL UP");

    engine::GameObject* badge = Child(window, "Badge", {0, 125, 0});
    SpriteOn(badge, ZV_UI("HUD_LevelBadge"), 2, 170, 170);
    screen->LevelLabel = LabelOn(Child(badge, "Level"), 3, 96);
    screen->LevelLabel->color = {0.11f, 0.11f, 0.15f, 1};

    screen->unlockedItems = LabelOn(Child(window, "Unlocked", {0, -25, 0}), 3, 26);
    screen->unlockedItems->wordWrap = true;
    screen->unlockedItems->SetDimensions(480, 130);

    engine::GameObject* bonus = Child(window, "Bonus", {-110, -150, 0});
    LabelOn(Child(bonus, "Caption", {0, 22, 0}), 3, 20, "SCORE BONUS")->color = {0.6f, 0.8f, 1, 1};
    screen->bonusLabel = LabelOn(Child(bonus, "Value", {0, -14, 0}), 3, 34);

    engine::GameObject* reward = Child(window, "Reward", {110, -150, 0});
    // The coin icon is a starting value; GrantReward picks the sprite that fits the actual reward.
    screen->rewardSprite = SpriteOn(Child(reward, "Icon", {-40, 0, 0}), ZV_UI("Icon_Coin"), 3, 64, 64);
    screen->rewardText = LabelOn(Child(reward, "Amount", {30, 0, 0}), 3, 34);
    screen->rewardText->color = {1, 0.85f, 0.3f, 1};

    engine::GameObject* open =
        MakeButton(window, "OpenButton", ZV_UI("Button_Open"), {0, -255, 0}, 4, 260, 90, "OPEN");
    // Relies on MakeButton giving the button a child named Label that carries the text. Init later
    // rewrites it as OPEN or CONTINUE.
    screen->openLabel = open->FindChild("Label")->GetComponent<engine::Label>();
    open->GetComponent<engine::Button>()->onClick.Add(open, [hud] {
        if (hud) hud->OnOpenButtonClicked();
    });
    popup->SetActive(false);
    // The controller keeps the object, and the caller gets the component. A null hud is accepted:
    // the popup is still built, but its button does nothing.
    if (hud) hud->unlockedPopup = popup;
    return screen;
}

}  // namespace UI
