// The ten change kinds on a loaded profile: what each accepts, what it applies, its upload record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/tracked_analytic_utils.h"
#include "framework/action_manager.h"
#include "profile/achievement_data.h"
#include "profile/player_data.h"
#include "profile/resource_changes.h"
#include "profile/transaction_manager.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using namespace Transactions;
using namespace Transactions::Changes;

// Tests build changes and either ask CanExecute directly or send them through Run or RunOne, which
// put them in one transaction on the queue and report whether it went through. The checks then
// read the shared state the changes touch: the wallet, the save flag, the queued item records and
// the event hub. The loaded profile starts with 100 free gold, 5 free gems and 6 keys, and the
// expected balances count from there. The queue has to be added after the profile is loaded, as
// SetUp does.
class ChangesTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        AddTransactionQueue();
    }

    // One transaction of the given changes through the queue; its outcome.
    bool Run(std::vector<std::unique_ptr<AbstractChange>> changes) {
        // The changes are assigned directly below, so Init has nothing to read from its JSON node.
        struct Plain : AbstractTransaction {
            void Init(const platform::JSONNode&) override {}
            const char* TypeName() const override { return "Transactions.Plain"; }
        };
        auto t = std::make_shared<Plain>();
        t->Changes = std::move(changes);
        const int outcome = ProfileFixture::Run(t);
        // Both a refusal and an unfinished transaction return false, so without this check a test
        // expecting a refusal would also pass when the queue never completed the work.
        EXPECT_NE(outcome, -1) << "the transaction did not finish";
        return outcome == 1;
    }
    template <class C, class... A>
    bool RunOne(A&&... args) {
        // The change is pushed into a vector because a unique_ptr cannot be copied out of an
        // initializer list.
        std::vector<std::unique_ptr<AbstractChange>> changes;
        changes.push_back(std::make_unique<C>(std::forward<A>(args)...));
        return Run(std::move(changes));
    }
};

// Turns a reason into the integer that a Record holds as its first value, so that expected records
// can be written with enum names.
constexpr auto R = [](ResourceChangeReason r) { return static_cast<int32_t>(r); };

TEST_F(ChangesTest, GrantsAcceptOnlyGoldAndGems) {
    const ResourceType types[] = {ResourceType::none, ResourceType::gold, ResourceType::gem,
                                  ResourceType::chest, ResourceType::money, ResourceType::keys};
    for (const ResourceType type : types) {
        const bool soft = type == ResourceType::gold || type == ResourceType::gem;
        // CanExecute is asked on a temporary that is never executed, so the wallet stays the same
        // through the loop.
        EXPECT_EQ(GrantFreeResourceChange(type, 5, ResourceChangeReason::CoinsSourceLevelUp).CanExecute(), soft);
        EXPECT_EQ(GrantPaidResourceChange(type, 5, ResourceChangeReason::CoinsSourceGems).CanExecute(), soft);
    }
}

TEST_F(ChangesTest, GrantsReachTheirWalletPartAndQueueTheirRecords) {
    // One free and one paid grant in a single transaction show that each goes to its own part:
    // free gold goes from 100 to 140 while paid gold stays 0, and paid gems go from 0 to 7 while
    // free gems stay 5.
    std::vector<std::unique_ptr<AbstractChange>> changes;
    changes.push_back(std::make_unique<GrantFreeResourceChange>(ResourceType::gold, 40,
                                                                ResourceChangeReason::CoinsSourceLevelUp));
    changes.push_back(std::make_unique<GrantPaidResourceChange>(ResourceType::gem, 7,
                                                                ResourceChangeReason::GemsSourceInAppPurchase));
    ASSERT_TRUE(Run(std::move(changes)));
    EXPECT_EQ(Wallet().CurrentFreeGold(), 140);
    EXPECT_EQ(Wallet().CurrentPaidGold(), 0);
    EXPECT_EQ(Wallet().CurrentPaidGems(), 7);
    EXPECT_EQ(Wallet().CurrentFreeGems(), 5);
    // The first values are written as plain numbers instead of through R, so renumbering the enum
    // fails here rather than silently altering the uploaded records. The order is that of the
    // changes.
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{21032, 40}, {11005, 7}}));
    const std::vector<std::string> expectedHooks = {"CoinsGained", "GemsGained"};
    // Stops the test on a wrong size, since the loop below indexes both entries.
    ASSERT_EQ(TrackedAnalyticUtils::Tracked().size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(TrackedAnalyticUtils::Tracked()[i].name, expectedHooks[i]);
}

