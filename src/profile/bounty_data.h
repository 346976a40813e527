// The bounty save beside the profile: the bounty list, the weekly reset time, the ghost rivals'
// rankings and the simulated guests, stored under "bounty-data".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json_node.h"
#include "profile/guest_save_data.h"
#include "profile/player_ranking.h"

namespace DataSchema {

// ranking id → bounty state (1 active, 2 ready, 3 collected), in insertion order
using BountyStateMap = nlohmann::ordered_map<std::string, int32_t>;

class BountyListSaveData {
public:
    BountyListSaveData() : list(std::make_shared<BountyStateMap>()) {}
    BountyListSaveData(bool reset_, int32_t size_, std::shared_ptr<BountyStateMap> list_);

    // the "blsd" object {"reset", "size", "list"}
    platform::JSONNode ToJSON() const;
    void FromJSON(const platform::JSONNode& js);

    bool reset = false;
    int32_t size = 0;                     // entries picked into the list
    std::shared_ptr<BountyStateMap> list;  // shared with the bounty manager, never null
};

class BountyData {
public:
    static void Init();  // nothing happens when no text is stored
    static void FromJSON(const platform::JSONNode& js);
    static platform::JSONNode ToJSON();
    // No event. Nothing is written until Init has read the stored save: a start whose load ended
    // early must not replace it with an empty one.
    static void Save();

    // replace one part of the state; callers Save() afterwards
    static void UpdateBountyListSaveData(bool reset, int32_t size, std::shared_ptr<BountyStateMap> list);
    static void UpdateRankWeeklyResetTime(int64_t t) { rankWeeklyResetTime = t; }
    static void UpdateGhostRanking(std::vector<PlayerRanking> ranking) { ghostSaveData = std::move(ranking); }
    static void UpdateGuestSaveData(std::vector<GuestStat> stats, int32_t index, std::vector<int32_t> picks);

    static void ResetForTests();

    static inline std::optional<BountyListSaveData> bountyListSavedData;
    static inline int64_t rankWeeklyResetTime = 0;  // UTC seconds of the next weekly reset; 0 unset
    static inline std::optional<std::vector<PlayerRanking>> ghostSaveData;
    static inline std::optional<GuestSaveData> guestSaveData;
    static inline bool initialised = false;  // Init has read the stored save (or found none)
};

}  // namespace DataSchema
