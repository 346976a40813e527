// The boot creates the login manager, the backend client and the upload queue right after the application manager.
#include <gtest/gtest.h>

#include <algorithm>

#include "backend_fixture.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "backend/kestrel_sync_manager.h"
#include "framework/boot_content.h"
#include "meta/gacha_manager.h"
#include "framework/game_init.h"
#include "platform/services/services.h"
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
    EXPECT_GT(std::find(paths.begin(), paths.end(), "Managers/KeysManager") - paths.begin(), (gm + 3) - paths.begin());
    // the chest manager caches the drawing tables of the configuration load
    const auto gacha = std::find(paths.begin(), paths.end(), "Managers/GachaManager");
    ASSERT_NE(gacha, paths.end());
    EXPECT_GT(gacha - paths.begin(), std::find(paths.begin(), paths.end(), "Managers/DataManager") - paths.begin());

    Boot::RegisterContent();
    engine_->LoadSceneNow("SplashScene");
    int64_t gameManagerFrame = -1, loginFrame = -1, apiFrame = -1, syncFrame = -1;
    for (int i = 0; i < 30 && !GameInit::InitComplete; ++i) {  // one manager a frame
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