TEST_F(ChangesTest, KeysGrantRefusesItsWholeTransaction) {
    // Clears the save flag left by the setup, so Saved() below speaks for this transaction alone.
    ForgetSave();
    std::vector<std::unique_ptr<AbstractChange>> changes;
    // The acceptable grant comes first on purpose: if changes were applied one by one as they were
    // checked, gold would already be 140 when the keys grant is refused.
    changes.push_back(std::make_unique<GrantFreeResourceChange>(ResourceType::gold, 40,
                                                                ResourceChangeReason::CoinsSourceLevelUp));
    changes.push_back(std::make_unique<GrantFreeResourceChange>(ResourceType::keys, 2,
                                                                ResourceChangeReason::KeysSourceGems));
    EXPECT_FALSE(Run(std::move(changes)));
    EXPECT_EQ(Wallet().CurrentGold(), 100);
    EXPECT_EQ(Wallet().CurrentKeys(), 6);
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(ItemRecords().empty());
}

TEST_F(ChangesTest, SpendChecksTheBalanceWithoutAlertAndTakesPaidFirst) {
    int alerts = 0;
    ZVActionManager::Resource::PlayerResourceRequired.Add(this, "t", [&](ResourceType, int32_t) { ++alerts; });
    Wallet().GrantPaid(ResourceType::gem, 3);  // 3 paid + 5 free
    struct Case {
        ResourceType type;
        int32_t amount;
        bool can;
    };
    // With 3 paid and 5 free gems the balance is 8, so 8 is the largest gem spend accepted and 9
    // is refused. Type none passes whatever the balance, while money is refused even for an amount
    // of 0.
    const Case cases[] = {{ResourceType::gem, 8, true},   {ResourceType::gem, 9, false},
                          {ResourceType::gold, 100, true}, {ResourceType::none, 1000, true},
                          {ResourceType::chest, 1, false}, {ResourceType::money, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(SpendResourceChange(c.type, c.amount, ResourceChangeReason::GemsSinkRevive).CanExecute(), c.can)
            << static_cast<int>(c.type) << " " << c.amount;
    EXPECT_EQ(alerts, 0);

    // The 3 paid gems go first and the remaining 2 come from the free part, leaving 5 - 2 = 3
    // free.
    ASSERT_TRUE(RunOne<SpendResourceChange>(ResourceType::gem, 5, ResourceChangeReason::GemsSinkRevive));
    EXPECT_EQ(Wallet().CurrentPaidGems(), 0);
    EXPECT_EQ(Wallet().CurrentFreeGems(), 3);
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{R(ResourceChangeReason::GemsSinkRevive), 5}}));

    // Three gems are left, so a spend of 4 is refused; the balance and the single record from the
    // earlier spend must stay as they were.
    EXPECT_FALSE(RunOne<SpendResourceChange>(ResourceType::gem, 4, ResourceChangeReason::GemsSinkRevive));
    EXPECT_EQ(Wallet().CurrentGems(), 3);
    EXPECT_EQ(ItemRecords().size(), 1u);
    EXPECT_EQ(alerts, 0);
}

TEST_F(ChangesTest, ZeroGrantOrSpendSavesAndRaisesButQueuesNoRecord) {
    int updates = 0;
    ZVActionManager::Resource::OnUpdate.Add(this, "t", [&] { ++updates; });
    ForgetSave();
    std::vector<std::unique_ptr<AbstractChange>> changes;
    changes.push_back(std::make_unique<GrantFreeResourceChange>(ResourceType::gold, 0,
                                                                ResourceChangeReason::CoinsSourceRaceEnd));
    changes.push_back(std::make_unique<SpendResourceChange>(ResourceType::gem, 0,
                                                            ResourceChangeReason::GemsSinkRevive));
    ASSERT_TRUE(Run(std::move(changes)));
    EXPECT_TRUE(Saved());
    // One update per change, although neither amount moves a balance.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(Wallet().CurrentGold(), 100);
    EXPECT_TRUE(ItemRecords().empty());
}

