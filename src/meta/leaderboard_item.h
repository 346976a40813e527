// One displayed row of a leaderboard screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meta/league_type.h"

namespace DataSchema {
class PlayerRanking;
}

namespace Models {

class LeaderboardItem {
public:
    LeaderboardItem() = default;  // the player's own row, filled in by the screen
    // A rival's row: its full name, portrait and score, shown as a member of the player's league.
    explicit LeaderboardItem(const DataSchema::PlayerRanking& rank);

    std::string Name;
    std::string Avatar;  // portrait sprite name
    int64_t Score = 0;
    LeagueType League = LeagueType::Diamond;
    int32_t LeagueTier = 0;  // no screen reads it
};

// One row per ranking entry and the player's own ("You", avatar, saved high score, league and
// tier), highest score first; a rival tied with the player stays ahead.
std::vector<LeaderboardItem> RowsWithPlayer(const std::vector<DataSchema::PlayerRanking>& rankings);

}  // namespace Models
