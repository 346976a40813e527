// The wallet: paid-first spending, refusals that change nothing, alerts, saves and events, JSON form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "config/cost.h"
#include "config/store_records.h"
#include "framework/action_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

using DataSchema::PlayerResourceHandler;

// Checks the wallet through the three traces a change leaves: the amounts it holds, the count of
// Resource::OnUpdate events, and the presence of the PlayerData key in local storage. SetUp loads
// the shipped data, clears what that stored and then attaches the listeners, so each test starts
// with an empty wallet and no save. Tests that expect no effect call ForgetSave and zero the
// update count after preparing the balance, because preparing it with grants leaves those same
// traces.
class WalletTest : public ConfigFixture {
  protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        LocalStorage::ResetForTests();
        PlayerData::ResetForTests();
        ZVActionManager::ResetForTests();
        // a loaded profile, so saves go through; nothing is stored yet
        UseShippedResources();
        CreateDataManager();
        // Drops anything the loading above stored, so that Saved() answers only for what the test
        // does.
        LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME).DeleteKey(LocalStoreKey::PlayerData);
        // Must stay ahead of the two Add calls below, since a reset after them would take the
        // test's own listeners away.
        ZVActionManager::ResetForTests();
        ZVActionManager::Resource::OnUpdate.Add(this, "t", [this] { ++updates; });
        ZVActionManager::Resource::PlayerResourceRequired.Add(this, "t", [this](ResourceType t, int32_t n) {
            required.push_back({t, n});
        });
    }
    void TearDown() override {
        // The listeners capture this fixture, so they are removed before it goes away.
        ZVActionManager::ResetForTests();
        PlayerData::ResetForTests();
        LocalStorage::ResetForTests();
        engine_.reset();
        ConfigFixture::TearDown();
    }
    LocalStorage& store() { return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME); }
    void ForgetSave() { store().DeleteKey(LocalStoreKey::PlayerData); }
    // Tells only that a save exists, not when it was made, hence the ForgetSave before a change
    // whose save matters.
    bool Saved() { return store().HasKey(LocalStoreKey::PlayerData); }

    struct Alert {
        ResourceType type;
        int32_t shortfall;
    };
    PlayerResourceHandler wallet;
    int updates = 0;
    std::vector<Alert> required;
};

TEST_F(WalletTest, GrantsAddToTheirPartAndTheTotal) {
    wallet.SetFreeAmount(ResourceType::gold, 100);
    wallet.GrantFree(ResourceType::gold, 50);
    EXPECT_EQ(wallet.CurrentFreeGold(), 150);
    EXPECT_EQ(wallet.CurrentPaidGold(), 0);
    EXPECT_EQ(wallet.TotalAccumulatedGold(), 150);

    wallet.SetFreeAmount(ResourceType::gem, 5);
    wallet.GrantPaid(ResourceType::gem, 20);
    EXPECT_EQ(wallet.CurrentFreeGems(), 5);
    EXPECT_EQ(wallet.CurrentPaidGems(), 20);
    EXPECT_EQ(wallet.TotalAccumulatedGems(), 25);
    EXPECT_EQ(wallet.CurrentGems(), 25);
    // Four calls but two updates: the grants raise the event, SetFreeAmount does not.
    EXPECT_EQ(updates, 2);
}

TEST_F(WalletTest, SpendTakesThePaidPartFirst) {
    wallet.SetFreeAmount(ResourceType::gem, 10);
    wallet.GrantPaid(ResourceType::gem, 3);
    // Starting at -1 makes an output that Spend never wrote stand out from a real 0.
    int32_t fromPaid = -1, fromFree = -1;
    // With 3 paid and 10 free, a price of 5 takes all 3 paid gems and 2 free ones, leaving 8 free.
    wallet.Spend(ResourceType::gem, 5, fromPaid, fromFree);
    EXPECT_EQ(fromPaid, 3);
    EXPECT_EQ(fromFree, 2);
    EXPECT_EQ(wallet.CurrentPaidGems(), 0);
    EXPECT_EQ(wallet.CurrentFreeGems(), 8);
    // The accumulated total counts gains only: 10 + 3 stays 13 after the spend.
    EXPECT_EQ(wallet.TotalAccumulatedGems(), 13);

    wallet.Spend(ResourceType::gem, 8);  // exactly the balance
    EXPECT_EQ(wallet.CurrentGems(), 0);
}

