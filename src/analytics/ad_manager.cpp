/*
 * Ties a rewarded-video request to the analytics log, the ad adapter and the upload queue. The log
 * and the adapter may each be absent, and the request still reaches the queue.
 */
#include "analytics/ad_manager.h"

#include <utility>

#include "analytics/analytics_events.h"
#include "analytics/iron_source_ad_provider.h"
#include "backend/kestrel_sync_manager.h"
#include "framework/utils.h"

namespace Managers {

bool AdManager::IsAdAvailable() {
    return IronSourceAdProvider::Instance && IronSourceAdProvider::Instance->IsReady();
}

void AdManager::ShowAd(std::function<void(bool)> callback, AdEventSource source) {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogAdEvent(false);
    if (IronSourceAdProvider* provider = IronSourceAdProvider::Instance) {
        provider->ShowAd(std::move(callback));
    } else {
        // Without the adapter no video can show; the caller still gets its one answer.
        Utils::LogError("[AdManager] no ad adapter: the video request answers false");
        if (callback) callback(false);
    }
    // Runs after either branch, so a request that was answered false for want of an adapter is
    // queued too.
    KestrelSyncManager::AddAdSyncTask(source);
}

AdEventSource AdManager::GetEventSourceForChestType(ChestType ct) {
    switch (ct) {
        case ChestType::heroic:
            return AdEventSource::HeroicChest2x;
        case ChestType::epic:
            return AdEventSource::EpicChest2x;
        case ChestType::legendary:
            return AdEventSource::LegendaryChest2x;
        // Chest types without a case above are counted as free chests.
        default:
            return AdEventSource::FreeChest2x;
    }
}

}  // namespace Managers
