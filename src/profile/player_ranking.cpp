#include "profile/player_ranking.h"

#include <utility>

namespace DataSchema {

PlayerRanking::PlayerRanking(std::string mirelId_, const int64_t score_, const int64_t prevScore_,
                             const int32_t level_, int64_t /*prevScoreStamp*/)
    : score(score_), prevScore(prevScore_), mirelId(std::move(mirelId_)), level(level_) {}

platform::JSONNode PlayerRanking::ToJSON() const {
    platform::JSONNode js;
    js.Set("id", mirelId);
    js.Set("s", score);
    js.Set("ps", prevScore);
    js.Set("l", level);
    return js;
}

void PlayerRanking::FromJSON(const platform::JSONNode& js) {
    mirelId = js.GetString("id");
    score = js.GetLong("s");
    prevScore = js.GetLong("ps");
    level = js.GetInt("l");
}

}  // namespace DataSchema
