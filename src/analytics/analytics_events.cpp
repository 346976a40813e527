#include "analytics/analytics_events.h"

#include <algorithm>

#include "analytics/analytic_utils.h"
#include "analytics/analytics_parameter_tracking.h"
#include "analytics/facebook_picture_downloader.h"
#include "analytics/flurry_manager.h"
#include "analytics/game_analytics_event_tracker.h"
#include "analytics/game_analytics_manager.h"
#include "analytics/iron_source_ad_provider.h"
#include "analytics/singular_manager.h"
#include "config/data_manager.h"
#include "config/store_records.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "profile/player_data.h"

namespace {

LocalStorage& GameStore() {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}

std::string TwoDigits(int32_t step) {
    return (step >= 0 && step < 10 ? "0" : "") + std::to_string(step);
}

std::string TextOf(const AnalyticsEvents::Category& c) {
    return c.value.is_null() ? "" : platform::TextForm(c.value);
}

}  // namespace

const char* ToString(AnalyticsEvents::UIType type) {
    return type == AnalyticsEvents::UIType::Popup ? "Popup" : "Screen";
}

// ---- the component

AnalyticsEvents* AnalyticsEvents::Instance() {
    if (instance_) return instance_;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    if (auto* found = e->FindObjectOfType<AnalyticsEvents>()) return instance_ = found;
    engine::GameObject::Create("AnalyticsEvents")->AddComponent<AnalyticsEvents>();
    return instance_;
}

void AnalyticsEvents::Awake() {
    if (!instance_) instance_ = this;
    logging_levels_up = {{2, 7}, {3, 15}, {4, 22}, {5, 26}, {6, 30}, {7, 34}, {8, 40}, {9, 41}, {10, 49}};
    logging_levels_start = {{1, 5}, {2, 13}, {3, 19}};
    engine::DontDestroyOnLoad(gameObject());
}

void AnalyticsEvents::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void AnalyticsEvents::ResetForTests() {
    instance_ = nullptr;
    last_economy_type = EconomyType::None;
    ui_name = "main_screen";
    ui_type = UIType::Screen;
    gc = pc = kc = 0;
    session_src = "launcher";
    GameAnalyticsManager::ResetForTests();
    GameAnalyticsEventTracker::ResetForTests();
    AnalyticsParameterTracking::ResetForTests();
    AnalyticUtils::ResetForTests();
    Halvorn::Core::SingularManager::ResetForTests();
    Managers::FlurryManager::ResetForTests();
    FacebookPictureDownloader::ResetForTests();
    Managers::IronSourceAdProvider::ResetForTests();
}

// ---- the game store's lists

std::vector<std::string> AnalyticsEvents::FTUEEvents() {
    LocalStorage& store = GameStore();
    if (store.HasKey(LocalStoreKey::ftue_events))
        return store.GetStringArray(LocalStoreKey::ftue_events).value_or(std::vector<std::string>{});
    store.SetStringArray(LocalStoreKey::ftue_events, ftueEvents_);
    return ftueEvents_;
}

void AnalyticsEvents::SetFTUEEvents(const std::vector<std::string>& events) {
    GameStore().SetStringArray(LocalStoreKey::ftue_events, events);
}

bool AnalyticsEvents::isBoosterShownFirstTime() {
    LocalStorage& store = GameStore();
    if (store.HasKey(LocalStoreKey::booster_shown)) return store.GetBool(LocalStoreKey::booster_shown);
    store.SetBool(LocalStoreKey::booster_shown, false);
    return false;
}

void AnalyticsEvents::SetIsBoosterShownFirstTime(bool shown) {
    GameStore().SetBool(LocalStoreKey::booster_shown, shown);
}

// ---- first-time steps

void AnalyticsEvents::LogFTUEvent(int32_t step, const std::string& event_name) {
    const std::vector<std::string> logged = FTUEEvents();
    // The once-only test compares names: a name shared by two steps is logged under the first.
    if (std::find(logged.begin(), logged.end(), event_name) != logged.end()) return;
    LogFTUE(step, event_name);
    ftueEvents_ = FTUEEvents();
    ftueEvents_.push_back(event_name);
    SetFTUEEvents(ftueEvents_);
}

void AnalyticsEvents::LogFTUE(int32_t step, const std::string& _step_name) {
    const std::string fullName = std::string(APP_CODE) + "_ftue_" + TwoDigits(step) + "_" + _step_name;
    engine::Debug::LogRoutine(engine::LogType::Warning, fullName);  // a warning by design, no fault
    GameAnalyticsEventTracker::LogFTUE(APP_NAME, step, fullName, kFtueVersion);
}

void AnalyticsEvents::LogLevelUp(int32_t level) {
    if (const auto it = logging_levels_up.find(level); it != logging_levels_up.end())
        LogFTUEvent(it->second, "level_up_to_" + std::to_string(level));
    // The player's level against each feature's unlock level, first passing test first. No lock
    // display is consulted: the result screen calls this in the game scene, where none exists.
    std::string feature;
    const DataManager* data = DataManager::Instance();
    if (data && data->playerLevelConfig) {
        const PlayerLevelConfig& levels = *data->playerLevelConfig;
        const int32_t current = PlayerData::CurrentPlayerLevel();
        if (current >= levels.ACHV_UNLOCK_LEVEL)
            feature = "achievements";
        else if (current >= levels.DRONE_UNLOCK_LEVEL)
            feature = "drones";
        else if (current >= levels.BOUNTY_UNLOCK_LEVEL)
            feature = "bounty";
        else if (current >= levels.MISSION_UNLOCK_LEVEL)
            feature = "missions";
    } else {
        engine::Debug::LogWarning(
            "[AnalyticsEvents] level-up before the player levels are loaded: no feature");
    }
    if (!feature.empty()) GameAnalyticsManager::LogEvent(APP_NAME, "unlock_feature", "feature_name", feature);
}

