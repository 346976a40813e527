/*
 * Runs rewarded videos through the platform's ad service and turns its reports into callbacks for
 * the game. Init connects five handlers to the service, and ShowAd stores the caller's callback
 * and pauses the audio. The reward report only sets a flag; the close or failure report resumes
 * the audio and passes the result to Answer. Availability reports go separately to the callback
 * left by FetchAd. ShowAdCallback is static while the reward flag belongs to the object.
 */
#include "analytics/iron_source_ad_provider.h"

#include <utility>

#include "analytics/analytics_events.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/templates.h"
#include "framework/utils.h"
#include "platform/device.h"
#include "platform/services/rewarded_video_service.h"
#include "platform/services/services.h"
#include "zv_settings.h"

namespace Managers {

const char* const IronSourceAdProvider::KEY = zv::settings::kIronSourceAppKey;

void IronSourceAdProvider::ResetForTests() {
    Instance = nullptr;
    ShowAdCallback = nullptr;
}

// ---- lifecycle

void IronSourceAdProvider::Awake() {
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void IronSourceAdProvider::Start() {
    Init();
}

void IronSourceAdProvider::OnDestroy() {
    Utils::Log("[IronSourceAdProvider] destroyed");
    // The handlers capture this, so they must be removed before the object goes. Each index
    // matches the event it was filled from in Init; a new event needs the same slot in both
    // places. Without Init there is no service and nothing to remove.
    if (service_) {
        service_->RewardedVideoAdRewardedEvent.Remove(subscriptions_[0]);
        service_->RewardedVideoAdOpenedEvent.Remove(subscriptions_[1]);
        service_->RewardedVideoAdShowFailedEvent.Remove(subscriptions_[2]);
        service_->VideoAvailabilityChangedEvent.Remove(subscriptions_[3]);
        service_->RewardedVideoAdClosedEvent.Remove(subscriptions_[4]);
        service_.reset();
    }
    // Another provider may have put itself here in its own Awake; only the current one clears the
    // pointer.
    if (Instance == this) Instance = nullptr;
}

void IronSourceAdProvider::OnApplicationPause(bool paused) {
    if (service_) service_->OnApplicationPause(paused);
}

// ---- requests

void IronSourceAdProvider::Init() {
    if (IsInitialized) return;
    IsInitialized = true;
    status = "Initializing";
    service_ = platform::Services::Ads();
    service_->SetUserId(platform::Device::DeviceUniqueIdentifier());
    service_->ShouldTrackNetworkState(true);
    service_->Init(KEY);
    // The service reports on the main thread; a handler may outlive nothing: it unsubscribes on destroy.
    subscriptions_[0] = service_->RewardedVideoAdRewardedEvent.Add(
        [this](const std::string& p) { RewardedVideoAdRewardedEvent(p); });
    subscriptions_[1] = service_->RewardedVideoAdOpenedEvent.Add([this] { OnRewardedVideoAdOpened(); });
    subscriptions_[2] = service_->RewardedVideoAdShowFailedEvent.Add(
        [this](const platform::AdError& e) { OnRewardedVideoAdFailed(e); });
    subscriptions_[3] =
        service_->VideoAvailabilityChangedEvent.Add([this](bool a) { VideoAvailabilityChangedEvent(a); });
    subscriptions_[4] = service_->RewardedVideoAdClosedEvent.Add([this] { OnRewardedVideoAdClosed(); });
}

bool IronSourceAdProvider::IsReady() const {
    return service_ && service_->IsRewardedVideoAvailable();
}

void IronSourceAdProvider::ShowAd(std::function<void(bool)> callback) {
    // Refused without touching the stored callback, the reward flag or the audio.
    if (!IsInitialized || !IsReady()) {
        if (callback) callback(false);
        return;
    }
    // Both are set before the service is asked to show, because the reports that follow read them;
    // a reward flag left from the previous video would pay for this one.
    ShowAdCallback = std::move(callback);
    IsRewarded = false;
    Utils::Log(std::string("[IronSourceAdProvider] showing ") + PLACEMENTID);
    service_->ShowRewardedVideo(PLACEMENTID);
    engine::AudioListener::SetPause(true);
}

void IronSourceAdProvider::FetchAd(std::function<void(bool, const std::string&)> callback,
                                   bool /*shouldRefresh*/) {
    // Sends no request: the callback waits for the next availability report and stays in place, so
    // it runs again on each later one until replaced.
    AdFetchCallback = std::move(callback);
}

void IronSourceAdProvider::Answer(bool rewarded) {
    if (!ShowAdCallback) return;
    auto callback = std::move(ShowAdCallback);  // dropped before it runs: it may ask for another video
    ShowAdCallback = nullptr;
    callback(rewarded);
}

// ---- service reports

void IronSourceAdProvider::RewardedVideoAdRewardedEvent(const std::string& placement) {
    IsRewarded = true;
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogAdEvent(true);
    status = "Rewarded: " + placement;
}

void IronSourceAdProvider::OnRewardedVideoAdOpened() {
    Utils::Log("[IronSourceAdProvider] video opened");
}

void IronSourceAdProvider::OnRewardedVideoAdClosed() {
    // Resumed before the callbacks run, so one that starts the next video leaves the audio paused
    // for it.
    engine::AudioListener::SetPause(false);
    status = "Closed";
    // A reward followed by the close answers true; a close alone answers false, as ShowAd cleared
    // the flag.
    Answer(IsRewarded);
    if (AdClosedCallback) AdClosedCallback();
}

void IronSourceAdProvider::OnRewardedVideoAdFailed(const platform::AdError& error) {
    Utils::Log("[IronSourceAdProvider] show failed: " + error.getDescription());
    status = error.getDescription();
    // The services we run on send no close after a failed show: answer here, once.
    engine::AudioListener::SetPause(false);
    Answer(false);
    const int32_t code = error.getCode();
    // Only these three codes also reach the fetch callback: 520 answers the show with false and
    // reports a failed fetch, while 509 does only the first.
    if (AdFetchCallback && (code == 510 || code == 520 || code == 526))
        AdFetchCallback(false, error.getDescription());
}

void IronSourceAdProvider::VideoAvailabilityChangedEvent(bool available) {
    status = available ? "Video available" : "Video not available";
    Utils::Log("[IronSourceAdProvider] " + status);
    if (AdFetchCallback) {
        if (available)
            AdFetchCallback(true, "");
        else
            AdFetchCallback(false, "No ad available");
    }
}

void IronSourceAdProvider::RewardedVideoAdShowFailedEvent(const platform::AdError& error) {
    Utils::Log("[IronSourceAdProvider] show failed event: " + error.getDescription());
}

}  // namespace Managers
