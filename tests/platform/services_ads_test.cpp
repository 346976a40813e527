// Rewarded-video ads: the scripted fake's report orders and the desktop countdown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/main_thread_queue.h"
#include "engine/time.h"
#include "platform/services/rewarded_video_service.h"
#include "services_support.h"
#include "support/fake_ads.h"
#include "support/platform_fixture.h"

using platform::AdError;
using platform::RewardedVideoService;

namespace zvtest {
namespace {

// Writes every report down as "<frame>:<report>".
struct ReportLog {
    std::vector<std::string> lines;
    // The handlers keep a pointer to this log, so it must neither move nor go away while the
    // service can still report.
    void Attach(RewardedVideoService& ads) {
        ads.RewardedVideoAdRewardedEvent.Add([this](const std::string& p) { Add("rewarded(" + p + ")"); });
        ads.RewardedVideoAdOpenedEvent.Add([this] { Add("opened"); });
        ads.RewardedVideoAdShowFailedEvent.Add(
            [this](const AdError& e) { Add("failed(" + std::to_string(e.getCode()) + ")"); });
        ads.VideoAvailabilityChangedEvent.Add([this](bool a) { Add(a ? "available" : "unavailable"); });
        ads.RewardedVideoAdClosedEvent.Add([this] { Add("closed"); });
    }
    // The frame is read when the report arrives, not when the call was made, so a line shows how
    // long the service put its answer off.
    void Add(const std::string& what) {
        lines.push_back(std::to_string(engine::Time::frameCount()) + ":" + what);
    }
};

class Ads : public PlatformFixture {};

TEST_F(Ads, TheFakePlaysEachScriptedOrderInTheNextQueueStep) {
    using Script = RecordingRewardedVideoService::Script;
    struct Case {
        Script script;
        std::vector<std::string> reports;
    };
    // A failed show reports neither an open nor a close, so code that waits for the close must
    // handle the failure too.
    const std::vector<Case> cases = {
        {Script::RewardThenClose, {"opened", "rewarded(DefaultRewardedVideo)", "closed"}},
        {Script::CloseOnly, {"opened", "closed"}},
        {Script::FailOnly, {"failed(520)"}},
    };
    // Each script gets its own service and list, so neither handlers nor queued reports carry over
    // to the next case.
    for (const auto& c : cases) {
        RecordingRewardedVideoService ads;
        ads.script = c.script;
        std::vector<std::string> reports;
        ads.RewardedVideoAdRewardedEvent.Add(
            [&](const std::string& p) { reports.push_back("rewarded(" + p + ")"); });
        ads.RewardedVideoAdOpenedEvent.Add([&] { reports.push_back("opened"); });
        ads.RewardedVideoAdShowFailedEvent.Add(
            [&](const AdError& e) { reports.push_back("failed(" + std::to_string(e.code) + ")"); });
        ads.RewardedVideoAdClosedEvent.Add([&] { reports.push_back("closed"); });

        ads.ShowRewardedVideo("DefaultRewardedVideo");
        EXPECT_TRUE(reports.empty());  // never inside the call
        StepFrames(1);
        EXPECT_EQ(reports, c.reports);
        // Two more frames make sure that nothing is reported late or a second time.
        StepFrames(2);
        EXPECT_EQ(reports.size(), c.reports.size());
    }
}

TEST_F(Ads, TheFakeRecordsCallsAndAnswersAvailabilityFreshOnEveryRead) {
    RecordingRewardedVideoService ads;
    ads.SetUserId("device-1");
    ads.ShouldTrackNetworkState(true);
    ads.Init("0a1b2c3d");
    EXPECT_EQ(ads.Names(), (std::vector<std::string>{"SetUserId", "ShouldTrackNetworkState", "Init"}));
    EXPECT_EQ(ads.Last("Init")->args["appKey"], "0a1b2c3d");

    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    // Setting the field changes only the answer to later reads; the event comes from SetAvailable
    // further down.
    ads.available = false;
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    // The two reads above are both counted, which lets a test tell a fresh read from an answer
    // that its caller kept.
    EXPECT_EQ(ads.availabilityReads, 2);

    // Attached only now, so the log holds just the report of SetAvailable, which arrives with the
    // next frame.
    ReportLog log;
    log.Attach(ads);
    ads.SetAvailable(true);
    StepFrames(1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1:available"}));
}

TEST_F(Ads, AHandlerRemovedDuringAReportStillHearsThatReport) {
    RecordingRewardedVideoService ads;
    int heard = 0;
    int id = 0;
    // The handler captures id by reference because the value is known only once Add has returned.
    // That works because reports come in a later frame, when id is already set.
    id = ads.RewardedVideoAdOpenedEvent.Add([&] {
        ++heard;
        ads.RewardedVideoAdOpenedEvent.Remove(id);
    });
    ads.ShowRewardedVideo("p");
    // Both shows are queued before the frame runs. The first open report reaches the handler,
    // which removes itself, and the second finds no handler, so heard stays at 1.
    ads.ShowRewardedVideo("p");
    StepFrames(1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ads.RewardedVideoAdOpenedEvent.size(), 0u);
}

TEST_F(Ads, TheDesktopVideoCountsDownInEngineTimeThenRewardsAndCloses) {
    platform::DesktopRewardedVideoService ads(3.0);
    ReportLog log;
    log.Attach(ads);
    // Before Init there is no video to offer.
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.SetUserId("device-1");
    ads.ShouldTrackNetworkState(true);
    ads.Init("0a1b2c3d");
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    StepFrames(1);  // frame 1
    ads.ShowRewardedVideo("DefaultRewardedVideo");
    EXPECT_TRUE(ads.isShowing());
    // The answer changes inside the call, while the matching "unavailable" report follows only in
    // frame 2.
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    StepSeconds(3.0);  // frames 2..181: the third second ends in frame 181
    // Three seconds are 180 steps, which take frame 1 to frame 181. The reward has to come before
    // the close, and the service is available again only after both.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1:available", "2:unavailable", "2:opened",
                                                   "181:rewarded(DefaultRewardedVideo)", "181:closed",
                                                   "181:available"}));
    EXPECT_FALSE(ads.isShowing());
    // The countdown is logged with the seconds left, so the first and last of the three numbers
    // show that it ran through.
    EXPECT_TRUE(log_->Contains("[Ads] video DefaultRewardedVideo: 3"));
    EXPECT_TRUE(log_->Contains("[Ads] video DefaultRewardedVideo: 1"));

