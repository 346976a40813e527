// The save format: the profile read from its JSON text (checked first when downloaded) and
// written back to it, with what no configuration matched kept as it was.
#include "profile/player_data.h"

#include <algorithm>
#include <charconv>

#include "config/chest_records.h"
#include "config/data_manager.h"
#include "config/drone_configs.h"
#include "config/pickup_data.h"
#include "config/player_level_config.h"
#include "config/vehicle_configs.h"
#include "engine/log.h"
#include "framework/utils.h"
#include "meta/mission_data.h"
#include "meta/unclaimed_reward_data.h"
#include "profile/achievement_data.h"
#include "profile/daily_challenge_data.h"
#include "profile/drone_data.h"
#include "profile/player_data_detail.h"
#include "profile/player_pickup_data.h"
#include "profile/player_schema.h"
#include "profile/vehicle_data.h"

using PKey = Vireo::NewPlayerSchema;
using Misc = Vireo::MiscellaneousSchema;
using platform::JSONNode;
using player_data_detail::Numbered;
using player_data_detail::Config;

namespace {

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

}  // namespace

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
