// The profile's life in the game store: built new or loaded at start, taken over whole, saved,
// and an unreadable stored text kept aside.
#include "profile/player_data.h"

#include "backend/kestrel_sync_manager.h"
#include "config/data_manager.h"
#include "config/drone_configs.h"
#include "config/pickup_data.h"
#include "config/vehicle_configs.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/game_config.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "meta/mission_data.h"
#include "meta/unclaimed_reward_data.h"
#include "profile/achievement_data.h"
#include "profile/daily_challenge_data.h"
#include "profile/drone_data.h"
#include "profile/player_data_detail.h"
#include "profile/player_pickup_data.h"
#include "profile/vehicle_data.h"

using platform::JSONNode;
using player_data_detail::Store;
using player_data_detail::Numbered;
using player_data_detail::Config;

std::vector<std::unique_ptr<Missions::UnclaimedRewardData>> PlayerData::unclaimedRewards_;

PlayerData::State::State()
    : CurrentMission(std::make_unique<Missions::MissionData>()),
      DailyChallengeData(std::make_unique<DataSchema::DailyChallengeData>()) {
    OwnedPlayerVehicles.push_back(DEFAULT_VEHICLE_ID);
}

PlayerData::State::~State() = default;

PlayerData::State& PlayerData::s() {
    if (!state_) state_ = new State();
    return *state_;
}

void PlayerData::Init() {
    UnsubscribeEvents();
    SubscribeEvents();
    ConnectSyncProfile();
    if (!DataManager::Instance()) {
        // Without the configuration there is nothing to build a profile from; the stored one stays.
        engine::Debug::LogError("PlayerData: not initialised, the configuration is not loaded");
        return;
    }

    auto fresh = std::make_unique<State>();
    if (state_) fresh->ownedItems = state_->ownedItems;  // kept across a rebuild

    const std::optional<std::string> stored = Store().GetString(LocalStoreKey::PlayerData);
    if (stored) {
        Utils::Log("Player data retrieved: \n " + *stored);
        try {
            const JSONNode json = JSONNode::Parse(*stored);
            auto staged = std::make_unique<State>();
            staged->ownedItems = fresh->ownedItems;
            DataSchema::PlayerResourceHandler wallet;
            std::vector<std::unique_ptr<Missions::UnclaimedRewardData>> rewards;
            LoadInto(*staged, wallet, json, rewards);
            ResourceHandler().handlers = wallet.handlers;
            TakeOver(std::move(staged));
            for (auto& r : rewards) unclaimedRewards_.push_back(std::move(r));
            initialised_ = true;
            return;
        } catch (const std::exception& e) {
            // Keep the text for a later look instead of writing a new profile over it.
            engine::Debug::LogError(std::string("PlayerData: the stored profile could not be loaded (") + e.what() +
                                    "); it is kept under \"" + kBackupKey + "-<time>\" and a new profile is started");
            KeepUnreadable(*stored);
        }
    }
    BuildNewProfile(*fresh);
    TakeOver(std::move(fresh));
    initialised_ = true;
}

std::vector<std::string> PlayerData::BackupKeys() {
    std::vector<std::string> keys;
    const std::string prefix = std::string(kBackupKey);
    const platform::JsonDict data = Store().GetSerializedData();
    if (!data.is_object()) return keys;
    for (const auto& [key, value] : data.items())
        if (key == prefix || key.starts_with(prefix + "-")) keys.push_back(key);
    return keys;  // the store keeps keys in the order they were first written
}

// Each unreadable text gets a key of its own; only the oldest beyond the newest few are dropped.
void PlayerData::KeepUnreadable(const std::string& text) {
    LocalStorage& store = Store();
    const std::string stem = std::string(kBackupKey) + "-" + std::to_string(Utils::CurrentUTCTimestamp());
    std::string key = stem;
    for (int n = 2; store.HasKey(key); ++n) key = stem + "-" + std::to_string(n);
    for (const std::string& existing : BackupKeys())
        if (store.GetString(existing) == text) return;  // the same text is kept already
    store.SetString(key, text);
    std::vector<std::string> keys = BackupKeys();
    for (size_t i = 0; i + kKeptBackups < keys.size(); ++i) store.DeleteKey(keys[i]);
}