    const auto lines = ServiceLines("ads.jsonl");
    EXPECT_EQ(CallNames(lines), (std::vector<std::string>{"SetUserId", "ShouldTrackNetworkState", "Init",
                                                          "ShowRewardedVideo", "Rewarded", "Closed"}));
    EXPECT_EQ(lines[2]["appKeySet"], true);
    EXPECT_EQ(ServiceText("ads.jsonl").find("0a1b2c3d"), std::string::npos);  // the key stays out
}

TEST_F(Ads, TheDesktopReportsAFailedShowWithoutAClose) {
    platform::DesktopRewardedVideoService ads(1.0);
    ReportLog log;
    log.Attach(ads);
    ads.ShowRewardedVideo("DefaultRewardedVideo");  // not initialised
    // Twice the length of the video, so a countdown started in spite of the failure would have
    // added its reward and close to the log by now.
    StepSeconds(2.0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1:failed(509)"}));
}

TEST_F(Ads, APlaceholderKeyStartsTheDesktopServiceAndThePauseStateIsKept) {
    platform::DesktopRewardedVideoService ads(1.0);
    ads.Init("");
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    // The service keeps the last state it was told, and the second call clears it again.
    ads.OnApplicationPause(true);
    EXPECT_TRUE(ads.isPaused());
    ads.OnApplicationPause(false);
    EXPECT_FALSE(ads.isPaused());
}

TEST_F(Ads, ADroppedDesktopServiceReportsNothingMore) {
    // Held by pointer so that the test can destroy the service in the middle of a countdown. Half
    // a second is about 30 frames, and only two have run when it is dropped.
    auto ads = std::make_unique<platform::DesktopRewardedVideoService>(0.5);
    ads->Init("k");
    StepFrames(1);
    ads->ShowRewardedVideo("p");
    StepFrames(2);
    ads.reset();
    StepSeconds(1.0);  // the queued countdown finds the service gone
    // An empty queue means that the countdown did not put itself back after its service was gone.
    EXPECT_EQ(engine::MainThreadQueue::Pending(), 0u);
}

}  // namespace
}  // namespace zvtest