void AnalyticsEvents::LogGameStartedFTUE() {
    const int32_t level = PlayerData::CurrentPlayerLevel();
    if (level == 1) return;  // level 1's start is logged by the vehicle during onboarding
    if (const auto it = logging_levels_start.find(level); it != logging_levels_start.end())
        LogFTUEvent(it->second, "game_" + std::to_string(level) + "_start");
}

void AnalyticsEvents::LogGameEndFTUE() {
    const int32_t level = PlayerData::CurrentPlayerLevel();
    if (const auto it = logging_levels_start.find(level); it != logging_levels_start.end())
        LogFTUEvent(it->second + 1, "game_" + std::to_string(level) + "_done");
}

// ---- events

void AnalyticsEvents::LogUIOpened() {
    GameAnalyticsEventTracker::LogUIOpen(APP_NAME, ui_type == UIType::Popup ? "popup" : "screen", ui_name);
}

void AnalyticsEvents::LogEconomyEvent(EconomyType type, Category cat1, Category cat2, Category cat3,
                                      Category cat4, float, float, float) {
    const char* action = type == EconomyType::Source ? "Source" : "Sink";
    AnalyticsParams parameters = AnalyticsParams::object();
    parameters["econ_action"] = action;
    parameters["econ_cat_1"] = cat1.value;
    parameters["econ_cat_2"] = cat2.value;
    parameters["econ_cat_3"] = cat3.value;
    parameters["econ_cat_4"] = cat4.value;
    // The game's own log line, written while the deltas are still set.
    Utils::Log(std::string("[AnalyticsEvents] economy ") + action + " " + TextOf(cat1) + " " + TextOf(cat2) +
               " " + TextOf(cat3) + " " + TextOf(cat4));
    last_economy_type = type;
    GameAnalyticsManager::LogEvent(APP_NAME, "economy", parameters);
    pc = gc = kc = 0;
}

void AnalyticsEvents::LogAdEvent(bool done) {
    GameAnalyticsManager::LogEvent(APP_NAME, done ? "monet_ad_done" : "monet_ad_req");
    AnalyticsParameterTracking::SetInterAdViews(AnalyticsParameterTracking::InterAdViews() + 1);
    GameAnalyticsManager::LogEvent(APP_NAME, "incent_ad_watched");
}

void AnalyticsEvents::LogPurchaseEvent(const Models::IAPProductPrototype& product, bool done) {
    AnalyticsParams parameters = AnalyticsParams::object();
    parameters["iap_sku_id"] = product.Id;
    parameters["iap_sku_content"] = product.Name;
    parameters["iap_sku_type"] = "normal";
    if (done) {
        parameters["iap_usd_value"] = product.Cost;
        parameters["iap_trans_verified"] = false;
    }
    GameAnalyticsManager::LogEvent(APP_NAME, done ? "monet_iap_done" : "monet_iap_tap", parameters);
    pc = gc = kc = 0;
    if (done) AnalyticsParameterTracking::SetIAPSales(AnalyticsParameterTracking::IAPSales() + 1);
}

void AnalyticsEvents::LogXPAdd(bool levelup) {
    // One dictionary for both events: after a level-up "xp_add" carries what "xp_level_up" gathered.
    AnalyticsParams parameters = AnalyticsParams::object();
    if (levelup) {
        parameters["gc"] = 0;
        parameters["pc"] = 0;
        parameters["kc"] = 0;
        GameAnalyticsManager::LogEvent(APP_NAME, "xp_level_up", parameters);
    }
    GameAnalyticsManager::LogEvent(APP_NAME, "xp_add", parameters);
}

void AnalyticsEvents::LogAchievement(const std::string& achievemnt_name, bool clear) {
    GameAnalyticsManager::LogEvent(APP_NAME, clear ? "ach_clear" : "ach_avail", "ach_name", achievemnt_name);
}

void AnalyticsEvents::LogMission(const std::string& mission_name) {
    GameAnalyticsManager::LogEvent(APP_NAME, "mission_clear", "mission_name", mission_name);
}

// ---- the game's parameter converter

float AnalyticsEvents::CalculateEconomy(EconomyType type, float wallet, float delta) {
    return type == EconomyType::Sink ? wallet + delta : wallet - delta;
}

std::optional<platform::JsonValue> AnalyticsEvents::GetParameterValue(const std::string&,
                                                                      const std::string& name) {
    if (name == "level" || name == "xp_level" || name == "last_level")
        return PlayerData::CurrentPlayerLevel();
    const auto& wallet = PlayerData::ResourceHandler();
    if (name == "wallet_gc")
        return platform::JsonFloat(
            CalculateEconomy(last_economy_type, static_cast<float>(wallet.CurrentGold()), gc));
    if (name == "wallet_pc")
        return platform::JsonFloat(
            CalculateEconomy(last_economy_type, static_cast<float>(wallet.CurrentGems()), pc));
    if (name == "wallet_kc")
        return platform::JsonFloat(
            CalculateEconomy(last_economy_type, static_cast<float>(wallet.CurrentKeys()), kc));
    if (name == "gc") return platform::JsonFloat(gc);
    if (name == "pc") return platform::JsonFloat(pc);
    if (name == "kc") return platform::JsonFloat(kc);
    if (name == "event_src") return "client";
    if (name == "ad_plat") return "ironSource";
    if (name == "ad_type") return "incent";
    if (name == "ad_placement") return "DefaultRewardedVideo";
    if (name == "ui_type") return ToString(ui_type);
    if (name == "ui_name") return ui_name;
    if (name == "session_src") return session_src;
    return std::nullopt;
}
