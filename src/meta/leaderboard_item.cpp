#include "meta/leaderboard_item.h"

#include "meta/league_manager.h"
#include "profile/player_data.h"
#include "profile/player_ranking.h"

namespace Models {
namespace {
// The player's league; the lowest one while the player is not placed yet (a row never places).
LeagueType PlayersLeague() {
    const LeagueManager* leagues = LeagueManager::Instance();
    if (!leagues) return LeagueType::Bronze;
    int32_t league = PlayerData::League();
    if (league < 0) league = leagues->GetLowestLeagueDiv().x;
    return league < 0 ? LeagueType::Bronze : LeagueManager::GetLeagueTypeFromIndex(league);
}
}  // namespace

LeaderboardItem::LeaderboardItem(const DataSchema::PlayerRanking& rank)
    : Name(rank.fullName()), Avatar(rank.Portrait()), Score(rank.score), League(PlayersLeague()) {}

}  // namespace Models
