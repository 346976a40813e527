// Chest draws: the weighted picks, the chest a spin count chooses, pruning by the reward window,
// the queued owned-item update and claim, and the logged fallbacks of thin data.
#include "meta/gacha_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "engine/log.h"
#include "engine/random.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/random_selector.h"
#include "meta/unclaimed_reward_data.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "profile/player_data.h"
#include "support/platform_fixture.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using DataStructures::BucketConfig;
using DataStructures::ChestRewardItemsConfig;
using DataStructures::GachaSpinCountConfig;
using Managers::GachaManager;
using Models::ChestRewardItem;
using Models::RandomSelector;

// Builds one chest item. The count here is the chest's own; a draw replaces it with the window's
// amount when a config fits, so tests give it a different value to tell the two apart. The
// modifier of 1 favours no vehicle.
ChestRewardItem Item(CaseRewardType type, float prob, int32_t count = 1, std::string id = "") {
    ChestRewardItem item;
    item.Type = type;
    item.prob = prob;
    item.Count = count;
    item.RewardId = std::move(id);
    item.equippedModifier = 1;
    return item;
}

// Builds one window entry. entries is how many times the player may own the id before pruning
// drops it; rid names the entity the reward is for and is empty where the kind needs none.
RewardItemConfig Config(std::string id, CaseRewardType type, int32_t amount, int32_t entries,
                        std::string rid = "") {
    RewardItemConfig c;
    c.id = std::move(id);
    c.rewardType = type;
    c.amount = amount;
    c.entries = entries;
    c.rewardId = std::move(rid);
    return c;
}

// Builds the table for a range of openings, both ends included. All buckets get the same weight,
// so with a single bucket the choice is certain and a test can name the chest it expects.
std::shared_ptr<GachaSpinCountConfig> Table(ChestType type, int32_t start, int32_t end,
                                            std::vector<std::vector<std::string>> buckets) {
    auto t = std::make_shared<GachaSpinCountConfig>();
    t->type = type;
    t->startSpinCount = start;
    t->endSpinCount = end;
    for (auto& ids : buckets) {
        BucketConfig b;
        b.probability = 1;
        b.items = std::move(ids);
        t->bucketConfigs.push_back(std::move(b));
    }
    return t;
}

// Builds the reward configs valid for a range of openings. It is separate from the table: the
// table chooses the chest, the window decides what may come out of it and how much.
std::shared_ptr<ChestRewardItemsConfig> Window(int32_t start, int32_t end,
                                               std::vector<RewardItemConfig> configs) {
    auto w = std::make_shared<ChestRewardItemsConfig>();
    w->startSpinCount = start;
    w->endSpinCount = end;
    w->rewardItems = std::move(configs);
    return w;
}

// Builds a chest with its id, kind and contents, ready for SetChests.
std::shared_ptr<DataSchema::ChestData> Chest(std::string id, ChestType type,
                                             std::vector<ChestRewardItem> items) {
    auto c = std::make_shared<DataSchema::ChestData>();
    c->Id = std::move(id);
    c->Type = type;
    c->rewardItems = std::move(items);
    return c;
}