TEST_F(WalletTest, OverspendIsRefusedAndChangesNothing) {
    wallet.SetFreeAmount(ResourceType::gem, 4);
    wallet.GrantPaid(ResourceType::gem, 2);
    // The grant above saved and raised an update, so both traces are wiped before the refused
    // spend.
    ForgetSave();
    updates = 0;
    try {
        // One more than the 6 held. Both parts must stay as they were, so the balance has to be
        // checked before the paid part is taken.
        wallet.Spend(ResourceType::gem, 7);
        FAIL() << "the spend went through";
    } catch (const Transactions::ResourceError& e) {
        EXPECT_STREQ(e.what(), "[ResourceTypeHandler] Cannot reduce gem below 0");
    }
    EXPECT_EQ(wallet.CurrentFreeGems(), 4);
    EXPECT_EQ(wallet.CurrentPaidGems(), 2);
    EXPECT_EQ(wallet.TotalAccumulatedGems(), 6);
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(Saved());
    // A refused Spend throws but sends no PlayerResourceRequired; that alert belongs to CanSpend.
    EXPECT_TRUE(required.empty());
}

// Broken data can price or reward below zero: no such change reaches the wallet, each is logged,
// and a spend is refused as an overspend is.
TEST_F(WalletTest, NegativeGrantsAndSpendsAreRefusedWithALogLineAndChangeNothing) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(PlayerResourceHandler&);
        bool throws;
        const char* logged;
    };
    const Case cases[] = {
        {"a free grant", [](PlayerResourceHandler& w) { w.GrantFree(ResourceType::gold, -6000); }, false,
         "[ResourceTypeHandler] Refused to grant -6000 gold: a wallet change is never negative"},
        {"a paid grant", [](PlayerResourceHandler& w) { w.GrantPaid(ResourceType::gem, -3); }, false,
         "[ResourceTypeHandler] Refused to grant -3 gem: a wallet change is never negative"},
        {"a spend", [](PlayerResourceHandler& w) { w.Spend(ResourceType::gold, -6000); }, true,
         "[ResourceTypeHandler] Refused to spend -6000 gold: a wallet change is never negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wallet.SetFreeAmount(ResourceType::gold, 100);
        wallet.SetFreeAmount(ResourceType::gem, 10);
        // Cleared after the balances are set, so only the refused change can leave a save, an
        // update or a log line.
        ForgetSave();
        updates = 0;
        log_->Clear();
        bool threw = false;
        try {
            c.change(wallet);
        } catch (const Transactions::ResourceError&) {
            threw = true;
        }
        // Refused grants return quietly, while a refused spend throws the same error type as an
        // overspend.
        EXPECT_EQ(threw, c.throws);
        EXPECT_TRUE(log_->ContainsError(c.logged));
        EXPECT_EQ(wallet.CurrentGold(), 100);
        EXPECT_EQ(wallet.CurrentGems(), 10);
        EXPECT_EQ(updates, 0);
        EXPECT_FALSE(Saved());
    }
    // a negative price is never affordable, and asks no one for more
    EXPECT_FALSE(wallet.CanSpend(ResourceType::gold, -1, true));
    EXPECT_TRUE(required.empty());
}

