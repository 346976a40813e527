// Pickup queries that read the player's pickup levels: the level of a key, the run's template list
// and the score-multiplier step a score pickup gives.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "config/data_manager.h"
#include "engine/log.h"
#include "profile/player_data.h"
#include "profile/player_pickup_data.h"

namespace {

const std::vector<std::shared_ptr<PickupConfig>>& Levels(
    const std::map<int32_t, std::vector<std::shared_ptr<PickupConfig>>>& table, int32_t key) {
    const auto it = table.find(key);
    if (it == table.end()) throw std::out_of_range("DataManager: no pickup key " + std::to_string(key));
    if (it->second.empty())
        throw std::out_of_range("DataManager: pickup key " + std::to_string(key) + " has no levels");
    return it->second;
}

}  // namespace

int32_t DataManager::GetPickupLevel(int32_t index) const {
    // both coin pickups grow with the one upgradable coin state
    const int32_t key = index == kTenCoinPickup ? kOneCoinPickup : index;
    for (const auto& state : PlayerData::playerPickupData())
        if (state && state->config && state->config->Index == key) return state->CurrentLevel();
    return 1;
}

std::vector<std::shared_ptr<PickupConfig>> DataManager::GetPickupTemplates() const {
    std::vector<std::shared_ptr<PickupConfig>> out;
    const int32_t keys = static_cast<int32_t>(pickupConfigs.size());
    out.reserve(static_cast<size_t>(keys));
    for (int32_t key = 1; key <= keys; ++key) {
        const auto& levels = Levels(pickupConfigs, key);
        // a level past the table keeps its top template, one below 1 its first
        const int32_t last = static_cast<int32_t>(levels.size()) - 1;
        out.push_back(levels[static_cast<size_t>(std::clamp(GetPickupLevel(key) - 1, 0, last))]);
    }
    return out;
}

std::shared_ptr<PickupConfig> DataManager::GetScorePowerup(float currentK) const {
    const auto& steps = Levels(pickupConfigs, kScoreMultiplierPickup);
    const int32_t level = GetPickupLevel(kScoreMultiplierPickup);

    int32_t chosen = level;
    if (std::none_of(steps.begin(), steps.end(), [&](const auto& s) { return s->level == level; })) {
        // A text without steps for this level still has to give the run some multiplier.
        chosen = -1;
        for (const auto& s : steps)
            if (s->level < level) chosen = std::max(chosen, s->level);
        engine::Debug::LogError(
            "DataManager: TEMPLATE_PICKUP_SCORE_K_1 has no step of level " + std::to_string(level) +
            (chosen >= 0 ? ", using level " + std::to_string(chosen) : ", using its first entry"));
        if (chosen < 0) return steps.front();
    }

    std::vector<std::shared_ptr<PickupConfig>> candidates;
    for (const auto& s : steps)
        if (s->level == chosen && candidates.size() < kMaxScoreSteps) candidates.push_back(s);
    for (const auto& c : candidates)
        if (c->tplPowerup.scoreK > currentK) return c;
    return candidates.back();  // the player already holds the top step: give it again
}
