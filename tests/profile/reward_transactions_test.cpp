// The reward and purchase transactions through the queue on a loaded profile: grants, purchases
// built while they run, chest claims, rewards by kind, saved values and the JSON forms.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config/chest_records.h"
#include "config/store_records.h"
#include "framework/action_manager.h"
#include "framework/local_store_key.h"
#include "meta/unclaimed_reward_data.h"
#include "platform/json_dict.h"
#include "profile/achievement_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "profile/resource_changes.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using namespace Transactions;
using Reason = ResourceChangeReason;

// Each test starts from the loaded profile, whose balances the expected numbers build on: 5 free
// gems, 100 free gold and 6 keys. Transactions go through the queue with Run, which gives 1 for
// one that went through and 0 for one that was refused, or are executed directly where the test
// wants to look at their Changes.
class RewardTransactionsTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // A fatal assertion in a helper only leaves that helper. The wrapper makes SetUp return as
        // well, so no queue is added on top of a profile that failed to load.
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        AddTransactionQueue();
    }

    // The cost is a double because prices may have a fraction; what becomes of it is decided when
    // the purchase runs.
    static std::shared_ptr<Models::IAPProductPrototype> Product(double cost, ResourceType costType,
                                                                std::vector<Models::IAPProductRewardPrototype> rewards) {
        auto p = std::make_shared<Models::IAPProductPrototype>();
        p->Id = "test_product";
        p->Cost = cost;
        p->CostType = costType;
        p->Rewards = std::move(rewards);
        return p;
    }
    // The fixed id is what the claim tests look for in the unclaimed reward record.
    static std::shared_ptr<DataSchema::ChestData> Chest(ChestType type) {
        auto c = std::make_shared<DataSchema::ChestData>();
        c->Id = "chest_test";
        c->Type = type;
        return c;
    }
};

TEST_F(RewardTransactionsTest, ExperienceIsGrantedAndSavedButZeroIsRefused) {
    ForgetSave();
    // A refused transaction must leave no trace: neither the experience nor the store changes.
    EXPECT_EQ(Run(std::make_shared<AddXpTransaction>(0)), 0);
    EXPECT_EQ(PlayerData::CurrentPlayerXP(), 0);
    EXPECT_FALSE(Saved());

    EXPECT_EQ(Run(std::make_shared<AddXpTransaction>(25)), 1);
    EXPECT_EQ(PlayerData::CurrentPlayerXP(), 25);
    EXPECT_TRUE(Saved());
    // Reads the stored text back, so this fails if the experience changed in memory but was left
    // out of the save.
    EXPECT_EQ(platform::ParseJson(*Store().GetString(LocalStoreKey::PlayerData))[Vireo::NewPlayerSchema::XP], 25);
}

TEST_F(RewardTransactionsTest, GrantsAndTheRunsGold) {
    bool told = false;
    EXPECT_EQ(Run(std::make_shared<GrantResourceTransaction>(ResourceType::gem, 4, Reason::GemsSourceLevelUp,
                                                             [&](bool ok) { told = ok; })),
              1);
    EXPECT_TRUE(told);
    EXPECT_EQ(Wallet().CurrentFreeGems(), 9);
    // A grant of keys is refused here and the 6 keys stay, although a purchase can hand out keys
    // because it grants them as paid.
    EXPECT_EQ(Run(std::make_shared<GrantResourceTransaction>(ResourceType::keys, 4, Reason::KeysSourceDailyReward)), 0);
    EXPECT_EQ(Wallet().CurrentKeys(), 6);

    ForgetSave();
    // Unlike zero experience, a run that earned no gold is valid: it goes through and still saves
    // the profile.
    EXPECT_EQ(Run(std::make_shared<RaceEndTransaction>(0)), 1);
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Run(std::make_shared<RaceEndTransaction>(75)), 1);
    EXPECT_EQ(Wallet().CurrentFreeGold(), 175);
    // Neither the refused keys nor the run with zero gold may leave an item record, so two entries
    // remain: 4 gems and 75 gold.
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{11032, 4}, {21030, 75}}));
}