// Fixture with the shipped profile and data, a live GachaManager and a record of the log. Tests
// replace the chests, tables and windows they depend on, draw, look at the queue, and then run it
// to see the profile change.
class Gacha : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // The profile and its data come first, since the managers added after it take their tables
        // from there.
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        ASSERT_NO_FATAL_FAILURE(AddGameManager());
        gacha = AddGachaManager();
        // A fixed seed repeats the same draws on every run, so the frequency checks cannot fail
        // now and then by chance.
        engine::Random::InitState(kSeed);
        // Switched on so that the fallback messages, which several tests look for, reach the sink
        // below.
        Utils::IsLogEnabled = true;
        engine::Debug::SetSink([this](engine::LogType, const std::string& s) { logs.push_back(s); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the teardown starts and cannot
        // write to a fixture that is gone.
        engine::Debug::SetSink(nullptr);
        ProfileFixture::TearDown();
    }
    // Test-written chests replace the shipped ones.
    static void SetChests(std::vector<std::shared_ptr<DataSchema::ChestData>> chests) {
        DataManager::Instance()->chests = std::move(chests);
    }
    static void Own(const std::string& id, int times) {
        // Raises the event directly, past the transaction queue, so the new count is visible to
        // the next line of the test. Zero or fewer times does nothing.
        for (int i = 0; i < times; ++i) ZVActionManager::PlayerDataEvents::UpdatePlayerOwnedItems(id);
    }
    static void Open(ChestType type, int times) {
        // Adds one opening of the kind for each turn. The count only goes up this way, so tests
        // that want a given total add the difference.
        for (int i = 0; i < times; ++i) ZVActionManager::PlayerDataEvents::UpdateChestSpinCount(type);
    }
    // Matches part of a line, so a test can name the telling words and leave out ids and counts.
    bool Logged(const std::string& part) const {
        for (const std::string& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // The names in processing order, which lets a test check both what a draw queued and in which
    // order.
    std::vector<std::string> QueuedNames() const {
        std::vector<std::string> names;
        for (const auto& t : queue->ToProcess) names.push_back(t->TypeName());
        return names;
    }

    // Not owned here. It is set again after a simulated restart, since the old manager is gone by
    // then.
    GachaManager* gacha = nullptr;
    std::vector<std::string> logs;
};

TEST_F(Gacha, TheSelectorPicksByWeightNoneOfNothingAndTheLastOfWeightsAllZero) {
    int second = 0;
    // Weights 1 and 3 give index 1 three times in four. Over 4000 draws the standard deviation is
    // about 0.007, so the margin of 0.03 is more than four of them.
    for (int i = 0; i < 4000; ++i) second += RandomSelector::PickWeightedIndex({1, 3}) == 1;
    EXPECT_NEAR(second / 4000.0, 0.75, 0.03);
    // An empty list is a normal answer, not an error: the index form gives -1 and the two pointer
    // forms give null, which callers have to check.
    EXPECT_EQ(RandomSelector::PickWeightedIndex({}), -1);
    EXPECT_EQ(RandomSelector::GetRandomChestReward({}), nullptr);
    EXPECT_EQ(RandomSelector::GetRandomBucket({}), nullptr);
    // weights that add up to nothing: every step replaces, so the last element, every time
    for (int i = 0; i < 100; ++i) {
        // Repeated because a selector that picked evenly would also hit the last of three by luck,
        // one time in three.
        ASSERT_EQ(RandomSelector::PickWeightedIndex({0, 0, 0}), 2);
        ASSERT_EQ(RandomSelector::PickWeightedIndex({0}), 0);
    }
    const std::vector<BucketConfig> nothing(4);
    // Compares addresses: the result points into the caller's own vector, so it is valid only
    // while that vector lives and is not resized.
    EXPECT_EQ(RandomSelector::GetRandomBucket(nothing), &nothing[3]);
    const std::vector<ChestRewardItem> weightless = {Item(CaseRewardType::Gold, 0),
                                                     Item(CaseRewardType::Gem, 0)};
    EXPECT_EQ(RandomSelector::GetRandomChestReward(weightless), &weightless[1]);

    std::vector<BucketConfig> buckets(2);
    buckets[0].probability = 3;
    // The weights are the other way round from the first check, 3 to 1, so the first bucket is due
    // three times in four.
    buckets[1].probability = 1;
    int first = 0;
    for (int i = 0; i < 4000; ++i) first += RandomSelector::GetRandomBucket(buckets) == &buckets[0];
    EXPECT_NEAR(first / 4000.0, 0.75, 0.03);
    const std::vector<ChestRewardItem> items = {Item(CaseRewardType::Gold, 0), Item(CaseRewardType::Gem, 5)};
    // A weight of zero beside a positive one is never picked, so a single draw settles it.
    EXPECT_EQ(RandomSelector::GetRandomChestReward(items), &items[1]);
}

TEST_F(Gacha, TheInstanceIsTheLiveManagerAndHoldsTheTablesAfterItsFirstFrame) {
    ASSERT_EQ(GachaManager::Instance(), gacha);
    // The sizes are compared with the shared data, which shows the manager has taken over the full
    // lists and not a part.
    EXPECT_EQ(gacha->gachaSpinConfig.size(), DataManager::Instance()->gachaSpinConfigs.size());
    EXPECT_EQ(gacha->chestRewardItemsConfigs.size(), DataManager::Instance()->chestRewardItemsConfigs.size());
    EXPECT_NE(gacha->chestGrantConfig, nullptr);
    engine::Destroy(gacha->gameObject());
    // Destroy does not take effect until the frame is processed, so the instance is read after one
    // step.
    StepFrames(1);
    EXPECT_EQ(GachaManager::Instance(), nullptr);
}

// The choice goes by the number of the coming opening: with none opened it is the first, in the
// range 1 to 3, and with three opened it is the fourth, in the range from 4 on. Openings of other
// kinds must not shift it.
TEST_F(Gacha, TheSpinCountOfTheKindAloneChoosesTheTable) {
    // Empty chests are enough, since this test asks which chest is chosen and draws nothing from
    // it.
    SetChests({Chest("A", ChestType::heroic, {}), Chest("B", ChestType::heroic, {})});
    gacha->gachaSpinConfig = {Table(ChestType::heroic, 1, 3, {{"A"}}),
                              Table(ChestType::heroic, 4, 1000, {{"B"}})};
    struct Case {
        int heroic, others;
        const char* chest;
    };
    int opened = 0;
    for (const Case& c : {Case{0, 0, "A"}, Case{0, 7, "A"}, Case{3, 7, "B"}, Case{3, 0, "B"}}) {
        // Tops up by the difference from the previous row: nothing in the first two, three in the
        // third.
        Open(ChestType::heroic, c.heroic - opened);
        opened = c.heroic;
        // The other kinds are topped up in the same way: from 0 to 7 in the second row, and
        // nothing more in the third, where they already stand at 7.
        for (ChestType t : {ChestType::free, ChestType::epic, ChestType::legendary})
            Open(t, c.others - PlayerData::GetSpinCount(t) > 0 ? c.others - PlayerData::GetSpinCount(t) : 0);
        // -1 asks for the count saved in the profile.
        const auto chest = gacha->GetRewardChest(ChestType::heroic, -1);
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(chest->Id, c.chest) << c.heroic << " heroic, " << c.others << " others";
    }
    // A given count is used in place of the saved one: 2 leads to the first table although the
    // profile stands at 3.
    EXPECT_EQ(gacha->GetRewardChest(ChestType::heroic, 2)->Id, "A");
}

TEST_F(Gacha, PruningDropsUsedUpKindsAndKindsWithoutConfigSaveInDroneChests) {
    // Gold may be owned twice and gem once. The low gem in the item list below has no entry here
    // on purpose.
    const std::vector<RewardItemConfig> window = {Config("G", CaseRewardType::Gold, 100, 2),
                                                  Config("M", CaseRewardType::Gem, 5, 1)};
    const std::vector<ChestRewardItem> items = {Item(CaseRewardType::Gold, 1), Item(CaseRewardType::Gem, 1),
                                                Item(CaseRewardType::Gem_Low, 1)};
    // Returns the kinds left after pruning, in the chest's order, so one list comparison shows
    // both what went and what stayed.
    auto kinds = [&](ChestType type) {
        std::vector<CaseRewardType> out;
        for (const auto& i : gacha->GetPrunedList(items, window, type, false)) out.push_back(i.Type);
        return out;
    };
    using K = CaseRewardType;
    // Owned counts of the gold and gem entries, and the kinds expected to remain in a heroic and
    // in a drone chest.
    struct Case {
        int gold, gem;
        std::vector<K> heroic, drone;
    };
    int gold = 0, gem = 0;
    // With gold owned twice, its 2 entries are used up and gold goes; with gem owned once, gem
    // goes too. The low gem is missing from every heroic list because nothing configures it, and
    // present in every drone list.
    for (const Case& c : {Case{0, 0, {K::Gold, K::Gem}, {K::Gold, K::Gem, K::Gem_Low}},
                          Case{2, 0, {K::Gem}, {K::Gem, K::Gem_Low}}, Case{2, 1, {}, {K::Gem_Low}}}) {
        // The counts persist between rows, so just the difference is added.
        Own("G", c.gold - gold);
        Own("M", c.gem - gem);
        gold = c.gold;
        gem = c.gem;
        EXPECT_EQ(kinds(ChestType::heroic), c.heroic) << c.gold << "," << c.gem;
        EXPECT_EQ(kinds(ChestType::drone), c.drone) << c.gold << "," << c.gem;
    }
    EXPECT_EQ(items.size(), 3u) << "the chest's list is left alone";

    // the drone chest keeps the gem-low item but never hands it out
    SetChests(
        {Chest("D", ChestType::drone, {Item(CaseRewardType::Gem_Low, 100), Item(CaseRewardType::Gold, 1)})});
    gacha->chestRewardItemsConfigs = {Window(1, 1000, {Config("G2", CaseRewardType::Gold, 7, 1000)})};
    // By weight the low gem would win 100 draws in 101, so 20 gold results in a row show that it
    // is kept out of the pick and not merely unlucky.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(gacha->RewardChest(std::string("D")).Type, CaseRewardType::Gold);
}

TEST_F(Gacha, ADrawQueuesTheOwnedUpdateThenTheClaimAndTheClaimAddsTheRecord) {
    // 99 stands in both chests as a count that must not appear in a result: the weapon part takes
    // the window's amount and the drone takes 1.
    SetChests({Chest("H", ChestType::heroic, {Item(CaseRewardType::MainWeaponPart, 1, 99)}),
               Chest("DR", ChestType::drone, {Item(CaseRewardType::FullDrone, 1, 99)})});
    // The heroic range ends at the largest int32, so it holds whatever the profile's count is.
    gacha->gachaSpinConfig = {Table(ChestType::heroic, 1, 2147483647, {{"H"}}),
                              Table(ChestType::drone, 1, 1, {{"DR"}})};
    gacha->chestRewardItemsConfigs = {
        Window(1, 1000, {Config("MW", CaseRewardType::MainWeaponPart, 4, 1000, "V2")})};

    // Taken as a baseline, because the shipped profile may already hold unclaimed rewards.
    const size_t records = PlayerData::unclaimedRewards().size();
    const ChestRewardItem reward = gacha->RewardChest(ChestType::heroic);
    // The draw itself only queues. The owned update stands before the claim, and both wait for
    // RunQueue, so the returned reward exists before the profile knows about it.
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"Transactions.UpdateOwnedItemTransaction",
                                                       "Transactions.ClaimChestTransaction"}));
    EXPECT_EQ(reward.Type, CaseRewardType::MainWeaponPart);
    EXPECT_EQ(reward.Count, 4) << "the window's amount, not the item's";
    EXPECT_EQ(reward.RewardId, "V2") << "the window's entity";
    EXPECT_FALSE(reward.unique_id.empty());
    EXPECT_EQ(PlayerData::GetOwnedItemCount("MW"), 0) << "nothing changes before the queue runs";
    RunQueue();
    EXPECT_EQ(PlayerData::GetOwnedItemCount("MW"), 1);
    EXPECT_EQ(PlayerData::GetSpinCount(ChestType::heroic), 1);
    ASSERT_EQ(PlayerData::unclaimedRewards().size(), records + 1);
    EXPECT_EQ(PlayerData::unclaimedRewards().back()->unique_id, reward.unique_id);
    // The record keeps the chest's id beside the reward's own id.
    EXPECT_EQ(PlayerData::unclaimedRewards().back()->chest_id, "H");

    // a whole drone without config: amount 1, the drone manager's pick, no owned update, no spin
    const ChestRewardItem drone = gacha->RewardChest(ChestType::drone);
    // Just one name, which also shows that the first draw's two transactions were used up by
    // RunQueue.
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"Transactions.ClaimChestTransaction"});
    EXPECT_EQ(drone.Type, CaseRewardType::FullDrone);
    EXPECT_EQ(drone.Count, 1);
    // A precondition of the next check: below this level a right-hand drone is not on offer, so
    // the pick has to be a left one.
    ASSERT_LT(PlayerData::CurrentPlayerLevel(),
              DataManager::Instance()->playerLevelConfig->DRONE_RIGHT_UNLOCK_LEVEL);
    EXPECT_EQ(DataManager::Instance()->GetPlayerDroneById(drone.RewardId)->slot, "left") << drone.RewardId;
    RunQueue();
    // Still 1 from the first draw: without a config there is no owned update, and the heroic count
    // is not touched.
    EXPECT_EQ(PlayerData::GetSpinCount(ChestType::heroic), 1);
    EXPECT_EQ(PlayerData::unclaimedRewards().size(), records + 2);
}

