#include "profile/player_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "analytics/analytics_events.h"
#include "backend/kestrel_sync_manager.h"
#include "config/chest_records.h"
#include "config/data_manager.h"
#include "config/drone_configs.h"
#include "config/mission_configs.h"
#include "config/pickup_data.h"
#include "config/player_level_config.h"
#include "config/vehicle_configs.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/game_config.h"
#include "framework/game_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "framework/vector2_int.h"
#include "meta/league_manager.h"
#include "meta/mission_data.h"
#include "meta/unclaimed_reward_data.h"
#include "profile/achievement_data.h"
#include "profile/daily_challenge_data.h"
#include "profile/drone_data.h"
#include "profile/player_pickup_data.h"
#include "profile/player_schema.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "profile/vehicle_data.h"
#include "race/game.h"

using PKey = Vireo::NewPlayerSchema;
using Misc = Vireo::MiscellaneousSchema;
using platform::JSONNode;

namespace {

LocalStorage& Store() {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}

std::string Numbered(char prefix, int32_t n) {
    return std::string(1, prefix) + std::to_string(n);
}

// Owned-item counts are read through their text form; anything but a whole number is refused.
int32_t ReadCount(const JSONNode& value) {
    const std::string text = value.AsString();
    int32_t out = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw platform::JsonError("owned item count '" + text + "' is not a whole number");
    return out;
}

int32_t AvatarNumber(const std::string& avatar) {
    int32_t out = 1;
    const auto [end, ec] = std::from_chars(avatar.data(), avatar.data() + avatar.size(), out);
    if (ec != std::errc() || end != avatar.data() + avatar.size()) return 1;  // avatar names are digits
    return out;
}

DataManager& Config() {
    DataManager* dm = DataManager::Instance();
    if (!dm) throw std::runtime_error("the configuration is not loaded");
    return *dm;
}

// One saved object per state, under the key the state is read back by.
template <class List, class KeyOf>
JSONNode SavedByKey(const List& states, KeyOf keyOf) {
    JSONNode out;
    for (const auto& state : states) {
        JSONNode saved;
        state->ToJSON(saved);
        out.Set(keyOf(*state), std::move(saved));
    }
    return out;
}

SyncVehicle VehicleForSync(const DataSchema::VehicleData* vehicle) {
    return vehicle ? vehicle->ToSync() : SyncVehicle{};
}

}  // namespace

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

DataSchema::PlayerResourceHandler& PlayerData::ResourceHandler() {
    if (!wallet_) wallet_ = std::make_unique<DataSchema::PlayerResourceHandler>();
    return *wallet_;
}

// ---- whole-profile life

// The upload records read the profile through these slots.
void PlayerData::ConnectSyncProfile() {
    SyncProfile::PlayerResourceHandler = [] {
        const auto& wallet = ResourceHandler();
        return SyncWallet{wallet.CurrentGold(), wallet.TotalAccumulatedGold(), wallet.CurrentGems(),
                          wallet.TotalAccumulatedGems()};
    };
    SyncProfile::GetSpinCount = [](ChestType type) { return GetSpinCount(type); };
    SyncProfile::TotalSpinCount = [] { return TotalSpinCount(); };
    SyncProfile::FirstLaunchTime = [] { return GetSavedLongValue(Misc::FirstLaunchTime); };
    SyncProfile::CurrentVehicle = [] { return VehicleForSync(CurrentVehicle()); };
    SyncProfile::GetAchievementById = [](const std::string& id) -> std::optional<SyncAchievement> {
        const DataSchema::AchievementData* record = GetAchievementById(id);
        if (!record) return std::nullopt;
        return SyncAchievement{record->Id, record->ShortId(), record->Rank};
    };
    SyncProfile::GetPlayerDroneById = [](int32_t n) -> std::optional<SyncDrone> {
        const DataSchema::DroneData* drone = GetPlayerDroneById(Numbered('D', n));
        if (!drone) return std::nullopt;
        return drone->ToSync();
    };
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

bool PlayerData::FromJSON(const JSONNode& json) {
    try {
        if (!json.IsObject()) throw platform::JsonError("the profile is not a JSON object");
        auto staged = std::make_unique<State>();
        if (state_) staged->ownedItems = state_->ownedItems;
        DataSchema::PlayerResourceHandler wallet;
        std::vector<std::unique_ptr<Missions::UnclaimedRewardData>> rewards;
        LoadInto(*staged, wallet, json, rewards);
        ResourceHandler().handlers = wallet.handlers;
        TakeOver(std::move(staged));
        for (auto& r : rewards) unclaimedRewards_.push_back(std::move(r));
        initialised_ = true;
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("PlayerData: profile not loaded, the running one is kept: ") + e.what());
        return false;
    }
}

