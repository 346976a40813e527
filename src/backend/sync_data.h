// The fourteen upload records: one-letter keys, written in key order, read back from a stored
// dictionary (a missing or null key, or a number that does not parse, is a platform::JsonError).
#pragma once

#include <cstdint>
#include <string>

#include "backend/i_sync_data.h"

// Every record lists its fields once, as (key, member) pairs, for writing and reading alike.
template <class D>
class SyncRecord : public ISyncData {
  public:
    // Builds a new dictionary on each call from the current members, so a later change to the
    // record does not show in one made earlier.
    platform::JsonDict ToDictionary() const override;
    // Not virtual: it is called on the concrete record, from the body of its dictionary
    // constructor or for a nested record. By then the members exist with their defaults, which a
    // call from this base's constructor could not count on.
    void FromDictionary(const platform::JsonDict& dict);
};

// One change of an item's amount. Example: level 5, cause 10203 and amount 50 at time 1000 are
// written as a 50, c 10203, l 5, t 1000.
class ItemSyncData : public SyncRecord<ItemSyncData> {
  public:
    // The member types steer the reading: int32_t goes through GetInt and int64_t through GetLong,
    // so changing a type here also changes how stored values are parsed.
    int32_t Level = 0;
    int32_t Cause = 0;  // the five-digit reason code
    int32_t Amount = 0;
    int64_t Time = 0;

    ItemSyncData(int32_t level, int32_t cause, int32_t amount);
    // Restores a stored record, its original time included; the clock is not read. If a key is bad
    // the constructor throws and no record comes into being. The dictionary constructors of the
    // other records work the same way.
    explicit ItemSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    // S is the const record when writing and the mutable one when reading, so one list serves
    // both. The commas run the calls from left to right, which means the first bad key in this
    // order is the one reported.
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        f("l", s.Level), f("c", s.Cause), f("a", s.Amount), f("t", s.Time);
    }
};

// A snapshot of the player's progress at a new level, and the only record here that holds another
// record.
class LevelSyncData : public SyncRecord<LevelSyncData> {
  public:
    // These keys are the stored format: after renaming one, a record saved earlier would fail to
    // load with a missing key. They must differ within one dictionary, or a later field would
    // overwrite an earlier one.
    struct Schema {
        static constexpr const char* NewLevel = "l";
        static constexpr const char* RacesPlayed = "r";
        static constexpr const char* TotalRacesPlayed = "a";
        static constexpr const char* MaxDistance = "d";
        static constexpr const char* HighScore = "s";
        static constexpr const char* Coins = "c";
        static constexpr const char* TotalCoins = "o";
        static constexpr const char* Gems = "g";
        static constexpr const char* TotalGems = "e";
        static constexpr const char* DaysTaken = "x";
        static constexpr const char* MinutesPlayed = "z";
        static constexpr const char* Time = "t";
        static constexpr const char* Vehicle = "v";
        // A separate set of keys for the inner dictionary, so letters may repeat: "a" is the total
        // of races outside and the armor quality inside, and "t" is the time outside and the
        // turret quality inside.
        struct VehicleSchema {
            static constexpr const char* Id = "i";
            static constexpr const char* MainWeaponQuality = "m";
            static constexpr const char* SideWeaponQuality = "s";
            static constexpr const char* TurretQuality = "t";
            static constexpr const char* ArmorQuality = "a";
        };
    };

    // the vehicle object under "v"
    class VehicleSyncData : public SyncRecord<VehicleSyncData> {
      public:
        // Text, so it is read through TextForm, unlike the four qualities beside it.
        std::string Id;
        int32_t MainWeaponQuality = 0, SideWeaponQuality = 0, TurretQuality = 0, ArmorQuality = 0;

        // Needed by the dictionary constructor of the level record, which first makes an empty
        // Vehicle and then fills it from the object under "v".
        VehicleSyncData() = default;
        VehicleSyncData(std::string id, int32_t mainWeapon, int32_t sideWeapon, int32_t turret, int32_t armor)
            : Id(std::move(id)),
              MainWeaponQuality(mainWeapon),
              SideWeaponQuality(sideWeapon),
              TurretQuality(turret),
              ArmorQuality(armor) {}
        explicit VehicleSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
        // Run from within the outer record's Fields: the writer calls ToDictionary on the vehicle
        // and the reader calls FromDictionary, and each of them lands here with the inner
        // dictionary.
        template <class S, class F>
        static void Fields(S& s, F&& f) {
            using K = Schema::VehicleSchema;
            f(K::Id, s.Id), f(K::MainWeaponQuality, s.MainWeaponQuality),
                f(K::SideWeaponQuality, s.SideWeaponQuality), f(K::TurretQuality, s.TurretQuality),
                f(K::ArmorQuality, s.ArmorQuality);
        }
    };

