// What the upload entry points take: the enumerations that travel as integers in the upload
// records, the profile states they read, and the profile readings not yet on PlayerData.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "config/config_enums.h"
#include "config/game_element.h"
#include "platform/enum_names.h"
#include "screens/run/revive_method.h"

// enumerations
enum class MissionState : int32_t { Incomplete = 0, Complete = 1, Skipped = 2 };
enum class MissionGoalProgressState : int32_t { Incomplete = 0, Complete = 1 };
enum class DroneAction : int32_t { Upgrade = 0, Evolution = 1 };
enum class DroneActionMethod : int32_t { Gems = 0, DroneChest = 1, Coins = 2 };
enum class AdEventSource : int32_t {
    FreeChest = 0,
    FreeChest2x = 1,
    HeroicChest2x = 2,
    EpicChest2x = 3,
    LegendaryChest2x = 4,
    ReviveFirst = 5,
    ReviveSecond = 6,
};
enum class DailyRewardType : int32_t {
    Coins = 0,
    Gems = 1,
    DroneLPart = 2,
    DroneRPart = 3,
    FullDrone = 4,
    MainWeaponPart = 5,
    SideWeaponPart = 6,
    TurretPart = 7,
    ArmorPart = 8,
    BoostPart = 9,
    MagnetPart = 10,
    Double_ShotPart = 11,
    Score_ModPart = 12,
    RepairPart = 13,
};
enum class GachaChestSource : int32_t { FreeChest = 0, Ad = 1, Purchase = 2, DailyReward = 3, MissionReward = 4, LevelUp = 5 };
enum class VehiclePart : int32_t { MainWeapon = 0, SideWeapon = 1, Turret = 2, Armor = 3 };

const platform::EnumTable<AdEventSource>& AdEventSourceNames();
const platform::EnumTable<GachaChestSource>& GachaChestSourceNames();
const platform::EnumTable<VehiclePart>& VehiclePartNames();
const platform::EnumTable<ReviveMethod>& ReviveMethodNames();

// profile states, as far as the records read them
struct SyncVehicle {  // a vehicle's state
    std::string Id;
    std::string Name;
    bool costInGold = true;  // its price is in gold
    int32_t price = 0;
    int32_t MainWeaponQuality = 0, SideWeaponQuality = 0, TurretQuality = 0, ArmorQuality = 0;
};
struct SyncDrone {  // a drone's state
    std::string Id;
    std::string Name;
    int32_t Quality = 0;
    int32_t Level = 0;  // its current level
};
struct SyncAchievement {
    std::string Id;
    std::string ShortId;
    int32_t RankIndex = 0;  // 0-based
};
struct SyncPartState {  // an upgraded part's state
    int32_t Quality = 0;
    int32_t Level = 0;  // its current level
};
struct SyncWallet {
    int32_t Gold = 0, TotalGold = 0, Gems = 0, TotalGems = 0;
};

// Profile readings the entry points need beyond PlayerData's level; the profile fills them in. An
// unset reading answers zero, an empty vehicle or nothing.
struct SyncProfile {
    static inline std::function<SyncWallet()> PlayerResourceHandler;
    static inline std::function<int32_t(ChestType)> GetSpinCount;
    static inline std::function<int32_t()> TotalSpinCount;
    static inline std::function<int64_t()> FirstLaunchTime;  // saved value, 0 when absent
    static inline std::function<SyncVehicle()> CurrentVehicle;
    static inline std::function<std::optional<SyncAchievement>(const std::string&)> GetAchievementById;
    static inline std::function<std::optional<SyncDrone>(int32_t)> GetPlayerDroneById;

    static SyncWallet Wallet() { return PlayerResourceHandler ? PlayerResourceHandler() : SyncWallet{}; }
    static int32_t SpinCount(ChestType type) { return GetSpinCount ? GetSpinCount(type) : 0; }
    static int32_t TotalSpins() { return TotalSpinCount ? TotalSpinCount() : 0; }
    static int64_t FirstLaunch() { return FirstLaunchTime ? FirstLaunchTime() : 0; }
    static SyncVehicle Vehicle() { return CurrentVehicle ? CurrentVehicle() : SyncVehicle{}; }

    static void ResetForTests() {
        PlayerResourceHandler = nullptr;
        GetSpinCount = nullptr;
        TotalSpinCount = nullptr;
        FirstLaunchTime = nullptr;
        CurrentVehicle = nullptr;
        GetAchievementById = nullptr;
        GetPlayerDroneById = nullptr;
    }
};
