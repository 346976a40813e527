// The event hub: static slots through which the parts of the game hear of each other's happenings.
//
// Subscribers keep to one rule: a scene component adds its handlers when enabled and removes them
// when disabled; a plain object adds them when built and removes them when finalised. Every slot
// lives for the process and survives scene changes. Raisers test the slot first and build no
// payload when nobody listens:
//   if (auto& e = ZVActionManager::Game::AvatarScore) e.Invoke(score);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/event.h"
#include "framework/vector2_int.h"
#include "screens/run/revive_method.h"

// Payloads of later subsystems; handlers get them by reference or pointer, valid during the raise.
namespace Zelvana {
class TCKTouchData;
}
namespace Entities {
class Pickup;
}
namespace Missions {
class VehicleKillData;
class UpgradeData;
class MissionGoal;
class Mission;
}  // namespace Missions
namespace Utils {
class NotificationData;
}
namespace Models {
class ChestRewardItem;
}
namespace platform {
class JSONNode;
}
enum class ResourceType;
enum class ChestType;
enum class CaseRewardType;

class ZVActionManager {
public:
    // Touch gestures of the run's touch kit; element k of each array is for k + 1 fingers.
    class Controls {
    public:
        static constexpr int kFingers = 5;
        using Gesture = std::array<Event<const Zelvana::TCKTouchData&>, kFingers>;

        static inline Gesture OnAnyTap;
        static inline Gesture OnTap;
        static inline Gesture OnStartHold;
        static inline Gesture OnKeepHold;
        static inline Gesture OnReleaseHold;
        static inline Gesture OnStartDrag;
        static inline Gesture OnKeepDrag;
        static inline Gesture OnReleaseDrag;
        static inline Gesture OnFlick;
        static inline Gesture OnDoubleTap;
        static inline Event<> OnBackButton;
    };

    // Happenings of the run and its results.
    class Game {
    public:
        static inline Event<> GameInitialized;
        static inline Event<double> AvatarDead;  // run time so far
        static inline Event<const Missions::VehicleKillData&> EnemyVehicleKilled;
        static inline Event<const std::string&> EnemyMissed;  // enemy type
        static inline Event<> GameOver;
        static inline Event<> GameStarted;
        static inline Event<int64_t> AvatarScore;
        static inline Event<int64_t> AvatarDistance;  // distance score
        static inline Event<Entities::Pickup*> AvatarPickup;
        static inline Event<> AvatarDamaged;
        static inline Event<> BarricadeAvoided;
        static inline Event<> BarricadeDestroyed;
        static inline Event<> MissileAvoided;
        static inline Event<> MissileDestroyed;
        static inline Event<> BossKill;
        static inline Event<> WatchAd;
        static inline Event<ReviveMethod, int32_t> AvatarRevive;  // method, cost
        static inline Event<> AvatarReviveEnd;
        static inline Event<float> avatarScaleCollider;
        static inline Event<const std::string&> AvatarSideSwipe;  // "vehicle" or "barricade"
        static inline Event<const Missions::UpgradeData&> Upgrade;
        static inline Event<Entities::Pickup*> PickupMissed;
        static inline Event<> BoostKill;
        static inline Event<const Utils::NotificationData&> ShowNotification;
        static inline Event<const std::string&> AchievementClaimed;     // achievement id
        static inline Event<const std::string&> AchievementComplete;    // achievement id
        static inline Event<const std::string&> BountyPickup;           // the pickup's mirelId
        static inline Event<const std::string&> BountyVehicleRemoved;   // the vehicle's mirelId
    };

    class Audio {
    public:
        static inline Event<const std::string&> PlaySFX;  // sound id
        static inline Event<bool> MusicSettingChange;
        static inline Event<bool> SoundSettingChange;
    };

    class Resource {
    public:
        static inline Event<> OnUpdate;
        static inline Event<ResourceType, int32_t> PlayerResourceRequired;  // type, amount missing
    };

    class Vehicle {
    public:
        static inline Event<> OnUpdate;
    };

    class Drone {
    public:
        static inline Event<> OnUpdate;
        static inline Event<> OnEvo;
    };

    class GameInit {
    public:
        static inline Event<> OnManagersInitComplete;
        static inline Event<> OnDataManagetInitComplete;
    };

    class MissionEvents {
    public:
        static inline Event<Missions::MissionGoal*> MissionGoalCompleted;
        static inline Event<Missions::Mission*> MissionCompleted;
    };

    class Scene {
    public:
        static inline Event<> MainMenuSceneLoaded;
        static inline Event<> GameSceneLoaded;
    };

    class Onboarding {
    public:
        static inline Event<> GotoNextStep;  // the overlay's next-step trigger clears it after raising
    };

    // Changes of the player's data.
    class PlayerDataEvents {
    public:
        using RewardClaim = Event<CaseRewardType, const std::string&, int32_t>;  // type, id, count

        static inline Event<const std::string&> PurchaseCar;  // vehicle id
        static inline Event<int64_t> GrantPlayerXp;
        static inline Event<int32_t> PlayerLevelledUp;  // new level
        static inline RewardClaim ClaimCarReward;
        static inline RewardClaim ClaimPickupReward;
        static inline RewardClaim ClaimDronePartReward;
        static inline RewardClaim ClaimFullDroneReward;
        static inline Event<const std::string&> DroneEvo;  // drone id
        static inline Event<const std::string&, const platform::JSONNode&> UpdatePlayerSavedValue;  // key, val
        static inline Event<const std::vector<int32_t>&> UpdateDailyChallengeData;
        static inline Event<> DailyChallengeRewardCollected;
        static inline Event<const std::string&, int32_t, int64_t> UpdateMissionGoal;  // id, index, progression
        static inline Event<bool> SkipMission;  // checkCompleted
        static inline Event<ChestType> UpdateChestSpinCount;
        static inline Event<const std::string&> UpdatePlayerOwnedItems;  // item id
        static inline Event<bool> DroneEvoDone;                          // isEvo
        static inline Event<const std::string&, const Models::ChestRewardItem&> UpdateChestRewardClaim;
        static inline Event<const std::string&> RewardClaimFinished;  // unclaimed reward id
        static inline Event<> RecheckOnboarding;
        static inline Event<> PlayerLoggedIn;
        static inline Event<int32_t> UpdateBountyCollected;  // new collected count
        static inline Event<Vector2Int> UpdatePlayerLeague;  // x league index, y division index
        static inline Event<> DataOutOfSync;
        static inline Event<> ProfileReplaced;  // a loaded or downloaded profile took the running one's place
        static inline Event<> KeyConsumed;
        static inline Event<> KeysPurchased;
    };

    class GameUI {
    public:
        static inline Event<> PlayUpgradeFX;
    };

    class LeaderBoard {
    public:
        static inline Event<> PickNextCycle;
    };

    // Clears every slot (test fixtures only).
    static void ResetForTests();
};
