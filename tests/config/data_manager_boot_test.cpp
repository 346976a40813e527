// The configuration manager in the boot: created right after the drone manager, loading in the
// frame of its creation.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "engine/time.h"
#include "framework/action_manager.h"
#include "framework/boot_content.h"
#include "framework/game_init.h"
#include "framework/game_manager.h"
#include "framework/local_storage.h"
#include "framework/message_broker.h"
#include "meta/drone_manager.h"
#include "platform/services/services.h"
#include "platform/web_request.h"
#include "profile/player_data.h"
#include "support/config_fixture.h"
#include "support/fake_web_transport.h"

namespace zvtest {
namespace {

class DataManagerBootTest : public ConfigFixture {
protected:
    std::shared_ptr<FakeWebTransport> web = std::make_shared<FakeWebTransport>();

    void SetUp() override {
        ConfigFixture::SetUp();
        ResetBootStatics();
        web->SetDefault(platform::WebResponse::Reply(200, "ok"));
        platform::WebRequest::SetTransport(web);
    }
    void TearDown() override {
        engine_.reset();
        platform::WebRequest::SetTransport(nullptr);
        ResetBootStatics();
        ConfigFixture::TearDown();
    }
    static void ResetBootStatics() {
        GameInit::ResetForTests();
        GameManager::ResetForTests();
        MessageBroker::ResetForTests();
        LocalStorage::ResetForTests();
        AnalyticsEvents::ResetForTests();
        platform::Services::ResetForTests();
    }
};

TEST_F(DataManagerBootTest, ComesBetweenTheDroneAndTheApplicationManager) {
    const auto& paths = ::Boot::ManagerTemplatePaths();
    const auto at = [&paths](const char* p) { return std::find(paths.begin(), paths.end(), p) - paths.begin(); };
    EXPECT_EQ(at("Managers/DataManager"), at("Managers/DroneManager") + 1);
    EXPECT_EQ(at("Managers/GameManager"), at("Managers/DataManager") + 1);
}

TEST_F(DataManagerBootTest, LoadsTheShippedDataInItsCreationFrame) {
    UseShippedResources();
    ::Boot::RegisterContent();
    int64_t loadedIn = -1;
    ZVActionManager::GameInit::OnDataManagetInitComplete.Add(this, "test", [&] { loadedIn = engine::Time::frameCount(); });
    engine_->LoadSceneNow("SplashScene");
    StepFrames(6);
    ASSERT_NE(DataManager::Instance(), nullptr);
    EXPECT_EQ(DataManager::Instance()->gameObject()->name(), "__DataManager__");
    EXPECT_EQ(DataManager::Instance()->lastCompletedStep(), 41);
    EXPECT_EQ(loadedIn, 2);  // the drone manager comes in frame 1, the configuration manager in frame 2
    ASSERT_NE(DroneManager::Instance(), nullptr);
    EXPECT_TRUE(DroneManager::Instance()->initialised());
    EXPECT_TRUE(PlayerData::initialised());
    EXPECT_EQ(log_->ErrorCount(), 0);
}

}  // namespace
}  // namespace zvtest