TEST_F(ChangesTest, CardChangesAcceptTheirOwnKindsAndRaiseTheirSlot) {
    using Slot = ZVActionManager::PlayerDataEvents::RewardClaim;
    // One row per card change: how to build it for a given reward type, the hub slot it raises,
    // the inclusive range of type values it accepts, and a sample type with the id its listener
    // should hear.
    struct Kind {
        const char* name;
        std::function<std::unique_ptr<CardRewardChange>(CaseRewardType)> make;
        Slot* slot;
        int first, last;
        CaseRewardType sample;
        const char* id;
    };
    using E = ZVActionManager::PlayerDataEvents;
    // The ranges do not overlap: 7 to 8, 9, 10 to 13 and 14 to 18. Values 0 to 6 are refused by
    // all four kinds.
    const Kind kinds[] = {
        {"car", [](CaseRewardType t) { return std::make_unique<GrantCarCardsChange>(t, 4, "V1"); }, &E::ClaimCarReward,
         10, 13, CaseRewardType::TurretPart, "V1"},
        {"drone", [](CaseRewardType t) { return std::make_unique<GrantDroneCardsChange>(t, 4, "D1"); },
         &E::ClaimDronePartReward, 7, 8, CaseRewardType::DroneRPart, "D1"},
        {"pickup", [](CaseRewardType t) { return std::make_unique<GrantPickupCardsChange>(t, 4, "P1"); },
         &E::ClaimPickupReward, 14, 18, CaseRewardType::Score_ModPart, "P1"},
        {"full drone", [](CaseRewardType t) { return std::make_unique<GrantFullDroneChange>(t, 4, "D1"); },
         &E::ClaimFullDroneReward, 9, 9, CaseRewardType::FullDrone, "D1"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Walks every value from 0 to 18 by its number, so moving an enum value across a range
        // boundary shows up here.
        for (int v = 0; v <= 18; ++v)
            EXPECT_EQ(k.make(static_cast<CaseRewardType>(v))->CanExecute(), v >= k.first && v <= k.last) << v;

        struct Heard {
            CaseRewardType type;
            std::string id;
            int32_t count;
        };
        std::vector<Heard> heard;
        // The listener writes to a vector local to this loop pass, so it is removed under the same
        // owner and key before that vector goes away.
        k.slot->Add(this, "t", [&](CaseRewardType t, const std::string& id, int32_t n) { heard.push_back({t, id, n}); });
        std::vector<std::unique_ptr<AbstractChange>> changes;
        changes.push_back(k.make(k.sample));
        EXPECT_TRUE(Run(std::move(changes)));
        k.slot->Remove(this, "t");
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].type, k.sample);
        EXPECT_EQ(heard[0].id, k.id);
        EXPECT_EQ(heard[0].count, 4);
    }
    // Checked after all four kinds have run: card grants leave no item record.
    EXPECT_TRUE(ItemRecords().empty());
}

TEST_F(ChangesTest, ChestSpinCountRefusesNoneAndCountsAnOpening) {
    EXPECT_FALSE(ChestSpinCountChange(ChestType::none).CanExecute());
    // The refused run must leave the total at 0, so the later total of 1 comes from the epic
    // opening alone.
    EXPECT_FALSE(RunOne<ChestSpinCountChange>(ChestType::none));
    EXPECT_EQ(PlayerData::TotalSpinCount(), 0);
    EXPECT_TRUE(RunOne<ChestSpinCountChange>(ChestType::epic));
    EXPECT_EQ(PlayerData::GetSpinCount(ChestType::epic), 1);
    EXPECT_EQ(PlayerData::TotalSpinCount(), 1);
}

TEST_F(ChangesTest, AchievementProgressIsStoredAndSaved) {
    // Guards the front() call below, which is undefined on an empty list.
    ASSERT_FALSE(PlayerData::AllPlayerAchievements().empty());
    const std::string id = PlayerData::AllPlayerAchievements().front()->Id;
    ForgetSave();
    // Executed directly, without a transaction, so the save seen below comes from the change
    // itself. The negative progress is accepted and stored as given.
    AchivementProgressChange change(id, -1);
    EXPECT_TRUE(change.CanExecute());
    change.Execute();
    EXPECT_EQ(PlayerData::GetAchievementProgress(id), -1);
    EXPECT_TRUE(Saved());
}

TEST_F(ChangesTest, ExperienceGrantNeedsAPositiveAmount) {
    // Zero is refused as well as a negative amount, unlike the resource grants, where 0 goes
    // through.
    for (const int64_t xp : {int64_t{0}, int64_t{-5}}) {
        ForgetSave();
        EXPECT_FALSE(RunOne<GrantXpChange>(xp)) << xp;
        EXPECT_EQ(PlayerData::CurrentPlayerXP(), 0);
        EXPECT_FALSE(Saved());
    }
    std::vector<int64_t> heard;
    // Listens only after the refused amounts, so the list holds just the accepted grant of 12.
    ZVActionManager::PlayerDataEvents::GrantPlayerXp.Add(this, "t", [&](int64_t xp) { heard.push_back(xp); });
    EXPECT_TRUE(RunOne<GrantXpChange>(int64_t{12}));
    EXPECT_EQ(heard, (std::vector<int64_t>{12}));
    EXPECT_EQ(PlayerData::CurrentPlayerXP(), 12);
}

}  // namespace
}  // namespace zvtest