TEST_F(RewardTransactionsTest, PurchaseSpendsPaidFirstThenGrantsPaidRewardsInOrder) {
    Wallet().GrantPaid(ResourceType::gem, 30);  // 30 paid + 5 free
    // The price of 20 fits in the 30 paid gems, so 10 paid remain and the 5 free ones are
    // untouched. The gold reward is 100 x 1.5 = 150 and lands in the paid balance, next to the 100
    // free gold.
    auto buy = std::make_shared<PurchaseItemTransaction>(
        Product(20, ResourceType::gem, {{100, ResourceType::gold, 1.5f, ""}, {5, ResourceType::keys, 1.0f, ""}}),
        nullptr);
    // The reasons are set after construction. That works because the changes are built when the
    // purchase runs; set later than that, they would miss the records.
    buy->ResourceSpendReason = Reason::GemsSinkCoins;
    buy->ResourceGainReason = Reason::CoinsSourceGems;
    EXPECT_TRUE(buy->Changes.empty());  // nothing known before it runs
    EXPECT_EQ(Run(buy), 1);
    EXPECT_EQ(Wallet().CurrentPaidGems(), 10);
    EXPECT_EQ(Wallet().CurrentFreeGems(), 5);
    EXPECT_EQ(Wallet().CurrentPaidGold(), 150);
    EXPECT_EQ(Wallet().CurrentFreeGold(), 100);
    EXPECT_EQ(Wallet().CurrentPaidKeys(), 5);  // keys pass as paid grants, past the queue's check
    // The price is recorded first under the spend reason, then the rewards in product order. One
    // gain reason covers the whole purchase, so the 5 keys are also recorded under the coins code
    // 21001.
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{12002, 20}, {21001, 150}, {21001, 5}}));
}

TEST_F(RewardTransactionsTest, PurchaseAmountsTruncateThePriceAndRoundRewardsHalfToEven) {
    struct Case {
        int32_t reward;
        float mult;
        int32_t granted;
    };
    // The first three rows land on a half: 1.5 becomes 2, 2.5 becomes 2 and 3.5 becomes 4.
    // Rounding halves up would give 3 for the second row, and truncating would give 1 for the
    // first. The multiplier 1.1f is not exact in binary, yet 300 times it must still give 330.
    const Case cases[] = {{3, 0.5f, 2}, {5, 0.5f, 2}, {7, 0.5f, 4}, {300, 1.1f, 330}, {1500, 1.25f, 1875}};
    for (const Case& c : cases) {
        PurchaseItemTransaction buy(Product(0, ResourceType::money, {{c.reward, ResourceType::gem, c.mult, ""}}),
                                    nullptr);
        buy.Execute();
        ASSERT_EQ(buy.Changes.size(), 1u) << c.reward;  // a money price is paid outside the wallet
        // The cast checks the kind of change as well: purchased rewards are paid grants, not free
        // ones.
        const auto* grant = dynamic_cast<Changes::GrantPaidResourceChange*>(buy.Changes[0].get());
        ASSERT_NE(grant, nullptr);
        EXPECT_EQ(grant->Amount, c.granted) << c.reward << " x " << c.mult;
    }
    // The loop ran its purchases against the same wallet, so the price is checked against the
    // balance of this moment and not against the 5 gems at the start.
    const int32_t gems = Wallet().CurrentGems();  // the grants above
    // 12.9 is charged as 12, where rounding would take 13. The single change left is the spending
    // of the gems.
    PurchaseItemTransaction priced(Product(12.9, ResourceType::gem, {{1, ResourceType::chest, 1, ""}}), nullptr);
    priced.Execute();
    ASSERT_EQ(priced.Changes.size(), 1u);  // the chest reward is skipped
    EXPECT_EQ(Wallet().CurrentGems(), gems - 12);
    EXPECT_TRUE(priced.HasExecuted);
    priced.Execute();  // a second run applies nothing
    EXPECT_EQ(Wallet().CurrentGems(), gems - 12);
}

