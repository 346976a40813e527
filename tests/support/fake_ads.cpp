/*
 * Stands in for the video service: calls are recorded, and their events are posted to the main
 * thread queue and so not raised inside the call. The posted work holds a weak reference to alive_
 * and reports nothing once that has expired.
 */
#include "support/fake_ads.h"

#include "engine/main_thread_queue.h"

namespace zvtest {

void RecordingRewardedVideoService::SetAvailable(bool value) {
    available = value;
    std::weak_ptr<int> alive = alive_;
    // The value is captured, so two changes made before the queue runs are reported as two events,
    // each with its own value.
    engine::MainThreadQueue::Post([this, alive, value] {
        if (alive.lock()) VideoAvailabilityChangedEvent.Invoke(value);
    });
}

void RecordingRewardedVideoService::SetUserId(const std::string& userId) {
    Record("SetUserId", {{"userId", userId}});
}

void RecordingRewardedVideoService::ShouldTrackNetworkState(bool track) {
    Record("ShouldTrackNetworkState", {{"track", track}});
}

void RecordingRewardedVideoService::Init(const std::string& appKey) {
    Record("Init", {{"appKey", appKey}});
}

bool RecordingRewardedVideoService::IsRewardedVideoAvailable() {
    ++availabilityReads;
    return available;
}

void RecordingRewardedVideoService::ShowRewardedVideo(const std::string& placement) {
    Record("ShowRewardedVideo", {{"placement", placement}});
    std::weak_ptr<int> alive = alive_;
    // Script and failure are copied at the call, so changing them afterwards affects the next show
    // and not this one.
    const Script order = script;
    const platform::AdError error = failure;
    engine::MainThreadQueue::Post([this, alive, order, error, placement] {
        // A handler may drop the service, so check before each report.
        if (!alive.lock()) return;
        if (order == Script::FailOnly) {
            RewardedVideoAdShowFailedEvent.Invoke(error);
            return;
        }
        RewardedVideoAdOpenedEvent.Invoke();
        if (!alive.lock()) return;
        if (order == Script::RewardThenClose) {
            RewardedVideoAdRewardedEvent.Invoke(placement);
            if (!alive.lock()) return;
        }
        RewardedVideoAdClosedEvent.Invoke();
    });
}

void RecordingRewardedVideoService::OnApplicationPause(bool paused) {
    paused_ = paused;
    Record("OnApplicationPause", {{"paused", paused}});
}

}  // namespace zvtest
