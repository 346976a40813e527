/*
 * Works out where a league placement leads and what it pays, and moves the player. The league
 * table is taken from DataManager in Start; League and Division are the range-checked way into it
 * and return null outside it. A move is announced as an event and followed by a profile save,
 * while the current placement is read back from PlayerData, so no copy is held here. AwardPrize
 * settles a finished week by choosing Demote, Promote or neither, and the prize is looked up in
 * the division played in, not in the new one.
 */
#include "meta/league_manager.h"

#include <algorithm>

#include "config/data_manager.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "profile/player_data.h"

namespace {
using DataStructures::DivisionConfig;
using DataStructures::DivisionRewardConfig;
using DataStructures::LeagueConfig;

// Gives -1 for a league without divisions, which makes the range check in Division reject every
// index. The cast comes before the subtraction because 0 - 1 on the unsigned size would wrap
// around.
int32_t LastDivision(const LeagueConfig& league) { return static_cast<int32_t>(league.division.size()) - 1; }

void RaisePlacement(const Vector2Int placement) {
    if (auto& e = ZVActionManager::PlayerDataEvents::UpdatePlayerLeague) e.Invoke(placement);
}
}  // namespace

void LeagueManager::Awake() { _instance = this; }

void LeagueManager::Start() {
    const DataManager* data = DataManager::Instance();
    if (data) _leagues = data->leagues;
    // Set for an empty table too; IsLeagueEnabled asks for both, so an empty table still keeps
    // leagues off.
    _taken = true;
    if (_leagues.empty())
        engine::Debug::LogError("[LeagueManager] no leagues configured; leagues stay off and the player is not placed");
}

void LeagueManager::OnDestroy() {
    // Only the published manager clears the pointer: an older one destroyed after a newer one's
    // Awake must not unpublish the newer.
    if (_instance == this) _instance = nullptr;
}

bool LeagueManager::IsLeagueEnabled() const { return _taken && !_leagues.empty(); }

bool LeagueManager::IsLeagueUnlocked() const {
    const DataManager* data = DataManager::Instance();
    if (!data || !data->playerLevelConfig) return false;
    return PlayerData::CurrentPlayerLevel() >= data->playerLevelConfig->LEAGUE_UNLOCK_LEVEL;
}

const LeagueConfig* LeagueManager::League(const int32_t leagueIndex) const {
    if (leagueIndex < 0 || leagueIndex >= static_cast<int32_t>(_leagues.size())) return nullptr;
    // The pointer is borrowed from the table, and an entry can itself be null, so callers check
    // the result even for an index in range.
    return _leagues[static_cast<size_t>(leagueIndex)].get();
}

// A result that is not null also proves that the league exists; GetLeagueName relies on this.
const DivisionConfig* LeagueManager::Division(const int32_t leagueIndex, const int32_t divIndex) const {
    const LeagueConfig* league = League(leagueIndex);
    if (!league || divIndex < 0 || divIndex > LastDivision(*league)) return nullptr;
    return &league->division[static_cast<size_t>(divIndex)];
}

// The placement clamped into the table; false when there is nothing to clamp into.
bool LeagueManager::Clamp(int32_t& leagueIndex, int32_t& divIndex) const {
    // Both arguments are changed in place. With 3 leagues of 4 divisions each, (7, 9) becomes (2,
    // 3). The league index may already be clamped when a league without divisions makes this
    // return false.
    if (_leagues.empty()) return false;
    leagueIndex = std::clamp(leagueIndex, 0, static_cast<int32_t>(_leagues.size()) - 1);
    const LeagueConfig* league = League(leagueIndex);
    if (!league || league->division.empty()) return false;
    divIndex = std::clamp(divIndex, 0, LastDivision(*league));
    return true;
}

Vector2Int LeagueManager::GetLowestLeagueDiv() const {
    if (!IsLeagueEnabled()) return {-1, -1};
    const int32_t last = static_cast<int32_t>(_leagues.size()) - 1;
    const LeagueConfig* league = League(last);
    // With 5 leagues, the last of 3 divisions, this is (4, 2). The division is -1 when the last
    // league is null or has no divisions, which ResetLeague tests before it places anyone.
    return {last, league ? LastDivision(*league) : -1};
}

Vector2Int LeagueManager::GetPlayerPlacement() {
    const Vector2Int placed{PlayerData::LeagueIndex(), PlayerData::DivisionIndex()};
    if (placed.x >= 0 && placed.y >= 0) return placed;
    if (!IsLeagueEnabled()) return placed;  // nowhere to place the player yet
    ResetLeague();
    // Taken from the table instead of read back from the profile, so the answer does not depend on
    // what the listeners of the placement event have stored.
    return GetLowestLeagueDiv();
}

