// The shop's coin section and its pack item: packs in display order, and a purchase's alert,
// economy events and keys-purchased event only once the payment has run.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/store_records.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "profile/player_resource_handler.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shop/coin_pack_item.h"
#include "screens/shop/coins_shop_script.h"
#include "screens/shop/shop_script.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using UI::CoinPackItem;

// Drives the coin section and single pack items by clicks on a booted menu, with the transaction
// queue run by hand between a click and its checks. Boot has to come first in a test body, because
// it fills queue and installs the log sink. From then on economy log lines collect in one list and
// key events in a counter, so a test can show that nothing was announced before the payment ran.
// Products are either changed in DataManager before the section opens, or built by Product and put
// in a pack of their own by MakePack.
class CoinPacks : public MenuFixture {
  protected:
    // One economy log line, without trailing spaces, and the value AnalyticsEvents::pc had while
    // that line was being written.
    struct Economy {
        std::string line;
        float pc;
    };
    void SetUp() override {
        MenuFixture::SetUp();
        ZVActionManager::PlayerDataEvents::KeysPurchased.Add(this, "t", [this] { ++keysPurchased; });
    }
    // The sink and the handler both capture this fixture, so both go before it is destroyed. The
    // handler is found again by the same owner and "t" key that SetUp used.
    void TearDown() override {
        engine::Debug::SetSink(nullptr);
        ZVActionManager::PlayerDataEvents::KeysPurchased.Remove(this, "t");
        MenuFixture::TearDown();
    }
    // A failed ASSERT in here only returns from Boot, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    void Boot() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        queue = GameManager::TransactionManager();
        ASSERT_NE(queue, nullptr);
        // the economy line is written before the deltas are cleared, so the sink sees them
        Utils::IsLogEnabled = true;
        engine::Debug::SetSink([this](engine::LogType, const std::string& s) {
            static const std::string kPrefix = "[AnalyticsEvents] economy ";
            // rfind from position 0 can match only at the start of the line, so this is a prefix
            // test and other log lines are dropped.
            if (s.rfind(kPrefix, 0) != 0) return;
            std::string line = s.substr(kPrefix.size());
            while (!line.empty() && line.back() == ' ') line.pop_back();
            economy.push_back({line, AnalyticsEvents::pc});
        });
    }
    static UI::CoinsShopScript* section() {
        return hud()->Shop->CoinsShop->GetComponent<UI::CoinsShopScript>();
    }
    static bool AlertShown() { return hud()->AlertPopup->gameObject()->activeSelf(); }
    // A pack of its own with a tappable buy button, for products the coin section does not list.
    static CoinPackItem* MakePack(std::shared_ptr<Models::IAPProductPrototype> product) {
        engine::GameObject* go = engine::GameObject::Create("TestPack");
        go->SetActive(false);  // wired before its enable listens
        auto* pack = go->AddComponent<CoinPackItem>();
        engine::GameObject* button = engine::GameObject::Create("BuyButton");
        button->transform().SetParent(&go->transform());
        button->AddComponent<engine::Button>();
        pack->BuyButton = button;
        pack->Set(std::move(product));
        // Product stays null when Set turns a product down, and such a pack is never activated.
        if (pack->Product) go->SetActive(true);
        return pack;
    }
    // Builds a product with one reward, priced in gems. The factory takes a whole number, so Cost
    // is written again afterwards to keep any fraction.
    static std::shared_ptr<Models::IAPProductPrototype> Product(const std::string& id, ResourceType type,
                                                                int32_t reward, double cost) {
        auto p = Models::IAPProductPrototype::MakeProduct(static_cast<int32_t>(cost), ResourceType::gem);
        p->Id = id;
        p->Name = id;
        p->Cost = cost;
        p->Rewards.push_back({reward, type, 1, ""});
        return p;
    }
    // Drops the pc values so that a whole sequence of lines can be compared at once.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const Economy& e : economy) out.push_back(e.line);
        return out;
    }

    int keysPurchased = 0;
    std::vector<Economy> economy;
};

TEST_F(CoinPacks, PacksFollowTheirDisplayIndex) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    std::vector<std::shared_ptr<Models::IAPProductPrototype>> products =
        DataManager::Instance()->GetIAPProductsByStore(UI::CoinsShopScript::kStore);
    ASSERT_EQ(products.size(), 6u);  // the shipped store fills every pack
    // The new indices differ from the configured order: the second product gets 1 and the first
    // gets 3, so pack 1 must show the second product and pack 3 the first. They are set before the
    // section opens.
    const int32_t order[] = {3, 1, 2, 6, 5, 4};
    for (size_t i = 0; i < 6; ++i) products[i]->Index = order[i];
    hud()->OpenCoinsShop();
    StepUntilIdle();
    const CoinPackItem* packs[] = {section()->CoinPack1, section()->CoinPack2, section()->CoinPack3,
                                   section()->CoinPack4, section()->CoinPack5, section()->CoinPack6};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(packs[k - 1]->Product, nullptr);
        EXPECT_EQ(packs[k - 1]->Product->Index, k);
        EXPECT_EQ(packs[k - 1]->Count->text(), std::to_string(packs[k - 1]->Product->Rewards.front().Reward));
        EXPECT_EQ(packs[k - 1]->Price->text(), platform::FormatDouble(packs[k - 1]->Product->Cost));
    }
}

