// The bounty manager: this week's bounty list (ranking id -> state), kept in the bounty save. The
// list is dropped when a league week is settled, so the next request picks a new one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "profile/bounty_data.h"

namespace Entities {
class Pickup;
}
struct PickupConfig;
struct VehicleArmorConfig;
struct VehicleConfig;
struct VehiclePaintConfig;

// The look of a rival's bounty car: a player vehicle with its paint and armour.
struct BountySpawnInfo {
    std::shared_ptr<VehicleConfig> vehcConfig;
    std::shared_ptr<VehiclePaintConfig> vehcpaintConfig;
    std::shared_ptr<VehicleArmorConfig> vehcArmorConfig;
};

class BountyManager : public engine::Behaviour {
public:
    static constexpr int32_t STATE_ACTIVE = 1;    // a bounty car may be sent
    static constexpr int32_t STATE_READY = 2;     // pickup collected, reward pending
    static constexpr int32_t STATE_INACTIVE = 3;  // collected, or not offered this week

    static constexpr int32_t kMaxBounties = 5;  // per week

    static BountyManager* Instance() { return _instance; }

    // A rival considered for the week's list, by rising key (the easiest targets first).
    struct BountRankSelection {
        std::string mirelId;
        int64_t score = 0;  // the ordering key
        bool isGhost = false;
        std::string name;  // first name
    };

    // lifecycle
    void Awake() override;      // publishes the instance
    void OnEnable() override;   // hears the week's settlement and the run's pickups
    void OnDisable() override;
    void Start() override;      // takes the saved list
    void OnDestroy() override;

    // the list
    static bool IsBountyUnlocked();  // the player's level has reached the configured bounty level
    // This week's list, picked first when missing, empty or not of the valid size.
    std::shared_ptr<DataSchema::BountyStateMap> GetBountySelection();
    bool IsBountyListValid() const;  // 5 entries once leagues are unlocked, else 3
    // Picks, ranks and saves a new list from the ranking of the player's mode.
    void PickBountSelection();
    // Ordered insert: before the first candidate of a greater key, else at the end.
    static void InsertBountySelection(std::vector<BountRankSelection>& list, const std::string& entry,
                                      int64_t score, bool isGhost, const std::string& fName);
    // Leagues locked: the first ghost moves to the front; unlocked: ghosts leave the list.
    static void ForceSortGhost(std::vector<BountRankSelection>& list, int32_t ghostIndex);
    int32_t GetBountySelectionSize() const;  // 0 while there is none
    bool IsBountyEntryValid(const std::string& id) const;
    bool IsBountyEntryActive(const std::string& id) const;
    bool IsBountyEntryCollectReady(const std::string& id) const;
    // Each changes a listed entry and saves the list; an id that is not listed changes nothing.
    void SetBountyEntryStateReady(const std::string& id);
    void SetBountyEntryStateCollected(const std::string& id);
    // Sets a listed entry's state; the list is saved even when the id is not listed.
    void SetBountyEntryCollectedState(const std::string& id, int32_t state);
    // Takes a newly picked list as this week's and saves it with its size.
    void SetSelection(DataSchema::BountyStateMap list);
    void OnReInit();  // the week was settled: the list is dropped, in memory only
    // Entries no part calls: the first two pick a new list, the third writes the current one.
    void LoadBountyList() { PickBountSelection(); }
    void ResetBountyList() { PickBountSelection(); }
    void SaveBountyList();
    // The weekly-reset entries no part calls: a reset flags itself and tries the automatic
    // collection of ready bounties, which the game does not offer (it says so and collects nothing).
    void ResetBountyTimeStamp() { _bountyReset = false; }
    void ResetBounty() { OnWeeklyReset(); }
    void OnWeeklyReset();
    static void AutoCollectBounty();

    // collecting
    // A collected "bounty" pickup with a rival's id readies the entry and queues its reward.
    void OnPickup(Entities::Pickup* pickup);
    // Queues the reward transaction, which pays once the entry is ready and the week's cap allows.
    static void AddBountyReward(const std::string& id);
    // How far a rival is ahead of the player; a rival behind weighs behindPenalty times (truncated).
    static int64_t GetBountyScoreRating(int64_t playerScore, int64_t targetScore, float behindPenalty);

    // bounty cars
    static constexpr const char* kDefaultBountyVehicle = "V1";
    static constexpr int32_t kDefaultBountyArmor = 3;
    // A ghost's vehicle and armour from its configuration, a simulated guest's from the guest
    // manager (the saved guests when there is none), anyone else's (or one whose look is not
    // configured) vehicle V1 with armour level 3; paint variant 1 each time. None without an entry.
    static std::optional<BountySpawnInfo> GetBountyVehicleTemplate(const DataSchema::PlayerRanking* entry);
    // floor(the player's damage per second, side weapon weighing 0.3 and drones 0, x u(1.2, 2)).
    static int32_t GetBountyVehicleHealth();
    // Readies a dropped pickup template in place: a "bounty" pickup with a rival's id and
    // portrait shows the portrait on its first element and carries the id; any other drop
    // carries no id. The same template is returned.
    static std::shared_ptr<PickupConfig> SetBountyPickup(std::shared_ptr<PickupConfig> config,
                                                         const std::string& mirelId,
                                                         const std::string& playerPic);

    std::shared_ptr<DataSchema::BountyStateMap> _bountyList;  // none until loaded or picked
    bool reset = false;                                        // stored with the list, unchanged
    int32_t bountyListSize = 0;
    bool _bountyReset = false;  // set and cleared only by the weekly-reset entries

    static void ResetForTests() { _instance = nullptr; }

private:
    int32_t StateOf(const std::string& id) const;  // 0 when not listed
    bool SetState(const std::string& id, int32_t state);

    static inline BountyManager* _instance = nullptr;
};
