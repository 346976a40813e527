/*
 * Keeps the placement even when no label is wired, then asks the league manager for the text to
 * show.
 */
#include "screens/leaderboard_ranking_script.h"

#include "engine/ui/label.h"
#include "meta/league_manager.h"

void LeaderboardRankingScript::SetRewardsAndInfo(int32_t leagueIndex, int32_t divisionIndex) {
    league = leagueIndex;
    division = divisionIndex;
    LeagueManager* leagues = LeagueManager::Instance();
    if (LeagueLabel) LeagueLabel->SetText(leagues ? leagues->GetLeagueName(league, division) : std::string());
}