TEST_F(CoinPacks, APackIsAnnouncedOnlyOnceItsPaymentHasRun) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    struct Case {
        ResourceType type;
        const char* message;
        const char* category;
        int32_t gain, spend;
        int keysEvents;
    };
    // The gain and spend numbers are looked for as the first field of the item records. Only the
    // keys row expects the keys-purchased event.
    const Case cases[] = {{ResourceType::keys, "You receieved 5 Keys", "key_pack", 31001, 12003, 1},
                          {ResourceType::gold, "You receieved 5 Coins", "coin_pack", 21001, 12002, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        keysPurchased = 0;
        economy.clear();
        CoinPackItem* pack = MakePack(Product(std::string("test_") + c.category, c.type, 5, 10));
        SetWallet(0, 25);
        const int32_t keys = Wallet().CurrentKeys(), gold = Wallet().CurrentGold();
        Click(pack->BuyButton);
        Click(pack->BuyButton);  // pending: one purchase
        EXPECT_EQ(queue->ToProcess.size(), 1u);
        EXPECT_FALSE(AlertShown());
        EXPECT_TRUE(Lines().empty());
        EXPECT_EQ(keysPurchased, 0);

        RunQueue();
        // 25 gems would have paid for two packs at 10, so 15 left shows that the second click
        // charged nothing.
        EXPECT_EQ(Wallet().CurrentGems(), 15);
        EXPECT_EQ(Wallet().CurrentKeys() - keys, c.type == ResourceType::keys ? 5 : 0);
        EXPECT_EQ(Wallet().CurrentGold() - gold, c.type == ResourceType::gold ? 5 : 0);
        ASSERT_TRUE(AlertShown());
        EXPECT_EQ(hud()->AlertPopup->Title->text(), "Awesome");
        EXPECT_EQ(hud()->AlertPopup->Message->text(), c.message);
        EXPECT_EQ(keysPurchased, c.keysEvents);
        const std::string cat = c.category;
        // The order counts: the reward's Source line comes before the payment's Sink line. This is
        // an ASSERT because the next check indexes the second entry.
        ASSERT_EQ(Lines(),
                  (std::vector<std::string>{"Source iap " + cat + " " + pack->Product->Id,
                                            "Sink monetization iap " + cat + " " + pack->Product->Id}));
        // Entry 1 is the Sink line, and its delta is the pack's cost of 10.
        EXPECT_EQ(economy[1].pc, 10);
        bool gained = false, spent = false;
        // The records may still hold those of the row before, but the two rows share no reason
        // number, so an old record cannot satisfy a later row.
        for (const Record& r : ItemRecords()) {
            gained = gained || r.first == c.gain;
            spent = spent || r.first == c.spend;
        }
        EXPECT_TRUE(gained);
        EXPECT_TRUE(spent);
        // Closed by hand, because the next row starts by expecting no alert.
        hud()->AlertPopup->gameObject()->SetActive(false);
        StepFrames(2);
    }
}

TEST_F(CoinPacks, ARefusedPaymentAnnouncesNothing) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    CoinPackItem* pack = MakePack(Product("test_keys", ResourceType::keys, 5, 10));
    SetWallet(0, 25);
    // With 25 gems the click passes the price check and queues the purchase; the refusal comes
    // only when the queue runs.
    Click(pack->BuyButton);
    SetWallet(0, 0);  // spent elsewhere before the purchase runs
    RunQueue();
    EXPECT_FALSE(AlertShown());
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(keysPurchased, 0);
    // A pack left pending would ignore the next click, and the dialog expected below would not
    // appear.
    EXPECT_FALSE(pack->IsPending());

    // short of gems: the dialog, nothing queued
    Click(pack->BuyButton);
    EXPECT_TRUE(queue->ToProcess.empty());
    ASSERT_TRUE(AlertShown());
    EXPECT_EQ(hud()->AlertPopup->Title->text(), "Insufficient Gems");
}

TEST_F(CoinPacks, FewerProductsThanPacksHideThePacksLeftOver) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    auto& products = DataManager::Instance()->IAPProducts;
    // Searches from the back for the last product of the coin store, since the list also holds
    // products of other stores.
    const auto last = std::find_if(products.rbegin(), products.rend(),
                                   [](const auto& p) { return p->Store == UI::CoinsShopScript::kStore; });
    ASSERT_NE(last, products.rend());
    // A reverse iterator's base() points one past its element, so stepping on once before base()
    // gives a forward iterator to the product that was found. Five coin products remain for six
    // packs.
    products.erase(std::next(last).base());
    hud()->OpenCoinsShop();
    StepUntilIdle();
    EXPECT_TRUE(section()->CoinPack5->gameObject()->activeSelf());
    EXPECT_NE(section()->CoinPack5->Product, nullptr);
    EXPECT_FALSE(section()->CoinPack6->gameObject()->activeSelf());
}

TEST_F(CoinPacks, AProductWithoutRewardHidesItsPack) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    // MakeProduct adds no reward, which is what makes Set refuse this product.
    auto bare = Models::IAPProductPrototype::MakeProduct(10, ResourceType::gem);
    CoinPackItem* pack = MakePack(bare);
    EXPECT_FALSE(pack->gameObject()->activeSelf());
    EXPECT_EQ(pack->Product, nullptr);
    Click(pack->BuyButton);
    EXPECT_TRUE(queue->ToProcess.empty());
}

}  // namespace
}  // namespace zvtest