    int32_t NewLevel = 0, RacesPlayed = 0, TotalRacesPlayed = 0, MaxDistance = 0;
    // 64 bits wide, as are the minutes and the time; the coin and gem counts are 32-bit.
    int64_t HighScore = 0;
    int32_t Coins = 0, TotalCoins = 0, Gems = 0, TotalGems = 0, DaysTaken = 0;
    int64_t MinutesPlayed = 0, Time = 0;
    // Inside this class the name means the nested type, not the purchase record of the same name
    // declared further down.
    VehicleSyncData Vehicle;

    // The one constructor in this header that takes the record's own time with no fallback to the
    // clock, so the caller has to pass a real one. The vehicle is taken by value and moved in.
    LevelSyncData(int32_t newLevel, int32_t racesPlayed, int32_t totalRacesPlayed, int32_t maxDistance,
                  int64_t highScore, int32_t coins, int32_t totalCoins, int32_t gems, int32_t totalGems,
                  int32_t daysTaken, int64_t minutesPlayed, int64_t time, VehicleSyncData vehicle);
    explicit LevelSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    // The vehicle comes last, so on reading, the plain fields are already assigned when the inner
    // object is checked. A value under "v" that is not an object is an error, not an empty
    // vehicle.
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        using K = Schema;
        f(K::NewLevel, s.NewLevel), f(K::RacesPlayed, s.RacesPlayed), f(K::TotalRacesPlayed, s.TotalRacesPlayed),
            f(K::MaxDistance, s.MaxDistance), f(K::HighScore, s.HighScore), f(K::Coins, s.Coins),
            f(K::TotalCoins, s.TotalCoins), f(K::Gems, s.Gems), f(K::TotalGems, s.TotalGems),
            f(K::DaysTaken, s.DaysTaken), f(K::MinutesPlayed, s.MinutesPlayed), f(K::Time, s.Time),
            f(K::Vehicle, s.Vehicle);
    }
};

// The state of one mission and its three goals at the moment the record is made.
class MissionSyncData : public SyncRecord<MissionSyncData> {
  public:
    // The goals use two runs of letters: "a", "b", "c" for their states and "x", "y", "z" for
    // their races. The mission's own state is under "m".
    struct Schema {
        static constexpr const char* PlayerLevel = "l";
        static constexpr const char* MissionID = "i";
        static constexpr const char* MissionState = "m";
        static constexpr const char* Goal01State = "a";
        static constexpr const char* Goal01Races = "x";
        static constexpr const char* Goal02State = "b";
        static constexpr const char* Goal02Races = "y";
        static constexpr const char* Goal03State = "c";
        static constexpr const char* Goal03Races = "z";
        static constexpr const char* StartTime = "s";
        static constexpr const char* Time = "t";
    };
    int32_t PlayerLevel = 0, MissionID = 0, MissionState = 0;
    int32_t Goal01State = 0, Goal01Races = 0, Goal02State = 0, Goal02Races = 0, Goal03State = 0, Goal03Races = 0;
    // StartTime is given by the caller, while Time is stamped when the record is made; they are
    // stored under "s" and "t".
    int64_t StartTime = 0, Time = 0;

    MissionSyncData(int32_t level, int32_t missionId, int32_t missionState, int32_t goal1State, int32_t goal1Races,
                    int32_t goal2State, int32_t goal2Races, int32_t goal3State, int32_t goal3Races, int64_t startTime);
    explicit MissionSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        using K = Schema;
        f(K::PlayerLevel, s.PlayerLevel), f(K::MissionID, s.MissionID), f(K::MissionState, s.MissionState),
            f(K::Goal01State, s.Goal01State), f(K::Goal01Races, s.Goal01Races), f(K::Goal02State, s.Goal02State),
            f(K::Goal02Races, s.Goal02Races), f(K::Goal03State, s.Goal03State), f(K::Goal03Races, s.Goal03Races),
            f(K::StartTime, s.StartTime), f(K::Time, s.Time);
    }
};

