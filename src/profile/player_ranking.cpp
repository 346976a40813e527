/*
 * Keeps a leaderboard entry's id, scores and level, and looks up a rival's names and portrait
 * whenever they are asked for. The three text getters go through NamesOf, which chooses the ghost
 * or guest table from the id, so the stored form carries no names and a changed configuration
 * shows at once.
 */
#include "profile/player_ranking.h"

#include <utility>

#include "config/data_manager.h"

namespace DataSchema {

namespace {
// The configured first name, last name and portrait of a rival id.
struct RivalNames {
    std::string first, last, portrait;
    // Tells a configured rival with empty names from an id that no table holds.
    bool found = false;
};

RivalNames NamesOf(const PlayerRanking& r) {
    const DataManager* dm = DataManager::Instance();
    if (!dm) return {};
    // The ghost marker is tested first, and a ghost missing from its table is not looked for among
    // the guests.
    if (r.isGhost()) {
        if (const auto g = dm->GetGhostDataById(r.mirelId))
            return {g->firstName, g->lastName, g->portrait, true};
    } else if (r.isGuestFriend()) {
        if (const auto g = dm->GetGuestConfigById(r.mirelId))
            return {g->firstName, g->lastName, g->portrait, true};
    }
    return {};
}
}  // namespace

PlayerRanking::PlayerRanking(std::string mirelId_, const int64_t score_, const int64_t prevScore_,
                             const int32_t level_, int64_t /*prevScoreStamp*/)
    : score(score_), prevScore(prevScore_), mirelId(std::move(mirelId_)), level(level_) {}

std::string PlayerRanking::firstName() const {
    return NamesOf(*this).first;
}

std::string PlayerRanking::fullName() const {
    const RivalNames n = NamesOf(*this);
    // Without the flag an unknown id would give a lone space instead of "".
    return n.found ? n.first + " " + n.last : "";
}

std::string PlayerRanking::Portrait() const {
    return NamesOf(*this).portrait;
}

platform::JSONNode PlayerRanking::ToJSON() const {
    platform::JSONNode js;
    js.Set("id", mirelId);
    js.Set("s", score);
    js.Set("ps", prevScore);
    js.Set("l", level);
    return js;
}

// Overwrites all four fields from the keys ToJSON writes; a key changed in one must change in the
// other.
void PlayerRanking::FromJSON(const platform::JSONNode& js) {
    mirelId = js.GetString("id");
    score = js.GetLong("s");
    prevScore = js.GetLong("ps");
    level = js.GetInt("l");
}

}  // namespace DataSchema
