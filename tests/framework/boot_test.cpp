// Boot, scene guard and the application manager, stepped frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "analytics/analytics_events.h"
#include "engine/application.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "framework/action_manager.h"
#include "framework/boot_content.h"
#include "framework/game_init.h"
#include "framework/game_manager.h"
#include "framework/local_storage.h"
#include "framework/message_broker.h"
#include "meta/onboarding_manager.h"
#include "platform/clock.h"
#include "platform/services/services.h"
#include "platform/web_request.h"
#include "profile/transaction_manager.h"
#include "support/fake_web_transport.h"
#include "support/platform_fixture.h"
#include "zv_settings.h"

using namespace engine;

namespace zvtest {
namespace {

// Steps the boot sequence frame by frame and checks in which frame things happen. BootWith
// registers a splash scene whose GameInit receives a list of manager templates; GameInit creates
// them over successive frames and then raises OnManagersInitComplete. Created writes the frame
// number of its Awake into a vector lent by the fixture, to be compared with the frame of the
// announcement. The Manager fixture leaves out the boot and places a GameManager on a bare object
// to test its timers, connection probe and profile flag.
struct Created : Behaviour {
    static inline std::vector<int64_t>* frames = nullptr;
    void Awake() override {
        if (frames) frames->push_back(Time::frameCount());
    }
};
// Inherits the recording Awake, so its frame is logged as created before the enable step throws.
struct ThrowsOnEnable : Created {
    void OnEnable() override { throw std::runtime_error("manager enable failed"); }
};

class BootTest : public PlatformFixture {
protected:
    std::vector<int64_t> created;
    std::vector<int64_t> announced;
    std::shared_ptr<FakeWebTransport> web = std::make_shared<FakeWebTransport>();

