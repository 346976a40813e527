// The leagues' tutorial: the bounties' machine with its own unlock level, flag and texts.
#pragma once

#include "meta/bounty_on_boarding.h"

namespace Tutorials {

class LeagueOnBoarding : public LeaderboardTutorial {
  public:
    LeagueOnBoarding();
};

}  // namespace Tutorials