// Zero is not negative, so it passes the refusal above and counts as a full change: one save and
// one update, with the amounts unchanged.
TEST_F(WalletTest, ZeroGrantsAndSpendsStillSaveAndRaise) {
    const std::vector<void (*)(PlayerResourceHandler&)> changes = {
        [](PlayerResourceHandler& w) { w.GrantFree(ResourceType::gold, 0); },
        [](PlayerResourceHandler& w) { w.GrantPaid(ResourceType::gem, 0); },
        [](PlayerResourceHandler& w) { w.GrantFree(ResourceType::keys, 0); },
        [](PlayerResourceHandler& w) { w.Spend(ResourceType::gold, 0); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        ForgetSave();
        updates = 0;
        changes[i](wallet);
        EXPECT_TRUE(Saved()) << i;
        EXPECT_EQ(updates, 1) << i;
    }
    EXPECT_EQ(wallet.CurrentGold(), 0);
    EXPECT_EQ(wallet.TotalAccumulatedGold(), 0);
}

TEST_F(WalletTest, CanSpendAlertsOnlyWhenAskedAndShort) {
    wallet.SetFreeAmount(ResourceType::gold, 100);
    EXPECT_FALSE(wallet.CanSpend(ResourceType::gold, 120, false));
    EXPECT_TRUE(required.empty());
    EXPECT_FALSE(wallet.CanSpend(ResourceType::gold, 120, true));
    ASSERT_EQ(required.size(), 1u);
    EXPECT_EQ(required[0].type, ResourceType::gold);
    // 120 asked against 100 held gives a shortfall of 20.
    EXPECT_EQ(required[0].shortfall, 20);
    EXPECT_TRUE(wallet.CanSpend(ResourceType::gold, 100, true));
    EXPECT_EQ(required.size(), 1u);

    // A price in no resource is affordable whatever its number, whereas chest is not something the
    // wallet can pay with and answers false.
    EXPECT_TRUE(wallet.CanSpend(ResourceType::none, 1000000, true));
    EXPECT_FALSE(wallet.CanSpend(ResourceType::chest, 1, true));
    EXPECT_TRUE(wallet.CanSpend(DataStructures::Cost(0, 0)));
    EXPECT_FALSE(wallet.CanSpend(DataStructures::Cost(50, 1)));  // priced in gems: 0 gems held
    // This overload was given no alert flag, yet the gem alert arrived, so it alerts by default.
    EXPECT_EQ(required.back().type, ResourceType::gem);

    Models::IAPProductPrototype item;
    item.CostType = ResourceType::gold;
    item.Cost = 100.9;  // the fraction is dropped
    // 100 gold is still held: 100.9 would be too much, but the truncated 100 is exactly
    // affordable.
    EXPECT_TRUE(wallet.CanSpend(item, false));
    EXPECT_EQ(wallet.GetCurrentResourceAmount(ResourceType::none), 0);
    // Reading an amount is stricter than CanSpend: none reads as 0, but a type the wallet does not
    // hold throws.
    EXPECT_THROW(wallet.GetCurrentResourceAmount(ResourceType::money), Transactions::ResourceError);
}

TEST_F(WalletTest, JsonRoundTripAndTheKeysDefault) {
    wallet.SetFreeAmount(ResourceType::gold, 7);
    wallet.GrantPaid(ResourceType::gem, 3);
    wallet.SetFreeAmount(ResourceType::keys, 2);
    platform::JSONNode js;
    wallet.ToJSON(js);
    // Gold is stored under "c", gems under "g" and keys under "k", each with free "f", paid "p"
    // and accumulated "a". Comparing the whole string also fixes the order of the members.
    EXPECT_EQ(js.ToString(), R"({"c":{"f":7,"p":0,"a":7},"g":{"f":0,"p":3,"a":3},"k":{"f":2,"p":0,"a":2}})");

    PlayerResourceHandler loaded;
    loaded.FromJSON(js);
    EXPECT_EQ(loaded.CurrentGold(), 7);
    EXPECT_EQ(loaded.CurrentPaidGems(), 3);
    EXPECT_EQ(loaded.TotalAccumulatedKeys(), 2);

    // Loads over a wallet that is already filled: absent members are reset, not kept, so free gold
    // falls from 7 to 0 and gems from 3 to 0.
    loaded.FromJSON(platform::JSONNode::Parse(R"({"c":{"p":4}})"));
    EXPECT_EQ(loaded.CurrentFreeGold(), 0);
    EXPECT_EQ(loaded.CurrentPaidGold(), 4);
    EXPECT_EQ(loaded.CurrentGems(), 0);
    // Keys are the exception: without a "k" entry they start at 6 free, which also count as
    // accumulated.
    EXPECT_EQ(loaded.CurrentFreeKeys(), 6);
    EXPECT_EQ(loaded.CurrentPaidKeys(), 0);
    EXPECT_EQ(loaded.TotalAccumulatedKeys(), 6);
}

}  // namespace
}  // namespace zvtest