// Each row takes away one piece of the data a draw needs and names the message, kind, amount and
// chest expected instead. The draw still ends in a claimable reward; it gives nothing only when no
// chest can be found, as in the checks after the loop.
TEST_F(Gacha, ThinDataEndsTheDrawWithALoggedFallback) {
    using K = CaseRewardType;
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<GachaSpinCountConfig>> tables;
        std::vector<std::shared_ptr<ChestRewardItemsConfig>> windows;
        ChestType type;
        // Part of the message that tells which fallback was taken, so a right result reached by
        // another path does not pass.
        const char* log;
        K kind;
        int32_t count;
        const char* chest;
    };
    // Wide open in range and entries, because the profile is not reset between rows and its counts
    // keep growing. The two windows differ in the kind they allow: the gem window leaves a gold
    // chest without a candidate.
    const auto goldWindow = std::vector{Window(1, 2147483647, {Config("G", K::Gold, 100, 2147483647)})};
    const auto gemWindow = std::vector{Window(1, 2147483647, {Config("M", K::Gem, 9, 2147483647)})};
    const auto heroic = std::vector{Table(ChestType::heroic, 1, 2147483647, {{"H1"}})};
    const auto drone = std::vector{Table(ChestType::drone, 1, 1, {{"D1"}})};
    // The amount shows its source: 100 is the gold window's, 50 and 8 are the chest items' own. In
    // "no table" the range starts at 5 while at most two heroic chests were opened before it, so
    // no range fits; the draw still uses that table's chest H2, and the amount is the window's
    // 100, not the 60 of the item.
    const std::vector<Case> cases = {
        {"no candidate", heroic, gemWindow, ChestType::heroic, "its own item instead", K::Gold, 50, "H1"},
        {"drone chest without valid kind", drone, gemWindow, ChestType::drone, "its own item instead",
         K::Gold_Low, 8, "D1"},
        {"no window", heroic, {}, ChestType::heroic, "no reward window holds opening", K::Gold, 50, "H1"},
        {"no table",
         {Table(ChestType::heroic, 5, 9, {{"H2"}})},
         goldWindow,
         ChestType::heroic,
         "no gacha spin config for type heroic count:",
         K::Gold,
         100,
         "H2"},
        {"empty bucket",
         {Table(ChestType::heroic, 1, 2147483647, {{}})},
         goldWindow,
         ChestType::heroic,
         "falls back to H1",
         K::Gold,
         100,
         "H1"},
        {"unknown id",
         {Table(ChestType::heroic, 1, 2147483647, {{"NOPE"}})},
         goldWindow,
         ChestType::heroic,
         "unknown chest NOPE",
         K::Gold,
         100,
         "H1"},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so no row depends on what an earlier one did to the chests.
        SetChests({Chest("H1", ChestType::heroic, {Item(K::Gold, 1, 50)}),
                   Chest("H2", ChestType::heroic, {Item(K::Gold, 1, 60)}),
                   Chest("D1", ChestType::drone, {Item(K::Gold_Low, 1, 8)})});
        gacha->gachaSpinConfig = c.tables;
        gacha->chestRewardItemsConfigs = c.windows;
        // Without this a message from an earlier row could satisfy the check of a later one.
        logs.clear();
        const size_t records = PlayerData::unclaimedRewards().size();
        const ChestRewardItem reward = gacha->RewardChest(c.type);
        EXPECT_TRUE(Logged(c.log)) << c.name;
        EXPECT_EQ(reward.Type, c.kind) << c.name;
        EXPECT_EQ(reward.Count, c.count) << c.name;
        // Also empties the queue, so the next row starts clean and adds exactly one record of its
        // own.
        RunQueue();
        ASSERT_EQ(PlayerData::unclaimedRewards().size(), records + 1) << c.name;
        EXPECT_EQ(PlayerData::unclaimedRewards().back()->chest_id, c.chest) << c.name;
    }

    // no chest of the kind at all: nothing drawn, nothing queued
    SetChests({});
    logs.clear();
    // An empty unique id is how the caller recognises that nothing was drawn.
    EXPECT_TRUE(gacha->RewardChest(ChestType::epic).unique_id.empty());
    EXPECT_TRUE(QueuedNames().empty());
    EXPECT_TRUE(Logged("no chest of type epic"));
    // The overload that takes an id has no kind to fall back on, so an unknown id ends the draw
    // here, while an unknown id inside a bucket led to another chest above.
    EXPECT_TRUE(gacha->RewardChest(std::string("MISSING")).unique_id.empty());
    EXPECT_TRUE(Logged("cannot find chest with id MISSING"));
}

