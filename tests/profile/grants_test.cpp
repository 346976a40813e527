// Grants and the state that records them reach the store file together: what the queue holds for a
// transaction and for a write group, the level's reward recorded with the level and paid once, by
// its popup or by the next start, and a bounty picked up but not paid before a crash.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "framework/json_local_storage.h"
#include "framework/local_storage.h"
#include "framework/util.h"
#include "meta/bounty_manager.h"
#include "platform/files.h"
#include "profile/player_schema.h"
#include "profile/reward_transactions.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using platform::Files;
using PKey = Vireo::NewPlayerSchema;

// Sets two values with a save after each, so a transaction that holds this change asks for several
// file writes. The tests can then tell whether those saves were held back and joined into one
// replacement of the file.
class NoteKey : public Transactions::Changes::AbstractChange {
public:
    explicit NoteKey(std::string key) : key_(std::move(key)) {}
    void Execute() override {
        // This is the product's own store, the one whose file the fixture watches, so saves made
        // here show up in its list of writes.
        LocalStorage& store = LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
        store.SetInt(key_, 1);
        store.Save();
        store.SetInt(key_ + "-again", 2);
        store.Save();
    }
    bool CanExecute() override { return true; }

private:
    std::string key_;
};

// A transaction with a single NoteKey, which it owns through Changes. The key comes in by the
// constructor, so Init has nothing to take from its JSON.
class Writes : public Transactions::AbstractTransaction {
public:
    explicit Writes(const std::string& key) { Changes.push_back(std::make_unique<NoteKey>(key)); }
    void Init(const platform::JSONNode&) override {}
    const char* TypeName() const override { return "Transactions.Writes"; }
};

class GrantsTest : public ProfileFixture {
protected:
    std::vector<std::string> writes;  // the store file's bytes after each replacement

    // The observer goes in last. The step and the save before it flush what the start itself has
    // to write, so the list begins empty and holds just what the test causes, and the file exists
    // for OnDisk to read.
    void SetUp() override {
        ProfileFixture::SetUp();
        LoadShippedProfile();
        AddTransactionQueue();
        StepFrames(1);  // the upload queue's start has saved
        PlayerData::Save();
        const std::string path = StorePath();
        Files::SetReplaceObserverForTests([this, path](const std::string& p, std::string_view contents) {
            // The observer hears of replacements of other files too; without this test they would
            // spoil the counts.
            if (p == path) writes.emplace_back(contents);
        });
    }
    // The observer holds a pointer to this fixture, so it has to go before the fixture does.
    // Removing it ahead of the base TearDown also keeps writes made there from reaching it.
    void TearDown() override {
        Files::SetReplaceObserverForTests(nullptr);
        ProfileFixture::TearDown();
    }
    static std::string StorePath() {
        return Files::Join(Files::ProductPath(AnalyticsEvents::APP_NAME), JSONLocalStorage::FILENAME);
    }
    // the store file as the next start reads it
    static platform::JsonDict OnDisk() {
        // The file holds its JSON in ROT47, which is its own inverse, so the one function serves
        // for reading as well. The text is dereferenced unchecked: the file must exist, which
        // SetUp's save sees to.
        return platform::ParseJson(Kestrel::Util::ROT47Str(*Files::ReadAllText(StorePath())));
    }
    static const PlayerLevelConfig& Levels() { return *DataManager::Instance()->playerLevelConfig; }
    // experience enough for the next level, through the run's transaction
    void LevelUp() {
        // GetExpRequired is counted from the start and not from the current level, so what the
        // player has is taken off: with 100 required and 30 held, the transaction would add 70.
        const int64_t need = Levels().GetExpRequired(PlayerData::CurrentPlayerLevel() + 1) - PlayerData::CurrentPlayerXP();
        // A fatal assertion in a helper leaves the helper and not the test, so callers check the
        // new level themselves where they rely on it.
        ASSERT_EQ(Run(std::make_shared<Transactions::AddXpTransaction>(need)), 1);
    }
};

