/*
 * Turns game moments into analytics calls and supplies the game's own parameter values. First-time
 * steps and screen openings go to GameAnalyticsEventTracker, the other events to
 * GameAnalyticsManager. Steps already logged are kept in the game store as one separated string,
 * mirrored in ftueEvents_, and a step found there is not sent again. The fields gc, pc, kc and
 * last_economy_type are shared state: WriteParameterValue reads them, and the economy and purchase
 * events zero the three deltas once they have been sent.
 */
#include "analytics/analytics_events.h"

#include <algorithm>
#include <charconv>
#include <string_view>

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

constexpr size_t kLoggedStepsRoom = 4096;  // the stored list of every step there is, and more
constexpr size_t kStepNameRoom = 128;      // a step's logged name

// The step number as it goes into the name: two digits at least ("05", "12", "-3").
void AppendTwoDigits(std::string& out, int32_t step) {
    // The longest int32_t, -2147483648, takes 11 characters, so the conversion always fits and its
    // error code can be ignored.
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, step);
    (void)ec;
    if (step >= 0 && step < 10) out.push_back('0');
    out.append(digits, end);
}

// A null category becomes empty text here, without passing through TextForm.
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
    // The new component is not taken from AddComponent's result: Awake stores it in instance_, so
    // Awake has to run before AddComponent returns.
    engine::GameObject::Create("AnalyticsEvents")->AddComponent<AnalyticsEvents>();
    return instance_;
}

void AnalyticsEvents::Awake() {
    // The first component to wake stays the shared one; a later one does not replace it.
    if (!instance_) instance_ = this;
    // Maps a level reached to its step number. In the table below, the value is the step for a
    // game's start, and the number after it belongs to that game's end, so it must stay free:
    // level 2 uses 13 and 14, and 15 is the next level-up.
    logging_levels_up = {{2, 7}, {3, 15}, {4, 22}, {5, 26}, {6, 30}, {7, 34}, {8, 40}, {9, 41}, {10, 49}};
    logging_levels_start = {{1, 5}, {2, 13}, {3, 19}};
    engine::DontDestroyOnLoad(gameObject());
}

void AnalyticsEvents::OnDestroy() {
    // A duplicate component being destroyed must not clear the pointer to the registered one.
    if (instance_ == this) instance_ = nullptr;
}

void AnalyticsEvents::ResetForTests() {
    // Only the pointer is dropped; the component itself is not destroyed here.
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
    store.SetString(LocalStoreKey::ftue_events, ftueEvents_);  // the list this process knows
    // Read back from the store instead of being split here, so both paths return a list divided by
    // the same rule.
    return store.GetStringArray(LocalStoreKey::ftue_events).value_or(std::vector<std::string>{});
}

void AnalyticsEvents::SetFTUEEvents(const std::vector<std::string>& events) {
    GameStore().SetStringArray(LocalStoreKey::ftue_events, events);
    ftueLoaded_ = false;  // read again, in the stored form
}