TEST_F(Gacha, LevelAndDistanceChestsComeFromTheGrantTable) {
    auto grant = std::make_shared<DataStructures::ChestGrantConfig>();
    // Two thresholds, both for V1 alone. The ids are those of shipped chests, since this test does
    // not replace them.
    grant->dsr = {{1000, "CH_FREE_01", {"V1"}}, {2000, "CH_HEROIC_01", {"V1"}}};
    gacha->chestGrantConfig = grant;
    struct Case {
        int64_t distance;
        const char* vehicle;
        const char* chest;
    };
    // A threshold has to be passed, not just reached: 2000 still gives the first chest and 1000
    // gives none. 2500 passes both and takes the higher one. V2 is on neither list and gets
    // nothing at the same distance.
    for (const Case& c : {Case{2500, "V1", "CH_HEROIC_01"}, Case{2000, "V1", "CH_FREE_01"},
                          Case{1000, "V1", ""}, Case{2500, "V2", ""}}) {
        const auto chest = gacha->GetDistanceChest(c.distance, c.vehicle);
        // No chest comes back as null, shown here as an empty id so that one comparison covers
        // both outcomes.
        EXPECT_EQ(chest ? chest->Id : "", c.chest) << c.distance << " " << c.vehicle;
    }
}

TEST_F(Gacha, TwoDrawsInOneSecondKeepTwoRecordsAndClaimingOneKeepsTheOther) {
    SetChests({Chest("H", ChestType::heroic, {Item(CaseRewardType::Gold, 1)})});
    gacha->gachaSpinConfig = {Table(ChestType::heroic, 1, 2147483647, {{"H"}})};
    gacha->chestRewardItemsConfigs = {
        Window(1, 2147483647, {Config("G", CaseRewardType::Gold, 10, 2147483647)})};
    const size_t records = PlayerData::unclaimedRewards().size();
    const ChestRewardItem a = gacha->RewardChest(ChestType::heroic);
    // Drawn with no frame and no queue run in between, so the clock alone would hardly tell the
    // two rewards apart.
    const ChestRewardItem b = gacha->RewardChest(ChestType::heroic);
    EXPECT_NE(a.unique_id, b.unique_id);
    RunQueue();
    ASSERT_EQ(PlayerData::unclaimedRewards().size(), records + 2);
    // Finishing a claim removes the record by its unique id. If the two ids were equal, this call
    // could not tell which reward was meant.
    ZVActionManager::PlayerDataEvents::RewardClaimFinished(a.unique_id);
    ASSERT_EQ(PlayerData::unclaimedRewards().size(), records + 1);
    EXPECT_EQ(PlayerData::unclaimedRewards().back()->unique_id, b.unique_id);
}