TEST_F(GrantsTest, ATransactionsWritesReachTheFileOnceWhenItHasRun) {
    ASSERT_EQ(Run(std::make_shared<Writes>("t")), 1);
    ASSERT_EQ(writes.size(), 1u) << "four saves inside one transaction";
    EXPECT_EQ(OnDisk()["t"], 1);
    // The second value was set after the first save, so finding both in one write shows that the
    // file got the state at the end of the transaction.
    EXPECT_EQ(OnDisk()["t-again"], 2);
    EXPECT_FALSE(queue->HoldsWrites());
}

TEST_F(GrantsTest, AWriteGroupHoldsTheFileUntilItsLastTransactionHasRun) {
    {
        // The group covers what is queued while this object lives. Its scope closes before either
        // transaction has run, yet the file stays held until the last of them is done.
        const Managers::TransactionManager::WriteGroup together(queue);
        queue->QueueTransaction(std::make_shared<Writes>("a"));
        queue->QueueTransaction(std::make_shared<Writes>("b"));
    }
    StepFrames(1);  // the first has run; the second waits
    EXPECT_TRUE(writes.empty());
    // This reads the file and not the store in memory, where the first transaction's value is
    // already set.
    EXPECT_FALSE(OnDisk().contains("a")) << "a crash here loses the whole group, never a part";
    EXPECT_TRUE(queue->HoldsWrites());
    RunQueue();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(OnDisk()["a"], 1);
    EXPECT_EQ(OnDisk()["b"], 1);
    EXPECT_FALSE(queue->HoldsWrites());

    // a transaction outside any group still writes on its own
    writes.clear();
    // The hold must end with the group: were it left on, this write would never reach the file.
    ASSERT_EQ(Run(std::make_shared<Writes>("c")), 1);
    EXPECT_EQ(writes.size(), 1u);
}

TEST_F(GrantsTest, ATransactionQueuedFromACallbackLandsWithTheOneThatQueuedIt) {
    auto first = std::make_shared<Writes>("first");
    // The second transaction is queued while the first is finishing, with no write group open. The
    // file must wait for it all the same, so that what a callback grants is not split from its
    // cause.
    first->finishedCallback = [this](bool) { queue->QueueTransaction(std::make_shared<Writes>("second")); };
    queue->QueueTransaction(first);
    StepFrames(1);
    // One frame has run the first transaction and its callback, but the second still waits, so
    // nothing may be on disk.
    EXPECT_TRUE(writes.empty());
    RunQueue();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(OnDisk()["second"], 1);
}

TEST_F(GrantsTest, TheLevelsRewardIsSavedPendingWithTheLevelAndItsPopupPaysItOnce) {
    const int32_t level = PlayerData::CurrentPlayerLevel() + 1;
    const int32_t gems = Levels().GetGemReward(level), coins = Levels().GetCoinReward(level);
    // A level pays one currency: gems when its gem reward is at least 1, otherwise coins. With 0
    // gems and 200 coins the grant would be 200 gold.
    const bool paysGems = gems >= 1;
    const int32_t gold = Wallet().CurrentGold(), gem = Wallet().CurrentGems();
    LevelUp();
    ASSERT_EQ(PlayerData::CurrentPlayerLevel(), level);
    // the level and its reward, in the same write
    const platform::JsonDict saved = SavedProfile();
    EXPECT_EQ(saved[PKey::Level], level);
    const std::string id = PlayerData::LevelRewardGrantId(level);
    ASSERT_TRUE(saved[PKey::PendingGrants].contains(id));
    EXPECT_EQ(saved[PKey::PendingGrants][id]["a"], paysGems ? gems : coins);
    EXPECT_EQ(Wallet().CurrentGold(), gold) << "nothing paid before the popup";

    // The test keeps its own pointer to the transaction because it reads Paid after the queue has
    // finished with it.
    auto pay = std::make_shared<Transactions::PayPendingGrantTransaction>(id);
    // Forgets the writes of the level-up, so the count below is the payment's alone.
    writes.clear();
    ASSERT_EQ(Run(pay), 1);
    EXPECT_TRUE(pay->Paid);
    EXPECT_EQ(writes.size(), 1u) << "the payment and the pending grant's removal: one write";
    EXPECT_EQ(Wallet().CurrentGold(), gold + (paysGems ? 0 : coins));
    EXPECT_EQ(Wallet().CurrentGems(), gem + (paysGems ? gems : 0));
    // With the last grant paid the whole key leaves the saved profile; no empty object stays
    // behind.
    EXPECT_FALSE(SavedProfile().contains(PKey::PendingGrants));

    // a second payment, or a start, pays nothing more
    auto again = std::make_shared<Transactions::PayPendingGrantTransaction>(id);
    // A grant that is no longer pending does not make the transaction fail: it runs through
    // normally, and Paid is what tells that nothing was given.
    ASSERT_EQ(Run(again), 1);
    EXPECT_FALSE(again->Paid);
    EXPECT_EQ(PlayerData::PayPendingGrants(), 0);
    EXPECT_EQ(Wallet().CurrentGold(), gold + (paysGems ? 0 : coins));
    EXPECT_EQ(Wallet().CurrentGems(), gem + (paysGems ? gems : 0));
}