TEST_F(RewardTransactionsTest, SecondPurchaseThatCannotBePaidFailsAloneAndTheQueueGoesOn) {
    // Both purchases are affordable while they are being queued, since 150 covers 100 each time.
    // The second can fail only because its price is checked when it runs, with 50 left.
    Wallet().GrantFree(ResourceType::gold, 50);  // 150: one purchase of 100
    std::vector<std::string> outcomes;
    std::vector<std::shared_ptr<PurchaseItemTransaction>> buys;
    for (const char* name : {"first", "second"}) {
        // The name is captured by value, since the loop variable is gone by the time the queue
        // calls back; the outcomes outlive the frames stepped below and can be held by reference.
        auto buy = std::make_shared<PurchaseItemTransaction>(
            Models::IAPProductPrototype::MakeProduct(100, ResourceType::gold),
            [&outcomes, name](bool ok) { outcomes.push_back(std::string(name) + (ok ? " true" : " false")); });
        buy->ResourceSpendReason = Reason::CoinsSinkArmorUpgrade;
        queue->QueueTransaction(buy);
        buys.push_back(buy);
    }
    // Queued behind the purchase that will fail, to show that a refusal does not stop what follows
    // it.
    queue->QueueTransaction(std::make_shared<RaceEndTransaction>(10));
    StepFrames(3);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"first true", "second false"}));
    // 150 - 100 + 10 = 60: the refused purchase took nothing.
    EXPECT_EQ(Wallet().CurrentGold(), 60);
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{22041, 100}, {21030, 10}}));
    EXPECT_TRUE(log_->ContainsError("Cannot reduce gold below 0"));
    EXPECT_FALSE(queue->IsExecuting);
    EXPECT_TRUE(buys[1]->HasExecuted);  // refused for good: a second run neither retries nor appends
    buys[1]->Execute();
    // The refused change stays in the list, so a second run that built its changes again would
    // make this 2.
    EXPECT_EQ(buys[1]->Changes.size(), 1u);
}

TEST_F(RewardTransactionsTest, PurchaseWithoutPriceOrProduct) {
    // A product with no price and no rewards has nothing to apply, and that counts as success, not
    // as a refusal.
    EXPECT_EQ(Run(std::make_shared<PurchaseItemTransaction>(Product(0, ResourceType::none, {}), nullptr)), 1);
    auto iap = std::make_shared<PurchaseItemTransaction>(Product(4.99, ResourceType::money,
                                                                 {{300, ResourceType::gem, 1, ""}}),
                                                         nullptr);
    iap->ResourceGainReason = Reason::GemsSourceInAppPurchase;
    // The 4.99 is real money, so the wallet is not charged and the grant of 300 gems is the only
    // record.
    EXPECT_EQ(Run(iap), 1);
    EXPECT_EQ(Wallet().CurrentPaidGems(), 300);
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{11005, 300}}));

    // A missing product is reported through the log and the result, not by an exception. The
    // transaction is marked as executed all the same, so it is not tried again.
    auto none = std::make_shared<PurchaseItemTransaction>(nullptr, nullptr);
    EXPECT_EQ(Run(none), 0);
    EXPECT_TRUE(none->HasExecuted);
    EXPECT_TRUE(log_->ContainsError("no product to buy"));
}

TEST_F(RewardTransactionsTest, ChestClaimCountsTheOpeningOnlyWhenAskedAndListsTheReward) {
    Models::ChestRewardItem item(CaseRewardType::Gem, 3, "");
    // Claiming a chest grants nothing yet: it lists the reward as unclaimed, and a
    // ClaimRewardTransaction pays it out later. The last argument decides whether the opening is
    // counted.
    EXPECT_EQ(Run(std::make_shared<ClaimChestTransaction>(Chest(ChestType::heroic), item, true)), 1);
    EXPECT_EQ(PlayerData::GetSpinCount(ChestType::heroic), 1);
    ASSERT_EQ(PlayerData::unclaimedRewards().size(), 1u);
    EXPECT_EQ(PlayerData::unclaimedRewards()[0]->chest_id, "chest_test");
    // The record keeps the item's own unique id, by which the later claim finds and removes it.
    EXPECT_EQ(PlayerData::unclaimedRewards()[0]->unique_id, item.unique_id);

    ForgetSave();
    // The same item is claimed again: the count stays at 1, but a second record is added, so
    // records are not merged by unique id.
    EXPECT_EQ(Run(std::make_shared<ClaimChestTransaction>(Chest(ChestType::heroic), item, false)), 1);
    EXPECT_EQ(PlayerData::GetSpinCount(ChestType::heroic), 1);
    EXPECT_EQ(PlayerData::unclaimedRewards().size(), 2u);
    EXPECT_TRUE(Saved());

    // A chest of type none and a missing chest are both refused before a record is added, which
    // the unchanged size below confirms.
    EXPECT_EQ(Run(std::make_shared<ClaimChestTransaction>(Chest(ChestType::none), item, true)), 0);
    EXPECT_EQ(Run(std::make_shared<ClaimChestTransaction>(nullptr, item, false)), 0);
    EXPECT_TRUE(log_->ContainsError("no chest to claim"));
    EXPECT_EQ(PlayerData::unclaimedRewards().size(), 2u);
}

