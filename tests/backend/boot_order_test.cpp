// The boot creates every long-lived manager in an order where each finds what it needs when it wakes
// and starts; the login manager, the backend client and the upload queue come right after the
// application manager.
#include <gtest/gtest.h>

#include <algorithm>

#include "analytics/iron_source_ad_provider.h"
#include "analytics/purchase_manager.h"
#include "backend/kestrel_sync_manager.h"
#include "backend_fixture.h"
#include "config/data_manager.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "framework/boot_content.h"
#include "framework/game_init.h"
#include "framework/qp_pool_manager.h"
#include "meta/achievement_manager.h"
#include "meta/bounty_manager.h"
#include "meta/drone_manager.h"
#include "meta/gacha_manager.h"
#include "meta/ghost_manager.h"
#include "meta/guest_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/keys_manager.h"
#include "meta/league_manager.h"
#include "meta/onboarding_manager.h"
#include "platform/services/services.h"
#include "screens/shell/back_key_manager.h"
#include "support/fake_web_transport.h"

namespace zvtest {
namespace {

class BootOrder : public BackendFixture {
  protected:
    std::shared_ptr<FakeWebTransport> web = std::make_shared<FakeWebTransport>();
    void SetUp() override {
        BackendFixture::SetUp();
        GameInit::ResetForTests();
        platform::Services::ResetForTests();
        KestrelAPI::EndPoints::BASE_URL = zv::settings::kBackendBaseUrl;  // the shipped default
        web->SetDefault(platform::WebResponse::NoReply("Could not resolve host"));
        platform::WebRequest::SetTransport(web);
    }
    void TearDown() override {
        engine_.reset();
        platform::WebRequest::SetTransport(nullptr);
        GameInit::ResetForTests();
        platform::Services::ResetForTests();
        BackendFixture::TearDown();
    }
};

TEST_F(BootOrder, LoginManagerKestrelApiAndSyncManagerRightAfterTheGameManager) {
    const auto& paths = Boot::ManagerTemplatePaths();
    const auto gm = std::find(paths.begin(), paths.end(), "Managers/GameManager");
    ASSERT_NE(gm, paths.end());
    ASSERT_GE(paths.end() - gm, 4);
    EXPECT_EQ(*(gm + 1), "Managers/LoginManager");
    EXPECT_EQ(*(gm + 2), "Managers/KestrelAPI");
    EXPECT_EQ(*(gm + 3), "Managers/KestrelSyncManager");
    // the key manager saves its due time when it starts, which needs the application manager's queue
    EXPECT_GT(std::find(paths.begin(), paths.end(), "Managers/KeysManager") - paths.begin(),
              (gm + 3) - paths.begin());
    // the chest manager caches the drawing tables of the configuration load
    const auto gacha = std::find(paths.begin(), paths.end(), "Managers/GachaManager");
    ASSERT_NE(gacha, paths.end());
    EXPECT_GT(gacha - paths.begin(),
              std::find(paths.begin(), paths.end(), "Managers/DataManager") - paths.begin());

    Boot::RegisterContent();
    engine_->LoadSceneNow("SplashScene");
    int64_t gameManagerFrame = -1, loginFrame = -1, apiFrame = -1, syncFrame = -1;
    // one manager a frame: the list and a few frames more
    for (int i = 0; i < static_cast<int>(paths.size()) + 4 && !GameInit::InitComplete; ++i) {
        StepFrames(1);
        if (gameManagerFrame < 0 && GameManager::Instance()) gameManagerFrame = frame();
        if (loginFrame < 0 && LoginManager::Instance()) loginFrame = frame();
        if (apiFrame < 0 && KestrelAPI::Instance()) apiFrame = frame();
        if (syncFrame < 0 && KestrelSyncManager::Instance()) syncFrame = frame();
    }
    ASSERT_TRUE(GameInit::InitComplete);
    EXPECT_EQ(loginFrame, gameManagerFrame + 1);
    EXPECT_EQ(apiFrame, loginFrame + 1);
    EXPECT_EQ(syncFrame, apiFrame + 1);
    EXPECT_NE(engine_->Find("__LoginManager__"), nullptr);
    EXPECT_NE(engine_->Find("__KestrelAPI__"), nullptr);
    EXPECT_NE(engine_->Find("__KeysManager__"), nullptr);
    ASSERT_NE(Managers::GachaManager::Instance(), nullptr);
    StepFrames(1);
    EXPECT_FALSE(Managers::GachaManager::Instance()->gachaSpinConfig.empty());
}

// The whole list, in creation order. The drone manager comes first, the configuration manager
// (its enable loads the configuration and the saves) before everything that reads them; the
// ranking manager reads and writes the bounty save when it wakes, before the bounty manager takes
// its list from that save.
TEST_F(BootOrder, EveryLongLivedManagerIsCreatedInItsPlace) {
    const std::vector<std::string> expected = {
        "Managers/DroneManager",
        "Managers/DataManager",
        "Managers/GameManager",
        "Managers/LoginManager",
        "Managers/KestrelAPI",
        "Managers/KestrelSyncManager",
        "Managers/OnboardingManager",
        "Managers/KeysManager",
        "Managers/GachaManager",
        "Managers/LeagueManager",
        "Managers/KestrelRankingManager",
        "Managers/BountyManager",
        "Managers/GhostManager",
        "Managers/GuestManager",
        "Managers/AchievementManager",
        "Managers/PurchaseManager",
        "Managers/QPPoolManager",
        "Managers/NotificationManager",
        "Managers/IronSourceAdProvider",
        "Managers/AndroidBackKeyManager",
    };
    EXPECT_EQ(Boot::ManagerTemplatePaths(), expected);

    Boot::RegisterContent();
    engine_->LoadSceneNow("SplashScene");
    ASSERT_TRUE(Until([] { return GameInit::InitComplete; }));
    // The fixture's configuration manager was there first: the boot's copy leaves as a duplicate.
    const auto made = [](const std::string& path) { return "__" + path.substr(path.find('/') + 1) + "__"; };
    for (const std::string& path : expected) {
        if (path == "Managers/DataManager") continue;
        EXPECT_NE(engine_->Find(made(path)), nullptr) << made(path);
    }
    EXPECT_EQ(engine_->Find("__DataManager__"), nullptr);
    // each published itself
    const std::vector<std::pair<const char*, bool>> published = {
        {"DroneManager", DroneManager::Instance() != nullptr},
        {"DataManager", DataManager::Instance() != nullptr},
        {"GameManager", GameManager::Instance() != nullptr},
        {"LoginManager", LoginManager::Instance() != nullptr},
        {"KestrelAPI", KestrelAPI::Instance() != nullptr},
        {"KestrelSyncManager", KestrelSyncManager::Instance() != nullptr},
        {"OnboardingManager", OnboardingManager::Instance() != nullptr},
        {"KeysManager", KeysManager::Instance() != nullptr},
        {"GachaManager", Managers::GachaManager::Instance() != nullptr},
        {"LeagueManager", LeagueManager::Instance() != nullptr},
        {"KestrelRankingManager", KestrelRankingManager::Instance() != nullptr},
        {"BountyManager", BountyManager::Instance() != nullptr},
        {"GhostManager", GhostManager::Instance() != nullptr},
        {"GuestManager", GuestManager::Instance() != nullptr},
        {"AchievementManager", Achievement::AchievementManager::Instance() != nullptr},
        {"PurchaseManager", InAppPurchase::PurchaseManager::Instance() != nullptr},
        {"QPPoolManager", QPPoolManager::instance != nullptr},
        {"IronSourceAdProvider", Managers::IronSourceAdProvider::Instance != nullptr},
        {"AndroidBackKeyManager", AndroidBackKeyManager::Instance() != nullptr},
    };
    for (const auto& [name, found] : published) EXPECT_TRUE(found) << name;
    EXPECT_EQ(DataManager::Instance()->gameObject(), engine_->Find("DataManager"));

    // Kept across the menu: a scene change loses none of them.
    engine_->LoadSceneNow("MainMenuScene");
    StepFrames(2);
    for (const std::string& path : expected) {
        if (path == "Managers/DataManager") continue;
        EXPECT_NE(engine_->Find(made(path)), nullptr) << made(path) << " after the menu loaded";
    }
    EXPECT_EQ(DataManager::Instance()->gameObject(), engine_->Find("DataManager"));
}

TEST_F(BootOrder, WithTheShippedAddressTheGameRunsOfflineAsAfterAFailedRequest) {
    Boot::RegisterContent();
    engine_->LoadSceneNow("SplashScene");
    ASSERT_TRUE(Until([] { return GameInit::InitComplete; }));
    PlayerData::SetNickname("Rider");  // registered, no token: the login fails without a reply
    int statusCalls = 0;
    KestrelAPI::Instance()->StatusCheck([&] { ++statusCalls; });
    Answers a;
    LoginManager::Login(a.OnLogin(), a.OnFailure());
    StepFrames(3);
    EXPECT_EQ(statusCalls, 1);
    EXPECT_FALSE(GameManager::IsForceUpdateAvailable);
    EXPECT_EQ(a.failures, (std::vector<int>{0}));
    EXPECT_FALSE(LoginManager::IsLoggedIn());
    EXPECT_FALSE(LoginManager::Instance()->alreadyLoggingIn);
}

}  // namespace
}  // namespace zvtest
