// Rewarded-video ads: availability, show by placement, and the service's reports, which always
// arrive on the main thread in a frame's queue step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/service_log.h"
#include "platform/services/service_types.h"

namespace platform {

struct AdError {
    int32_t code = 0;
    std::string description;
    int32_t getCode() const { return code; }
    const std::string& getDescription() const { return description; }
};

class RewardedVideoService {
  public:
    virtual ~RewardedVideoService() = default;

    // reports
    ServiceEvent<const std::string&> RewardedVideoAdRewardedEvent;  // the placement
    ServiceEvent<> RewardedVideoAdOpenedEvent;
    ServiceEvent<const AdError&> RewardedVideoAdShowFailedEvent;
    ServiceEvent<bool> VideoAvailabilityChangedEvent;  // the new availability
    ServiceEvent<> RewardedVideoAdClosedEvent;

    // set-up
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void ShouldTrackNetworkState(bool track) = 0;
    virtual void Init(const std::string& appKey) = 0;

    // showing
    virtual bool IsRewardedVideoAvailable() = 0;  // asked anew on every call
    virtual void ShowRewardedVideo(const std::string& placement) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    virtual bool isPaused() const = 0;
};

// Desktop: a video is a countdown of a few seconds of engine time (real, unscaled), then the
// reward and the close. Calls are recorded in "services/ads.jsonl".
class DesktopRewardedVideoService : public RewardedVideoService {
  public:
    static constexpr int32_t kNoAdsToShow = 509;

    explicit DesktopRewardedVideoService(double videoSeconds = 3.0);
    ~DesktopRewardedVideoService() override = default;

    void SetUserId(const std::string& userId) override;
    void ShouldTrackNetworkState(bool track) override;
    void Init(const std::string& appKey) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(const std::string& placement) override;
    void OnApplicationPause(bool paused) override;
    bool isPaused() const override { return paused_; }

    bool isShowing() const { return showing_; }

  private:
    void Later(void (DesktopRewardedVideoService::*step)());  // next queue step, while alive
    void Tick();                                              // the countdown, once per frame
    void SetAvailable(bool available);

    ServiceLog log_{"ads.jsonl"};
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // queued steps check it
    double videoSeconds_;
    double endsAt_ = 0;
    int shownSecond_ = -1;
    std::string placement_;
    bool initialized_ = false;
    bool showing_ = false;
    bool available_ = false;  // last reported
    bool paused_ = false;
};

}  // namespace platform