// An achievement rank that was reached. The rank is shifted only when the record is made from game
// values: index 0 is written as 1, and reading that 1 back keeps it at 1.
class AchievementSyncData : public SyncRecord<AchievementSyncData> {
  public:
    struct Schema {
        static constexpr const char* PlayerLevel = "l";
        static constexpr const char* AchievementID = "i";
        static constexpr const char* Rank = "r";
        static constexpr const char* Time = "t";
    };
    int32_t PlayerLevel = 0;
    std::string AchievementID;
    int32_t Rank = 0;  // rank index + 1
    int64_t Time = 0;

    AchievementSyncData(int32_t level, std::string shortId, int32_t rankIndex, int64_t time);  // time 0: now
    // A stored time of 0 stays 0 here; the fallback to the current time belongs to the other
    // constructor.
    explicit AchievementSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        f(Schema::PlayerLevel, s.PlayerLevel), f(Schema::AchievementID, s.AchievementID), f(Schema::Rank, s.Rank),
            f(Schema::Time, s.Time);
    }
};

// A vehicle purchase with the balances that go with it. It is a different type from the vehicle
// inside the level record, with its own keys and its own instantiation.
class VehicleSyncData : public SyncRecord<VehicleSyncData> {
  public:
    struct Schema {
        static constexpr const char* Level = "l";
        static constexpr const char* VehicleId = "i";
        // The currency sits under "r" because "c" and "g" are already the keys of the coin and gem
        // balances. Those two letters do appear again as its values.
        static constexpr const char* CurrencyType = "r";
        static constexpr const char* CurrencyValue = "a";
        static constexpr const char* Coins = "c";
        static constexpr const char* AccumulatedCoins = "o";
        static constexpr const char* Gems = "g";
        static constexpr const char* AccumulatedGems = "e";
        static constexpr const char* Time = "t";
    };
    int32_t Level = 0;
    std::string VehicleId;
    // Set from a bool for a new record, so it is one of the two letters; read from a dictionary,
    // it takes the stored text without checking it.
    std::string CurrencyType;  // "c" gold, "g" gems
    int32_t CurrencyValue = 0, Coins = 0, AccumulatedCoins = 0, Gems = 0, AccumulatedGems = 0;
    int64_t Time = 0;

    // price is a single amount in the currency that costInGold selects: true with 500 stores "c"
    // and 500, false with 500 stores "g" and 500.
    VehicleSyncData(int32_t level, std::string vehicleId, bool costInGold, int32_t price, int32_t coins,
                    int32_t accumulatedCoins, int32_t gems, int32_t accumulatedGems);
    explicit VehicleSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        using K = Schema;
        f(K::Level, s.Level), f(K::VehicleId, s.VehicleId), f(K::CurrencyType, s.CurrencyType),
            f(K::CurrencyValue, s.CurrencyValue), f(K::Coins, s.Coins), f(K::AccumulatedCoins, s.AccumulatedCoins),
            f(K::Gems, s.Gems), f(K::AccumulatedGems, s.AccumulatedGems), f(K::Time, s.Time);
    }
};

// An upgrade or evolution of a drone. The action comes in as a number but is kept and stored as a
// letter, so a restored record has no number to go back to.
class DroneSyncData : public SyncRecord<DroneSyncData> {
  public:
    struct Schema {
        static constexpr const char* Level = "l";
        static constexpr const char* DroneID = "i";
        static constexpr const char* Action = "a";
        static constexpr const char* Quality = "q";
        static constexpr const char* Method = "m";
        static constexpr const char* Value = "v";
        static constexpr const char* Time = "t";
    };
    int32_t Level = 0;
    std::string DroneID;
    std::string Action;  // "u" upgrade, "e" evolution
    int32_t Quality = 0, Method = 0, Value = 0;
    int64_t Time = 0;

    // Takes the action before the drone's identity, while the members and the keys list the
    // identity first.
    DroneSyncData(int32_t level, int32_t action, std::string droneId, int32_t quality, int32_t method, int32_t value);
    explicit DroneSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        using K = Schema;
        f(K::Level, s.Level), f(K::DroneID, s.DroneID), f(K::Action, s.Action), f(K::Quality, s.Quality),
            f(K::Method, s.Method), f(K::Value, s.Value), f(K::Time, s.Time);
    }
};

