// The adapter of the rewarded-video mediation service: kept across scenes, it starts the service
// once, shows one video at a time with the game's audio paused, and answers each show request
// exactly once (true only when the reward was reported before the close).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/behaviour.h"

namespace platform {
class RewardedVideoService;
struct AdError;
}  // namespace platform

namespace Managers {

class IronSourceAdProvider : public engine::Behaviour {
  public:
    static const char* const KEY;  // the app key build setting; never logged
    static constexpr const char* PLACEMENTID = "DefaultRewardedVideo";

    static inline IronSourceAdProvider* Instance = nullptr;
    static inline std::function<void(bool)> ShowAdCallback;  // of the video now showing; at most one

    bool IsInitialized = false;
    bool IsRewarded = false;                 // the reward came for the video now showing
    std::function<void()> AdClosedCallback;  // after every closed video
    std::function<void(bool, const std::string&)> AdFetchCallback;
    std::string status;  // last service event, for diagnostics

    // ---- lifecycle
    void Awake() override;  // publishes itself and keeps its object across scenes
    void Start() override;  // Init
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;  // passed on to the service

    // ---- requests
    void Init();           // once
    bool IsReady() const;  // asked anew on every read
    void ShowAd(std::function<void(bool)> callback);
    void FetchAd(std::function<void(bool, const std::string&)> callback, bool shouldRefresh);
    void CloseAd() {}

    // ---- service reports
    void RewardedVideoAdRewardedEvent(const std::string& placement);
    void OnRewardedVideoAdOpened();
    void OnRewardedVideoAdClosed();
    void OnRewardedVideoAdFailed(const platform::AdError& error);
    void VideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdShowFailedEvent(const platform::AdError& error);  // not subscribed

    static void ResetForTests();

  private:
    void Answer(bool rewarded);  // the held callback once, then dropped

    std::shared_ptr<platform::RewardedVideoService> service_;
    int subscriptions_[5] = {0, 0, 0, 0, 0};
};

}  // namespace Managers