void LeagueManager::ResetLeague() {
    const Vector2Int lowest = GetLowestLeagueDiv();
    if (lowest.x < 0 || lowest.y < 0) {
        engine::Debug::LogError("[LeagueManager] no league division to place the player in; the placement is kept");
        return;
    }
    // Raised before the save, so that what a listener writes during the event is part of it.
    RaisePlacement(lowest);
    PlayerData::Save();
}

std::string LeagueManager::GetLeagueName(int32_t leagueIndex, int32_t divIndex) {
    // One negative index is enough to replace both, so a given league is never combined with the
    // player's division. This path can place and save an unplaced player, which is why the method
    // is not const.
    if (leagueIndex < 0 || divIndex < 0) {
        const Vector2Int placed = GetPlayerPlacement();
        leagueIndex = placed.x;
        divIndex = placed.y;
    }
    const DivisionConfig* division = Division(leagueIndex, divIndex);
    if (!division) return "";
    return League(leagueIndex)->name + " " + division->name;
}

int32_t LeagueManager::GetPlayerCohortSize() const {
    const DivisionConfig* d =
        Division(std::max(0, PlayerData::LeagueIndex()), std::max(0, PlayerData::DivisionIndex()));
    return d ? d->cohortSize : 0;
}

bool LeagueManager::CanPromote(const int32_t leagueIndex, const int32_t divIndex, const int32_t rank) const {
    const DivisionConfig* d = Division(leagueIndex, divIndex);
    // With a promotionCount of 5, rank 5 goes up and rank 6 does not; a count below 1 promotes
    // nobody.
    return d && d->promotionCount >= 1 && rank <= d->promotionCount;
}

bool LeagueManager::CanDemote(const int32_t leagueIndex, const int32_t divIndex, const int32_t rank) const {
    const DivisionConfig* d = Division(leagueIndex, divIndex);
    // The last demotionCount places of the cohort go down: with a cohort of 30 and a count of 5
    // the limit is 25, so rank 25 stays and rank 26 is demoted.
    return d && d->demotionCount > 0 && rank > d->cohortSize - d->demotionCount;
}

Vector2Int LeagueManager::CalcPromotion(int32_t leagueIndex, int32_t divIndex) const {
    if (!Clamp(leagueIndex, divIndex)) return {leagueIndex, divIndex};
    // Up means a smaller index. From (2, 1) the player goes to (2, 0), and from there to the last
    // division of league 1, which is (1, 2) if that league has 3 divisions.
    if (divIndex > 0) return {leagueIndex, divIndex - 1};
    if (leagueIndex > 0) {
        const LeagueConfig* above = League(leagueIndex - 1);
        if (above && !above->division.empty()) return {leagueIndex - 1, LastDivision(*above)};
    }
    return {leagueIndex, divIndex};  // the top division of the top league
}

Vector2Int LeagueManager::CalcDemotion(int32_t leagueIndex, int32_t divIndex) const {
    if (!Clamp(leagueIndex, divIndex)) return {leagueIndex, divIndex};
    // The mirror of CalcPromotion: from the last division the player enters the next league at its
    // top, so (1, 2) in a league of 3 divisions becomes (2, 0). League is not null here because
    // Clamp succeeded.
    if (divIndex < LastDivision(*League(leagueIndex))) return {leagueIndex, divIndex + 1};
    const LeagueConfig* below = League(leagueIndex + 1);
    if (below && !below->division.empty()) return {leagueIndex + 1, 0};
    return {leagueIndex, divIndex};  // the lowest placement
}

std::shared_ptr<DivisionRewardConfig> LeagueManager::GetReward(const int32_t leagueIndex, const int32_t divIndex,
                                                               const int32_t rank) const {
    const DivisionConfig* d = Division(leagueIndex, divIndex);
    const DivisionRewardConfig* row = d ? d->GetRewardRow(rank) : nullptr;
    if (!row) return std::make_shared<DivisionRewardConfig>(0, 0, rank);
    // A new object that carries the asked rank in place of the row's minRank: rank 7 paid by a row
    // reaching to rank 10 comes back with 7. Changing it leaves the shared configuration alone.
    return std::make_shared<DivisionRewardConfig>(row->gem, row->gold, rank);
}

std::vector<DivisionRewardConfig> LeagueManager::GetRewardTable(const int32_t leagueIndex,
                                                                const int32_t divIndex) const {
    const DivisionConfig* d = Division(leagueIndex, divIndex);
    return d ? d->reward : std::vector<DivisionRewardConfig>{};
}

