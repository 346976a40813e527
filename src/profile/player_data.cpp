// The save format: the profile read from its JSON text field by field (checked first when
// downloaded) and written back to it, with what no configuration matched kept as it was.
#include "profile/player_data.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "config/chest_records.h"
#include "config/data_manager.h"
#include "config/drone_configs.h"
#include "config/league_configs.h"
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
#include "profile/saved_fields.h"
#include "profile/vehicle_data.h"

using PKey = Vireo::NewPlayerSchema;
using Misc = Vireo::MiscellaneousSchema;
using platform::JSONNode;
using player_data_detail::Numbered;
using player_data_detail::Config;

namespace {

using DataSchema::SavedFields;

// The selected vehicle when the player owns it (an empty selection is the default vehicle); else
// the default vehicle, or the first owned when that is not owned either, with a line saying so.
std::string OwnedCurrentVehicle(const SavedFields& vehicles, const std::vector<std::string>& owned) {
    const std::string saved = vehicles.Text("i");
    const auto owns = [&owned](const std::string& id) {
        return std::find(owned.begin(), owned.end(), id) != owned.end();
    };
    // An empty selection is tested as the default vehicle but returned empty, so it is saved again
    // in the form it was read.
    if (owns(saved.empty() ? PlayerData::DEFAULT_VEHICLE_ID : saved)) return saved;
    // front() needs a non-empty list. LoadInto sees to that by adding the default vehicle when no
    // saved one matched the configuration.
    const std::string used =
        owns(PlayerData::DEFAULT_VEHICLE_ID) ? PlayerData::DEFAULT_VEHICLE_ID : owned.front();
    vehicles.Member("i").Report("not a vehicle owned in the loaded configuration",
                                "\"" + used + "\" is used");
    return used;
}

// How the game reads each saved value of "z" (through PlayerData's typed getters).
enum class SavedKind : uint8_t { Int, Long, Bool, Text };
// One row ties a key to the type its reader expects. hasDefault only chooses the wording of the
// log line and must agree with ValidateSavedData: true for the keys filled there, false for the
// two that are not.
struct SavedValueKind {
    const char* key;
    SavedKind kind;
    bool hasDefault;  // filled again by the next save
};
// A new saved value needs a row here to be checked on load and, if it has a default, a line in
// ValidateSavedData as well. Keys without a row pass through unchecked.
constexpr SavedValueKind kSavedValueKinds[] = {
    {Misc::HighScore, SavedKind::Long, true},
    {Misc::MaxDistance, SavedKind::Long, true},
    {Misc::LaunchCount, SavedKind::Int, true},
    {Misc::FirstLaunchTime, SavedKind::Long, true},
    {Misc::FirstVersion, SavedKind::Text, true},
    {Misc::CurrentVersion, SavedKind::Text, true},
    {Misc::LeftDroneTutorial, SavedKind::Bool, true},
    {Misc::RightDroneTutorial, SavedKind::Bool, true},
    {Misc::DailyChallengeTutorial, SavedKind::Bool, true},
    {Misc::MissionTutorial, SavedKind::Bool, true},
    {Misc::ShowMissionNotification, SavedKind::Bool, true},
    {Misc::BackgroundIndex, SavedKind::Int, true},
    {Misc::AchievementGames, SavedKind::Int, true},
    {Misc::BossGames, SavedKind::Int, true},
    {Misc::DailyGames, SavedKind::Int, true},
    {Misc::MissionGames, SavedKind::Int, true},
    {Misc::LevelUpTime, SavedKind::Long, true},
    {Misc::RacesSinceLevelUp, SavedKind::Int, true},
    {Misc::TotalRaces, SavedKind::Int, true},
    {Misc::BountyTutorial, SavedKind::Bool, true},
    {Misc::LeagueTutorial, SavedKind::Bool, true},
    {Misc::KeyRegenTimestamp, SavedKind::Long, false},
    {Misc::GuestTargetScore, SavedKind::Long, false},
};

// Why the game's getter of that kind cannot read the value; none when it can.
const char* SavedValueFault(const JSONNode& value, SavedKind kind) {
    // The conversion itself is the test: its result is thrown away and only an exception counts,
    // so a value passes exactly when the matching As call can read it.
    try {
        switch (kind) {
            case SavedKind::Int:
                (void)value.AsInt();
                return nullptr;
            case SavedKind::Long:
                (void)value.AsLong();
                return nullptr;
            case SavedKind::Bool:
                (void)value.AsBool();
                return nullptr;
            case SavedKind::Text:
                // Numbers pass as text too, so a version saved as a bare 1.2 is not treated as
                // damage.
                return value.IsString() || value.IsNumber() ? nullptr : "not a text";
        }
    } catch (const platform::OverflowError&) {
        // Overflow is handled ahead of the general error, so a number that is merely too large is
        // reported as out of range and not as "not a number".
        return kind == SavedKind::Int ? "out of range for a 32-bit integer"
                                      : "out of range for a 64-bit integer";
    } catch (const platform::Error&) {
        return kind == SavedKind::Bool ? "not a truth value" : "not a number";
    }
    return nullptr;
}

// The saved-values map without the values its readers could not read: those go, so the next
// save writes their defaults. Every other value, known or not, is kept as it is.
JSONNode ReadableSavedValues(const SavedFields& z) {
    JSONNode values = z.node();
    for (const SavedValueKind& entry : kSavedValueKinds) {
        // An absent key is no damage: there is nothing to report, and if it has a default,
        // ValidateSavedData fills it before the next write.
        if (!z.Has(entry.key)) continue;
        const SavedFields value = z.Member(entry.key);
        const char* fault = SavedValueFault(value.node(), entry.kind);
        if (!fault) continue;
        value.Report(fault, entry.hasDefault ? "its default is used" : "it is left out");
        // Removed rather than overwritten, because ValidateSavedData fills only missing keys. A
        // high score that cannot be read as a number goes here and is saved as 0 next time.
        values.Remove(entry.key);
    }
    return values;
}

// League placement: not placed (-1, -1) without "e"; else within the league table when the
// configuration holds one.
void ReadLeague(const SavedFields& profile, const DataManager& dm, PlayerData::State& st) {
    // Both indexes are set first, so the two early returns below leave a complete "not placed"
    // state.
    st.LeagueIndex = -1;
    st.DivisionIndex = -1;
    if (!profile.Has(PKey::LeagueIndex)) return;
    const auto leagues = static_cast<int32_t>(dm.leagues.size());
    // With 5 leagues the accepted range is -1 to 4. With an empty table the upper bound is open,
    // so a saved placement is not rejected merely because no leagues are configured.
    st.LeagueIndex = profile.Int(PKey::LeagueIndex, -1, -1, leagues > 0 ? leagues - 1 : SavedFields::kIntMax);
    if (st.LeagueIndex < 0) return;  // not placed: no division either
    // Null when the table is empty. The division is then read without an upper bound from the
    // table, as it is for a league that has no divisions.
    const auto* league =
        st.LeagueIndex < leagues ? dm.leagues[static_cast<size_t>(st.LeagueIndex)].get() : nullptr;
    if (league && !league->division.empty())
        st.DivisionIndex =
            profile.Int(PKey::DivisionIndex, 0, 0, static_cast<int32_t>(league->division.size()) - 1);
    else
        st.DivisionIndex = profile.Int(PKey::DivisionIndex, 0);
}

// from_chars stops at the first character that is not part of the number, so for "12a" it reports
// no error and only the end test refuses it. Empty text and numbers beyond int32_t set the error
// code. In all these cases the result is 1.
int32_t AvatarNumber(const std::string& avatar) {
    int32_t out = 1;
    const auto [end, ec] = std::from_chars(avatar.data(), avatar.data() + avatar.size(), out);
    if (ec != std::errc() || end != avatar.data() + avatar.size()) return 1;  // avatar names are digits
    return out;
}

// One saved object per state, under the key the state is read back by.
template <class List, class KeyOf>
void WriteByKey(JSONNode& out, const List& states, KeyOf keyOf) {
    // Each object is closed with EndWrite before the next one is opened, the same nesting that
    // WriteJSON keeps throughout.
    for (const auto& state : states) {
        JSONNode saved = out.WriteObject(keyOf(*state));
        state->ToJSON(saved);
        saved.EndWrite();
    }
}

}  // namespace