bool AnalyticsEvents::IsLogged(std::string_view event_name) {
    LocalStorage& store = GameStore();
    if (!store.HasKey(LocalStoreKey::ftue_events)) {
        // A new installation (the marker alone), or a list gone from the store: the one this
        // process knows goes back.
        store.SetString(LocalStoreKey::ftue_events, ftueEvents_);
        ftueLoaded_ = true;
    } else if (!ftueLoaded_) {
        // Read from the store once, then served from memory until SetFTUEEvents clears the flag.
        ftueEvents_ = store.GetString(LocalStoreKey::ftue_events).value_or("");
        ftueLoaded_ = true;
    }
    // Room is reserved up front so that appending a step rarely reallocates. It has to happen
    // before the view below is taken, because growing the string would leave that view dangling.
    if (ftueEvents_.capacity() < kLoggedStepsRoom) ftueEvents_.reserve(kLoggedStepsRoom);
    if (ftueEvents_.empty()) return false;  // stored empty: no step, not even the marker
    const std::string_view list = ftueEvents_;
    for (size_t start = 0;;) {
        const size_t end = list.find(LocalStorage::SEPARATOR, start);
        // Whole entries are compared, not substrings: a stored "level_up_to_10" does not count as
        // "level_up_to_1". The last entry has no separator after it, so npos takes the rest of the
        // string.
        if (list.substr(start, end == std::string_view::npos ? end : end - start) == event_name) return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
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

void AnalyticsEvents::LogFTUEvent(int32_t step, std::string_view event_name) {
    // The once-only test compares names: a name shared by two steps is logged under the first.
    if (IsLogged(event_name)) return;
    // Sent first and recorded afterwards: if the process ends in between, the step is sent again
    // next time rather than lost.
    LogFTUE(step, event_name);
    // The list as stored now (the step's own logging may have written it), then this step.
    if (!ftueLoaded_) IsLogged(event_name);
    // The separator goes only between entries, so an empty list does not gain an empty first
    // entry. A name must not contain the separator itself, or it would be read back as two entries
    // and never match.
    if (!ftueEvents_.empty()) ftueEvents_.push_back(LocalStorage::SEPARATOR);
    ftueEvents_.append(event_name);
    GameStore().SetString(LocalStoreKey::ftue_events, ftueEvents_);
}

// Sends the step under its full name without checking or recording it; LogFTUEvent does both,
// using the short name. Step 7 with "level_up_to_2" becomes APP_CODE followed by
// "_ftue_07_level_up_to_2". The name is built in a kept buffer to reuse its storage.
void AnalyticsEvents::LogFTUE(int32_t step, std::string_view _step_name) {
    if (fullName_.capacity() < kStepNameRoom) fullName_.reserve(kStepNameRoom);
    fullName_.assign(APP_CODE).append("_ftue_");
    AppendTwoDigits(fullName_, step);
    fullName_.append("_").append(_step_name);
    engine::Debug::LogRoutine(engine::LogType::Warning, fullName_);  // a warning by design, no fault
    GameAnalyticsEventTracker::LogFTUE(APP_NAME, step, fullName_, kFtueVersion);
}

void AnalyticsEvents::LogLevelUp(int32_t level) {
    // Levels missing from the table log no step but still go on to the feature test below.
    if (const auto it = logging_levels_up.find(level); it != logging_levels_up.end())
        LogFTUEvent(it->second, "level_up_to_" + std::to_string(level));
    // The player's level against each feature's unlock level, first passing test first. No lock
    // display is consulted: the result screen calls this in the game scene, where none exists.
    std::string feature;
    const DataManager* data = DataManager::Instance();
    if (data && data->playerLevelConfig) {
        const PlayerLevelConfig& levels = *data->playerLevelConfig;
        // The step above follows the argument, but the feature follows the level PlayerData holds
        // at this moment.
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
    // The feature stays empty below all four unlock levels or without a level configuration, and
    // then no event is sent.
    if (!feature.empty()) GameAnalyticsManager::LogEvent(APP_NAME, "unlock_feature", "feature_name", feature);
}

void AnalyticsEvents::LogGameStartedFTUE() {
    const int32_t level = PlayerData::CurrentPlayerLevel();
    // The table does have an entry for level 1, which LogGameEndFTUE needs, so the start has to be
    // excluded here by hand.
    if (level == 1) return;  // level 1's start is logged by the vehicle during onboarding
    if (const auto it = logging_levels_start.find(level); it != logging_levels_start.end())
        LogFTUEvent(it->second, "game_" + std::to_string(level) + "_start");
}

// The end step is the start step plus one: at level 2 the table gives 13, so step 14 is logged as
// "game_2_done". Level 1 is not excluded here and logs step 6.
void AnalyticsEvents::LogGameEndFTUE() {
    const int32_t level = PlayerData::CurrentPlayerLevel();
    if (const auto it = logging_levels_start.find(level); it != logging_levels_start.end())
        LogFTUEvent(it->second + 1, "game_" + std::to_string(level) + "_done");
}

// ---- events

void AnalyticsEvents::LogUIOpened() {
    // These lower-case words are separate from ToString(UIType), whose capitalised forms feed the
    // "ui_type" parameter.
    GameAnalyticsEventTracker::LogUIOpen(APP_NAME, ui_type == UIType::Popup ? "popup" : "screen", ui_name);
}

void AnalyticsEvents::LogEconomyEvent(EconomyType type, Category cat1, Category cat2, Category cat3,
                                      Category cat4, float, float, float) {
    // Any type but Source, None included, is reported as "Sink". The three float arguments are
    // unnamed and unused; the amounts come from gc, pc and kc.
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
    // Set before the event is sent, because the converter uses it to choose the sign for the
    // wallet values.
    last_economy_type = type;
    GameAnalyticsManager::LogEvent(APP_NAME, "economy", parameters);
    // Cleared only after sending, since the converter reads the deltas; left set, they would leak
    // into the next event's values.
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
    // Price and verification state go only with a completed purchase; a tap carries just the
    // product's identity.
    if (done) {
        parameters["iap_usd_value"] = product.Cost;
        parameters["iap_trans_verified"] = false;
    }
    GameAnalyticsManager::LogEvent(APP_NAME, done ? "monet_iap_done" : "monet_iap_tap", parameters);
    pc = gc = kc = 0;
    // Raised after the event, so a reader of the counter during the send sees the sales without
    // this one.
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
    // Without a level-up the dictionary starts out empty here.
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
    // Takes the change back out of the balance. If the wallet already holds the result, this gives
    // the amount before it: 70 after a sink of 30 gives 100, and 130 after a source of 30 gives
    // 100 too. None subtracts like Source, and a zero delta returns the wallet unchanged.
    return type == EconomyType::Sink ? wallet + delta : wallet - delta;
}

std::optional<platform::JsonValue> AnalyticsEvents::GetParameterValue(const std::string& productName,
                                                                      const std::string& name) {
    platform::JsonValue value;
    // An unknown name becomes nullopt, which keeps it distinct from a JSON null value.
    if (!WriteParameterValue(productName, name, value)) return std::nullopt;
    return value;
}

// Writes the value for a parameter name into out and returns true. For an unknown name it returns
// false and leaves out untouched, so the caller must check the result before using out. The
// product name is ignored.
bool AnalyticsEvents::WriteParameterValue(const std::string&, const std::string& name,
                                          platform::JsonValue& out) {
    // Text goes through SetKeptText rather than a fresh JSON value, so out can keep its string
    // storage between events.
    auto text = [&out](std::string_view t) {
        SetKeptText(out, t);
        return true;
    };
    auto value = [&out](platform::JsonValue v) {
        out = std::move(v);
        return true;
    };
    if (name == "level" || name == "xp_level" || name == "last_level")
        return value(PlayerData::CurrentPlayerLevel());
    const auto& wallet = PlayerData::ResourceHandler();
    // The three wallet values depend on the last economy type and the current delta, so they
    // differ from the plain balance only while a delta is set.
    if (name == "wallet_gc")
        return value(platform::JsonFloat(
            CalculateEconomy(last_economy_type, static_cast<float>(wallet.CurrentGold()), gc)));
    if (name == "wallet_pc")
        return value(platform::JsonFloat(
            CalculateEconomy(last_economy_type, static_cast<float>(wallet.CurrentGems()), pc)));
    if (name == "wallet_kc")
        return value(platform::JsonFloat(
            CalculateEconomy(last_economy_type, static_cast<float>(wallet.CurrentKeys()), kc)));
    if (name == "gc") return value(platform::JsonFloat(gc));
    if (name == "pc") return value(platform::JsonFloat(pc));
    if (name == "kc") return value(platform::JsonFloat(kc));
    if (name == "event_src") return text("client");
    if (name == "ad_plat") return text("ironSource");
    if (name == "ad_type") return text("incent");
    if (name == "ad_placement") return text("DefaultRewardedVideo");
    if (name == "ui_type") return text(ToString(ui_type));
    if (name == "ui_name") return text(ui_name);
    if (name == "session_src") return text(session_src);
    return false;
}