    void SetUp() override {
        PlatformFixture::SetUp();
        // Must come before the subscription below, because resetting ZVActionManager drops every
        // handler.
        ResetStatics();
        Created::frames = &created;
        platform::WebRequest::SetTransport(web);
        ZVActionManager::GameInit::OnManagersInitComplete.Add(this, "test",
                                                              [this] { announced.push_back(Time::frameCount()); });
    }
    void TearDown() override {
        engine_.reset();  // managers unsubscribe while the statics still exist
        // The vector belongs to this test object, so the static pointer must not outlive it.
        Created::frames = nullptr;
        platform::WebRequest::SetTransport(nullptr);
        ResetStatics();
        PlatformFixture::TearDown();
    }
    static void ResetStatics() {
        GameInit::ResetForTests();
        GameManager::ResetForTests();
        ZVActionManager::ResetForTests();
        MessageBroker::ResetForTests();
        LocalStorage::ResetForTests();
        AnalyticsEvents::ResetForTests();
        platform::Services::ResetForTests();
    }
    // A splash scene with the given manager templates.
    void BootWith(std::vector<const Template*> templates) {
        // The list is captured by value because the registered builder runs again whenever the
        // scene is loaded, after this call has returned.
        SceneRegistry::Register("TestSplash", [templates] {
            GameObject::Create("GameInit")->AddComponent<GameInit>()->InitPrefabs = templates;
        });
        engine_->LoadSceneNow("TestSplash");
    }
};

// With n managers created, the announcement comes in frame n + 2, so an empty list gives frame 2.
TEST_F(BootTest, EmptyListAnnouncesInFrameTwo) {
    BootWith({});
    StepFrames(4);
    EXPECT_EQ(announced, (std::vector<int64_t>{2}));
    EXPECT_TRUE(GameInit::InitComplete);
}

// TestA is created in frame 1. TestBroken fails and TestC follows in the same frame 2, so two
// managers were created and the announcement comes in frame 2 + 2 = 4.
TEST_F(BootTest, OneManagerPerFrameAndAFailedTemplateCostsNoFrame) {
    const Template& a = Templates::Register("Managers/TestA", [](GameObject& r) { r.AddComponent<Created>(); });
    const Template& broken =
        Templates::Register("Managers/TestBroken", [](GameObject&) { throw std::runtime_error("bad template"); });
    const Template& c = Templates::Register("Managers/TestC", [](GameObject& r) { r.AddComponent<ThrowsOnEnable>(); });
    BootWith({&a, &broken, &c});
    StepFrames(6);
    EXPECT_EQ(created, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(announced, (std::vector<int64_t>{4}));
    // The failure is logged under the template's path and does not stop the boot.
    EXPECT_TRUE(log_->ContainsError("Managers/TestBroken"));
    EXPECT_TRUE(log_->ContainsError("manager enable failed"));
    // A manager's object is named after the last part of its template path, between double
    // underscores: "Managers/TestA" becomes "__TestA__".
    ASSERT_NE(engine_->Find("__TestA__"), nullptr);
    ASSERT_NE(engine_->Find("__TestC__"), nullptr);  // an enable that throws still counts as created
    EXPECT_EQ(engine_->Find("__TestA__")->parent(), engine_->Find("GameInit"));
}

TEST_F(BootTest, ManagersSurviveSceneLoadsAndASecondBootCreatesNothing) {
    const Template& a = Templates::Register("Managers/TestA", [](GameObject& r) { r.AddComponent<Created>(); });
    BootWith({&a});
    StepFrames(4);
    // The load builds a second GameInit with the same template list. It must see that the boot is
    // already complete, or there would be a second manager and a second announcement.
    SceneManager::LoadScene("TestSplash");
    StepFrames(5);
    EXPECT_EQ(created.size(), 1u);
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_NE(engine_->Find("__TestA__"), nullptr);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(BootTest, SceneGuardSendsAnUnbootedSceneBackToTheSplash) {
    ::Boot::RegisterContent();
    // Enters the menu directly, without any GameInit having run, which is the case the guard has
    // to catch.
    engine_->LoadSceneNow("MainMenuScene");
    StepFrames(2);
    EXPECT_EQ(engine_->activeSceneName(), "SplashScene");
}

TEST_F(BootTest, FullBootAnnouncesMainMenuOnceAndHostsTheQueue) {
    // Answers any request without a reply of its own, so the managers of the full boot never
    // depend on a real network.
    web->SetDefault(platform::WebResponse::Reply(200, "ok"));
    ::Boot::RegisterContent();
    int mainMenu = 0;
    ZVActionManager::Scene::MainMenuSceneLoaded.Add(this, "menu", [&] { ++mainMenu; });
    engine_->LoadSceneNow("SplashScene");
    StepFrames(static_cast<int>(::Boot::ManagerTemplatePaths().size()) + 4);  // the announcement comes in frame n + 2
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_NE(GameManager::TransactionManager(), nullptr);
    EXPECT_EQ(mainMenu, 1);
    EXPECT_NE(engine_->Find("__GameManager__"), nullptr);
    // Turning the manager off and on runs its enable step again, which must not announce the main
    // menu a second time.
    GameManager::Instance()->SetEnabled(false);
    GameManager::Instance()->SetEnabled(true);
    StepFrames(2);
    EXPECT_EQ(mainMenu, 1);
    // the first launch logs its first-time step once
    EXPECT_TRUE(log_->Contains("game_loading"));
    // The launch itself uses up the first-time state, so it is already false by the end of the
    // boot.
    EXPECT_FALSE(OnboardingManager::Instance()->isFirstTime());
    SceneManager::LoadScene("MainMenuScene");
    StepFrames(3);
    EXPECT_EQ(engine_->activeSceneName(), "MainMenuScene");  // booted: the guard lets it be
    EXPECT_NE(GameManager::Instance(), nullptr);
}

class Manager : public BootTest {
protected:
    GameManager* gm = nullptr;
    void SetUp() override {
        BootTest::SetUp();
        // The engine's object holds the component, so this pointer is only good until TearDown
        // resets the engine.
        gm = GameObject::Create("gm")->AddComponent<GameManager>();
    }
};

TEST_F(Manager, QueueArrivesOneFrameAfterTheWake) {
    // The queue is not there when AddComponent returns, so code that runs in the same frame has to
    // expect null.
    EXPECT_EQ(gm->transactionManager, nullptr);
    StepFrames(1);
    EXPECT_NE(gm->transactionManager, nullptr);
}

TEST_F(Manager, FreeChestRemainingTime) {
    // Read once and compared exactly further down, so the test relies on the clock standing still
    // while it runs.
    const int64_t now = platform::Clock::UtcNowSeconds();
    struct Case {
        int64_t claimed;
        int32_t remaining;
    };
    // The wait is 14400 seconds. A claim 3600 seconds ago leaves 10800, one 14401 seconds ago
    // gives 0 and not -1, and a timestamp of 0 means nothing is left to wait for.
    for (const Case& c : {Case{0, 0}, Case{now - 3600, 10800}, Case{now - 14401, 0}}) {
        gm->SetFreeChestClaimTimestamp(c.claimed);
        EXPECT_EQ(gm->FreeChestClaimTimeRemainingInSeconds(), c.remaining) << c.claimed;
    }
    // With no reward claimed yet, the current day is 1, not 0.
    EXPECT_EQ(gm->DailyRewardCurrentDay(), 1);
    gm->SetDailyRewardClaimed(3);
    EXPECT_EQ(gm->DailyRewardLastClaimedDay(), 3);
    EXPECT_EQ(gm->DailyRewardLastClaimedTimestamp(), now);
}

TEST_F(Manager, ProbeGoesOfflineOnAFailingRequestAndBackOnline) {
    const std::string url = zv::settings::kProbeUrl;
    web->Reply("GET", url, platform::WebResponse::Reply(200, "ok"));
    StepFrames(3);
    EXPECT_TRUE(gm->IsInternetAvailable);
    // No reply at all, as opposed to a reply with an error status, is what counts as offline here.
    web->Reply("GET", url, platform::WebResponse::NoReply("timed out"));
    // Long enough for the next probe to go out and its result to be handled. The same step is used
    // to come back online.
    StepSeconds(10.5);
    EXPECT_FALSE(gm->IsInternetAvailable);
    web->Reply("GET", url, platform::WebResponse::Reply(200, "ok"));
    StepSeconds(10.5);
    EXPECT_TRUE(gm->IsInternetAvailable);
    // Each of the three states checked above needs a probe of its own, hence at least three
    // requests.
    ASSERT_GE(web->RequestCount(), 3u);
    EXPECT_EQ(web->Requests().front().timeout, GameManager::kProbeTimeoutSeconds);
}

TEST_F(BootTest, ProbeAsksTheAddressItIsPointedAt) {
    // set before the manager starts, as the shell does from --probe
    const std::string url = "http://127.0.0.1:9/probe";
    // Has to be set before the component is created, so that the first request already goes to
    // this address, as checked through the front of the request list.
    GameManager::ProbeUrl = url;
    web->Reply("GET", url, platform::WebResponse::Reply(200, "ok"));
    GameManager* gm = GameObject::Create("gm")->AddComponent<GameManager>();
    StepFrames(3);
    EXPECT_TRUE(gm->IsInternetAvailable);
    ASSERT_GE(web->RequestCount(), 1u);
    EXPECT_EQ(web->Requests().front().url, url);
    // The address is static and outlives the component. The reset puts the configured default
    // back, so later tests do not inherit this one.
    GameManager::ResetForTests();
    EXPECT_EQ(GameManager::ProbeUrl, zv::settings::kProbeUrl);
}

TEST_F(Manager, NewerProfileMessageMarksTheProfileOutOfDate) {
    int outOfSync = 0;
    ZVActionManager::PlayerDataEvents::DataOutOfSync.Add(this, "sync", [&] { ++outOfSync; });
    MessageBroker::Publish("//player/out_of_date");
    // Checked without stepping a frame, so Publish has to run its subscribers before it returns.
    EXPECT_TRUE(gm->PlayerDataOutOfDate);
    EXPECT_EQ(outOfSync, 1);
    StepFrames(2);
    // Reloading clears the mark, so the same manager can go on with a fresh profile state.
    gm->ReloadGame();
    EXPECT_FALSE(gm->PlayerDataOutOfDate);
}

}  // namespace
}  // namespace zvtest