TEST_F(Gacha, SavedIdsAheadOfTheClockAreNotHandedOutAgainAfterARestart) {
    // Held still, so that the ids of the three draws run ahead of the clock and the restarted
    // process begins at the same second.
    platform::Clock::SetFixed(1'700'000'000);
    // Takes the manager as a parameter because the restart makes a new one, which needs the same
    // test data again.
    auto useTestTables = [](GachaManager& g) {
        SetChests({Chest("H", ChestType::heroic, {Item(CaseRewardType::Gold, 1)})});
        g.gachaSpinConfig = {Table(ChestType::heroic, 1, 2147483647, {{"H"}})};
        g.chestRewardItemsConfigs = {
            Window(1, 2147483647, {Config("G", CaseRewardType::Gold, 10, 2147483647)})};
    };
    useTestTables(*gacha);
    std::set<std::string> saved;
    for (int i = 0; i < 3; ++i) saved.insert(gacha->RewardChest(ChestType::heroic).unique_id);
    RunQueue();
    // A set drops duplicates, so three entries also prove that the ids differ from each other.
    ASSERT_EQ(saved.size(), 3u);

    Restart();
    Models::ChestRewardItem::ResetUniqueIdsForTests();  // a new process starts from the clock
    ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
    ASSERT_NO_FATAL_FAILURE(AddGameManager());
    gacha = AddGachaManager();
    useTestTables(*gacha);
    std::set<std::string> loaded;
    for (const auto& r : PlayerData::unclaimedRewards()) loaded.insert(r->unique_id);
    // Confirms that the records survived the restart; otherwise the last check would pass with
    // nothing to collide with.
    for (const std::string& id : saved) EXPECT_EQ(loaded.count(id), 1u) << id;
    const ChestRewardItem next = gacha->RewardChest(ChestType::heroic);
    // With the clock unchanged and the counter reset, a new id could repeat a saved one unless the
    // loaded records are taken into account.
    EXPECT_EQ(saved.count(next.unique_id), 0u) << next.unique_id;
}

TEST_F(Gacha, TheSimulationWritesItsTalliesAndLeavesTheProfileAlone) {
    SetChests({Chest("H", ChestType::heroic, {Item(CaseRewardType::Gold, 1), Item(CaseRewardType::Gem, 1)})});
    // Gold has one entry and gem five. With gold already used up in the simulation's counts, each
    // of the three spins must give gem at 3, which makes the totals below certain without relying
    // on the seed.
    gacha->gachaSpinConfig = {Table(ChestType::heroic, 1, 2147483647, {{"H"}})};
    gacha->chestRewardItemsConfigs = {Window(
        1, 2147483647, {Config("G", CaseRewardType::Gold, 10, 1), Config("M", CaseRewardType::Gem, 3, 5)})};
    PlayerData::gachaTestItems()["G"] = 1;  // the simulation's own counts prune gold from the start
    const size_t records = PlayerData::unclaimedRewards().size();
    // The name of the output file is not known beforehand, so the listing from before the run is
    // kept and the new file is found by comparison.
    const std::vector<std::string> before = platform::Files::List(platform::Files::CachePath());

    gacha->TestChestOpening(ChestType::heroic, 5, 3);
    // The simulation runs as a routine over several frames. The limit of 20 turns one that never
    // ends into a failed assertion.
    for (int i = 0; i < 20 && gacha->runningRoutines() > 0; ++i) StepFrames(1);
    ASSERT_EQ(gacha->runningRoutines(), 0);

    std::string doc;
    for (const std::string& name : platform::Files::List(platform::Files::CachePath()))
        if (name.size() > 4 && name.ends_with(".txt") &&
            std::find(before.begin(), before.end(), name) == before.end())
            doc = name;
    ASSERT_FALSE(doc.empty());
    // A file that cannot be read gives an empty text, which the checks on its contents then
    // report.
    const std::string text =
        platform::Files::ReadAllText(platform::Files::Join(platform::Files::CachePath(), doc)).value_or("");
    EXPECT_EQ(text.substr(0, text.find('\n')), "*** start:5, totalspin:3, type:heroic ***");
    size_t spins = 0;
    // Counts the occurrences, moving one character on after each hit so that the same one is not
    // found again.
    for (size_t at = text.find("spin count:"); at != std::string::npos; at = text.find("spin count:", at + 1))
        ++spins;
    EXPECT_EQ(spins, 3u);
    // Starting at 5, three spins are numbered 5, 6 and 7, so this is the last one. Three gems at 3
    // each make the 9 in the total below.
    EXPECT_NE(text.find("spin count:7, reward:Gem, amount:3"), std::string::npos) << text;
    EXPECT_NE(text.find("*** Total Rewarded gold:0,gem:9,main weapon parts:0,"), std::string::npos) << text;
    EXPECT_TRUE(Logged("*** end gacha simulation ***"));
    // The simulation's own counts are cleared at its end, including the entry this test put in, so
    // the next run starts from nothing.
    EXPECT_TRUE(PlayerData::gachaTestItems().empty());
    // The profile must not notice the run: no record, no opening, no owned item, and nothing left
    // in the queue that could change it later.
    EXPECT_EQ(PlayerData::unclaimedRewards().size(), records);
    EXPECT_EQ(PlayerData::GetSpinCount(ChestType::heroic), 0);
    EXPECT_EQ(PlayerData::GetOwnedItemCount("G"), 0);
    EXPECT_TRUE(queue->ToProcess.empty());
}

TEST_F(Gacha, AVehiclePartFavoursTheEquippedVehicleByItsModifier) {
    // The expected share holds only for two owned vehicles with V1 equipped, so V2 is bought if it
    // is missing and the equipped one is asserted.
    const std::vector<std::string> owned = PlayerData::OwnedPlayerVehicles();
    if (std::find(owned.begin(), owned.end(), "V2") == owned.end())
        ZVActionManager::PlayerDataEvents::PurchaseCar("V2");
    ASSERT_EQ(PlayerData::CurrentVehicleId(), "V1");
    ChestRewardItem item = Item(CaseRewardType::TurretPart, 1);
    // V1 counts three times and V2 once, so V1 is due in 3 of 4 picks, or 0.75.
    item.equippedModifier = 3;
    int current = 0;
    for (int i = 0; i < 4000; ++i) current += GachaManager::GetRewardEntityId(item) == "V1";
    EXPECT_NEAR(current / 4000.0, 0.75, 0.03);
    // The same item with another kind: the entity is now a drone's id, looked up among the drones
    // and not the vehicles.
    item.Type = CaseRewardType::FullDrone;
    const std::string drone = GachaManager::GetRewardEntityId(item);
    EXPECT_EQ(DataManager::Instance()->GetPlayerDroneById(drone)->slot, "left")
        << drone << ": a left drone below the right mount's level";
}

}  // namespace
}  // namespace zvtest
