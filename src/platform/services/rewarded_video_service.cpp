/*
 * Plays a rewarded video as a countdown run by steps on the main-thread queue. Init posts the
 * first availability report; ShowRewardedVideo marks the video as showing at once and posts the
 * opening, after which Tick posts itself again until the time is up and then reports reward, close
 * and availability. Posted steps carry a weak reference to alive_ and do nothing once the service
 * is gone.
 */
#include "platform/services/rewarded_video_service.h"

#include <cmath>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/time.h"

namespace platform {

DesktopRewardedVideoService::DesktopRewardedVideoService(double videoSeconds) : videoSeconds_(videoSeconds) {}

void DesktopRewardedVideoService::Later(void (DesktopRewardedVideoService::*step)()) {
    // Copied into the lambda because the check must not read a member through this, which may
    // already be destroyed.
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive, step] {
        if (alive.lock()) (this->*step)();
    });
}

void DesktopRewardedVideoService::SetUserId(const std::string& userId) {
    log_.Append("SetUserId", {{"userId", userId}});
}

void DesktopRewardedVideoService::ShouldTrackNetworkState(bool track) {
    log_.Append("ShouldTrackNetworkState", {{"track", track}});
}

void DesktopRewardedVideoService::Init(const std::string& appKey) {
    log_.Append("Init", {{"appKeySet", !appKey.empty()}});
    // A repeated Init is logged but posts no second report.
    if (initialized_) return;
    initialized_ = true;
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive] {
        // Availability is asked when the step runs: if a show has begun by then, the answer is
        // false, equals available_ and raises no event.
        if (alive.lock()) SetAvailable(IsRewardedVideoAvailable());
    });
}

bool DesktopRewardedVideoService::IsRewardedVideoAvailable() {
    return initialized_ && !showing_;
}

void DesktopRewardedVideoService::SetAvailable(bool available) {
    if (available == available_) return;
    available_ = available;
    VideoAvailabilityChangedEvent.Invoke(available);
}

void DesktopRewardedVideoService::ShowRewardedVideo(const std::string& placement) {
    log_.Append("ShowRewardedVideo", {{"placement", placement}, {"available", IsRewardedVideoAvailable()}});
    if (!IsRewardedVideoAvailable()) {
        // No close follows a failed show.
        std::weak_ptr<int> alive = alive_;
        engine::MainThreadQueue::Post([this, alive] {
            if (alive.lock()) RewardedVideoAdShowFailedEvent.Invoke(AdError{kNoAdsToShow, "No ads to show"});
        });
        return;
    }
    // Set before the step is posted, so a second show in the same frame already fails.
    showing_ = true;
    placement_ = placement;
    // Counted from this call, not from the opened report: at 10.0 with 3 seconds it ends at 13.0.
    endsAt_ = engine::Time::unscaledTimeExact() + videoSeconds_;
    shownSecond_ = -1;
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive] {
        if (!alive.lock()) return;
        SetAvailable(false);
        RewardedVideoAdOpenedEvent.Invoke();
        Tick();
    });
}

void DesktopRewardedVideoService::Tick() {
    const double left = endsAt_ - engine::Time::unscaledTimeExact();
    if (left > 1e-9) {
        // Rounds up, so 2.4 seconds left shows 3. The small margin keeps rounding noise just above
        // 2.0 from showing 3 too.
        const int second = static_cast<int>(std::ceil(left - 1e-9));
        if (second != shownSecond_) {
            shownSecond_ = second;
            engine::Debug::Log("[Ads] video " + placement_ + ": " + std::to_string(second));
        }
        Later(&DesktopRewardedVideoService::Tick);  // posted during the drain: runs next frame
        return;
    }
    // Cleared before the reports, so a reward handler already finds a video available.
    showing_ = false;
    const std::weak_ptr<int> alive = alive_;  // a handler may drop the service
    log_.Append("Rewarded", {{"placement", placement_}});
    RewardedVideoAdRewardedEvent.Invoke(placement_);
    if (!alive.lock()) return;
    log_.Append("Closed");
    RewardedVideoAdClosedEvent.Invoke();
    if (!alive.lock()) return;
    // Asked again, since a handler may have started another video; then the answer is false and no
    // event follows.
    SetAvailable(IsRewardedVideoAvailable());
}

void DesktopRewardedVideoService::OnApplicationPause(bool paused) {
    // Tick does not read this, so the countdown goes on by engine time.
    paused_ = paused;
    log_.Append("OnApplicationPause", {{"paused", paused}});
}

}  // namespace platform