TEST_F(GrantsTest, AStartAfterACrashBeforeThePopupPaysTheRewardOnceAndOlderSavesLoad) {
    const int32_t level = PlayerData::CurrentPlayerLevel() + 1;
    const int32_t gems = Levels().GetGemReward(level), coins = Levels().GetCoinReward(level);
    // The reward goes to one currency, so the sum of both balances grows by its amount whichever
    // it was.
    const int32_t before = Wallet().CurrentGold() + Wallet().CurrentGems();
    LevelUp();
    // the crash: the next process reads the file
    ResetProfileStatics();
    // Everything from here on comes from the file, so a reward held just in memory would be gone.
    LoadProfile();
    ASSERT_EQ(PlayerData::CurrentPlayerLevel(), level);
    ASSERT_EQ(PlayerData::PendingGrants().size(), 1u);
    AddTransactionQueue();
    EXPECT_EQ(PlayerData::PayPendingGrants(), 1);
    EXPECT_EQ(Wallet().CurrentGold() + Wallet().CurrentGems(), before + (gems >= 1 ? gems : coins));
    EXPECT_FALSE(SavedProfile().contains(PKey::PendingGrants));
    // A second restart checks that the removal of the grant was saved along with the payment;
    // otherwise each start would pay it again.
    ResetProfileStatics();
    LoadProfile();
    EXPECT_EQ(PlayerData::PayPendingGrants(), 0) << "paid once";
    EXPECT_EQ(Wallet().CurrentGold() + Wallet().CurrentGems(), before + (gems >= 1 ? gems : coins));

    // a save without the key (an older build's) loads with nothing pending
    platform::JsonDict old = SavedProfile();
    old.erase(PKey::PendingGrants);
    // The profile text is replaced beneath PlayerData and the statics are reset after it, so that
    // the next load has to read this text.
    Store().SetString("kestrel-player-data", platform::SerializeJSON(old));
    Store().Save();
    ResetProfileStatics();
    LoadProfile();
    EXPECT_TRUE(PlayerData::PendingGrants().empty());
    EXPECT_EQ(PlayerData::CurrentPlayerLevel(), level);
}

TEST_F(GrantsTest, APendingGrantThatDoesNotReadIsDroppedWithALogLineAndTheRestLoads) {
    platform::JsonDict saved = SavedProfile();
    // Each entry tests one thing: level-9 has a negative amount, level-8 a kind that does not
    // exist, and level-7 is good. Bad entries are dropped one by one, so the good one must survive
    // with both bad ones beside it.
    saved[PKey::PendingGrants] = platform::ParseJson(
        R"({"level-9":{"t":"gold","a":-5,"r":21004},"level-8":{"t":"nothing","a":5,"r":0},"level-7":{"t":"gold","a":40,"r":21004}})");
    Store().SetString("kestrel-player-data", platform::SerializeJSON(saved));
    Store().Save();
    ResetProfileStatics();
    // The capture has to be in place before the load, since that is when the dropped fields are
    // logged.
    const engine::LogCapture log;
    LoadProfile();
    ASSERT_EQ(PlayerData::PendingGrants().size(), 1u);
    EXPECT_EQ(PlayerData::PendingGrants()[0].id, "level-7");
    EXPECT_TRUE(log.ContainsError("the saved field \"pg.level-9\""));
    EXPECT_TRUE(log.ContainsError("the saved field \"pg.level-8\""));
}

}  // namespace
}  // namespace zvtest
