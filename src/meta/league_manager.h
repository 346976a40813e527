// The league manager: names placements and settles a finished league week. Leagues are ordered
// from the top: league 0 is the highest, and inside a league division 0 is the highest. A placement
// moves at most one division per week.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "config/league_configs.h"
#include "framework/vector2_int.h"

class LeagueManager {
public:
    // The player's level has reached the configured league level (false before the configuration).
    static bool IsLeagueUnlocked();

    // "<league name> <division name>"; "" when either index is not configured
    static std::string GetLeagueName(int32_t leagueIndex, int32_t divIndex);

    // week results of a rank in a division (false for a division that is not configured)
    static bool CanPromote(int32_t leagueIndex, int32_t divIndex, int32_t rank);
    static bool CanDemote(int32_t leagueIndex, int32_t divIndex, int32_t rank);
    static Vector2Int CalcPromotion(int32_t leagueIndex, int32_t divIndex);  // one division up
    static Vector2Int CalcDemotion(int32_t leagueIndex, int32_t divIndex);   // one division down

    // The prize of a rank: (gem, gold, minRank = rank) of the first row whose minRank reaches the
    // rank; (0, 0, rank) when no row does or the division is not configured.
    static std::shared_ptr<DataStructures::DivisionRewardConfig> GetReward(int32_t leagueIndex, int32_t divIndex,
                                                                          int32_t rank);

    // Settles the week played in (league, division): demoted when the rank demotes, else promoted
    // when it promotes, else kept; raises the placement update, saves the profile and returns the
    // rank's prize of that division. A division that is not configured is logged and changes nothing.
    static std::shared_ptr<DataStructures::DivisionRewardConfig> AwardPrize(int32_t league, int32_t division,
                                                                           int32_t rank);

private:
    static const DataStructures::DivisionConfig* Division(int32_t leagueIndex, int32_t divIndex);
};