std::optional<std::string> PlayerData::CheckDownloadedProfile(const JSONNode& json) {
    if (!json.IsObject()) return "the profile is not a JSON object";
    for (const char* key : {PKey::Level, PKey::XP, PKey::Coins, PKey::Gems, PKey::VehicleSet, PKey::DroneSet})
        if (!json.HasKey(key) || json.Get(key).IsNull()) return std::string("the key \"") + key + "\" is missing";
    try {
        const int32_t level = json.GetInt(PKey::Level);
        const DataManager* dm = DataManager::Instance();
        const int32_t maxLevel = dm && dm->playerLevelConfig ? dm->playerLevelConfig->MAX_PLAYER_LEVEL : 0;
        if (level < 1 || (maxLevel > 0 && level > maxLevel))
            return "level " + std::to_string(level) + " is outside 1 to " + std::to_string(maxLevel);
        if (json.GetLong(PKey::XP) < 0) return "the experience is below 0";
        for (const char* wallet : {PKey::Coins, PKey::Gems, PKey::Keys}) {
            if (!json.HasKey(wallet)) continue;
            const JSONNode amounts = json.GetObject(wallet);
            for (const char* part : {"f", "p", "a"})
                if (amounts.GetInt(part) < 0) return std::string("the amount \"") + wallet + "." + part + "\" is below 0";
        }
        const JSONNode vehicles = json.GetObject(PKey::VehicleSet);
        std::vector<std::string> owned;
        for (const JSONNode& saved : vehicles.GetArray("a"))
            if (saved.IsObject()) owned.push_back(saved.GetString("i"));
        const bool anyKnown = std::any_of(owned.begin(), owned.end(), [dm](const std::string& id) {
            return !dm || dm->playerVehicleConfigs.count(id) != 0;
        });
        if (!anyKnown) return "it owns no vehicle";
        const std::string current = vehicles.GetString("i");
        if (!current.empty() && std::find(owned.begin(), owned.end(), current) == owned.end())
            return "the current vehicle \"" + current + "\" is not owned";
        json.GetObject(PKey::DroneSet);
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::nullopt;
}

bool PlayerData::FromDownloadedJSON(const JSONNode& json) {
    if (const auto fault = CheckDownloadedProfile(json)) {
        engine::Debug::LogError("PlayerData: the downloaded profile is refused (" + *fault + "); the running one is kept");
        return false;
    }
    return FromJSON(json);
}

bool PlayerData::FromJSON(const platform::JsonDict& document) {
    if (!document.is_object()) {
        engine::Debug::LogError("PlayerData: profile not loaded, the running one is kept: not a JSON object");
        return false;
    }
    return FromJSON(JSONNode(document));
}

void PlayerData::LoadInto(State& st, DataSchema::PlayerResourceHandler& wallet, const JSONNode& json,
                          std::vector<std::unique_ptr<Missions::UnclaimedRewardData>>& rewards) {
    if (!json.IsObject()) throw platform::JsonError("the profile is not a JSON object");
    DataManager& dm = Config();

    wallet.FromJSON(json);
    st.CurrentPlayerLevel = json.GetInt(PKey::Level);
    st.CurrentPlayerXP = json.GetLong(PKey::XP);
    st.Avatar = json.HasKey(PKey::Avatar) ? std::to_string(json.GetInt(PKey::Avatar)) : DEFAULT_AVATAR_SPRITE_NAME;
    st.BountyCollectedCount = json.GetInt(PKey::BountyCollectedCount);

    // vehicles: the saved ones in their order, then every other configured vehicle, not owned
    const JSONNode vehicles = json.GetObject(PKey::VehicleSet);
    st.CurrentVehicleId = vehicles.GetString("i");
    st.AllPlayerVehicles.clear();
    st.OwnedPlayerVehicles.clear();
    st.unmatchedVehicles.clear();
    for (const JSONNode& saved : vehicles.GetArray("a")) {
        if (!saved.IsObject()) throw platform::JsonError("a saved vehicle is not an object");
        const std::string id = saved.GetString("i");
        if (st.AllPlayerVehicles.contains(id)) continue;
        if (dm.playerVehicleConfigs.find(id) == dm.playerVehicleConfigs.end()) {
            st.unmatchedVehicles.push_back(saved);
            continue;
        }
        auto vehicle = std::make_unique<DataSchema::VehicleData>(dm.GetPlayerVehicleById(id));
        vehicle->FromJSON(saved);
        vehicle->LoadConfigs();
        st.AllPlayerVehicles[id] = std::move(vehicle);
        st.OwnedPlayerVehicles.push_back(id);
    }
    if (st.OwnedPlayerVehicles.empty()) st.OwnedPlayerVehicles.push_back(DEFAULT_VEHICLE_ID);
    for (int32_t n = 1; n <= dm.GetPlayerVehicleCount(); ++n) {
        const std::string id = Numbered('V', n);
        if (st.AllPlayerVehicles.contains(id)) continue;
        auto vehicle = std::make_unique<DataSchema::VehicleData>(dm.GetPlayerVehicleById(id));
        vehicle->LoadConfigs();
        st.AllPlayerVehicles[id] = std::move(vehicle);
    }

    // drones: the saved ones first, then fresh states for the rest in number order
    const JSONNode drones = json.GetObject(PKey::DroneSet);
    st.CurrentLeftDroneId = drones.GetString("l");
    st.CurrentRightDroneId = drones.GetString("r");
    st.AllPlayerDrones.clear();
    st.unmatchedDrones.clear();
    std::vector<std::string> loaded;
    for (const JSONNode& saved : drones.GetArray("a")) {
        if (!saved.IsObject()) throw platform::JsonError("a saved drone is not an object");
        const std::string id = saved.GetString("i");
        if (std::find(loaded.begin(), loaded.end(), id) != loaded.end()) continue;
        if (dm.playerDroneConfigs.find(id) == dm.playerDroneConfigs.end()) {
            st.unmatchedDrones.push_back(saved);
            loaded.push_back(id);
            continue;
        }
        auto drone = std::make_unique<DataSchema::DroneData>();
        drone->FromJSON(saved);
        drone->LoadConfigs(dm.GetPlayerDroneById(id));
        st.AllPlayerDrones.push_back(std::move(drone));
        loaded.push_back(id);
    }
    for (int32_t n = 1; n <= dm.GetPlayerDroneCount(); ++n) {
        const std::string id = Numbered('D', n);
        if (std::find(loaded.begin(), loaded.end(), id) != loaded.end()) continue;
        if (dm.playerDroneConfigs.find(id) == dm.playerDroneConfigs.end()) continue;
        auto drone = std::make_unique<DataSchema::DroneData>();
        drone->LoadConfigs(dm.GetPlayerDroneById(id));
        st.AllPlayerDrones.push_back(std::move(drone));
    }

    st.savedData = json.GetObject(PKey::Miscellaneous);

    const JSONNode achievements = json.GetObject(PKey::AchievementSet);
    st.AllPlayerAchievements.clear();
    st.unmatchedAchievements = JSONNode::Object();
    for (const std::string& key : achievements.Keys()) {
        const bool known = std::any_of(dm.achievementConfigs.begin(), dm.achievementConfigs.end(),
                                       [&key](const auto& config) { return config->shortId == key; });
        if (!known) st.unmatchedAchievements.Set(key, achievements.Get(key));
    }
    for (const auto& config : dm.achievementConfigs) {
        auto record = std::make_unique<DataSchema::AchievementData>(config);
        record->SetDefault();
        if (achievements.HasKey(config->shortId)) {
            const JSONNode entry = achievements.Get(config->shortId);
            if (!entry.IsObject()) throw platform::JsonError("achievement '" + config->shortId + "' is not an object");
            record->FromJSON(entry);
        }
        st.AllPlayerAchievements.push_back(std::move(record));
    }

    st.CurrentMission = std::make_unique<Missions::MissionData>();
    st.CurrentMission->FromJSON(json.GetObject(PKey::Mission));

    st.DailyChallengeData->FromJSON(json.GetObject(PKey::DailyChallenge));

    const JSONNode pickups = json.GetObject(PKey::PickupSet);
    st.playerPickupData.clear();
    st.unmatchedPickups = JSONNode::Object();
    for (const std::string& key : pickups.Keys()) {
        const bool known = std::any_of(dm.Pickups.begin(), dm.Pickups.end(), [&key](const auto& entry) {
            return (entry.second->shortName.empty() ? entry.second->Id : entry.second->shortName) == key;
        });
        if (!known) st.unmatchedPickups.Set(key, pickups.Get(key));
    }
    for (const auto& [type, pickup] : dm.Pickups) {
        auto item = std::make_unique<DataSchema::PlayerPickupData>();
        const std::string key = pickup->shortName.empty() ? pickup->Id : pickup->shortName;
        if (pickups.HasKey(key)) {
            const JSONNode entry = pickups.Get(key);
            if (!entry.IsObject()) throw platform::JsonError("pickup '" + key + "' is not an object");
            item->FromJSON(entry);
        }
        item->LoadConfig(pickup->Id);
        st.playerPickupData.push_back(std::move(item));
    }

    const JSONNode spins = json.GetObject(PKey::SpinSet);
    st.CommonSpinCount = spins.GetInt("f");
    st.RareSpinCount = spins.GetInt("h");
    st.EpicSpinCount = spins.GetInt("e");
    st.LegendarySpinCount = spins.GetInt("l");

    const JSONNode owned = json.GetObject(PKey::Possessions);
    st.ownedItems.clear();
    for (const std::string& id : owned.Keys()) st.ownedItems[id] = ReadCount(owned.Get(id));

    // Unclaimed rewards join the list kept across loads; one already listed is not listed twice.
    const JSONNode saved = json.GetObject(PKey::Rewards);
    for (const std::string& uid : saved.Keys()) {
        auto reward = std::make_unique<Missions::UnclaimedRewardData>();
        if (!reward->FromJson(saved.Get(uid), uid)) continue;
        const auto same = [&uid](const std::unique_ptr<Missions::UnclaimedRewardData>& r) {
            return r->unique_id == uid;
        };
        if (std::any_of(unclaimedRewards_.begin(), unclaimedRewards_.end(), same) ||
            std::any_of(rewards.begin(), rewards.end(), same))
            continue;
        rewards.push_back(std::move(reward));
    }

    // absent in saves of older builds: nothing pending
    st.PendingGrants.clear();
    const JSONNode pending = json.GetObject(PKey::PendingGrants);
    for (const std::string& id : pending.Keys()) {
        try {
            const JSONNode g = pending.Get(id);
            PendingGrant grant{id, g.GetEnum("t", ResourceTypeNames()), g.GetInt("a"), g.GetInt("r")};
            if (grant.amount < 0) throw platform::JsonError("a negative amount");
            st.PendingGrants.push_back(std::move(grant));
        } catch (const std::exception& e) {
            engine::Debug::LogError("PlayerData: the pending grant \"" + id + "\" is dropped, it does not read (" +
                                    e.what() + ")");
        }
    }

    if (json.HasKey(PKey::LeagueIndex)) {
        st.LeagueIndex = json.GetInt(PKey::LeagueIndex);
        st.DivisionIndex = json.GetInt(PKey::DivisionIndex);
    } else {
        st.LeagueIndex = -1;
        st.DivisionIndex = -1;
    }
}

void PlayerData::ValidateSavedData() {
    JSONNode& z = s().savedData;
    const auto fill = [&z](const char* key, auto value) {
        if (!z.HasKey(key)) z.Set(key, value);
    };
    fill(Misc::HighScore, int64_t{0});
    fill(Misc::MaxDistance, int64_t{0});
    fill(Misc::LaunchCount, int32_t{0});
    fill(Misc::FirstLaunchTime, Utils::CurrentUTCTimestamp());
    fill(Misc::FirstVersion, "0.0.1");
    fill(Misc::CurrentVersion, "0.0.1");
    fill(Misc::LeftDroneTutorial, false);
    fill(Misc::RightDroneTutorial, false);
    fill(Misc::DailyChallengeTutorial, false);
    fill(Misc::MissionTutorial, false);
    fill(Misc::ShowMissionNotification, false);
    fill(Misc::BackgroundIndex, int32_t{0});
    fill(Misc::AchievementGames, int32_t{0});
    fill(Misc::BossGames, int32_t{0});
    fill(Misc::DailyGames, int32_t{0});
    fill(Misc::MissionGames, int32_t{0});
    fill(Misc::LevelUpTime, int32_t{0});
    fill(Misc::RacesSinceLevelUp, int32_t{0});
    fill(Misc::TotalRaces, int32_t{0});
    fill(Misc::BountyTutorial, false);
    fill(Misc::LeagueTutorial, false);
}

JSONNode PlayerData::ToJSON() {
    ValidateSavedData();
    State& st = s();
    JSONNode js;
    js.Set(PKey::Nickname, Nickname());
    js.Set(PKey::Level, st.CurrentPlayerLevel);
    js.Set(PKey::XP, st.CurrentPlayerXP);
    js.Set(PKey::BountyCollectedCount, st.BountyCollectedCount);
    js.Set(PKey::Avatar, AvatarNumber(st.Avatar));
    ResourceHandler().ToJSON(js);

    JSONNode vehicles;
    JSONNode owned = JSONNode::Array();
    for (const std::string& id : st.OwnedPlayerVehicles) {
        const auto it = st.AllPlayerVehicles.find(id);
        if (it == st.AllPlayerVehicles.end()) continue;
        JSONNode v;
        it->second->ToJSON(v);
        owned.Add(std::move(v));
    }
    for (const JSONNode& kept : st.unmatchedVehicles) owned.Add(kept);
    vehicles.Set("a", std::move(owned));
    vehicles.Set("i", st.CurrentVehicleId);
    js.Set(PKey::VehicleSet, std::move(vehicles));

    JSONNode drones;
    JSONNode ownedDrones = JSONNode::Array();
    for (const auto& drone : st.AllPlayerDrones) {
        if (drone->CurrentLevel() < 1) continue;
        JSONNode d;
        drone->ToJSON(d);
        ownedDrones.Add(std::move(d));
    }
    for (const JSONNode& kept : st.unmatchedDrones) ownedDrones.Add(kept);
    drones.Set("a", std::move(ownedDrones));
    drones.Set("l", st.CurrentLeftDroneId);
    drones.Set("r", st.CurrentRightDroneId);
    js.Set(PKey::DroneSet, std::move(drones));

    JSONNode pickups = SavedByKey(st.playerPickupData, [](const auto& item) { return item.shortName(); });
    for (const std::string& key : st.unmatchedPickups.Keys())
        if (!pickups.HasKey(key)) pickups.Set(key, st.unmatchedPickups.Get(key));
    js.Set(PKey::PickupSet, std::move(pickups));
    JSONNode achievements = SavedByKey(st.AllPlayerAchievements, [](const auto& record) { return record.ShortId(); });
    for (const std::string& key : st.unmatchedAchievements.Keys())
        if (!achievements.HasKey(key)) achievements.Set(key, st.unmatchedAchievements.Get(key));
    js.Set(PKey::AchievementSet, std::move(achievements));

    st.CurrentMission->ToJSON(js);
    st.DailyChallengeData->ToJSON(js);
    js.Set(PKey::Miscellaneous, st.savedData);

    JSONNode spins;
    spins.Set("f", st.CommonSpinCount);
    spins.Set("h", st.RareSpinCount);
    spins.Set("e", st.EpicSpinCount);
    spins.Set("l", st.LegendarySpinCount);
    js.Set(PKey::SpinSet, std::move(spins));

    JSONNode items;
    for (const auto& [id, count] : st.ownedItems) items.Set(id, count);
    js.Set(PKey::Possessions, std::move(items));

    JSONNode rewards;
    for (const auto& reward : unclaimedRewards_) rewards.Set(reward->unique_id, reward->ToJson());
    js.Set(PKey::Rewards, std::move(rewards));

    js.Set(PKey::LeagueIndex, st.LeagueIndex);
    js.Set(PKey::DivisionIndex, st.DivisionIndex);
    if (!st.PendingGrants.empty()) {
        JSONNode pending;
        for (const PendingGrant& g : st.PendingGrants) {
            JSONNode entry;
            entry.SetEnum("t", g.type, ResourceTypeNames());
            entry.Set("a", g.amount);
            entry.Set("r", g.reason);
            pending.Set(g.id, std::move(entry));
        }
        js.Set(PKey::PendingGrants, std::move(pending));
    }
    return js;
}

bool PlayerData::MaySave() {
    if (!initialised_) {
        // A profile that never loaded must not replace the one on disk.
        engine::Debug::LogWarning("PlayerData: not saved, the profile was never initialised");
        return false;
    }
    DataManager* dm = DataManager::Instance();
    if (dm && dm->configLoadFailed()) {
        if (dm->FirstSaveRefusal())  // once per load is enough
            engine::Debug::LogError("PlayerData: not saved, the configuration did not load whole (\"" +
                                    dm->loadFailures().front() + "\"); the stored profile is kept as it is");
        return false;
    }
    return true;
}

void PlayerData::Save() {
    if (!MaySave()) return;
    const std::string text = ToJSON().ToString();
    Store().SetString(LocalStoreKey::PlayerData, text);
    Utils::Log("Player data saved: \n " + text);
}

std::optional<platform::JsonDict> PlayerData::ToDictionary() {
    // an empty or incomplete profile must never reach the server
    if (!initialised_) return std::nullopt;
    if (const DataManager* dm = DataManager::Instance(); dm && dm->configLoadFailed()) return std::nullopt;
    const std::string text = ToJSON().ToString();
    Utils::Log("PlayerDAta to dictionary. String  = " + text);
    if (text.empty()) return std::nullopt;
    return platform::TryParseDictionary(text);
}

// One list for adding and removing, so the two can never disagree.
void PlayerData::WireEvents(bool add) {
    const auto hook = [add](auto& event, auto handler) {
        if (add)
            event.Add(handler);
        else
            event.Remove(handler);
    };
    using PD = ZVActionManager::PlayerDataEvents;
    hook(PD::PurchaseCar, &PlayerData::OnPurchaseCar);
    hook(PD::GrantPlayerXp, &PlayerData::OnGrantPlayerXP);
    hook(PD::UpdatePlayerSavedValue, &PlayerData::OnUpdatePlayerSavedValue);
    hook(PD::UpdateChestSpinCount, &PlayerData::UpdateSpinCount);
    hook(PD::UpdatePlayerOwnedItems, &PlayerData::UpdatePlayerOwnedItems);
    hook(PD::UpdateChestRewardClaim, &PlayerData::UpdateChestRewardClaims);
    hook(PD::RewardClaimFinished, &PlayerData::RewardClaimFinished);
    hook(PD::PlayerLevelledUp, &PlayerData::OnPlayerLevelledUp);
    hook(PD::UpdateBountyCollected, &PlayerData::UpdateBountyCollectedCount);
    hook(PD::UpdatePlayerLeague, &PlayerData::UpdatePlayerLeague);
    hook(ZVActionManager::MissionEvents::MissionGoalCompleted, &PlayerData::OnMissionGoalCompleted);
    hook(ZVActionManager::MissionEvents::MissionCompleted, &PlayerData::OnMissionCompleted);
    hook(ZVActionManager::Game::GameOver, &PlayerData::OnGameOver);
    hook(ZVActionManager::Game::GameStarted, &PlayerData::OnGameStarted);
    hook(ZVActionManager::Game::AvatarRevive, &PlayerData::OnRevive);
}

void PlayerData::SubscribeEvents() {
    WireEvents(true);
}

void PlayerData::UnsubscribeEvents() {
    WireEvents(false);
}

// ---- nickname

std::string PlayerData::Nickname() {
    return Store().GetStringOrDefault(LocalStoreKey::PlayerNickname);
}

void PlayerData::SetNickname(const std::string& nickname) {
    Store().SetString(LocalStoreKey::PlayerNickname, nickname);
}

bool PlayerData::IsRegistered() {
    return !Nickname().empty();
}

// ---- lookups

DataSchema::VehicleData* PlayerData::GetPlayerVehicleById(const std::string& id) {
    const auto it = s().AllPlayerVehicles.find(id);
    return it == s().AllPlayerVehicles.end() ? nullptr : it->second.get();
}

bool PlayerData::IsVehicleOwned(const std::string& id) {
    if (id.empty()) return true;
    const auto& owned = s().OwnedPlayerVehicles;
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

DataSchema::VehicleData* PlayerData::CurrentVehicle() {
    if (s().CurrentVehicleId.empty()) s().CurrentVehicleId = DEFAULT_VEHICLE_ID;
    return GetPlayerVehicleById(s().CurrentVehicleId);
}

DataSchema::DroneData* PlayerData::GetPlayerDroneById(const std::string& id) {
    for (const auto& drone : s().AllPlayerDrones)
        if (drone->Config && drone->Config->id == id) return drone.get();
    return nullptr;
}

std::vector<DataSchema::DroneData*> PlayerData::GetPlayerDronesBySide(const std::string& side) {
    std::vector<DataSchema::DroneData*> out;
    for (const auto& drone : s().AllPlayerDrones)
        if (drone->Config && drone->Config->slot == side) out.push_back(drone.get());
    return out;
}

DataSchema::DroneData* PlayerData::CurrentLeftDrone() {
    return GetPlayerDroneById(s().CurrentLeftDroneId);
}

DataSchema::DroneData* PlayerData::CurrentRightDrone() {
    return GetPlayerDroneById(s().CurrentRightDroneId);
}

DataSchema::PlayerPickupData* PlayerData::GetPlayerPickupByIndex(int32_t index) {
    for (const auto& item : s().playerPickupData)
        if (item->config && item->config->Index == index) return item.get();
    return nullptr;
}

DataSchema::PlayerPickupData* PlayerData::GetPlayerpickupData(PickupType pickupType) {
    for (const auto& item : s().playerPickupData)
        if (item->config && item->config->Type == pickupType) return item.get();
    return nullptr;
}

int32_t PlayerData::GetOwnedItemCount(const std::string& id) {
    const auto it = s().ownedItems.find(id);
    return it == s().ownedItems.end() ? 0 : it->second;
}

DataSchema::AchievementData* PlayerData::GetAchievementById(const std::string& id) {
    for (const auto& record : s().AllPlayerAchievements)
        if (record->Id == id) return record.get();
    return nullptr;
}

int32_t PlayerData::GetAchievementRankById(const std::string& id) {
    const auto* record = GetAchievementById(id);
    return record ? record->Rank : 0;
}

int64_t PlayerData::GetAchievementProgress(const std::string& id) {
    const auto* record = GetAchievementById(id);
    return record ? record->Progress : 0;
}

int32_t PlayerData::TotalSpinCount() {
    const State& st = s();
    return st.CommonSpinCount + st.RareSpinCount + st.EpicSpinCount + st.LegendarySpinCount;
}

int32_t PlayerData::GetSpinCount(ChestType chestType) {
    const State& st = s();
    switch (chestType) {
        case ChestType::free: return st.CommonSpinCount;
        case ChestType::heroic: return st.RareSpinCount;
        case ChestType::epic: return st.EpicSpinCount;
        case ChestType::legendary: return st.LegendarySpinCount;
        default:
            Utils::Log(std::string("No count for type ") + std::string(platform::EnumToName(chestType, ChestTypeNames())));
            return 0;
    }
}

std::string PlayerData::LeagueString() {
    LeagueManager* leagues = LeagueManager::Instance();
    return leagues ? leagues->GetLeagueName(s().LeagueIndex, s().DivisionIndex) : "";
}

std::optional<JSONNode> PlayerData::GetSavedValue(const std::string& key) {
    if (!s().savedData.HasKey(key)) return std::nullopt;
    return s().savedData.Get(key);
}

int32_t PlayerData::GetSavedIntValue(const std::string& key) {
    const auto v = GetSavedValue(key);
    return v ? v->AsInt() : 0;
}

int64_t PlayerData::GetSavedLongValue(const std::string& key) {
    const auto v = GetSavedValue(key);
    return v ? v->AsLong() : 0;
}

bool PlayerData::GetSavedBoolValue(const std::string& key) {
    const auto v = GetSavedValue(key);
    return v ? v->AsBool() : false;
}

std::optional<std::string> PlayerData::GetSavedStringValue(const std::string& key) {
    const auto v = GetSavedValue(key);
    if (!v) return std::nullopt;
    return v->AsString();
}

int32_t PlayerData::CurrentPlayerLevel() {
    return s().CurrentPlayerLevel;
}

Missions::MissionData& PlayerData::CurrentMission() {
    return *s().CurrentMission;
}

DataSchema::DailyChallengeData& PlayerData::DailyChallengeData() {
    return *s().DailyChallengeData;
}

// ---- changes that save at once

void PlayerData::UpdateCurrentVehicle(const std::string& vehicleId) {
    s().CurrentVehicleId = vehicleId;
    Save();
}

void PlayerData::UpdateCurrentLeftDrone(const std::string& droneId) {
    s().CurrentLeftDroneId = droneId;
    Save();
}

void PlayerData::UpdateCurrentRightDrone(const std::string& droneId) {
    s().CurrentRightDroneId = droneId;
    Save();
}

std::vector<std::string> PlayerData::SeenVehicles() {
    const std::string text = Store().GetStringOrDefault(kSeenVehiclesKey);
    if (text.empty()) return {DEFAULT_VEHICLE_ID};
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

bool PlayerData::HasSeenUnlockedVehicle(const std::string& vehicleId) {
    const auto seen = SeenVehicles();
    return std::find(seen.begin(), seen.end(), vehicleId) != seen.end();
}

void PlayerData::SeenUnlockedVehicle(const std::string& vehicleId) {
    auto seen = SeenVehicles();
    if (std::find(seen.begin(), seen.end(), vehicleId) != seen.end()) return;
    seen.push_back(vehicleId);
    std::string joined;
    for (size_t i = 0; i < seen.size(); ++i) joined += (i ? "," : "") + seen[i];
    Store().SetString(kSeenVehiclesKey, joined);
    Save();
}

// ---- achievements

void PlayerData::UpdateAchievementProgress(const std::string& id, int64_t progress) {
    if (auto* record = GetAchievementById(id)) record->UpdateProgress(progress);
}

void PlayerData::UpdateAchievementRank(const std::string& id) {
    if (auto* record = GetAchievementById(id)) record->UpdateRank();
}

// ---- saved values

void PlayerData::SaveData(const std::string& key, const JSONNode& value, bool save) {
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        engine::Debug::LogWarning("PlayerData: \"" + key + "\" not saved, there is no transaction queue");
        return;
    }
    queue->QueueTransaction(std::make_shared<Transactions::SetValueTransaction>(key, value, save));
}

void PlayerData::SaveData(const std::string& key, int32_t value, bool save) {
    SaveData(key, JSONNode(platform::JsonValue(value)), save);
}

void PlayerData::SaveData(const std::string& key, int64_t value, bool save) {
    SaveData(key, JSONNode(platform::JsonValue(value)), save);
}

void PlayerData::SaveData(const std::string& key, bool value, bool save) {
    SaveData(key, JSONNode(platform::JsonValue(value)), save);
}

void PlayerData::SaveData(const std::string& key, const std::string& value, bool save) {
    SaveData(key, JSONNode(platform::JsonValue(value)), save);
}

void PlayerData::UpdateSavedValue(const std::string& key, const JSONNode& value) {
    s().savedData.Set(key, value);
}

void PlayerData::OnUpdatePlayerSavedValue(const std::string& key, const JSONNode& value) {
    UpdateSavedValue(key, value);
}

// ---- hub handlers

void PlayerData::OnPurchaseCar(const std::string& vehicleId) {
    auto& owned = s().OwnedPlayerVehicles;
    if (std::find(owned.begin(), owned.end(), vehicleId) == owned.end()) owned.push_back(vehicleId);
    KestrelSyncManager::AddVehicleSyncTask(VehicleForSync(GetPlayerVehicleById(vehicleId)));
    Save();  // the price is already saved as spent: keep the vehicle with it
}

bool PlayerData::ValidateLevelUp() {
    const DataManager* dm = DataManager::Instance();
    if (!dm || !dm->playerLevelConfig) return false;
    return s().CurrentPlayerLevel + 1 < dm->playerLevelConfig->MAX_PLAYER_LEVEL;
}

void PlayerData::OnGrantPlayerXP(int64_t xp) {
    State& st = s();
    st.CurrentPlayerXP += xp;
    const DataManager* dm = DataManager::Instance();
    if (!dm || !dm->playerLevelConfig) return;
    const int64_t required = dm->playerLevelConfig->GetExpRequired(st.CurrentPlayerLevel + 1);
    if (st.CurrentPlayerXP < required) return;
    if (!ValidateLevelUp()) return;
    st.CurrentPlayerLevel += 1;
    RecordLevelReward(st.CurrentPlayerLevel);
    if (auto& e = ZVActionManager::PlayerDataEvents::PlayerLevelledUp) e.Invoke(st.CurrentPlayerLevel);
    st.CurrentPlayerXP = 0;  // what went past the requirement is dropped
}

// The level's reward is recorded with the level, in the save that stores it; the level-up popup
// pays it (or the next start, after a crash in between).
void PlayerData::RecordLevelReward(const int32_t level) {
    const DataManager* dm = DataManager::Instance();
    if (!dm || !dm->playerLevelConfig) return;
    int32_t gems = 0, coins = 0;
    try {
        gems = dm->playerLevelConfig->GetGemReward(level);
        coins = dm->playerLevelConfig->GetCoinReward(level);
    } catch (const std::out_of_range&) {
        engine::Debug::LogError("PlayerData: level " + std::to_string(level) + " is past the reward tables: no reward");
        return;
    }
    const bool paysGems = gems >= 1;
    AddPendingGrant({LevelRewardGrantId(level), paysGems ? ResourceType::gem : ResourceType::gold,
                     paysGems ? gems : coins,
                     static_cast<int32_t>(paysGems ? ResourceChangeReason::GemsSourceLevelUp
                                                   : ResourceChangeReason::CoinsSourceLevelUp)});
}

void PlayerData::AddPendingGrant(PendingGrant grant) {
    auto& pending = s().PendingGrants;
    const auto same = [&grant](const PendingGrant& g) { return g.id == grant.id; };
    if (std::any_of(pending.begin(), pending.end(), same)) return;
    if (grant.amount < 0) {
        engine::Debug::LogError("PlayerData: the grant \"" + grant.id + "\" of a negative amount is not recorded");
        return;
    }
    pending.push_back(std::move(grant));
}

namespace {
void Pay(const PlayerData::PendingGrant& grant) {
    if (grant.type != ResourceType::gold && grant.type != ResourceType::gem) {
        engine::Debug::LogError("PlayerData: the pending grant \"" + grant.id + "\" is of no wallet; dropped");
        return;
    }
    PlayerData::ResourceHandler().GrantFree(grant.type, grant.amount);
    KestrelSyncManager::AddItemSyncTask(static_cast<ResourceChangeReason>(grant.reason), grant.amount);
}
}  // namespace

bool PlayerData::PayPendingGrant(const std::string& id) {
    auto& pending = s().PendingGrants;
    const auto it = std::find_if(pending.begin(), pending.end(), [&id](const PendingGrant& g) { return g.id == id; });
    if (it == pending.end()) return false;
    const PendingGrant grant = *it;
    LocalStorage::Batch together(Store());  // the payment, its removal and its upload record: one write
    pending.erase(it);
    Pay(grant);
    Save();
    return true;
}

int32_t PlayerData::PayPendingGrants() {
    if (!initialised_) return 0;
    const std::vector<PendingGrant> pending = std::move(s().PendingGrants);
    s().PendingGrants.clear();
    if (pending.empty()) return 0;
    LocalStorage::Batch together(Store());
    for (const PendingGrant& grant : pending) {
        engine::Debug::Log("PlayerData: paying \"" + grant.id + "\", recorded before the last exit");
        Pay(grant);
    }
    Save();
    return static_cast<int32_t>(pending.size());
}

void PlayerData::UpdateSpinCount(ChestType chestType) {
    State& st = s();
    switch (chestType) {
        case ChestType::free: st.CommonSpinCount += 1; break;
        case ChestType::heroic: st.RareSpinCount += 1; break;
        case ChestType::epic: st.EpicSpinCount += 1; break;
        case ChestType::legendary: st.LegendarySpinCount += 1; break;
        default: break;
    }
}

void PlayerData::UpdatePlayerOwnedItems(const std::string& id) {
    s().ownedItems[id] += 1;
}

void PlayerData::UpdateChestRewardClaims(const std::string& chestId, const Models::ChestRewardItem& item) {
    unclaimedRewards_.push_back(std::make_unique<Missions::UnclaimedRewardData>(chestId, item));
}

void PlayerData::RewardClaimFinished(const std::string& uniqueId) {
    std::erase_if(unclaimedRewards_, [&uniqueId](const auto& r) { return r->unique_id == uniqueId; });
    if (auto& e = ZVActionManager::PlayerDataEvents::RecheckOnboarding) e.Invoke();
}

void PlayerData::OnPlayerLevelledUp(int32_t newLevel) {
    int64_t start = GetSavedLongValue(Misc::LevelUpTime);
    if (start == 0) start = GetSavedLongValue(Misc::FirstLaunchTime);
    const int64_t now = Utils::CurrentUTCTimestamp();
    const int64_t span = start > 0 ? now - start : 0;
    const auto days = static_cast<int32_t>(std::floor(static_cast<float>(span) / 86400.0f));
    const auto& wallet = ResourceHandler();
    KestrelSyncManager::AddLevelSyncTask(newLevel, GetSavedIntValue(Misc::RacesSinceLevelUp),
                                         GetSavedIntValue(Misc::TotalRaces), GetSavedIntValue(Misc::MaxDistance),
                                         GetSavedLongValue(Misc::HighScore), wallet.CurrentGold(),
                                         wallet.TotalAccumulatedGold(), wallet.CurrentGems(),
                                         wallet.TotalAccumulatedGems(), days, span / 60, now,
                                         VehicleForSync(CurrentVehicle()));
}

void PlayerData::UpdateBountyCollectedCount(int32_t count) {
    s().BountyCollectedCount = count;
}

void PlayerData::UpdatePlayerLeague(Vector2Int placement) {
    s().LeagueIndex = placement.x;
    s().DivisionIndex = placement.y;
}

void PlayerData::OnMissionGoalCompleted(Missions::MissionGoal* goal) {
    if (!goal) return;
    const Missions::MissionData& mission = CurrentMission();
    MissionGoalProgressState states[3];
    bool all = true;
    for (int32_t k = 0; k < 3; ++k) {
        const bool done = k == goal->index || mission.IsCurrentMissionGoalCompleted(k);
        states[k] = done ? MissionGoalProgressState::Complete : MissionGoalProgressState::Incomplete;
        all = all && done;
    }
    int32_t id = 0;
    std::from_chars(mission.currentMissionId.data(), mission.currentMissionId.data() + mission.currentMissionId.size(),
                    id);
    KestrelSyncManager::AddMissionSyncTask(id, all ? MissionState::Complete : MissionState::Incomplete, states[0],
                                           mission.GoalRacesForIndex(0), states[1], mission.GoalRacesForIndex(1),
                                           states[2], mission.GoalRacesForIndex(2), mission.spawnTime);
}

void PlayerData::OnMissionCompleted(Missions::Mission*) {}

void PlayerData::OnGameOver() {
    // Whole 64-bit units: a float would lose the last units past 2^24, and an int past 2^31 overflows.
    const int64_t d = Game::Instance() ? Game::Instance()->distanceScore : 0;
    if (GetSavedLongValue(Misc::MaxDistance) < d) SaveData(Misc::MaxDistance, d, true);
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    analytics->isRevived = false;
    analytics->times_revived = 0;
}

void PlayerData::OnGameStarted() {
    KestrelSyncManager::AddRaceSyncTask();
}

void PlayerData::OnRevive(ReviveMethod method, int32_t cost) {
    KestrelSyncManager::AddReviveSyncTask(method, cost);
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
