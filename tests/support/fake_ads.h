// Test fixture: a scripted rewarded-video service. A show reports, in the next frame's queue
// step, in the scripted order: opened, rewarded, closed; or opened, closed; or a show failure.
#pragma once

#include <string>

#include "platform/services/rewarded_video_service.h"
#include "support/fake_services.h"

namespace zvtest {

class RecordingRewardedVideoService : public platform::RewardedVideoService, public CallRecorder {
  public:
    enum class Script { RewardThenClose, CloseOnly, FailOnly };

    Script script = Script::RewardThenClose;
    bool available = true;  // what IsRewardedVideoAvailable answers
    platform::AdError failure{520, "scripted show failure"};
    int availabilityReads = 0;

    void SetAvailable(bool value);  // and reports the change in the next queue step

    void SetUserId(const std::string& userId) override;
    void ShouldTrackNetworkState(bool track) override;
    void Init(const std::string& appKey) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(const std::string& placement) override;
    void OnApplicationPause(bool paused) override;
    bool isPaused() const override { return paused_; }

  private:
    bool paused_ = false;
};

}  // namespace zvtest
