// Rewarded videos: the adapter's start on the video service, the facade's request with its
// analytics and upload records, and one answer per show in each of the service's report orders.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "analytics/ad_manager.h"
#include "analytics/iron_source_ad_provider.h"
#include "backend/kestrel_sync_task.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "platform/device.h"
#include "platform/services/services.h"
#include "support/audio_recording_backend.h"
#include "support/fake_ads.h"
#include "support/profile_fixture.h"
#include "zv_settings.h"

namespace zvtest {
namespace {

using Managers::AdManager;
using Managers::IronSourceAdProvider;
using Script = RecordingRewardedVideoService::Script;

// Gives each test a loaded profile, an upload queue and a live adapter over a recording video
// service. The service is registered before the adapter is added, because the adapter's start
// already calls it.
class Ads : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ads = std::make_shared<RecordingRewardedVideoService>();
        platform::Services::SetAds(ads);
        LoadShippedProfile();
        AddUploadQueue();
        provider = engine::GameObject::Create("IronSourceAdProvider")->AddComponent<IronSourceAdProvider>();
        StepFrames(1);  // its start initialises the service
    }

    // The answers a request gets, stepping until the service's reports have come.
    std::vector<bool> Request(AdEventSource source) {
        // Collects each answer instead of keeping the last, so a repeated or a lacking one shows
        // as a vector of the wrong length.
        std::vector<bool> answers;
        AdManager::ShowAd([&answers](bool ok) { answers.push_back(ok); }, source);
        // The callback refers to the local vector, so the service's reports have to arrive within
        // these frames, before the function returns.
        StepFrames(3);
        return answers;
    }

    std::vector<int32_t> UploadedSources() const {
        std::vector<int32_t> out;
        for (const AdSyncData& d : RecordsOf<KestrelSyncAdTask, AdSyncData>()) out.push_back(d.Source);
        return out;
    }

    std::shared_ptr<RecordingRewardedVideoService> ads;
    IronSourceAdProvider* provider = nullptr;
    RecordingAudioBackend audio;
};

TEST_F(Ads, TheAdapterStartsTheServiceOnceWithTheDeviceAndTheAppKeyAndKeepsItsObject) {
    EXPECT_EQ(IronSourceAdProvider::Instance, provider);
    EXPECT_TRUE(provider->gameObject()->kept());
    EXPECT_TRUE(provider->IsInitialized);
    // These calls were made during SetUp, which added the adapter and stepped one frame.
    EXPECT_EQ(ads->Names(), (std::vector<std::string>{"SetUserId", "ShouldTrackNetworkState", "Init"}));
    EXPECT_EQ(ads->Last("SetUserId")->args["userId"], platform::Device::DeviceUniqueIdentifier());
    EXPECT_EQ(ads->Last("Init")->args["appKey"], std::string(zv::settings::kIronSourceAppKey));
    // A repeated Init must not reach the service again, so the count below stays at 1.
    provider->Init();
    EXPECT_EQ(ads->Count("Init"), 1u);
    // the key is a build setting, never written to the log
    for (const auto& line : log_->lines())
        EXPECT_EQ(line.text.find(zv::settings::kIronSourceAppKey), std::string::npos);
}

TEST_F(Ads, EachReportOrderAnswersTheShowOnceAndTheAudioIsPausedOnlyWhileItShows) {
    struct Case {
        Script script;
        bool answer;
    };
    // Only a reward report yields true; closing without one and failing to show both yield false.
    const Case cases[] = {
        {Script::RewardThenClose, true}, {Script::CloseOnly, false}, {Script::FailOnly, false}};
    for (const Case& c : cases) {
        ads->script = c.script;
        // Emptied for each case, so the single pause expected below belongs to this show alone.
        audio.calls.clear();
        std::vector<bool> answers;
        AdManager::ShowAd([&answers](bool ok) { answers.push_back(ok); }, AdEventSource::ReviveFirst);
        EXPECT_TRUE(answers.empty());  // the service reports in a later frame
        EXPECT_TRUE(engine::AudioListener::pause());
        StepFrames(3);
        // RewardThenClose brings two reports but may answer only once, which comparing with a
        // vector of one element checks.
        EXPECT_EQ(answers, std::vector<bool>{c.answer}) << static_cast<int>(c.script);
        EXPECT_FALSE(engine::AudioListener::pause());
        EXPECT_EQ(audio.Count("pause"), 1);
        // Pausing has to happen exactly once, while resuming may be repeated, so only a lower
        // bound is set for it.
        EXPECT_GE(audio.Count("resume"), 1);
        EXPECT_EQ(ads->Last("ShowRewardedVideo")->args["placement"], "DefaultRewardedVideo");
        // The stored callback is dropped after the answer, which leaves a later report nothing to
        // call.
        EXPECT_FALSE(IronSourceAdProvider::ShowAdCallback);
    }
    // One record for each of the three shows, including the two that were answered with false;
    // ReviveFirst uploads as 5.
    EXPECT_EQ(UploadedSources(), (std::vector<int32_t>{5, 5, 5}));
}

TEST_F(Ads, WithNoVideoReadyTheAnswerIsFalseAtOnceAndTheRequestIsStillRecorded) {
    ads->available = false;
    EXPECT_FALSE(AdManager::IsAdAvailable());
    std::optional<bool> answer;
    AdManager::ShowAd([&answer](bool ok) { answer = ok; }, AdEventSource::ReviveSecond);
    // No frame has been stepped since the request, so the answer must have come within ShowAd
    // itself.
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    EXPECT_EQ(ads->Count("ShowRewardedVideo"), 0u);
    // No video was shown, so the audio must not be left paused.
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_EQ(UploadedSources(), (std::vector<int32_t>{6}));

    // and without any adapter
    engine::Destroy(provider->gameObject());
    StepFrames(1);
    // The static pointer is cleared with its object, so the facade has to cope with having no
    // adapter.
    EXPECT_EQ(IronSourceAdProvider::Instance, nullptr);
    EXPECT_FALSE(AdManager::IsAdAvailable());
    // Exactly one false is expected; an empty vector would mean that the caller is left waiting.
    EXPECT_EQ(Request(AdEventSource::FreeChest), std::vector<bool>{false});
}

TEST_F(Ads, ChestTypesMapToTheirDoublingSources) {
    // The types drone and none have no source of their own and share 1 with free.
    const std::pair<ChestType, int32_t> cases[] = {{ChestType::free, 1},  {ChestType::heroic, 2},
                                                   {ChestType::epic, 3},  {ChestType::legendary, 4},
                                                   {ChestType::drone, 1}, {ChestType::none, 1}};
    for (const auto& [type, source] : cases)
        EXPECT_EQ(static_cast<int32_t>(AdManager::GetEventSourceForChestType(type)), source);
}

}  // namespace
}  // namespace zvtest