TEST_F(RewardTransactionsTest, ClaimedRewardTakesTheChangeOfItsKind) {
    enum Change { FreeGold, FreeGem, DroneCards, FullDrone, CarCards, PickupCards, Nothing };
    struct Case {
        int type;
        ChestType chest;
        Change change;
        Reason reason;
    };
    // The reward kind picks the change and the chest type picks the reason: gold from a legendary
    // chest gets the legendary cause, while a chest type without a cause of its own falls back to
    // the free chest. Card rows leave the reason empty because it is not compared for them.
    const Case cases[] = {
        {0, ChestType::drone, FreeGold, Reason::CoinsSourceFreeChest},  // not a gold-paying chest: free cause
        {3, ChestType::legendary, FreeGold, Reason::CoinsSourceLegendaryChest},
        {4, ChestType::heroic, FreeGem, Reason::GemsSourceHeroicChest},
        {6, ChestType::none, FreeGem, Reason::GemsSourceFreeChest},
        {7, ChestType::free, DroneCards, {}},
        {9, ChestType::free, FullDrone, {}},
        {12, ChestType::free, CarCards, {}},
        {18, ChestType::free, PickupCards, {}},
        {42, ChestType::free, Nothing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // This transaction builds its change in the constructor, unlike a purchase, so the test
        // can inspect it without running anything.
        ClaimRewardTransaction t(static_cast<CaseRewardType>(c.type), 6, "X1", "u1", nullptr, c.chest);
        // An unknown kind is accepted and simply yields no change.
        if (c.change == Nothing) {
            EXPECT_TRUE(t.Changes.empty());
            continue;
        }
        ASSERT_EQ(t.Changes.size(), 1u);
        Changes::AbstractChange* change = t.Changes[0].get();
        // The id u1 was never listed as unclaimed, yet the change itself can run: the record is a
        // condition of the transaction, not of its change.
        EXPECT_TRUE(change->CanExecute());
        if (c.change == FreeGold || c.change == FreeGem) {
            const auto* grant = dynamic_cast<Changes::GrantFreeResourceChange*>(change);
            ASSERT_NE(grant, nullptr);
            EXPECT_EQ(grant->Type, c.change == FreeGold ? ResourceType::gold : ResourceType::gem);
            EXPECT_EQ(grant->Amount, 6);
            EXPECT_EQ(grant->Reason, c.reason);
        } else {
            const auto* cards = dynamic_cast<Changes::CardRewardChange*>(change);
            ASSERT_NE(cards, nullptr);
            EXPECT_EQ(cards->rId, "X1");
            EXPECT_EQ(cards->amt, 6);
            // The base class has already given the id and the amount; only the concrete type tells
            // the four card kinds apart.
            const bool kindMatches = (c.change == DroneCards && dynamic_cast<Changes::GrantDroneCardsChange*>(change)) ||
                                     (c.change == FullDrone && dynamic_cast<Changes::GrantFullDroneChange*>(change)) ||
                                     (c.change == CarCards && dynamic_cast<Changes::GrantCarCardsChange*>(change)) ||
                                     (c.change == PickupCards && dynamic_cast<Changes::GrantPickupCardsChange*>(change));
            EXPECT_TRUE(kindMatches);
        }
    }
}

TEST_F(RewardTransactionsTest, ClaimedRewardGrantsRemovesItsRecordAndReports) {
    Models::ChestRewardItem item(CaseRewardType::Gold, 40, "");
    // The claim below needs this record: without it the reward counts as already taken and is
    // refused.
    ASSERT_EQ(Run(std::make_shared<ClaimChestTransaction>(Chest(ChestType::epic), item, false)), 1);
    std::vector<std::string> finished;
    ZVActionManager::PlayerDataEvents::RewardClaimFinished.Add(this, "t",
                                                               [&](const std::string& uid) { finished.push_back(uid); });
    bool told = false;
    // The chest claim may have saved too, so the mark is cleared to make Saved speak for the
    // reward claim alone.
    ForgetSave();
    EXPECT_EQ(Run(std::make_shared<ClaimRewardTransaction>(item.Type, item.Count, item.RewardId, item.unique_id,
                                                           [&](bool ok) { told = ok; }, ChestType::epic)),
              1);
    EXPECT_TRUE(told);
    EXPECT_EQ(finished, (std::vector<std::string>{item.unique_id}));
    EXPECT_TRUE(PlayerData::unclaimedRewards().empty());
    // 100 at the start plus the 40 claimed, recorded below under the cause of the epic chest.
    EXPECT_EQ(Wallet().CurrentFreeGold(), 140);
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{21017, 40}}));
    EXPECT_TRUE(Saved());
    // a second claim of the same reward is refused and grants nothing
    EXPECT_EQ(Run(std::make_shared<ClaimRewardTransaction>(item.Type, item.Count, item.RewardId, item.unique_id,
                                                           [&](bool ok) { told = ok; }, ChestType::epic)),
              0);
    // The flag was true after the first claim, so false here shows that the callback also runs on
    // a refusal, and with the right value.
    EXPECT_FALSE(told);
    EXPECT_EQ(Wallet().CurrentFreeGold(), 140);
    EXPECT_EQ(finished.size(), 1u);
    // an unknown kind grants nothing and still goes through
    const Models::ChestRewardItem odd(static_cast<CaseRewardType>(42), 1, "");
    // The record is needed even for an unknown kind. With it, a claim that has no changes at all
    // still counts as done.
    ASSERT_EQ(Run(std::make_shared<ClaimChestTransaction>(Chest(ChestType::free), odd, false)), 1);
    EXPECT_EQ(Run(std::make_shared<ClaimRewardTransaction>(odd.Type, odd.Count, "", odd.unique_id, nullptr,
                                                           ChestType::free)),
              1);
}

