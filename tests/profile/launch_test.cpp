// The launch bookkeeping: each boot counts one launch in the profile through the transaction
// queue, keeps the first launch time and version, and a second boot finds everything kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analytics/analytics_events.h"
#include "backend/kestrel_sync_manager.h"
#include "config/data_manager.h"
#include "framework/action_manager.h"
#include "framework/boot_content.h"
#include "framework/game_init.h"
#include "framework/game_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/message_broker.h"
#include "framework/utils.h"
#include "platform/services/services.h"
#include "platform/web_request.h"
#include "profile/player_data.h"
#include "support/config_fixture.h"
#include "support/fake_web_transport.h"

namespace zvtest {
namespace {

using platform::JSONNode;

class LaunchTest : public ConfigFixture {
protected:
    std::shared_ptr<FakeWebTransport> web = std::make_shared<FakeWebTransport>();

    void SetUp() override {
        ConfigFixture::SetUp();
        ResetStatics();
        web->SetDefault(platform::WebResponse::Reply(200, "ok"));
        platform::WebRequest::SetTransport(web);
        UseShippedResources();
        ::Boot::RegisterContent();
    }
    void TearDown() override {
        engine_.reset();
        platform::WebRequest::SetTransport(nullptr);
        ResetStatics();
        ConfigFixture::TearDown();
    }
    static void ResetStatics() {
        GameInit::ResetForTests();
        GameManager::ResetForTests();
        MessageBroker::ResetForTests();
        LocalStorage::ResetForTests();
        AnalyticsEvents::ResetForTests();
        platform::Services::ResetForTests();
        PlayerData::ResetForTests();
        KestrelSyncManager::ResetForTests();
        ZVActionManager::ResetForTests();
        DataManager::ResetForTests();
        Utils::ResetForTests();
    }
    // One process: the boot scene, then frames enough for the managers and the six launch writes.
    JSONNode Boot() {
        engine_->LoadSceneNow("SplashScene");
        StepFrames(30);
        return JSONNode::Parse(
            LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME).GetStringOrDefault(LocalStoreKey::PlayerData));
    }
    // The process ends; the files stay.
    void Restart() {
        engine_.reset();
        ResetStatics();
        engine_ = std::make_unique<engine::Engine>();
        ::Boot::RegisterContent();
    }
};

TEST_F(LaunchTest, EachBootCountsOneLaunchAndKeepsTheProfile) {
    const JSONNode first = Boot();
    ASSERT_TRUE(first.IsObject());
    const JSONNode z1 = first.GetObject("z");
    EXPECT_EQ(z1.GetInt("c"), 1);
    EXPECT_EQ(z1.GetLong("t"), static_cast<int64_t>(kFixedNow));
    EXPECT_EQ(z1.GetString("f"), Utils::AppVersion());
    EXPECT_EQ(z1.GetString("v"), Utils::AppVersion());
    EXPECT_EQ(first.GetObject("c").GetInt("f"), 100);
    EXPECT_EQ(first.GetObject("g").GetInt("f"), 5);
    EXPECT_EQ(first.GetObject("k").GetInt("f"), 6);
    EXPECT_EQ(log_->ErrorCount(), 0);

    Restart();
    const JSONNode second = Boot();
    const JSONNode z2 = second.GetObject("z");
    EXPECT_EQ(z2.GetInt("c"), 2);
    EXPECT_EQ(z2.GetLong("t"), static_cast<int64_t>(kFixedNow)) << "the first launch time is kept";
    EXPECT_EQ(second.GetObject("c").ToString(), first.GetObject("c").ToString());
    EXPECT_EQ(second.GetObject("v").ToString(), first.GetObject("v").ToString());
    EXPECT_EQ(second.GetObject("p").ToString(), first.GetObject("p").ToString());
    EXPECT_NE(second.GetObject("m").GetInt("i"), 0) << "the first mission is issued";
}

}  // namespace
}  // namespace zvtest