// The lenient load: damaged fields take their fallbacks and the result is still true. False means
// that reading threw and the running profile stayed.
bool PlayerData::FromJSON(const JSONNode& json) {
    return LoadOver(json, false);
}

// Reads into a staged State, a separate wallet and a separate reward list, and hands them over
// only when reading is finished. An exception or a refusal during reading therefore leaves the
// running profile as it was. With wholeOnly a single damaged field is enough to refuse.
bool PlayerData::LoadOver(const JSONNode& json, bool wholeOnly) {
    try {
        if (!json.IsObject()) throw platform::JsonError("the profile is not a JSON object");
        auto staged = std::make_unique<State>();
        if (state_) staged->ownedItems = state_->ownedItems;
        DataSchema::PlayerResourceHandler wallet;
        std::vector<std::unique_ptr<Missions::UnclaimedRewardData>> rewards;
        const int damaged = LoadInto(*staged, wallet, json, rewards);
        if (wholeOnly && damaged > 0) {
            engine::Debug::LogError(
                "PlayerData: the downloaded profile is refused (" + std::to_string(damaged) +
                (damaged == 1 ? " damaged field" : " damaged fields") + "); the running one is kept");
            return false;
        }
        // The handover begins only after the refusal test. The rewards are appended, not assigned:
        // their list outlives a load, and LoadInto has already left out the ids it holds.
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

// Returns the first fault as text, or none when the profile may be loaded, and changes nothing. It
// works on the raw JSON instead of SavedFields, so an exception from a getter becomes the fault
// text here rather than a fallback value.
std::optional<std::string> PlayerData::CheckDownloadedProfile(const JSONNode& json) {
    if (!json.IsObject()) return "the profile is not a JSON object";
    // These six must be present, since the field-by-field load has a fallback for what it does not
    // find: without this test a document lacking a level could pass for a level 1 profile.
    for (const char* key : {PKey::Level, PKey::XP, PKey::Coins, PKey::Gems, PKey::VehicleSet, PKey::DroneSet})
        if (!json.HasKey(key) || json.Get(key).IsNull()) return std::string("the key \"") + key + "\" is missing";
    try {
        const int32_t level = json.GetInt(PKey::Level);
        const DataManager* dm = DataManager::Instance();
        // 0 stands for "no level table"; then only the lower bound of 1 is tested.
        const int32_t maxLevel = dm && dm->playerLevelConfig ? dm->playerLevelConfig->MAX_PLAYER_LEVEL : 0;
        if (level < 1 || (maxLevel > 0 && level > maxLevel))
            return "level " + std::to_string(level) + " is outside 1 to " + std::to_string(maxLevel);
        if (json.GetLong(PKey::XP) < 0) return "the experience is below 0";
        for (const char* wallet : {PKey::Coins, PKey::Gems, PKey::Keys}) {
            // Of the three wallets only coins and gems are required above; one that is absent is
            // passed over, not refused.
            if (!json.HasKey(wallet)) continue;
            const JSONNode amounts = json.GetObject(wallet);
            for (const char* part : {"f", "p", "a"})
                if (amounts.GetInt(part) < 0) return std::string("the amount \"") + wallet + "." + part + "\" is below 0";
        }
        const JSONNode vehicles = json.GetObject(PKey::VehicleSet);
        std::vector<std::string> owned;
        for (const JSONNode& saved : vehicles.GetArray("a"))
            if (saved.IsObject()) owned.push_back(saved.GetString("i"));
        // One configured vehicle is enough, because the load sets unknown ones aside and keeps
        // them. Without a configuration each id counts as known, so only an empty list fails.
        const bool anyKnown = std::any_of(owned.begin(), owned.end(), [dm](const std::string& id) {
            return !dm || dm->playerVehicleConfigs.count(id) != 0;
        });
        if (!anyKnown) return "it owns no vehicle";
        const std::string current = vehicles.GetString("i");
        // An empty selection stands for the default vehicle and passes. Otherwise the id is looked
        // for among all the saved vehicles, including those the configuration does not know.
        if (!current.empty() && std::find(owned.begin(), owned.end(), current) == owned.end())
            return "the current vehicle \"" + current + "\" is not owned";
        // Called only for its exception: the result is dropped, and a drone set that cannot be
        // read as an object ends in the catch below.
        json.GetObject(PKey::DroneSet);
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::nullopt;
}

// Two gates in a row: CheckDownloadedProfile looks for missing keys and impossible values, then
// LoadOver refuses a document in which LoadInto counted damage. Both failures return false and
// leave the running profile in place.
bool PlayerData::FromDownloadedJSON(const JSONNode& json) {
    if (const auto fault = CheckDownloadedProfile(json)) {
        engine::Debug::LogError("PlayerData: the downloaded profile is refused (" + *fault + "); the running one is kept");
        return false;
    }
    // the running profile is whole: a download that is not stays out
    return LoadOver(json, true);
}

bool PlayerData::FromJSON(const platform::JsonDict& document) {
    if (!document.is_object()) {
        engine::Debug::LogError("PlayerData: profile not loaded, the running one is kept: not a JSON object");
        return false;
    }
    return FromJSON(JSONNode(document));
}

// Fills st, wallet and rewards and returns the number of damaged fields. The running profile is
// only read, for the rewards already listed, which is what lets LoadOver throw the result away.
// WriteJSON writes the same keys, so a key changed here has to change there too.
int PlayerData::LoadInto(State& st, DataSchema::PlayerResourceHandler& wallet, const JSONNode& json,
                         std::vector<std::unique_ptr<Missions::UnclaimedRewardData>>& rewards) {
    if (!json.IsObject()) throw platform::JsonError("the profile is not a JSON object");
    DataManager& dm = Config();
    // Field by field: what does not read, or reads outside what the game can use, takes its
    // fallback with one log line; everything else loads as saved.
    const SavedFields profile(json);

    wallet.FromJSON(profile);
    // Without a usable level table the upper bound stays open, so a high saved level is not
    // rejected for want of a configuration.
    const bool levelTable = dm.playerLevelConfig && dm.playerLevelConfig->MAX_PLAYER_LEVEL >= 1;
    st.CurrentPlayerLevel = profile.Int(
        PKey::Level, 1, 1, levelTable ? dm.playerLevelConfig->MAX_PLAYER_LEVEL : SavedFields::kIntMax);
    st.CurrentPlayerXP = profile.Long(PKey::XP, 0, 0);
    // Checked as a number from 1 up but kept as text, and turned back by AvatarNumber when
    // written: a saved 3 becomes "3" here and 3 again in the file.
    st.Avatar = std::to_string(profile.Int(PKey::Avatar, 1, 1));  // avatar pictures are named 1, 2, ...
    st.BountyCollectedCount = profile.Int(PKey::BountyCollectedCount, 0, 0);

    // vehicles: the saved ones in their order, then every other configured vehicle, not owned
    const SavedFields vehicles = profile.Object(PKey::VehicleSet);
    st.AllPlayerVehicles.clear();
    st.OwnedPlayerVehicles.clear();
    st.unmatchedVehicles.clear();
    for (const SavedFields& saved : vehicles.List("a")) {
        if (!saved.IsObject()) {
            saved.Report("not an object", "it is left out");
            continue;
        }
        const std::string id = saved.Text("i");
        // The first entry with an id wins and later ones are dropped. The map holds configured
        // vehicles only, so repeated entries of an unknown vehicle are all kept.
        if (st.AllPlayerVehicles.contains(id)) continue;
        if (dm.playerVehicleConfigs.find(id) == dm.playerVehicleConfigs.end()) {
            // Set aside as saved, and WriteJSON puts it back into the list: a vehicle this
            // configuration lacks is not lost from the profile.
            st.unmatchedVehicles.push_back(saved.node());
            continue;
        }
        auto vehicle = std::make_unique<DataSchema::VehicleData>(dm.GetPlayerVehicleById(id));
        vehicle->FromJSON(saved);
        vehicle->LoadConfigs();
        st.AllPlayerVehicles[id] = std::move(vehicle);
        st.OwnedPlayerVehicles.push_back(id);
    }
    // Keeps the owned list from being empty, which OwnedCurrentVehicle relies on. If the default
    // vehicle is configured, its state comes from the loop below.
    if (st.OwnedPlayerVehicles.empty()) st.OwnedPlayerVehicles.push_back(DEFAULT_VEHICLE_ID);
    // These fresh states are not added to OwnedPlayerVehicles, so WriteJSON, which goes through
    // that list, does not save them.
    for (int32_t n = 1; n <= dm.GetPlayerVehicleCount(); ++n) {
        const std::string id = Numbered('V', n);
        if (st.AllPlayerVehicles.contains(id)) continue;
        auto vehicle = std::make_unique<DataSchema::VehicleData>(dm.GetPlayerVehicleById(id));
        vehicle->LoadConfigs();
        st.AllPlayerVehicles[id] = std::move(vehicle);
    }
    st.CurrentVehicleId = OwnedCurrentVehicle(vehicles, st.OwnedPlayerVehicles);
    st.keptVehicleSelection.clear();
    // The selected vehicle may be one this configuration lacks. Play then goes on with the
    // replacement, while the saved id is remembered for WriteJSON. It is kept only when an
    // unmatched entry has the same id; a selection that is not owned at all gives way to the
    // replacement in the file as well.
    if (const JSONNode saved = vehicles.node().Get("i"); saved.IsString() && saved.AsString() != st.CurrentVehicleId)
        for (const JSONNode& kept : st.unmatchedVehicles)
            if (const JSONNode id = kept.Get("i"); id.IsString() && id.AsString() == saved.AsString())
                st.keptVehicleSelection = id.AsString();  // owned, not configured

    // drones: the saved ones first, then fresh states for the rest in number order
    const SavedFields drones = profile.Object(PKey::DroneSet);
    st.CurrentLeftDroneId = drones.Text("l");
    st.CurrentRightDroneId = drones.Text("r");
    st.AllPlayerDrones.clear();
    st.unmatchedDrones.clear();
    // Holds matched and unmatched ids alike, so here a repeated entry is dropped in both cases,
    // and the loop over the configured drones makes no second state for one already read.
    std::vector<std::string> loaded;
    for (const SavedFields& saved : drones.List("a")) {
        if (!saved.IsObject()) {
            saved.Report("not an object", "it is left out");
            continue;
        }
        const std::string id = saved.Text("i");
        if (std::find(loaded.begin(), loaded.end(), id) != loaded.end()) continue;
        if (dm.playerDroneConfigs.find(id) == dm.playerDroneConfigs.end()) {
            st.unmatchedDrones.push_back(saved.node());
            loaded.push_back(id);
            continue;
        }
        auto drone = std::make_unique<DataSchema::DroneData>();
        // In this order, because LoadConfigs works out the highest level, the price and the card
        // need from the level and rarity that FromJSON has just set.
        drone->FromJSON(saved);
        drone->LoadConfigs(dm.GetPlayerDroneById(id));
        st.AllPlayerDrones.push_back(std::move(drone));
        loaded.push_back(id);
    }
    for (int32_t n = 1; n <= dm.GetPlayerDroneCount(); ++n) {
        const std::string id = Numbered('D', n);
        if (std::find(loaded.begin(), loaded.end(), id) != loaded.end()) continue;
        // The count does not guarantee that each number up to it is configured; a gap gets no
        // state.
        if (dm.playerDroneConfigs.find(id) == dm.playerDroneConfigs.end()) continue;
        auto drone = std::make_unique<DataSchema::DroneData>();
        drone->LoadConfigs(dm.GetPlayerDroneById(id));
        st.AllPlayerDrones.push_back(std::move(drone));
    }

    st.savedData = ReadableSavedValues(profile.Object(PKey::Miscellaneous));

    const SavedFields achievements = profile.Object(PKey::AchievementSet);
    st.AllPlayerAchievements.clear();
    st.unmatchedAchievements = JSONNode::Object();
    // Keys that no configured achievement uses are set aside as saved, so that WriteJSON can put
    // them back.
    for (const std::string& key : achievements.Keys()) {
        const bool known = std::any_of(dm.achievementConfigs.begin(), dm.achievementConfigs.end(),
                                       [&key](const auto& config) { return config->shortId == key; });
        if (!known) st.unmatchedAchievements.Set(key, achievements.node().Get(key));
    }
    for (const auto& config : dm.achievementConfigs) {
        auto record = std::make_unique<DataSchema::AchievementData>(config);
        // Defaults come first, so an achievement that is missing from the save, or saved as
        // something other than an object, still has a complete starting record.
        record->SetDefault();
        if (achievements.Has(config->shortId)) {
            const SavedFields entry = achievements.Member(config->shortId);
            if (entry.IsObject())
                record->FromJSON(entry);
            else
                entry.Report("not an object", "the achievement starts afresh");
        }
        st.AllPlayerAchievements.push_back(std::move(record));
    }

    st.CurrentMission = std::make_unique<Missions::MissionData>();
    st.CurrentMission->FromJSON(profile.Object(PKey::Mission));

    st.DailyChallengeData->FromJSON(profile.Object(PKey::DailyChallenge));

    const SavedFields pickups = profile.Object(PKey::PickupSet);
    st.playerPickupData.clear();
    st.unmatchedPickups = JSONNode::Object();
    // A pickup is saved under its short name, or under its Id when that is empty. The loop below
    // uses the same rule, and the two must stay alike: otherwise an entry could count as known
    // here, not be found there, and be lost.
    for (const std::string& key : pickups.Keys()) {
        const bool known = std::any_of(dm.Pickups.begin(), dm.Pickups.end(), [&key](const auto& entry) {
            return (entry.second->shortName.empty() ? entry.second->Id : entry.second->shortName) == key;
        });
        if (!known) st.unmatchedPickups.Set(key, pickups.node().Get(key));
    }
    for (const auto& [type, pickup] : dm.Pickups) {
        auto item = std::make_unique<DataSchema::PlayerPickupData>();
        const std::string key = pickup->shortName.empty() ? pickup->Id : pickup->shortName;
        if (pickups.Has(key)) {
            const SavedFields entry = pickups.Member(key);
            if (entry.IsObject())
                item->FromJSON(entry);
            else
                entry.Report("not an object", "the pickup starts afresh");
        }
        item->LoadConfig(pickup->Id);
        st.playerPickupData.push_back(std::move(item));
    }

    const SavedFields spins = profile.Object(PKey::SpinSet);
    st.CommonSpinCount = spins.Int("f", 0, 0);
    st.RareSpinCount = spins.Int("h", 0, 0);
    st.EpicSpinCount = spins.Int("e", 0, 0);
    st.LegendarySpinCount = spins.Int("l", 0, 0);

    // a count that does not read is 0, which the chest draw takes as never received
    const SavedFields owned = profile.Object(PKey::Possessions);
    st.ownedItems.clear();
    for (const std::string& id : owned.Keys()) st.ownedItems[id] = owned.Int(id, 0, 0);

    // Unclaimed rewards join the list kept across loads; one already listed is not listed twice.
    const SavedFields saved = profile.Object(PKey::Rewards);
    for (const std::string& uid : saved.Keys()) {
        auto reward = std::make_unique<Missions::UnclaimedRewardData>();
        if (!reward->FromJson(saved.Member(uid), uid)) continue;
        const auto same = [&uid](const std::unique_ptr<Missions::UnclaimedRewardData>& r) {
            return r->unique_id == uid;
        };
        // Both lists are searched, since LoadOver joins them only at the end: unclaimedRewards_
        // holds what earlier loads left and rewards what this one has read. Loading the same
        // profile twice therefore lists a reward once.
        if (std::any_of(unclaimedRewards_.begin(), unclaimedRewards_.end(), same) ||
            std::any_of(rewards.begin(), rewards.end(), same))
            continue;
        rewards.push_back(std::move(reward));
    }

    // absent in saves of older builds: nothing pending
    st.PendingGrants.clear();
    const SavedFields pending = profile.Object(PKey::PendingGrants);
    for (const std::string& id : pending.Keys()) {
        const SavedFields saved = pending.Member(id);
        if (!saved.IsObject()) {
            saved.Report("not an object", "it is dropped");
            continue;
        }
        // A grant is taken whole or not at all: a field that cannot be read or an amount below 0
        // drops this entry with one log line, and the loop goes on with the next.
        try {
            const JSONNode& g = saved.node();
            PendingGrant grant{id, g.GetEnum("t", ResourceTypeNames()), g.GetInt("a"), g.GetInt("r")};
            if (grant.amount < 0) throw platform::JsonError("a negative amount");
            st.PendingGrants.push_back(std::move(grant));
        } catch (const std::exception& e) {
            saved.Report(std::string("not a pending grant (") + e.what() + ")", "it is dropped");
        }
    }

    ReadLeague(profile, dm, st);
    // Asked only after the last field, so that the count also covers what ReadLeague found.
    return profile.Damaged();
}

// Sets missing keys only and leaves existing values alone, whatever their type, which is why
// ReadableSavedValues has to remove unreadable ones on load. WriteJSON calls it before writing.
void PlayerData::ValidateSavedData() {
    JSONNode& z = s().savedData;
    const auto fill = [&z](const char* key, auto value) {
        if (!z.HasKey(key)) z.Set(key, value);
    };
    fill(Misc::HighScore, int64_t{0});
    fill(Misc::MaxDistance, int64_t{0});
    fill(Misc::LaunchCount, int32_t{0});
    // The current time is stored only while the key is missing, so the first save fixes it and
    // later ones do not move it.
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

// out rewrites the document inside js, so what WriteJSON writes through out is what js returns.
JSONNode PlayerData::ToJSON() {
    JSONNode js;
    JSONNode out = JSONNode::Rewrite(js.raw());
    WriteJSON(out);
    return js;
}

// The counterpart of LoadInto. Sections opened with WriteObject or WriteArray are closed with
// EndWrite, inner before outer and js last. Entries the load set aside as unmatched go back into
// the section they came from.
void PlayerData::WriteJSON(JSONNode& js) {
    ValidateSavedData();
    State& st = s();
    js.Set(PKey::Nickname, Nickname());
    js.Set(PKey::Level, st.CurrentPlayerLevel);
    js.Set(PKey::XP, st.CurrentPlayerXP);
    js.Set(PKey::BountyCollectedCount, st.BountyCollectedCount);
    js.Set(PKey::Avatar, AvatarNumber(st.Avatar));
    ResourceHandler().ToJSON(js);

    JSONNode vehicles = js.WriteObject(PKey::VehicleSet);
    JSONNode owned = vehicles.WriteArray("a");
    for (const std::string& id : st.OwnedPlayerVehicles) {
        const auto it = st.AllPlayerVehicles.find(id);
        // The default vehicle can be listed as owned without having a state, when the
        // configuration does not hold it. Skipping it avoids using the end iterator.
        if (it == st.AllPlayerVehicles.end()) continue;
        JSONNode v = owned.AddObject();
        it->second->ToJSON(v);
        v.EndWrite();
    }
    for (const JSONNode& kept : st.unmatchedVehicles) owned.Add(kept);
    owned.EndWrite();
    vehicles.Set("i", st.keptVehicleSelection.empty() ? st.CurrentVehicleId : st.keptVehicleSelection);
    vehicles.EndWrite();

    JSONNode drones = js.WriteObject(PKey::DroneSet);
    JSONNode ownedDrones = drones.WriteArray("a");
    for (const auto& drone : st.AllPlayerDrones) {
        // A drone below level 1 is not saved; if it is configured, the next load makes a fresh
        // state for it.
        if (drone->CurrentLevel() < 1) continue;
        JSONNode d = ownedDrones.AddObject();
        drone->ToJSON(d);
        d.EndWrite();
    }
    for (const JSONNode& kept : st.unmatchedDrones) ownedDrones.Add(kept);
    ownedDrones.EndWrite();
    drones.Set("l", st.CurrentLeftDroneId);
    drones.Set("r", st.CurrentRightDroneId);
    drones.EndWrite();

    JSONNode pickups = js.WriteObject(PKey::PickupSet);
    WriteByKey(pickups, st.playerPickupData, [](const auto& item) { return item.shortName(); });
    // Written is asked first, so a kept entry never replaces one that a live pickup has just
    // written under the same key. The achievements below follow the same rule.
    for (const std::string& key : st.unmatchedPickups.Keys())
        if (!pickups.Written(key)) pickups.Set(key, st.unmatchedPickups.Get(key));
    pickups.EndWrite();
    JSONNode achievements = js.WriteObject(PKey::AchievementSet);
    WriteByKey(achievements, st.AllPlayerAchievements, [](const auto& record) { return record.ShortId(); });
    for (const std::string& key : st.unmatchedAchievements.Keys())
        if (!achievements.Written(key)) achievements.Set(key, st.unmatchedAchievements.Get(key));
    achievements.EndWrite();

    // Both receive js itself and not a section of it, so they have to write their own keys, the
    // ones LoadInto reads as Mission and DailyChallenge.
    st.CurrentMission->ToJSON(js);
    st.DailyChallengeData->ToJSON(js);
    // Relies on the ValidateSavedData call at the top, without which missing defaults would be
    // missing from the file too.
    js.Set(PKey::Miscellaneous, st.savedData);

    JSONNode spins = js.WriteObject(PKey::SpinSet);
    spins.Set("f", st.CommonSpinCount);
    spins.Set("h", st.RareSpinCount);
    spins.Set("e", st.EpicSpinCount);
    spins.Set("l", st.LegendarySpinCount);
    spins.EndWrite();

    JSONNode items = js.WriteObject(PKey::Possessions);
    for (const auto& [id, count] : st.ownedItems) items.Set(id, count);
    items.EndWrite();

    JSONNode rewards = js.WriteObject(PKey::Rewards);
    for (const auto& reward : unclaimedRewards_) rewards.Set(reward->unique_id, reward->ToJson());
    rewards.EndWrite();

    // An unplaced player is written as -1, which ReadLeague accepts and reads back as not placed.
    js.Set(PKey::LeagueIndex, st.LeagueIndex);
    js.Set(PKey::DivisionIndex, st.DivisionIndex);
    // Left out when nothing is pending; LoadInto then ends with an empty list.
    if (!st.PendingGrants.empty()) {
        JSONNode pending = js.WriteObject(PKey::PendingGrants);
        for (const PendingGrant& g : st.PendingGrants) {
            // Entries are keyed by the grant's id, so two grants with one id would claim the same
            // key. The field names and ResourceTypeNames must match those LoadInto reads: an
            // amount of 50 with reason 7 goes out as "a" 50 and "r" 7, next to the type in "t".
            JSONNode entry = pending.WriteObject(g.id);
            entry.SetEnum("t", g.type, ResourceTypeNames());
            entry.Set("a", g.amount);
            entry.Set("r", g.reason);
            entry.EndWrite();
        }
        pending.EndWrite();
    }
    js.EndWrite();
}
