// The game's rewarded-video facade: whether a video is ready, and a show request that is recorded
// for analytics and queued as an ad upload record before the adapter shows it.
#pragma once

#include <functional>

#include "backend/sync_types.h"
#include "config/config_enums.h"

namespace Managers {

class AdManager {
  public:
    static bool IsAdAvailable();  // false without an adapter
    // callback(true): the reward was earned. Answered exactly once, false at once when no video can show.
    static void ShowAd(std::function<void(bool)> callback, AdEventSource source);
    static AdEventSource GetEventSourceForChestType(ChestType ct);
};

}  // namespace Managers
