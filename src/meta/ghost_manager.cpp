/*
 * Posts the configured rivals to the friends ranking when the main menu loads and again when the
 * next leaderboard cycle is picked. A menu load replays the saved entries if there are some.
 * Otherwise, and on a new cycle, SubmitGhostScore works out entries from the player's level, posts
 * them and replaces the saved ones.
 */
#include "meta/ghost_manager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "meta/bounty_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "profile/bounty_data.h"
#include "profile/player_data.h"

void GhostManager::Awake() { _instance = this; }

void GhostManager::OnEnable() {
    ZVActionManager::Scene::MainMenuSceneLoaded.Add(this, &GhostManager::Init);
    ZVActionManager::LeaderBoard::PickNextCycle.Add(this, &GhostManager::ResetGhosts);
}

void GhostManager::OnDisable() {
    ZVActionManager::Scene::MainMenuSceneLoaded.Remove(this, &GhostManager::Init);
    ZVActionManager::LeaderBoard::PickNextCycle.Remove(this, &GhostManager::ResetGhosts);
}

void GhostManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void GhostManager::Init() {
    // Locked bounties leave the ghosts out until the next start-up or settlement.
    if (!BountyManager::IsBountyUnlocked()) return;
    const auto& saved = DataSchema::BountyData::ghostSaveData;
    // An empty list counts as none saved, so a run that kept no ghost is worked out again at the
    // next menu load.
    if (!saved || saved->empty()) {
        SubmitGhostScore();
        return;
    }
    KestrelRankingManager* rankings = KestrelRankingManager::Instance();
    if (!rankings) return;
    // Scores and levels are posted as saved, so a player who levels up in mid-week keeps the same
    // rivals.
    for (const DataSchema::PlayerRanking& e : *saved)
        rankings->AddRankingToFriendsRankingList(KestrelRankingManager::CreatePlayerRanking(e.mirelId, e.score, e.level));
}

void GhostManager::ResetGhosts() {
    if (BountyManager::IsBountyUnlocked()) SubmitGhostScore();
}

void GhostManager::SubmitGhostScore() {
    const DataManager* data = DataManager::Instance();
    // Leaves before the save is touched: without configuration the saved ghosts stay as they were.
    if (!data) return;
    KestrelRankingManager* rankings = KestrelRankingManager::Instance();
    const int32_t level = std::max(0, PlayerData::CurrentPlayerLevel());
    std::vector<DataSchema::PlayerRanking> kept;
    for (const auto& ghost : data->ghosts) {
        if (!ghost) continue;
        // Must come before the index below, since size() - 1 on an empty list would wrap round to
        // a huge value.
        if (ghost->score.empty()) {
            engine::Debug::LogError("[GhostManager] " + ghost->accountId + " has no scores; it is left out");
            continue;
        }
        // Levels past the end of the table use its last score: with 5 scores, level 3 reads index
        // 3 and level 9 reads index 4.
        const size_t i = std::min(static_cast<size_t>(level), ghost->score.size() - 1);
        int32_t ghostLevel = 0;
        if (i < ghost->levels.size()) {
            ghostLevel = ghost->levels[i];
        } else {
            engine::Debug::LogError("[GhostManager] " + ghost->accountId + " has fewer levels than scores; " +
                                    (ghost->levels.empty() ? "level 0" : "its last level") + " used");
            if (!ghost->levels.empty()) ghostLevel = ghost->levels.back();
        }
        const int64_t score = ghost->score[i];
        // Without a ranking manager the ghosts are still saved, and a later Init can post them.
        if (rankings)
            rankings->AddRankingToFriendsRankingList(
                KestrelRankingManager::CreatePlayerRanking(ghost->accountId, score, ghostLevel));
        kept.emplace_back(ghost->accountId, score, score, ghostLevel, 0);
    }
    DataSchema::BountyData::UpdateGhostRanking(std::move(kept));
    DataSchema::BountyData::Save();
}