TEST_F(RewardTransactionsTest, DroneEvolutionRaisesOnlyForAnIdAndAlwaysSaves) {
    std::vector<std::string> heard;
    ZVActionManager::PlayerDataEvents::DroneEvo.Add(this, "t", [&](const std::string& id) { heard.push_back(id); });
    ForgetSave();
    bool told = false;
    // An empty id suppresses only the event: the transaction succeeds, calls back with true and
    // saves.
    EXPECT_EQ(Run(std::make_shared<DroneEvoTransaction>("", [&](bool ok) { told = ok; })), 1);
    EXPECT_TRUE(told);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(Saved());

    DroneEvoTransaction evo("D2", nullptr);
    evo.Execute();
    // The event is raised once although Execute runs twice, so listeners do not see the same
    // evolution again.
    evo.Execute();
    EXPECT_EQ(heard, (std::vector<std::string>{"D2"}));
}

TEST_F(RewardTransactionsTest, OwnedItemsAndAchievementRanks) {
    EXPECT_EQ(Run(std::make_shared<UpdateOwnedItemTransaction>("item_a")), 1);
    // Owned items are counted per id, so a repeat raises the count and is not ignored as a
    // duplicate.
    EXPECT_EQ(Run(std::make_shared<UpdateOwnedItemTransaction>("item_a")), 1);
    EXPECT_EQ(PlayerData::GetOwnedItemCount("item_a"), 2);

    ASSERT_FALSE(PlayerData::AllPlayerAchievements().empty());
    // The id is taken from the loaded profile, so the test does not depend on which achievements
    // the configuration holds.
    const std::string id = PlayerData::AllPlayerAchievements().front()->Id;
    // Starts progress at a value other than 0, so the 0 expected below must come from the rank
    // update.
    PlayerData::UpdateAchievementProgress(id, -1);
    std::vector<std::string> claimed;
    ZVActionManager::Game::AchievementClaimed.Add(this, "t", [&](const std::string& a) { claimed.push_back(a); });
    // One transaction raises the rank, resets the progress, pays the gems (5 + 10 = 15) and raises
    // the event.
    EXPECT_EQ(Run(std::make_shared<UpdateAchievementRankTransaction>(id, 10)), 1);
    EXPECT_EQ(PlayerData::GetAchievementRankById(id), 1);
    EXPECT_EQ(PlayerData::GetAchievementProgress(id), 0);
    EXPECT_EQ(Wallet().CurrentFreeGems(), 15);
    EXPECT_EQ(claimed, (std::vector<std::string>{id}));
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{11010, 10}}));

    EXPECT_EQ(Run(std::make_shared<UpdateProgressTransaction>(id, 7)), 1);
    EXPECT_EQ(PlayerData::GetAchievementProgress(id), 7);
}

