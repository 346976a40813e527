// The weekly leagues with their divisions and prizes ("LEAGUE_INFO"), the fixed ghost rivals
// ("GHOST_INFO") and the simulated guest rivals ("GUEST_INFO").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/json_node.h"

namespace DataStructures {

// One prize row: it pays the ranks up to minRank that no earlier row pays; gems when gem > 0, else gold.
class DivisionRewardConfig {
public:
    int32_t gem = 0;
    int32_t gold = 0;
    int32_t minRank = 0;  // the largest rank number that still wins this row

    DivisionRewardConfig() = default;
    DivisionRewardConfig(int32_t gem_, int32_t gold_, int32_t rank) : gem(gem_), gold(gold_), minRank(rank) {}

    static DivisionRewardConfig FromJSON(const platform::JSONObject& js);
    static std::vector<DivisionRewardConfig> ToArr(const std::vector<platform::JSONNode>& array);
};

class DivisionConfig {
public:
    std::string name;
    float minPercentile = 0;                   // placement threshold, times the league's span
    float maxPercentile = 0;                   // not read by the game
    int32_t promotionCount = 0;                // top ranks promoted at the week's end (when at least 1)
    int32_t demotionCount = 0;                 // bottom ranks demoted (when above 0)
    int32_t cohortSize = 0;                    // players on one division board
    std::vector<DivisionRewardConfig> reward;  // first row the top prize

    // The prize row of a rank: the first row, in table order, whose minRank is at least the rank;
    // null when none is (no prize).
    const DivisionRewardConfig* GetRewardRow(int32_t rank) const;

    static DivisionConfig FromJSON(const platform::JSONObject& js);
    static std::vector<DivisionConfig> ToArr(const std::vector<platform::JSONNode>& array);
};

// One league; index 0 of the table is the top league.
class LeagueConfig {
public:
    std::string name;
    int64_t minScore = 0;
    int64_t maxScore = 0;
    std::vector<DivisionConfig> division;  // key "divisions"; index 0 the top division

    static LeagueConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<LeagueConfig>> ToArr(const std::vector<platform::JSONNode>& array);
};

// A fixed ghost rival; levels and scores are indexed by the player's level, capped at the last.
class GhostsData {
public:
    std::string accountId;  // contains "__GHOST_"
    std::string firstName;
    std::string lastName;
    std::string portrait;
    std::string defeated;    // not read by the game
    std::string bountyText;  // not read by the game
    std::string vehc;        // key "vehicle": player vehicle id of its bounty car
    int32_t vehcPaint = 0;   // not read by the game
    int32_t vehcArmor = 0;
    std::vector<int32_t> levels;
    std::vector<int64_t> score;  // key "scores"

    static GhostsData FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<GhostsData>> ToArr(const std::vector<platform::JSONNode>& array);
};

// A simulated guest rival; the 1-based rows name rows of the guest manager's own tables.
class GuestInfoConfig {
public:
    std::string accountId;  // contains "__Guest_Friend"
    std::string firstName;
    std::string lastName;
    std::string portrait;
    std::vector<int32_t> vehcRange;    // [min, max): offset from the player's highest vehicle number
    int32_t vehcPaintId = 1;           // always 1, not read
    std::vector<int32_t> vehcArmrRng;  // [min, max): armour level
    int32_t updateCooldown = 0;        // not read by the game
    int32_t initScore = 0;             // row of the starting-score ranges
    int32_t scoreRangeK = 0;           // not read by the game
    int32_t scoreRateK = 0;            // not read by the game
    int32_t giftCooldown = 0;          // not read by the game
    int32_t giftRepayK = 0;            // not read by the game
    int32_t levelCooldown = 0;         // row of the level-up timings
    int32_t levelRange = 0;            // row of the level ranges

    static GuestInfoConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<GuestInfoConfig>> ToList(const std::vector<platform::JSONNode>& array);
};

}  // namespace DataStructures
