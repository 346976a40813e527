// The bounty manager: this week's bounty list (ranking id -> state), kept in the bounty save. The
// list is dropped when a league week is settled, so the next request picks a new one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "profile/bounty_data.h"

class BountyManager : public engine::Behaviour {
public:
    static constexpr int32_t STATE_ACTIVE = 1;    // a bounty car may be sent
    static constexpr int32_t STATE_READY = 2;     // pickup collected, reward pending
    static constexpr int32_t STATE_INACTIVE = 3;  // collected, or not offered this week

    static constexpr int32_t kMaxBounties = 5;  // per week

    static BountyManager* Instance() { return _instance; }

    // A rival considered for the week's list, by rising key (the easiest targets first).
    struct BountyCandidate {
        std::string id;
        int64_t key = 0;
        bool isGhost = false;
        std::string firstName;
    };

    // lifecycle
    void Awake() override;      // publishes the instance
    void OnEnable() override;   // hears the week's settlement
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
    static void InsertBountySelection(std::vector<BountyCandidate>& list, const std::string& entry,
                                      int64_t score, bool isGhost, const std::string& fName);
    // Leagues locked: the first ghost moves to the front; unlocked: ghosts leave the list.
    static void ForceSortGhost(std::vector<BountyCandidate>& list, int32_t ghostIndex);
    int32_t GetBountySelectionSize() const;  // 0 while there is none
    bool IsBountyEntryValid(const std::string& id) const;
    bool IsBountyEntryActive(const std::string& id) const;
    bool IsBountyEntryCollectReady(const std::string& id) const;
    // Each changes a listed entry and saves the list; an id that is not listed changes nothing.
    void SetBountyEntryStateReady(const std::string& id);
    void SetBountyEntryStateCollected(const std::string& id);
    // Takes a newly picked list as this week's and saves it with its size.
    void SetSelection(DataSchema::BountyStateMap list);
    void OnReInit();  // the week was settled: the list is dropped, in memory only

    std::shared_ptr<DataSchema::BountyStateMap> _bountyList;  // none until loaded or picked
    bool reset = false;                                        // stored with the list, unchanged
    int32_t bountyListSize = 0;

    static void ResetForTests() { _instance = nullptr; }

private:
    int32_t StateOf(const std::string& id) const;  // 0 when not listed
    bool SetState(const std::string& id, int32_t state);
    void SaveBountyList();

    static inline BountyManager* _instance = nullptr;
};