TEST_F(RewardTransactionsTest, SavedValueIsStoredAndSavedOnlyWhenAsked) {
    const std::string key = Vireo::MiscellaneousSchema::BossGames;
    // Without the flag the value can be read at once but stays in memory until something saves the
    // profile. Clearing the mark first keeps an earlier save from hiding that.
    ForgetSave();
    EXPECT_EQ(Run(std::make_shared<SetValueTransaction>(key, platform::JSONNode(platform::JsonValue(4)), false)), 1);
    EXPECT_EQ(PlayerData::GetSavedIntValue(key), 4);
    EXPECT_FALSE(Saved());
    EXPECT_EQ(Run(std::make_shared<SetValueTransaction>(key, platform::JSONNode(platform::JsonValue(5)), true)), 1);
    EXPECT_EQ(PlayerData::GetSavedIntValue(key), 5);
    EXPECT_TRUE(Saved());
}

TEST_F(RewardTransactionsTest, JsonFormsRoundTripAndTheOthersAreNotImplemented) {
    platform::JSONNode js;
    AddXpTransaction(90).ToJSON(js);
    // The whole text is compared, so the order of the keys matters as well as their values.
    EXPECT_EQ(js.ToString(), R"({"ChangeType":"Transactions.AddXpTransaction","amount":90})");
    AddXpTransaction xp;
    xp.Init(js);
    EXPECT_EQ(xp.Amount, 90);
    // Init must build the change again too; a restored amount without it would grant nothing when
    // run.
    ASSERT_EQ(xp.Changes.size(), 1u);
    EXPECT_EQ(dynamic_cast<GrantXpChange&>(*xp.Changes[0]).grantXP, 90);

    js = platform::JSONNode();
    GrantResourceTransaction(ResourceType::gem, 3, Reason::GemsSourceDailyReward).ToJSON(js);
    // The resource type is written by name but the reason as its number.
    EXPECT_EQ(js.ToString(),
              R"({"ChangeType":"Transactions.GrantResourceTransaction","type":"gem","amount":3,"reason":11012})");
    GrantResourceTransaction grant;
    grant.Init(js);
    EXPECT_EQ(grant.Type, ResourceType::gem);
    EXPECT_EQ(grant.Amount, 3);
    EXPECT_EQ(grant.Reason, Reason::GemsSourceDailyReward);
    // A number that is no reason is rejected while reading, so it cannot reach a grant.
    js.Set("reason", 99999);
    EXPECT_THROW(GrantResourceTransaction().Init(js), platform::JsonError);

    js = platform::JSONNode();
    RaceEndTransaction(12).ToJSON(js);
    RaceEndTransaction race;
    race.Init(js);
    EXPECT_EQ(race.Gold, 12);

    js = platform::JSONNode();
    // 3000000000 is above the 32-bit limit of 2147483647, so progress has to stay 64 bits wide on
    // its way into the JSON.
    UpdateProgressTransaction("ach_1", 3000000000LL).ToJSON(js);
    EXPECT_EQ(js.ToString(), R"({"ChangeType":"Transactions.UpdateProgressTransaction","progress":3000000000,"id":"ach_1"})");
    // Changing one key shows that Init reads the progress from the JSON, while the id must come
    // through as written.
    js.Set("progress", 41);
    UpdateProgressTransaction progress;
    progress.Init(js);
    EXPECT_EQ(progress.Progress, 41);
    EXPECT_EQ(progress.Id, "ach_1");

    js = platform::JSONNode();
    // A purchase writes nothing but its type, and Init accepts that form without an exception.
    PurchaseItemTransaction().ToJSON(js);
    EXPECT_EQ(js.ToString(), R"({"ChangeType":"Transactions.PurchaseItemTransaction"})");
    PurchaseItemTransaction().Init(js);

    const Models::ChestRewardItem item;
    std::vector<std::unique_ptr<AbstractTransaction>> others;
    others.push_back(std::make_unique<ClaimChestTransaction>(Chest(ChestType::free), item, false));
    others.push_back(std::make_unique<ClaimRewardTransaction>(CaseRewardType::Gold, 1, "", "u", nullptr, ChestType::free));
    others.push_back(std::make_unique<DroneEvoTransaction>("D1", nullptr));
    others.push_back(std::make_unique<UpdateOwnedItemTransaction>("i"));
    others.push_back(std::make_unique<UpdateAchievementRankTransaction>("a", 1));
    others.push_back(std::make_unique<SetValueTransaction>("k", platform::JSONNode(), false));
    for (const auto& t : others) {
        SCOPED_TRACE(t->TypeName());
        try {
            t->Init(js);
            // Without this an Init that returned normally would pass unnoticed, since the message
            // is checked only in the handler.
            ADD_FAILURE() << "rebuilt";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Not implemented");
        }
    }
}

}  // namespace
}  // namespace zvtest
