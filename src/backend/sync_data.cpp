/*
 * Converts upload records to JSON dictionaries and back, and fills new ones from game values. Each
 * record's Fields lists its keys and members once; ToDictionary runs that list with a Writer and
 * FromDictionary with a Reader, so both directions share the same keys. The constructors here
 * stamp the current time unless the caller supplies one. A read that throws leaves the fields
 * before the bad one already assigned.
 */
#include "backend/sync_data.h"

#include <type_traits>

#include "framework/utils.h"
#include "platform/errors.h"

namespace {

// A stored key must be there and hold a value; the reader's "0 when missing" would hide a broken entry.
const platform::JsonValue& Need(const platform::JsonDict& dict, const char* key) {
    if (!dict.is_object()) throw platform::JsonError("An upload record is not an object");
    const auto it = dict.find(key);
    if (it == dict.end() || it->is_null()) throw platform::JsonError(std::string("Missing record key '") + key + "'");
    // The reference points into dict and is valid only as long as that entry is.
    return *it;
}

// The branch is picked at compile time from the member's type: a nested record becomes a
// dictionary of its own, while numbers and text are assigned directly.
struct Writer {
    platform::JsonDict& out;
    template <class V>
    void operator()(const char* key, const V& value) const {
        if constexpr (std::is_base_of_v<ISyncData, V>)
            out[key] = value.ToDictionary();
        else
            out[key] = value;
    }
};

// The counterpart of Writer, with one branch per kind of member. Text goes through TextForm
// without a check that a string was stored. Whatever is neither a record, text nor int32_t ends in
// GetLong, so a new kind of member needs its own branch.
struct Reader {
    const platform::JsonDict& in;
    template <class V>
    void operator()(const char* key, V& value) const {
        const platform::JsonValue& stored = Need(in, key);
        if constexpr (std::is_base_of_v<ISyncData, V>) {
            if (!stored.is_object()) throw platform::JsonError(std::string("Record key '") + key + "' is no object");
            value.FromDictionary(stored);
        } else if constexpr (std::is_same_v<V, std::string>) {
            value = platform::TextForm(stored);
        } else {
            // DictReader looks values up by key, so the single value is wrapped in a dictionary.
            // The wrapper is a named local because the reader is given its address.
            const platform::JsonDict one = {{key, stored}};
            const platform::DictReader reader(&one);
            if constexpr (std::is_same_v<V, int32_t>)
                value = reader.GetInt(key);
            else
                value = reader.GetLong(key);
        }
    }
};

int64_t Now() { return Utils::CurrentUTCTimestamp(); }

}  // namespace

// The cast to D holds because each record derives from SyncRecord of its own type.
template <class D>
platform::JsonDict SyncRecord<D>::ToDictionary() const {
    platform::JsonDict out = platform::JsonDict::object();
    D::Fields(static_cast<const D&>(*this), Writer{out});
    return out;
}

template <class D>
void SyncRecord<D>::FromDictionary(const platform::JsonDict& dict) {
    D::Fields(static_cast<D&>(*this), Reader{dict});
}

// The two methods are defined in this file, where Writer and Reader are, so each record type has
// to be instantiated here; a new one without such a line would fail to link. The vehicle object
// nested in the level record needs its own line too.
template class SyncRecord<ItemSyncData>;
template class SyncRecord<LevelSyncData>;
template class SyncRecord<LevelSyncData::VehicleSyncData>;
template class SyncRecord<MissionSyncData>;
template class SyncRecord<AchievementSyncData>;
template class SyncRecord<VehicleSyncData>;
template class SyncRecord<DroneSyncData>;
template class SyncRecord<RaceSyncData>;
template class SyncRecord<ReviveSyncData>;
template class SyncRecord<AdSyncData>;
template class SyncRecord<DailyRewardSyncData>;
template class SyncRecord<DailyChallengeSyncData>;
template class SyncRecord<GachaSyncData>;
template class SyncRecord<ActivitySyncData>;
template class SyncRecord<VehiclePartSyncData>;

ItemSyncData::ItemSyncData(int32_t level, int32_t cause, int32_t amount)
    : Level(level), Cause(cause), Amount(amount), Time(Now()) {}

// The time comes from the caller as it is; the clock is not read here, and 0 is not replaced.
LevelSyncData::LevelSyncData(int32_t newLevel, int32_t racesPlayed, int32_t totalRacesPlayed, int32_t maxDistance,
                             int64_t highScore, int32_t coins, int32_t totalCoins, int32_t gems, int32_t totalGems,
                             int32_t daysTaken, int64_t minutesPlayed, int64_t time, VehicleSyncData vehicle)
    : NewLevel(newLevel),
      RacesPlayed(racesPlayed),
      TotalRacesPlayed(totalRacesPlayed),
      MaxDistance(maxDistance),
      HighScore(highScore),
      Coins(coins),
      TotalCoins(totalCoins),
      Gems(gems),
      TotalGems(totalGems),
      DaysTaken(daysTaken),
      MinutesPlayed(minutesPlayed),
      Time(time),
      Vehicle(std::move(vehicle)) {}

