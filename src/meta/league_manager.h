// The league manager: where the player is placed, what a placement is called, how a finished week
// moves the player and what it pays. Leagues are ordered from the top: league 0 is the highest,
// and inside a league division 0 is the highest. A placement moves at most one division per week.
// It takes the league configuration when it starts; until then leagues are not enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/league_configs.h"
#include "engine/behaviour.h"
#include "framework/vector2_int.h"
#include "meta/league_type.h"

class LeagueManager : public engine::Behaviour {
public:
    static LeagueManager* Instance() { return _instance; }

    // lifecycle
    void Awake() override;  // publishes the instance
    void Start() override;  // takes the league configuration
    void OnDestroy() override;

    // The configuration is taken and holds at least one league.
    bool IsLeagueEnabled() const;
    // The player's level has reached the configured league level (false before the configuration).
    bool IsLeagueUnlocked() const;

    // placements as (league, division); (-1, -1) while leagues are not enabled
    Vector2Int GetLowestLeagueDiv() const;  // the last division of the last league
    static Vector2Int GetHighestLeagueDiv() { return {0, 0}; }
    Vector2Int GetStartingLeagueDiv() const { return GetLowestLeagueDiv(); }
    // The player's placement; an unplaced player is first placed in the lowest division (saved).
    Vector2Int GetPlayerPlacement();
    // Places the player in the lowest division and saves the profile.
    void ResetLeague();

    // "<league name> <division name>": a negative index names the player's placement; "" when the
    // placement is not configured.
    std::string GetLeagueName(int32_t leagueIndex, int32_t divIndex);
    // The cohort of the player's division, each index taken as at least 0; 0 when not configured.
    int32_t GetPlayerCohortSize() const;

    // week results of a rank in a division (false for a division that is not configured)
    bool CanPromote(int32_t leagueIndex, int32_t divIndex, int32_t rank) const;
    bool CanDemote(int32_t leagueIndex, int32_t divIndex, int32_t rank) const;
    Vector2Int CalcPromotion(int32_t leagueIndex, int32_t divIndex) const;  // one division up
    Vector2Int CalcDemotion(int32_t leagueIndex, int32_t divIndex) const;   // one division down
    Vector2Int PromoteTo(int32_t leagueIndex, int32_t divIndex, int32_t /*rank*/) const {
        return CalcPromotion(leagueIndex, divIndex);
    }
    Vector2Int DemoteTo(int32_t leagueIndex, int32_t divIndex, int32_t /*rank*/) const {
        return CalcDemotion(leagueIndex, divIndex);
    }

    // The prize of a rank: (gem, gold, minRank = rank) of the first row whose minRank reaches the
    // rank; (0, 0, rank) when no row does or the division is not configured.
    std::shared_ptr<DataStructures::DivisionRewardConfig> GetReward(int32_t leagueIndex, int32_t divIndex,
                                                                   int32_t rank) const;
    // The division's prize rows, best first; none when it is not configured.
    std::vector<DataStructures::DivisionRewardConfig> GetRewardTable(int32_t leagueIndex, int32_t divIndex) const;
    // The gems of the division's top prize; 0 when it pays gold or there is none.
    int32_t GetTopPrizeAmt(int32_t leagueIndex, int32_t divIndex) const;

    // Move the player one division from (league, division), save the profile and return the rank's
    // prize of that division.
    std::shared_ptr<DataStructures::DivisionRewardConfig> Promote(int32_t leagueIndex, int32_t divIndex,
                                                                 int32_t rank, bool forceSet = false);
    std::shared_ptr<DataStructures::DivisionRewardConfig> Demote(int32_t leagueIndex, int32_t divIndex,
                                                                int32_t rank, bool forceSet = false);

    // Settles the week played in (league, division): demoted when the rank demotes, else promoted
    // when it promotes, else kept; raises the placement update, saves the profile and returns the
    // rank's prize of that division. A division that is not configured is logged and changes nothing.
    std::shared_ptr<DataStructures::DivisionRewardConfig> AwardPrize(int32_t league, int32_t division,
                                                                    int32_t rank);

    static LeagueType GetLeagueTypeFromIndex(int32_t league) { return static_cast<LeagueType>(league); }

    // queries no screen asks
    Vector2Int GetPromoResult(int32_t leagueIndex, int32_t divIndex) const { return CalcPromotion(leagueIndex, divIndex); }
    Vector2Int GetDemoResult(int32_t leagueIndex, int32_t divIndex) const { return CalcDemotion(leagueIndex, divIndex); }
    // the division's promotion and demotion counts; 0 for a division that is not configured
    int32_t GetPromoCount(int32_t leagueIndex, int32_t divIndex) const;
    int32_t GetDemoCount(int32_t leagueIndex, int32_t divIndex) const;
    // The league's last division index (its division count - 1); -1 for a league not configured.
    int32_t GetLeagueDivCount(int32_t leagueIndex) const;
    // (league, division) is the player's placement.
    static bool DoesMatchPlayer(int32_t leagueIndex, int32_t divIndex);
    // The league lies between the highest and the lowest, the division between 0 and the lowest
    // league's last division.
    bool IsValidLeagueDiv(int32_t leagueIndex, int32_t divIndex) const;
    // A placement by score, which nothing offers: the lowest for 0 or below; else, in the first
    // league from the top whose minScore does not exceed the score (the last league at the
    // latest), the first division whose minPercentile x (maxScore - minScore) does not exceed it,
    // or that league's last division. The threshold is not offset by the league's minScore.
    Vector2Int CalcPlacement(int64_t score) const;

    static void ResetForTests() { _instance = nullptr; }

private:
    const DataStructures::LeagueConfig* League(int32_t leagueIndex) const;
    const DataStructures::DivisionConfig* Division(int32_t leagueIndex, int32_t divIndex) const;
    bool Clamp(int32_t& leagueIndex, int32_t& divIndex) const;

    // shared with the configuration, so edits to a division show here
    std::vector<std::shared_ptr<DataStructures::LeagueConfig>> _leagues;
    bool _taken = false;

    static inline LeagueManager* _instance = nullptr;
};
