// The attribution, session and crash-reporting adapters as the boot starts them (also again, by a
// second splash), and that no service key reaches a log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/analytic_utils.h"
#include "analytics/analytics_events.h"
#include "analytics/analytics_parameter_tracking.h"
#include "analytics/analytics_providers.h"
#include "analytics/apps_flyer_manager.h"
#include "analytics/crashlytics_manager.h"
#include "analytics/flurry_manager.h"
#include "analytics/singular_manager.h"
#include "analytics_fixture.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "framework/boot_content.h"
#include "platform/services/services.h"
#include "zv_settings.h"

namespace zvtest {
namespace {

using Halvorn::Core::SingularManager;
using Managers::FlurryManager;

// Puts recording services into the platform's slots once the base fixture is set up, so a test can
// read which calls the adapters made, in what order and with which arguments. The other recorders
// used below, such as link and amplitude, come from AnalyticsFixture.
class Adapters : public AnalyticsFixture {
  protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        platform::Services::SetSessionAnalytics(session);
        platform::Services::SetAttribution(attribution);
        platform::Services::SetCrashReporting(crash);
    }
    std::shared_ptr<RecordingSessionAnalyticsService> session =
        std::make_shared<RecordingSessionAnalyticsService>();
    std::shared_ptr<RecordingAttributionService> attribution =
        std::make_shared<RecordingAttributionService>();
    std::shared_ptr<RecordingCrashReportingService> crash =
        std::make_shared<RecordingCrashReportingService>();
};

TEST_F(Adapters, AResolvedInstallLinkSetsTheVisitSource) {
    SingularManager::Init();
    ASSERT_NE(SingularManager::Instance(), nullptr);
    // The whole call list is compared, so an additional call or a changed order fails as well;
    // both link handlers are set after Start.
    EXPECT_EQ(link->Names(),
              (std::vector<std::string>{"SetSocialAppId", "Start", "SetDeferredDeepLinkHandler",
                                        "SetSingularLinkHandler"}));
    EXPECT_EQ(SingularManager::Instance()->gameObject()->name(), SingularManager::kSdkObjectName);
    struct Case {
        std::string passthrough;
        std::optional<std::string> source;
    };
    // The rows run in order on one shared SessionSrc, so a row that changes nothing expects the
    // value left by the row before it: "other" still finds "referral_link" from the third row. The
    // first row relies on the source being unset at the start of the test.
    const std::vector<Case> cases = {
        {"", std::nullopt},  // nothing to read: unchanged
        {"game=zq", "game_link"},
        {"referrer=abc&game=zq", "referral_link"},  // "referr" wins over "game"
        {"other", "referral_link"},                 // neither: unchanged
    };
    for (const auto& c : cases) {
        link->ResolveLink({"zelvana://open", c.passthrough, false});
        EXPECT_EQ(AnalyticsParameterTracking::SessionSrc, c.source) << c.passthrough;
    }
    SingularManager::Init();  // once per process
    EXPECT_EQ(link->Count("Start"), 1u);
}

TEST_F(Adapters, APushTokenIsPassedOnOnlyWhenThereIsOne) {
    SingularManager::RegisterToken("");
    EXPECT_EQ(link->Count("Start"), 1u);  // set up anyway
    EXPECT_EQ(link->Count("RegisterDeviceTokenForUninstall"), 0u);
    // Instance() is valid here because RegisterToken created the manager, even though its token
    // was empty.
    SingularManager::Instance()->OnPushTokenReceived("tok-1");
    EXPECT_EQ(link->Last("RegisterDeviceTokenForUninstall")->args["token"], "tok-1");
}

TEST_F(Adapters, ASecondSessionComponentReplacesTheFirstWithoutASecondSession) {
    auto* first = engine::GameObject::Create("FlurryManager")->AddComponent<FlurryManager>();
    StepFrames(1);
    EXPECT_EQ(session->Count("StartSession"), 1u);
    auto* second = engine::GameObject::Create("FlurryManager")->AddComponent<FlurryManager>();
    // The second component takes over Instance as soon as it is added, before another frame has
    // run.
    EXPECT_EQ(FlurryManager::Instance, second);
    StepFrames(2);
    EXPECT_EQ(engine_->FindObjectsOfType<FlurryManager>().size(), 1u);  // the first is gone
    EXPECT_EQ(session->Count("StartSession"), 1u);
    // Removing the replaced component must not close the session that its successor carries on.
    EXPECT_EQ(session->Count("EndSession"), 0u);
    (void)first;
    // Values reach the service as strings: the number 1 becomes "1" and the null an empty string.
    const AnalyticsParams p = {{"a", 1}, {"b", nullptr}};
    FlurryManager::LogEvent("evt", &p);
    EXPECT_EQ(session->Last("LogEvent")->args["parameters"], (platform::JsonValue{{"a", "1"}, {"b", ""}}));
    // Destroying the current instance, unlike the replaced one, does end the session.
    engine::Destroy(second->gameObject());
    StepFrames(1);
    EXPECT_EQ(session->Count("EndSession"), 1u);
    EXPECT_FALSE(FlurryManager::IsSessionStarted);
}

TEST_F(Adapters, TheSplashStartsAttributionAndTheCrashReporterStartsWhenAvailable) {
    ::Boot::RegisterContent();
    engine_->LoadSceneNow("SplashScene");
    StepFrames(2);
    // The key and the app id have to be in place before Init, and the exact list also shows that
    // attribution was started once.
    EXPECT_EQ(attribution->Names(), (std::vector<std::string>{"SetDevKey", "SetAppId", "Init"}));
    EXPECT_EQ(attribution->Last("Init")->args["callbackObject"], "AppsFlyerManager");
    EXPECT_EQ(attribution->Last("SetAppId")->args["appId"], "com.zelvana.play");
    EXPECT_EQ(session->Count("StartSession"), 1u);
    EXPECT_TRUE(crash->isReporting());
    EXPECT_EQ(crash->Last("SetLogLevel")->args["level"], "Debug");
    EXPECT_EQ(AmplitudeEvents().front(), "first_launch/zorva");  // the boot started the tracker

    // Swapping the service and calling SetUp again tries the refusal without another boot: a
    // missing dependency has to leave reporting off.
    auto refused = std::make_shared<RecordingCrashReportingService>();
    refused->answer = platform::DependencyStatus::UnavailableMissing;
    platform::Services::SetCrashReporting(refused);
    Halvorn::Core::CrashlyticsManager::Instance()->SetUp();
    // Gives an answer that comes a frame later time to arrive, so the check below does not pass
    // merely by being early.
    StepFrames(1);
    EXPECT_FALSE(refused->isReporting());
}

// "SplashScene" loaded again in the same process boots nothing twice, but its boot object starts
// the tracker again (a new visit of the game; the platform's launch stays counted once), sets the
// frame rate and sets up the crash reporter again.
TEST_F(Adapters, ASecondSplashRestartsTheTrackerTheFrameRateAndTheCrashReporter) {
    ::Boot::RegisterContent();
    engine_->LoadSceneNow("SplashScene");
    // The wait grows with the number of manager templates, so a longer list does not cut the boot
    // short.
    StepFrames(static_cast<int>(::Boot::ManagerTemplatePaths().size()) + 4);
    // Reads the events afresh at each call, so the same helper serves before and after the reload.
    // The part after the slash keeps apart events of the same name: session_start is counted
    // separately for zq and for zorva.
    const auto count = [this](const std::string& name) {
        const std::vector<std::string> events = AmplitudeEvents();
        return std::count(events.begin(), events.end(), name);
    };
    // These are assertions because the counts after the reload only mean something if the first
    // boot produced exactly one of each.
    ASSERT_EQ(count("first_launch/zorva"), 1);
    const auto visits = count("session_start/zq");
    ASSERT_EQ(visits, 1);
    ASSERT_EQ(crash->Count("SetLogLevel"), 1u);
    // Moved away from 60 so that the check after the reload proves the second splash set the rate
    // again, instead of finding the value of the first boot.
    engine::Application::SetTargetFrameRate(30);

    engine::SceneManager::LoadScene("SplashScene");
    StepFrames(5);
    EXPECT_EQ(count("session_start/zq"), 2) << "a new visit of the game";
    EXPECT_EQ(count("session_end/zq"), 1) << "the first visit ends";
    EXPECT_EQ(count("first_launch/zorva"), 1);
    EXPECT_EQ(count("session_start/zorva"), 1) << "the platform's launch is counted once per process";
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(crash->Count("SetLogLevel"), 2u);
}

TEST_F(Adapters, ServiceKeysNeverReachTheLog) {
    // Set before the splash loads, because the boot starts the provider with the key held at that
    // moment.
    AmplitudeProvider::ApiKey() = "0123456789abcdef0123456789abcdef";
    ::Boot::RegisterContent();
    engine_->LoadSceneNow("SplashScene");
    StepFrames(20);
    // Shows that the key really was in use; otherwise its absence from the log would prove
    // nothing.
    EXPECT_EQ(amplitude->Last("Init")->args["apiKey"], "0123456789abcdef0123456789abcdef");
    for (const auto& line : log_->lines()) {
        // The test key repeats these 16 characters twice, so a line holding only half of it fails
        // too.
        EXPECT_EQ(line.text.find("0123456789abcdef"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(zv::settings::kAppsFlyerDevKey), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(zv::settings::kFlurryApiKey), std::string::npos) << line.text;
    }
    // the placeholder's refusal names no key either
    AmplitudeProvider provider;
    // ApiKey() gives access to the stored key itself, so this replaces the one set above before
    // Init reads it.
    AmplitudeProvider::ApiKey() = AmplitudeProvider::kPlaceholderKey;
    try {
        provider.Init();
        ADD_FAILURE() << "the placeholder key started the provider";
    } catch (const std::logic_error& e) {
        // The full text is compared, so a key appended to the message would fail here.
        EXPECT_STREQ(e.what(), "You need to update the API_KEY for your game");
    }
}

TEST_F(Adapters, TheUploadHooksReachNoProvider) {
    AnalyticUtils::Init("device-1");
    AnalyticUtils::TrackEvent("LevelUp", {{"Level-DaysTaken", "2-0"}});
    // The recorders are checked from the start of the test, so a provider call made by
    // AnalyticUtils::Init would fail just like one made by TrackEvent.
    EXPECT_TRUE(amplitude->calls().empty());
    EXPECT_TRUE(social->calls().empty());
    EXPECT_TRUE(link->calls().empty());
}

}  // namespace
}  // namespace zvtest