// The number of races for one day. No clock is read: the key "t", which holds the creation time in
// many of the records, holds the start of the day here.
class RaceSyncData : public SyncRecord<RaceSyncData> {
  public:
    struct Schema {
        static constexpr const char* Level = "l";
        static constexpr const char* RacesPlayed = "r";
        static constexpr const char* DayStartTime = "t";
    };
    int32_t Level = 0, RacesPlayed = 0;
    int64_t DayStartTime = 0;

    // Takes the day's start from the caller unchanged, so two records made for the same day can
    // carry the same "t".
    RaceSyncData(int32_t level, int32_t racesPlayed, int64_t dayStartTime)
        : Level(level), RacesPlayed(racesPlayed), DayStartTime(dayStartTime) {}
    explicit RaceSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        f(Schema::Level, s.Level), f(Schema::RacesPlayed, s.RacesPlayed), f(Schema::DayStartTime, s.DayStartTime);
    }
};

// A revive, with its source and value.
class ReviveSyncData : public SyncRecord<ReviveSyncData> {
  public:
    struct Schema {
        static constexpr const char* Level = "l";
        static constexpr const char* Source = "s";
        static constexpr const char* Value = "v";
        static constexpr const char* Time = "t";
    };
    int32_t Level = 0, Source = 0, Value = 0;
    int64_t Time = 0;

    // The argument called method is stored in Source, under "s"; the drone record, by contrast,
    // has a Method field under "m".
    ReviveSyncData(int32_t level, int32_t method, int32_t value);
    explicit ReviveSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        f(Schema::Level, s.Level), f(Schema::Source, s.Source), f(Schema::Value, s.Value), f(Schema::Time, s.Time);
    }
};

// An ad event: just the level, the source and the time of creation. The source number is passed on
// without a range check.
class AdSyncData : public SyncRecord<AdSyncData> {
  public:
    struct Schema {
        static constexpr const char* Level = "l";
        static constexpr const char* Source = "s";
        static constexpr const char* Time = "t";
    };
    int32_t Level = 0, Source = 0;
    int64_t Time = 0;

    AdSyncData(int32_t level, int32_t source);
    explicit AdSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        f(Schema::Level, s.Level), f(Schema::Source, s.Source), f(Schema::Time, s.Time);
    }
};

// A daily reward that was given. The day number under "d" is the caller's own and is stored as
// passed, not worked out from the first launch.
class DailyRewardSyncData : public SyncRecord<DailyRewardSyncData> {
  public:
    struct Schema {
        static constexpr const char* Level = "l";
        static constexpr const char* RewardType = "r";
        static constexpr const char* Amount = "a";
        static constexpr const char* DayNumber = "d";
        static constexpr const char* Time = "t";
    };
    int32_t Level = 0, RewardType = 0, Amount = 0, DayNumber = 0;
    int64_t Time = 0;

    DailyRewardSyncData(int32_t level, int32_t rewardType, int32_t amount, int32_t dayNumber);
    explicit DailyRewardSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        f(Schema::Level, s.Level), f(Schema::RewardType, s.RewardType), f(Schema::Amount, s.Amount),
            f(Schema::DayNumber, s.DayNumber), f(Schema::Time, s.Time);
    }
};

// Whole days since the saved first launch, on the same reading of the clock as `now`.
int32_t DaysSinceCreation(int64_t now, int64_t firstLaunchTime);

// A daily challenge, dated both by time and by days since the first launch.
class DailyChallengeSyncData : public SyncRecord<DailyChallengeSyncData> {
  public:
    struct Schema {
        static constexpr const char* Level = "l";
        static constexpr const char* ChallengeId = "i";
        static constexpr const char* DaysSinceCreation = "d";
        static constexpr const char* Time = "t";
    };
    // DaysSinceCreation is declared ahead of Time, and members are initialized in that order, so
    // the constructor computes it only after both exist. Moving it into the initializer list would
    // break the count.
    int32_t Level = 0, ChallengeId = 0, DaysSinceCreation = 0;
    int64_t Time = 0;

    // firstLaunchTime is used only for the day count and is not kept. With a launch at 1000 and a
    // clock at 174000 the gap is 173000 s, stored as day 2.
    DailyChallengeSyncData(int32_t level, int32_t challengeId, int64_t firstLaunchTime);
    // The day count is read back as stored and not computed again, so a record sent days later
    // still tells the day it was made.
    explicit DailyChallengeSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        f(Schema::Level, s.Level), f(Schema::ChallengeId, s.ChallengeId),
            f(Schema::DaysSinceCreation, s.DaysSinceCreation), f(Schema::Time, s.Time);
    }
};