int32_t LeagueManager::GetTopPrizeAmt(const int32_t leagueIndex, const int32_t divIndex) const {
    const DivisionConfig* d = Division(leagueIndex, divIndex);
    if (!d || d->reward.empty()) return 0;
    return std::max(0, d->reward.front().gem);  // a top row without gems pays gold
}

std::shared_ptr<DivisionRewardConfig> LeagueManager::Promote(const int32_t leagueIndex, const int32_t divIndex,
                                                             const int32_t rank, bool /*forceSet*/) {
    // The new placement goes only into the event; the indexes stay as passed, so the prize below
    // is still that of the division played in.
    RaisePlacement(CalcPromotion(leagueIndex, divIndex));
    PlayerData::Save();
    return GetReward(leagueIndex, divIndex, rank);
}

std::shared_ptr<DivisionRewardConfig> LeagueManager::Demote(const int32_t leagueIndex, const int32_t divIndex,
                                                            const int32_t rank, bool /*forceSet*/) {
    RaisePlacement(CalcDemotion(leagueIndex, divIndex));
    PlayerData::Save();
    return GetReward(leagueIndex, divIndex, rank);
}

std::shared_ptr<DivisionRewardConfig> LeagueManager::AwardPrize(const int32_t league, const int32_t division,
                                                                const int32_t rank) {
    // Checked first because neither test below matches an unknown division, and the final step
    // would then announce a placement that is not in the table.
    if (!Division(league, division)) {
        engine::Debug::LogError("[LeagueManager] no league division (" + std::to_string(league) + ", " +
                                std::to_string(division) + ") to settle; the placement is kept and no prize paid");
        return std::make_shared<DivisionRewardConfig>(0, 0, rank);
    }
    // demotion first: a rank that qualifies both ways goes down
    if (CanDemote(league, division, rank)) return Demote(league, division, rank);
    if (CanPromote(league, division, rank)) return Promote(league, division, rank);
    // Announced although nothing moves, so listeners hear of a kept placement as they do of a
    // promotion or demotion.
    RaisePlacement({league, division});
    PlayerData::Save();
    return GetReward(league, division, rank);
}

// ---------------------------------------------------------------------------------------------
// queries no screen asks

int32_t LeagueManager::GetPromoCount(const int32_t leagueIndex, const int32_t divIndex) const {
    const DivisionConfig* d = Division(leagueIndex, divIndex);
    return d ? d->promotionCount : 0;
}

int32_t LeagueManager::GetDemoCount(const int32_t leagueIndex, const int32_t divIndex) const {
    const DivisionConfig* d = Division(leagueIndex, divIndex);
    return d ? d->demotionCount : 0;
}

int32_t LeagueManager::GetLeagueDivCount(const int32_t leagueIndex) const {
    const LeagueConfig* league = League(leagueIndex);
    return league ? LastDivision(*league) : -1;
}

bool LeagueManager::DoesMatchPlayer(const int32_t leagueIndex, const int32_t divIndex) {
    // Compares the stored indexes as they are; unlike GetPlayerPlacement it does not place an
    // unplaced player.
    return leagueIndex == PlayerData::LeagueIndex() && divIndex == PlayerData::DivisionIndex();
}

bool LeagueManager::IsValidLeagueDiv(const int32_t leagueIndex, const int32_t divIndex) const {
    if (!IsLeagueEnabled()) return false;
    const Vector2Int highest = GetHighestLeagueDiv(), lowest = GetLowestLeagueDiv();
    return leagueIndex >= highest.x && leagueIndex <= lowest.x && divIndex >= 0 && divIndex <= lowest.y;
}

Vector2Int LeagueManager::CalcPlacement(const int64_t score) const {
    if (score <= 0 || !IsLeagueEnabled()) return GetLowestLeagueDiv();
    const int32_t last = static_cast<int32_t>(_leagues.size()) - 1;
    for (int32_t l = 0; l <= last; ++l) {
        const LeagueConfig& league = *_leagues[static_cast<size_t>(l)];
        // The last league is exempt from its own minScore, so the loop returns there at the
        // latest.
        if (league.minScore > score && l != last) continue;
        // With minScore 1000 and maxScore 5000 the span is 4000, and a division with minPercentile
        // 0.5 takes scores from 2000 up. Divisions are tried from the top, so the first match is
        // the highest one.
        const float span = static_cast<float>(league.maxScore - league.minScore);
        for (int32_t d = 0; d <= LastDivision(league); ++d)
            if (league.division[static_cast<size_t>(d)].minPercentile * span <= static_cast<float>(score))
                return {l, d};
        return {l, LastDivision(league)};
    }
    return GetLowestLeagueDiv();
}
