// The configuration manager in the boot: created right after the drone manager, loading in the
// frame of its creation; a broken copy is logged rule by rule, once each, and the game plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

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
#include "meta/gacha_manager.h"
#include "platform/services/services.h"
#include "platform/web_request.h"
#include "profile/player_data.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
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

// Text of data/configs as the authors wrote it, for a copy to break.
nlohmann::ordered_json Authored(const std::string& name) {
    std::ifstream in(std::string(ZV_DATA_CONFIGS_DIR) + "/" + name + ".json", std::ios::binary);
    return nlohmann::ordered_json::parse(
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

int Count(const engine::LogCapture& log, const std::string& line) {
    return static_cast<int>(
        std::count_if(log.lines().begin(), log.lines().end(),
                      [&line](const engine::LogCapture::Line& l) { return l.text == line; }));
}

// A vehicle priced at -6000 gold and a chest window whose buckets weigh nothing: the boot logs both
// rules once, loads on, and the game falls back where it meets them: the wallet refuses the
// negative price, and the chest draw over weights of nothing takes the last bucket.
TEST_F(DataManagerBootTest, ABrokenCopyIsLoggedRuleByRuleOnceAndTheGamePlaysOnWithItsFallbacks) {
    CopyShippedResources();
    auto vehicles = Authored("PLAYER_VEHICLE");
    vehicles["PlayerVehicles"][2]["cost"]["gold"] = -6000;
    WriteConfigText("PLAYER_VEHICLE", vehicles.dump());
    auto spins = Authored("GACHA_SPIN_REWARD_CONFIG");
    for (auto& bucket : spins["rewards"][1]["bkts"]) bucket["pr"] = 0;  // free chests from opening 4
    WriteConfigText("GACHA_SPIN_REWARD_CONFIG", spins.dump());
    ::Boot::RegisterContent();
    engine_->LoadSceneNow("SplashScene");
    for (int frame = 0; frame < 200 && !Managers::GachaManager::Instance(); ++frame) StepFrames(1);
    ASSERT_NE(Managers::GachaManager::Instance(), nullptr);
    StepFrames(2);

    ASSERT_NE(DataManager::Instance(), nullptr);
    EXPECT_EQ(DataManager::Instance()->lastCompletedStep(), 41);
    EXPECT_TRUE(PlayerData::initialised());
    const std::string price =
        std::string(kBrokenRule) +
        R"("PLAYER_VEHICLE": VehicleConfig PlayerVehicles[2] "V3": "cost.gold": must be at least 0 )"
        R"((a price or a reward is never negative), not -6000)";
    const std::string weights =
        std::string(kBrokenRule) +
        R"("GACHA_SPIN_REWARD_CONFIG": GachaSpinCountConfig rewards[1]: "bkts": the weights must )"
        R"(add up to more than 0 (the buckets' "pr": over weights of 0 the draw would always )"
        R"(pick the last), not 0)";
    EXPECT_EQ(Count(*log_, price), 1);
    EXPECT_EQ(Count(*log_, weights), 1);
    EXPECT_EQ(BrokenRuleLines(), 2);

    // the garage asks the wallet first: no one pays a negative price
    const int32_t gold = PlayerData::ResourceHandler().GetCurrentResourceAmount(ResourceType::gold);
    const auto car = DataManager::Instance()->GetPlayerVehicleById("V3");
    EXPECT_FALSE(PlayerData::ResourceHandler().CanSpend(car->cost.type(), car->cost.price(), false));
    // and a purchase queued anyway is refused at the wallet
    std::optional<bool> bought;
    GameManager::TransactionManager()->QueueTransaction(
        std::make_shared<Transactions::PurchaseItemTransaction>(
            Models::IAPProductPrototype::MakeProduct(car->cost.price(), car->cost.type()),
            [&bought](bool ok) { bought = ok; }));
    StepFrames(5);
    EXPECT_EQ(bought, std::optional<bool>(false));
    EXPECT_EQ(PlayerData::ResourceHandler().GetCurrentResourceAmount(ResourceType::gold), gold);
    EXPECT_TRUE(log_->ContainsError("Refused to spend -6000 gold"));

    // the draw over weights of nothing picks the last bucket, every time
    for (int i = 0; i < 20; ++i) {
        const auto chest = Managers::GachaManager::Instance()->GetRewardChest(ChestType::free, 4);
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(chest->Id, "CH_FREE_02");
    }
    EXPECT_FALSE(log_->ContainsError("no chest bucket"));
}

}  // namespace
}  // namespace zvtest
