/*
 * Resets one achievement's progress and rank and moves them to and from the stored form; the ids
 * come from the configuration, which may be absent, and are not stored.
 */
#include "profile/achievement_data.h"

#include <utility>

#include "config/mission_configs.h"

namespace DataSchema {

// Id stays empty here until SetDefault copies it from the configuration.
AchievementData::AchievementData(std::shared_ptr<AchievementConfig> config_) : config(std::move(config_)) {}

AchievementData::AchievementData(std::string id) : Id(std::move(id)) {}

void AchievementData::SetDefault() {
    Progress = 0;
    Rank = 0;
    // Without a configuration, an Id given at construction is kept.
    if (config) Id = config->id;
}

std::string AchievementData::ShortId() const {
    return config ? config->shortId : std::string();
}

void AchievementData::ToJSON(platform::JSONNode& store) const {
    store.Set("p", Progress);
    store.Set("r", Rank);
}

void AchievementData::FromJSON(const SavedFields& store) {
    Progress = store.Long("p", 0);
    if (Progress < -1) {  // -1 alone marks a pending reward; a damaged mark earns none
        store.Member("p").Report("below -1", "0 is used");
        Progress = 0;
    }
    Rank = store.Int("r", 0, 0);
}

void AchievementData::AddToDictionary(platform::JsonDict& store) const {
    store["p"] = Progress;
    store["r"] = Rank;
}

}  // namespace DataSchema
