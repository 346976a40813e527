/*
 * Takes the highest of several saved timestamps, starting from 0, so a missing or negative one
 * never lowers the result. The two analytics times are read first, and the profile text is then
 * parsed directly, without building the game's player data.
 */
#include "profile/saved_moments.h"

#include <algorithm>
#include <string>

#include "analytics/analytics_events.h"
#include "analytics/analytics_parameter_tracking.h"
#include "framework/game_config.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "platform/json_dict.h"
#include "profile/player_schema.h"

namespace SavedMoments {

int64_t Latest() {
    const std::string product = AnalyticsEvents::APP_NAME;
    int64_t latest = 0;
    // Each read is guarded separately, so one value that throws leaves the others counted.
    auto take = [&latest](auto read) {
        try {
            latest = std::max(latest, static_cast<int64_t>(read()));
        } catch (const std::exception&) {
            // a damaged value says nothing about when it was saved
        }
    };
    take([&] { return AnalyticsParameterTracking::getLastSessTimeStamp(product); });
    take([&] { return AnalyticsParameterTracking::getGameStartTimeStamp(product); });
    const auto profile = platform::TryParseDictionary(
        LocalStorage::GetLocalStorage(product).GetStringOrDefault(LocalStoreKey::PlayerData));
    // Without a readable profile the two analytics times still count.
    if (!profile) return latest;
    const platform::DictReader root(&*profile);
    const platform::JsonValue* misc = root.Find(Vireo::NewPlayerSchema::Miscellaneous);
    if (!misc || !misc->is_object()) return latest;
    const platform::DictReader z(misc);
    using Misc = Vireo::MiscellaneousSchema;
    take([&] { return z.GetLong(Misc::FirstLaunchTime); });
    take([&] { return z.GetLong(Misc::LevelUpTime); });
    take([&] {
        const int64_t due = z.GetLong(Misc::KeyRegenTimestamp);
        // The due time lies one period ahead, so the period is subtracted to get a moment already
        // passed. A due time of 0 or less gives 0, which cannot raise the maximum.
        return due > 0 ? due - GameConfig::KEY_REGEN_DELAY : 0;
    });
    return latest;
}

}  // namespace SavedMoments
