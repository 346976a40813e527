// The bounty save's read and write rules, and the ranking, guest and achievement records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analytics/analytics_events.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "profile/achievement_data.h"
#include "profile/bounty_data.h"
#include "support/platform_fixture.h"

namespace zvtest {
namespace {

using namespace DataSchema;

// Runs the bounty save through the local store: a text is put under the bounty key, Init reads it
// into static fields, and Save writes those fields back for comparison. The fields and the store
// outlive a test, so both are reset on the way in and on the way out. Within one test the state
// carries over from load to load, and several checks depend on that. The later tests build guest,
// ranking and achievement records directly and need no store.
class SavesTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        LocalStorage::ResetForTests();
        BountyData::ResetForTests();
    }
    void TearDown() override {
        BountyData::ResetForTests();
        LocalStorage::ResetForTests();
        PlatformFixture::TearDown();
    }
    LocalStorage& store() { return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME); }
    void Load(const std::string& text) {
        store().SetString(LocalStoreKey::BountData, text);
        BountyData::Init();
    }
};

// The 5 is a marker. Init with no key and Init with an empty text must both return before
// assigning anything, because a parsed object without "rwrt" would turn it into 0 and would also
// create a guest save.
TEST_F(SavesTest, NothingStoredLeavesTheStateEmpty) {
    BountyData::rankWeeklyResetTime = 5;
    BountyData::Init();
    Load("");
    EXPECT_EQ(BountyData::rankWeeklyResetTime, 5);
    EXPECT_FALSE(BountyData::guestSaveData);
    BountyData::ResetForTests();
    EXPECT_EQ(BountyData::ToJSON().ToString(), R"({"rwrt":0})");
}

TEST_F(SavesTest, ReadRules) {
    Load(R"({"rwrt":1700600000,"bsd":[]})");
    // An empty "bsd" array counts as no ghosts at all: the pointer stays null instead of pointing
    // to an empty list.
    EXPECT_FALSE(BountyData::bountyListSavedData);
    EXPECT_FALSE(BountyData::ghostSaveData);
    EXPECT_EQ(BountyData::rankWeeklyResetTime, 1700600000);
    ASSERT_TRUE(BountyData::guestSaveData);  // always a guest save, empty here
    EXPECT_EQ(BountyData::guestSaveData->index, 0);
    EXPECT_TRUE(BountyData::guestSaveData->guestPick->empty());
    EXPECT_TRUE(BountyData::guestSaveData->guestStats->empty());

    // This load runs over the state of the previous one. It has no "rwrt", so the reset time drops
    // from 1700600000 to 0 instead of being kept.
    Load(R"({"blsd":{"reset":true,"size":2,"list":{"m1":1,"m2":3}},)"
         R"("bsd":[{"id":"__GHOST_7","s":120,"ps":90,"l":4},{"id":"__Guest_Friend3"}],)"
         R"("gsd":{"index":2,"guestPick":[4,1],"guestStats":[{"id":"g1","score":55,"level":3}]}})");
    ASSERT_TRUE(BountyData::bountyListSavedData);
    EXPECT_TRUE(BountyData::bountyListSavedData->reset);
    EXPECT_EQ(BountyData::bountyListSavedData->size, 2);
    EXPECT_EQ(BountyData::bountyListSavedData->list->at("m2"), 3);
    EXPECT_EQ(BountyData::rankWeeklyResetTime, 0);
    ASSERT_EQ(BountyData::ghostSaveData->size(), 2u);
    EXPECT_EQ((*BountyData::ghostSaveData)[0].score, 120);
    EXPECT_EQ((*BountyData::ghostSaveData)[1].mirelId, "__Guest_Friend3");
    EXPECT_EQ(BountyData::guestSaveData->guestPick, (std::vector<int32_t>{4, 1}));
    EXPECT_EQ((*BountyData::guestSaveData->guestStats)[0].score, 55);

    // without "blsd" and with an empty "bsd" the held list and ghosts stay; the guests are replaced
    Load(R"({"bsd":[]})");
    EXPECT_TRUE(BountyData::bountyListSavedData);
    EXPECT_EQ(BountyData::ghostSaveData->size(), 2u);
    EXPECT_EQ(BountyData::guestSaveData->index, 0);
}

TEST_F(SavesTest, NothingIsWrittenBeforeTheStoredSaveWasRead) {
    store().SetString(LocalStoreKey::BountData, R"({"rwrt":1700600000})");
    // The reset time in memory is still 0 here, so a write at this point would replace the stored
    // 1700600000.
    BountyData::Save();  // a start whose load ended before the bounty save was read
    EXPECT_EQ(store().GetStringOrDefault(LocalStoreKey::BountData), R"({"rwrt":1700600000})");
    EXPECT_TRUE(log_->Contains("BountyData: not saved"));
    BountyData::Init();
    BountyData::Save();
    // Reading creates a guest save even without "gsd", so the text written back can hold more than
    // the text that was read. Only the one field is compared.
    EXPECT_EQ(platform::JSONNode::Parse(store().GetStringOrDefault(LocalStoreKey::BountData)).GetLong("rwrt"),
              1700600000);
}

