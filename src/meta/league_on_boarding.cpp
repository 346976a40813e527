/*
 * Supplies the league's values to the shared LeaderboardTutorial, which holds the behaviour; the
 * constructor only hands over the table.
 */
#include "meta/league_on_boarding.h"

#include "config/player_level_config.h"
#include "profile/player_schema.h"

namespace Tutorials {

namespace {
// The first entry names the configuration field instead of copying a level.
const LeaderboardTutorial::Script kLeague = {
    &PlayerLevelConfig::LEAGUE_UNLOCK_LEVEL,
    Vireo::MiscellaneousSchema::LeagueTutorial,
    "LEADERBOARD UNLOCKED!",
    "Congratulation! You've qualified for the Bronze League",
    "Earn rewards based on your ranking each week! The top players will be promoted!",
    46,
    "text_league_unlocked_1",
    47,
    "text_league_unlocked_2",
    48,
    "league_screen",
    true,
};
}  // namespace

LeagueOnBoarding::LeagueOnBoarding() : LeaderboardTutorial(kLeague) {}

}  // namespace Tutorials
