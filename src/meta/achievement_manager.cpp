/*
 * Keeps the live achievements in step with configuration, profile and claims. The list is filled
 * when the boot's managers are ready and rebuilt when the profile is replaced; in between, a claim
 * event looks its achievement up by id and advances its rank, and claim and completion both write
 * one saved value under the same key. OnDisable has to undo exactly the four subscriptions
 * OnEnable makes.
 */
#include "meta/achievement_manager.h"

#include "config/data_manager.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace Achievement {

namespace {
using G = ZVActionManager::Game;
constexpr const char* kGamesKey = Vireo::MiscellaneousSchema::AchievementGames;
}  // namespace

void AchievementManager::Awake() {
    instance_ = this;
}

void AchievementManager::OnEnable() {
    ZVActionManager::GameInit::OnManagersInitComplete.Add(this, &AchievementManager::Init);
    G::AchievementClaimed.Add(this, &AchievementManager::AchievementRankUpdate);
    G::AchievementComplete.Add(this, &AchievementManager::OnAchievementComplete);
    // a replaced profile brings other ranks; the old goals would save theirs over them
    ZVActionManager::PlayerDataEvents::ProfileReplaced.Add(this, &AchievementManager::Init);
}

void AchievementManager::OnDisable() {
    ZVActionManager::GameInit::OnManagersInitComplete.Remove(this, &AchievementManager::Init);
    G::AchievementClaimed.Remove(this, &AchievementManager::AchievementRankUpdate);
    G::AchievementComplete.Remove(this, &AchievementManager::OnAchievementComplete);
    ZVActionManager::PlayerDataEvents::ProfileReplaced.Remove(this, &AchievementManager::Init);
}

void AchievementManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void AchievementManager::Init() {
    // Destroys the old achievements, so a pointer from Find must not be kept across a rebuild;
    // without a data manager the list stays empty.
    achievements.clear();
    const DataManager* data = DataManager::Instance();
    if (!data) return;
    for (const auto& config : data->GetAchievementConfigs())
        if (config) achievements.push_back(std::make_unique<Achievement>(config));
}

Achievement* AchievementManager::Find(const std::string& id) const {
    for (const auto& a : achievements)
        if (a->id == id) return a.get();
    return nullptr;
}

void AchievementManager::AchievementRankUpdate(const std::string& id) {
    Achievement* achievement = Find(id);
    if (!achievement) {
        Utils::Log("No achievemetns with id " + id);
        return;
    }
    achievement->NextRank();
    PlayerData::SaveData(kGamesKey, int32_t{0}, true);
}

void AchievementManager::OnAchievementComplete(const std::string&) {
    // The id plays no part: any completion writes -1 here, and the next claim of a known
    // achievement puts 0 back.
    PlayerData::SaveData(kGamesKey, int32_t{-1}, true);
}

}  // namespace Achievement