void PlayerData::BuildNewProfile(State& state) {
    auto& wallet = ResourceHandler();
    wallet.SetFreeAmount(ResourceType::gold, GameConfig::INITIAL_COINS);
    wallet.SetFreeAmount(ResourceType::gem, GameConfig::INITIAL_GEMS);
    wallet.SetFreeAmount(ResourceType::keys, GameConfig::INITIAL_KEYS);

    state.Avatar = DEFAULT_AVATAR_SPRITE_NAME;
    state.CurrentVehicleId = DEFAULT_VEHICLE_ID;
    state.keptVehicleSelection.clear();
    state.CurrentLeftDroneId.clear();
    state.CurrentRightDroneId.clear();
    state.CurrentPlayerLevel = 1;
    state.CurrentPlayerXP = 0;

    DataManager& dm = Config();
    for (int32_t i = 1; i <= dm.GetPlayerVehicleCount(); ++i) {
        const std::string id = Numbered('V', i);
        auto vehicle = std::make_unique<DataSchema::VehicleData>(dm.GetPlayerVehicleById(id));
        vehicle->LoadConfigs();
        state.AllPlayerVehicles[id] = std::move(vehicle);
    }
    for (int32_t i = 1; i <= dm.GetPlayerDroneCount(); ++i) {
        auto drone = std::make_unique<DataSchema::DroneData>();
        drone->LoadConfigs(dm.GetPlayerDroneById(Numbered('D', i)));
        state.AllPlayerDrones.push_back(std::move(drone));
    }
    for (const auto& config : dm.achievementConfigs) {
        auto record = std::make_unique<DataSchema::AchievementData>(config);
        record->SetDefault();
        state.AllPlayerAchievements.push_back(std::move(record));
    }
    state.DailyChallengeData->UpdateDaily(false);  // a new day clock; the first save writes it
    for (const auto& [type, pickup] : dm.Pickups) {
        auto item = std::make_unique<DataSchema::PlayerPickupData>();
        item->LoadConfig(pickup->Id);
        state.playerPickupData.push_back(std::move(item));
    }
    state.CommonSpinCount = state.RareSpinCount = state.EpicSpinCount = state.LegendarySpinCount = 0;
    state.LeagueIndex = -1;
    state.DivisionIndex = -1;
}

void PlayerData::TakeOver(std::unique_ptr<State> state) {
    State* old = state_;
    const bool replaced = old != nullptr;
    state_ = state.release();
    delete old;  // the old sub-states stop listening as they go
    if (state_->CurrentMission) state_->CurrentMission->RejudgeGoals();  // its garage goals read the live profile
    if (!replaced) return;
    if (auto& e = ZVActionManager::PlayerDataEvents::ProfileReplaced) e.Invoke();
}

bool PlayerData::MaySave() {
    if (!initialised_) {
        // A profile that never loaded must not replace the one on disk.
        engine::Debug::LogWarning("PlayerData: not saved, the profile was never initialised");
        return false;
    }
    // Missing texts alone do not stop the saves: only a save that would lose stored values does.
    DataManager* dm = DataManager::Instance();
    if (dm && dm->profileSaveRefusal()) {
        if (dm->FirstSaveRefusal())  // once per load is enough
            engine::Debug::LogError("PlayerData: not saved, " + *dm->profileSaveRefusal() +
                                    "; the stored profile is kept as it is");
        return false;
    }
    return true;
}

void PlayerData::Save() {
    if (!MaySave()) return;
    // The tree and its text are kept between saves and written over in place: a save whose shape
    // has not changed allocates nothing here.
    struct Kept {
        platform::JsonValue tree;
        platform::JsonTextBuffer text;
        const std::string key = LocalStoreKey::PlayerData;
    };
    static Kept* const kept = new Kept();  // never destroyed: a save may come from a late destructor
    JSONNode js = JSONNode::Rewrite(kept->tree);
    WriteJSON(js);
    const std::string& text = kept->text.Write(kept->tree);
    Store().SetString(kept->key, text);
    if (Utils::IsLogEnabled) Utils::Log("Player data saved: \n " + text);
}

std::optional<platform::JsonDict> PlayerData::ToDictionary() {
    // an empty or incomplete profile must never reach the server
    if (!initialised_) return std::nullopt;
    if (const DataManager* dm = DataManager::Instance(); dm && dm->profileSaveRefusal()) return std::nullopt;
    const std::string text = ToJSON().ToString();
    Utils::Log("PlayerDAta to dictionary. String  = " + text);
    if (text.empty()) return std::nullopt;
    return platform::TryParseDictionary(text);
}

void PlayerData::ResetForTests() {
    UnsubscribeEvents();
    SyncProfile::ResetForTests();
    initialised_ = false;
    delete state_;
    state_ = nullptr;
    wallet_.reset();
    unclaimedRewards_.clear();
    gachaTestItems_.clear();
}