// One chest opening with its counters and its reward. The source is under "o" here, since "s"
// already holds the spin counter.
class GachaSyncData : public SyncRecord<GachaSyncData> {
  public:
    struct Schema {
        static constexpr const char* Level = "l";
        static constexpr const char* ChestType = "c";
        static constexpr const char* SpinCounter = "s";
        static constexpr const char* GlobalCounter = "g";
        static constexpr const char* RewardItem = "i";
        static constexpr const char* RewardAmount = "a";
        static constexpr const char* Source = "o";
        static constexpr const char* DaysSinceCreation = "d";
        static constexpr const char* Time = "t";
    };
    int32_t Level = 0, ChestType = 0, SpinCounter = 0, GlobalCounter = 0, RewardItem = 0, RewardAmount = 0;
    // The day count again stands before Time, with the same effect on the constructor as in the
    // daily challenge record.
    int32_t Source = 0, DaysSinceCreation = 0;
    int64_t Time = 0;

    // Seven int32_t arguments in a row follow the level, in the order of the members; the compiler
    // cannot tell two of them swapped.
    GachaSyncData(int32_t level, int32_t chestType, int32_t spinCounter, int32_t globalCounter, int32_t rewardItem,
                  int32_t rewardAmount, int32_t source, int64_t firstLaunchTime);
    explicit GachaSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        using K = Schema;
        f(K::Level, s.Level), f(K::ChestType, s.ChestType), f(K::SpinCounter, s.SpinCounter),
            f(K::GlobalCounter, s.GlobalCounter), f(K::RewardItem, s.RewardItem), f(K::RewardAmount, s.RewardAmount),
            f(K::Source, s.Source), f(K::DaysSinceCreation, s.DaysSinceCreation), f(K::Time, s.Time);
    }
};

// A day of activity together with the version in use. Like the race record it takes the start of
// the day from the caller and has no creation time.
class ActivitySyncData : public SyncRecord<ActivitySyncData> {
  public:
    struct Schema {
        static constexpr const char* Level = "l";
        static constexpr const char* DayStartTime = "t";
        static constexpr const char* CurrentVersion = "v";
    };
    int32_t Level = 0;
    int64_t DayStartTime = 0;
    // Stored under "v" as text; on reading it goes through TextForm like the other strings.
    std::string CurrentVersion;

    ActivitySyncData(int32_t level, int64_t dayStartTime, std::string currentVersion)
        : Level(level), DayStartTime(dayStartTime), CurrentVersion(std::move(currentVersion)) {}
    explicit ActivitySyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        f(Schema::Level, s.Level), f(Schema::DayStartTime, s.DayStartTime), f(Schema::CurrentVersion, s.CurrentVersion);
    }
};

// An upgrade of one vehicle part and what was paid for it.
class VehiclePartSyncData : public SyncRecord<VehiclePartSyncData> {
  public:
    struct Schema {
        static constexpr const char* Level = "l";
        static constexpr const char* VehicleId = "i";
        // The part is under "x", since "a" is the amount here, although "a" is also one of the
        // values the part can have.
        static constexpr const char* PartType = "x";
        static constexpr const char* Quality = "q";
        static constexpr const char* Resource = "r";
        static constexpr const char* Amount = "a";
        static constexpr const char* Time = "t";
    };
    int32_t Level = 0;
    std::string VehicleId, PartType;  // part "m", "s", "t" or "a"
    int32_t Quality = 0;
    std::string Resource;  // "c" coins, "g" gems
    int32_t Amount = 0;
    int64_t Time = 0;

    // Both letters are passed as text by the caller, whereas the purchase record derives its
    // currency letter from a bool. A wrong letter would therefore be stored as it is.
    VehiclePartSyncData(int32_t level, std::string vehicleId, std::string partType, int32_t quality,
                        std::string resource, int32_t amount);
    explicit VehiclePartSyncData(const platform::JsonDict& dict) { FromDictionary(dict); }
    // As in the other records, a new field needs its member, its key and an entry here; without
    // the entry it would be neither written nor read, and nothing would report it.
    template <class S, class F>
    static void Fields(S& s, F&& f) {
        using K = Schema;
        f(K::Level, s.Level), f(K::VehicleId, s.VehicleId), f(K::PartType, s.PartType), f(K::Quality, s.Quality),
            f(K::Resource, s.Resource), f(K::Amount, s.Amount), f(K::Time, s.Time);
    }
};
