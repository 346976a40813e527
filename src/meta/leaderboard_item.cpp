/*
 * Builds leaderboard rows from ranking entries and the profile. RowsWithPlayer turns each entry
 * into a row through the constructor, appends the player's own row and sorts the whole by score.
 * Rivals and player take their league from the same helper, so a screen shows one league
 * throughout.
 */
#include "meta/leaderboard_item.h"

#include <algorithm>

#include "meta/league_manager.h"
#include "profile/player_data.h"
#include "profile/player_ranking.h"
#include "profile/player_schema.h"

namespace Models {
namespace {
// The player's league; the lowest one while the player is not placed yet (a row never places).
LeagueType PlayersLeague() {
    // Bronze also covers a missing manager and a manager with no leagues, whose lowest league is
    // -1.
    const LeagueManager* leagues = LeagueManager::Instance();
    if (!leagues) return LeagueType::Bronze;
    int32_t league = PlayerData::League();
    if (league < 0) league = leagues->GetLowestLeagueDiv().x;
    return league < 0 ? LeagueType::Bronze : LeagueManager::GetLeagueTypeFromIndex(league);
}
}  // namespace

LeaderboardItem::LeaderboardItem(const DataSchema::PlayerRanking& rank)
    : Name(rank.fullName()), Avatar(rank.Portrait()), Score(rank.score), League(PlayersLeague()) {}

std::vector<LeaderboardItem> RowsWithPlayer(const std::vector<DataSchema::PlayerRanking>& rankings) {
    std::vector<LeaderboardItem> rows;
    rows.reserve(rankings.size() + 1);
    for (const DataSchema::PlayerRanking& r : rankings) rows.emplace_back(r);
    // Appended last because the stable sort keeps this order among equal scores.
    LeaderboardItem& me = rows.emplace_back();
    me.Name = "You";
    me.Avatar = PlayerData::Avatar();
    me.Score = PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::HighScore);
    me.League = PlayersLeague();
    me.LeagueTier = PlayerData::LeagueTier();
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LeaderboardItem& a, const LeaderboardItem& b) { return a.Score > b.Score; });
    return rows;
}

}  // namespace Models