// Each goal is passed as state, then races. All of these are int32_t, so a swapped pair would
// still compile.
MissionSyncData::MissionSyncData(int32_t level, int32_t missionId, int32_t missionState, int32_t goal1State,
                                 int32_t goal1Races, int32_t goal2State, int32_t goal2Races, int32_t goal3State,
                                 int32_t goal3Races, int64_t startTime)
    : PlayerLevel(level),
      MissionID(missionId),
      MissionState(missionState),
      Goal01State(goal1State),
      Goal01Races(goal1Races),
      Goal02State(goal2State),
      Goal02Races(goal2Races),
      Goal03State(goal3State),
      Goal03Races(goal3Races),
      StartTime(startTime),
      Time(Now()) {}

// Rank index 0 is kept as rank 1, and index 2 as rank 3.
AchievementSyncData::AchievementSyncData(int32_t level, std::string shortId, int32_t rankIndex, int64_t time)
    : PlayerLevel(level), AchievementID(std::move(shortId)), Rank(rankIndex + 1), Time(time == 0 ? Now() : time) {}

VehicleSyncData::VehicleSyncData(int32_t level, std::string vehicleId, bool costInGold, int32_t price, int32_t coins,
                                 int32_t accumulatedCoins, int32_t gems, int32_t accumulatedGems)
    : Level(level),
      VehicleId(std::move(vehicleId)),
      CurrencyType(costInGold ? "c" : "g"),
      CurrencyValue(price),
      Coins(coins),
      AccumulatedCoins(accumulatedCoins),
      Gems(gems),
      AccumulatedGems(accumulatedGems),
      Time(Now()) {}

// Only action 1 gives "e"; every other number, 0 and 2 included, gives "u".
DroneSyncData::DroneSyncData(int32_t level, int32_t action, std::string droneId, int32_t quality, int32_t method,
                             int32_t value)
    : Level(level),
      DroneID(std::move(droneId)),
      Action(action == 1 ? "e" : "u"),
      Quality(quality),
      Method(method),
      Value(value),
      Time(Now()) {}

ReviveSyncData::ReviveSyncData(int32_t level, int32_t method, int32_t value)
    : Level(level), Source(method), Value(value), Time(Now()) {}

AdSyncData::AdSyncData(int32_t level, int32_t source) : Level(level), Source(source), Time(Now()) {}

DailyRewardSyncData::DailyRewardSyncData(int32_t level, int32_t rewardType, int32_t amount, int32_t dayNumber)
    : Level(level), RewardType(rewardType), Amount(amount), DayNumber(dayNumber), Time(Now()) {}

int32_t DaysSinceCreation(int64_t now, int64_t firstLaunchTime) {
    // the difference is taken as a 32-bit value before dividing, as the backend's history expects
    const auto elapsed = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(now - firstLaunchTime)));
    // Division drops the fraction toward zero: 200000 s give 2 days, 86399 s give 0, and a first
    // launch 100000 s after now gives -1. A gap above 2147483647 s, about 24855 days, has already
    // wrapped by this point.
    return elapsed / 86400;
}

DailyChallengeSyncData::DailyChallengeSyncData(int32_t level, int32_t challengeId, int64_t firstLaunchTime)
    : Level(level), ChallengeId(challengeId), Time(Now()) {
    // Set in the body because the member is declared before Time: in the initializer list it would
    // be computed before Time has its value. The leading :: reaches the function, which the member
    // of the same name hides.
    DaysSinceCreation = ::DaysSinceCreation(Time, firstLaunchTime);
}

GachaSyncData::GachaSyncData(int32_t level, int32_t chestType, int32_t spinCounter, int32_t globalCounter,
                             int32_t rewardItem, int32_t rewardAmount, int32_t source, int64_t firstLaunchTime)
    : Level(level),
      ChestType(chestType),
      SpinCounter(spinCounter),
      GlobalCounter(globalCounter),
      RewardItem(rewardItem),
      RewardAmount(rewardAmount),
      Source(source),
      Time(Now()) {
    // Works from the stamped Time, not a second clock reading, so both fields describe the same
    // moment.
    DaysSinceCreation = ::DaysSinceCreation(Time, firstLaunchTime);
}

// The part and resource letters are stored as passed, with no check here.
VehiclePartSyncData::VehiclePartSyncData(int32_t level, std::string vehicleId, std::string partType, int32_t quality,
                                         std::string resource, int32_t amount)
    : Level(level),
      VehicleId(std::move(vehicleId)),
      PartType(std::move(partType)),
      Quality(quality),
      Resource(std::move(resource)),
      Amount(amount),
      Time(Now()) {}