TEST_F(SavesTest, WriteAndReadBack) {
    BountyData::Init();  // nothing stored yet
    auto list = std::make_shared<BountyStateMap>();
    (*list)["m1"] = 2;
    // The size is stored as passed, not counted from the list: it is still 1 in the text below,
    // where the list has two entries.
    BountyData::UpdateBountyListSaveData(false, 1, list);
    (*list)["m9"] = 1;  // the list is shared with the caller
    BountyData::UpdateRankWeeklyResetTime(99);
    // The last argument, 12345, has no key in the written entry; only the id and the three values
    // after it are stored.
    BountyData::UpdateGhostRanking({PlayerRanking("__GHOST_1", 10, 8, 2, 12345)});
    GuestStat guest;
    guest.id = "g";
    guest.prevScore = 7;  // not written
    BountyData::UpdateGuestSaveData({guest}, 1, {0});
    BountyData::Save();
    EXPECT_EQ(store().GetStringOrDefault(LocalStoreKey::BountData),
              R"({"blsd":{"reset":false,"size":1,"list":{"m1":2,"m9":1}},"rwrt":99,)"
              R"("bsd":[{"id":"__GHOST_1","s":10,"ps":8,"l":2}],)"
              R"("gsd":{"index":1,"guestPick":[0],"guestStats":[{"id":"g","score":0,"vehicleID":"","level":0,"vehcArmor":0}]}})");

    // Dropping the state in memory makes the values below come from the stored text. The ghost's 8
    // returns through "ps", while the guest's 7 was never written and reads as 0.
    BountyData::ResetForTests();
    BountyData::Init();
    EXPECT_EQ(BountyData::ghostSaveData->at(0).prevScore, 8);
    EXPECT_EQ(BountyData::guestSaveData->guestStats->at(0).prevScore, 0);
    EXPECT_EQ(BountyData::bountyListSavedData->list->size(), 2u);
}

// The two null lists are written differently, the picks as null and the stats not at all, yet both
// read back as empty lists, so a save that was read can be dereferenced.
TEST_F(SavesTest, GuestSaveWithoutStatsOrPicks) {
    const GuestSaveData empty;
    EXPECT_EQ(empty.ToJSON().ToString(), R"({"index":0,"guestPick":null})");
    GuestSaveData read;
    read.FromJSON(empty.ToJSON());
    EXPECT_TRUE(read.guestPick->empty());
    EXPECT_TRUE(read.guestStats->empty());
}

// Only the id differs between the rows, so it alone decides the kind. A guest friend still counts
// as league; a ghost does not.
TEST_F(SavesTest, RankingKinds) {
    struct Case {
        const char* id;
        bool ghost, guest, league;
    };
    const Case cases[] = {
        {"__GHOST_7", true, false, false},
        {"__Guest_Friend3", false, true, true},
        {"mirel-42", false, false, true},
    };
    for (const Case& c : cases) {
        const PlayerRanking r(c.id, 1, 0, 1, 0);
        EXPECT_EQ(r.isGhost(), c.ghost) << c.id;
        EXPECT_EQ(r.isGuestFriend(), c.guest) << c.id;
        EXPECT_EQ(r.IsLeague(), c.league) << c.id;
        EXPECT_FALSE(r.isFriend());
    }
}

TEST_F(SavesTest, AchievementRecord) {
    AchievementData a("ach_1");
    a.FromJSON(platform::JSONNode::Parse(R"({"p":-1,"r":2})"));
    EXPECT_EQ(a.Progress, -1);
    EXPECT_EQ(a.Rank, 2);
    // Absent keys overwrite with 0; the -1 and 2 read before do not survive.
    a.FromJSON(platform::JSONNode::Parse("{}"));
    EXPECT_EQ(a.Progress, 0);
    EXPECT_EQ(a.Rank, 0);

    // This is 4294967297, which a 32-bit step anywhere in writing or reading would cut down to 1.
    a.Progress = (int64_t{1} << 32) + 1;
    platform::JSONNode js;
    a.ToJSON(js);
    AchievementData back;
    back.FromJSON(platform::JSONNode::Parse(js.ToString()));
    EXPECT_EQ(back.Progress, (int64_t{1} << 32) + 1);

    // Raising the rank uses up the whole progress, however large, and moves the rank by one, here
    // from 0 to 1.
    a.UpdateRank();
    EXPECT_EQ(a.Progress, 0);
    EXPECT_EQ(a.Rank, 1);
    EXPECT_EQ(a.Id, "ach_1");
}

}  // namespace
}  // namespace zvtest
