#include "meta/league_manager.h"

#include <algorithm>
#include <vector>

#include "config/data_manager.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "profile/player_data.h"

namespace {
using DataStructures::DivisionConfig;
using DataStructures::DivisionRewardConfig;
using DataStructures::LeagueConfig;

const std::vector<std::shared_ptr<LeagueConfig>>* Leagues() {
    const DataManager* data = DataManager::Instance();
    return data ? &data->leagues : nullptr;
}

const LeagueConfig* League(const int32_t leagueIndex) {
    const auto* leagues = Leagues();
    if (!leagues || leagueIndex < 0 || leagueIndex >= static_cast<int32_t>(leagues->size())) return nullptr;
    return (*leagues)[static_cast<size_t>(leagueIndex)].get();
}

int32_t LastDivision(const LeagueConfig& league) { return static_cast<int32_t>(league.division.size()) - 1; }

// The placement clamped into the table; false when there is nothing to clamp into.
bool Clamp(int32_t& leagueIndex, int32_t& divIndex) {
    const auto* leagues = Leagues();
    if (!leagues || leagues->empty()) return false;
    leagueIndex = std::clamp(leagueIndex, 0, static_cast<int32_t>(leagues->size()) - 1);
    const LeagueConfig* league = League(leagueIndex);
    if (!league || league->division.empty()) return false;
    divIndex = std::clamp(divIndex, 0, LastDivision(*league));
    return true;
}

void RaisePlacement(const Vector2Int placement) {
    if (auto& e = ZVActionManager::PlayerDataEvents::UpdatePlayerLeague) e.Invoke(placement);
}
}  // namespace

bool LeagueManager::IsLeagueUnlocked() {
    const DataManager* data = DataManager::Instance();
    if (!data || !data->playerLevelConfig) return false;
    return PlayerData::CurrentPlayerLevel() >= data->playerLevelConfig->LEAGUE_UNLOCK_LEVEL;
}

const DivisionConfig* LeagueManager::Division(const int32_t leagueIndex, const int32_t divIndex) {
    const LeagueConfig* league = League(leagueIndex);
    if (!league || divIndex < 0 || divIndex > LastDivision(*league)) return nullptr;
    return &league->division[static_cast<size_t>(divIndex)];
}

std::string LeagueManager::GetLeagueName(const int32_t leagueIndex, const int32_t divIndex) {
    const DivisionConfig* division = Division(leagueIndex, divIndex);
    if (!division) return "";
    return League(leagueIndex)->name + " " + division->name;
}

bool LeagueManager::CanPromote(const int32_t leagueIndex, const int32_t divIndex, const int32_t rank) {
    const DivisionConfig* d = Division(leagueIndex, divIndex);
    return d && d->promotionCount >= 1 && rank <= d->promotionCount;
}

bool LeagueManager::CanDemote(const int32_t leagueIndex, const int32_t divIndex, const int32_t rank) {
    const DivisionConfig* d = Division(leagueIndex, divIndex);
    return d && d->demotionCount > 0 && rank > d->cohortSize - d->demotionCount;
}

Vector2Int LeagueManager::CalcPromotion(int32_t leagueIndex, int32_t divIndex) {
    if (!Clamp(leagueIndex, divIndex)) return {leagueIndex, divIndex};
    if (divIndex > 0) return {leagueIndex, divIndex - 1};
    if (leagueIndex > 0) {
        const LeagueConfig* above = League(leagueIndex - 1);
        if (above && !above->division.empty()) return {leagueIndex - 1, LastDivision(*above)};
    }
    return {leagueIndex, divIndex};  // the top division of the top league
}

Vector2Int LeagueManager::CalcDemotion(int32_t leagueIndex, int32_t divIndex) {
    if (!Clamp(leagueIndex, divIndex)) return {leagueIndex, divIndex};
    if (divIndex < LastDivision(*League(leagueIndex))) return {leagueIndex, divIndex + 1};
    const LeagueConfig* below = League(leagueIndex + 1);
    if (below && !below->division.empty()) return {leagueIndex + 1, 0};
    return {leagueIndex, divIndex};  // the lowest placement
}

std::shared_ptr<DivisionRewardConfig> LeagueManager::GetReward(const int32_t leagueIndex, const int32_t divIndex,
                                                               const int32_t rank) {
    const DivisionConfig* d = Division(leagueIndex, divIndex);
    const DivisionRewardConfig* row = d ? d->GetRewardRow(rank) : nullptr;
    if (!row) return std::make_shared<DivisionRewardConfig>(0, 0, rank);
    return std::make_shared<DivisionRewardConfig>(row->gem, row->gold, rank);
}

std::shared_ptr<DivisionRewardConfig> LeagueManager::AwardPrize(const int32_t league, const int32_t division,
                                                                const int32_t rank) {
    if (!Division(league, division)) {
        engine::Debug::LogError("[LeagueManager] no league division (" + std::to_string(league) + ", " +
                                std::to_string(division) + ") to settle; the placement is kept and no prize paid");
        return std::make_shared<DivisionRewardConfig>(0, 0, rank);
    }
    // demotion first: a rank that qualifies both ways goes down
    if (CanDemote(league, division, rank))
        RaisePlacement(CalcDemotion(league, division));
    else if (CanPromote(league, division, rank))
        RaisePlacement(CalcPromotion(league, division));
    else
        RaisePlacement({league, division});
    PlayerData::Save();
    return GetReward(league, division, rank);
}
