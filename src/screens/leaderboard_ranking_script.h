// The weekly league results panel: names the league and division the week was played in. It
// awards nothing itself; the week's settlement belongs to the leaderboards.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"

namespace engine {
class Label;
}

class LeaderboardRankingScript : public engine::Behaviour {
public:
    engine::Label* LeagueLabel = nullptr;  // scene data

    // The week's placement; the panel shows its name ("" when leagues are not set up).
    void SetRewardsAndInfo(int32_t league, int32_t division);

    int32_t league = -1;
    int32_t division = -1;
};
