// Collecting bounties in a run: a bounty pickup readies its rival's entry and queues three gems,
// paid once per entry up to the week's cap; the score rating of the pick; a guest's bounty car.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/pickup_configs.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "entities/pickup.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/bounty_manager.h"
#include "meta/guest_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "profile/bounty_data.h"
#include "profile/player_data.h"
#include "profile/transaction_manager.h"
#include "screens/shell/notification_data.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using DataSchema::PlayerRanking;

// Fixture for collecting bounties: it puts a ranking manager, a bounty manager and a game manager
// with its transaction queue on top of a loaded profile, and records the banners and pickup ids
// that the game's events report. A test sets a selection, raises the pickup event through Collect,
// then drains the queue with RunQueue. The ready state and the raised id can be checked right
// after Collect, but gems, the reward count, the inactive state and the banner only after the
// queue has run.
class Bounties : public ProfileFixture {
  protected:
    // A fatal assertion inside a helper only returns from that helper, so the calls that may fail
    // are wrapped to end the set-up here instead of going on with half a scene.
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        AddUploadQueue();
        AddLeagueManager();
        rankings = engine::GameObject::Create("rankings")->AddComponent<KestrelRankingManager>();
        bounties = engine::GameObject::Create("bounties")->AddComponent<BountyManager>();
        ASSERT_NO_FATAL_FAILURE(AddGameManager());
        // Title and message are joined with a bar so that one string compare covers both: "Bounty
        // Collected! |3 Gems" is a title ending in a space, the bar, then the message.
        ZVActionManager::Game::ShowNotification.Add(this, "t", [this](const Utils::NotificationData& n) {
            banners.push_back(n.title + "|" + n.message);
        });
        ZVActionManager::Game::BountyPickup.Add(this, "t",
                                                [this](const std::string& id) { raised.push_back(id); });
    }
    // Each pickup gets a config of its own, so changing the type or id of one cannot affect
    // another. Nothing is collected until the pickup is passed to Collect.
    Entities::Pickup* MakePickup(const std::string& type, const std::string& mirelId) {
        auto* p = engine::GameObject::Create("pickup")->AddComponent<Entities::Pickup>();
        p->config = std::make_shared<PickupConfig>();
        p->config->type = type;
        p->config->mirelId = mirelId;
        return p;
    }
    // Goes through the game-wide event instead of calling the bounty manager, so the manager's
    // subscription to it is tested as well.
    void Collect(Entities::Pickup* p) { ZVActionManager::Game::AvatarPickup.Invoke(p); }
    // Builds a selection with each given id in the active state. The ids are keys, so a repeated
    // id would give one entry, not two.
    static DataSchema::BountyStateMap Active(std::initializer_list<const char*> ids) {
        DataSchema::BountyStateMap list;
        for (const char* id : ids) list[id] = BountyManager::STATE_ACTIVE;
        return list;
    }

    KestrelRankingManager* rankings = nullptr;
    BountyManager* bounties = nullptr;
    std::vector<std::string> banners;
    std::vector<std::string> raised;
};

TEST_F(Bounties, ABountyPickupReadiesItsEntryAndPaysThreeGemsOnce) {
    bounties->SetSelection(Active({"g1", "g2", "g3"}));
    // The balance is read before the pickup because the loaded profile sets it; the check below is
    // on the difference.
    const int32_t gems = Wallet().CurrentGems();
    Collect(MakePickup("bounty", "g1"));
    // These three hold before the queue runs: the id is announced, the entry is ready, and a
    // single transaction waits for all three gems.
    EXPECT_EQ(raised, std::vector<std::string>{"g1"});
    EXPECT_TRUE(bounties->IsBountyEntryCollectReady("g1"));
    EXPECT_EQ(queue->ToProcess.size(), 1u);

    RunQueue();
    StepFrames(5);  // nothing more is paid later
    // The entry goes from active to ready at the pickup and to inactive at the pay-out, and the
    // saved list has to follow.
    EXPECT_EQ(DataSchema::BountyData::bountyListSavedData->list->at("g1"), BountyManager::STATE_INACTIVE);
    EXPECT_EQ(PlayerData::GetBountyRewardCount(), 1);
    EXPECT_EQ(Wallet().CurrentGems(), gems + 3);
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{11013, 3}}));
    EXPECT_EQ(banners, std::vector<std::string>{"Bounty Collected! |3 Gems"});
    // Paying g1 must leave the other entries of the selection open.
    EXPECT_TRUE(bounties->IsBountyEntryActive("g2"));
}

TEST_F(Bounties, OnlyBountyPickupsWithAnIdCount) {
    bounties->SetSelection(Active({"g1"}));
    struct Case {
        const char* name;
        const char* type;
        const char* id;
        bool enabled;
    };
    // Each case breaks one condition and keeps the others. They can share one manager because a
    // rejected pickup changes nothing: g1 has to be still active after each of them.
    for (const Case c : {Case{"a currency drop", "currency", "g1", true}, Case{"no id", "bounty", "", true},
                         Case{"manager disabled", "bounty", "g1", false}}) {
        SCOPED_TRACE(c.name);
        bounties->SetEnabled(c.enabled);
        Collect(MakePickup(c.type, c.id));
        EXPECT_TRUE(queue->ToProcess.empty());
        EXPECT_TRUE(raised.empty());
        EXPECT_TRUE(bounties->IsBountyEntryActive("g1"));
    }
}

TEST_F(Bounties, WithoutAQueueTheBountyIsLoggedAndNotPaid) {
    Utils::IsLogEnabled = true;
    const engine::LogCapture log;
    // Destroying the game manager's object takes the transaction queue away; one frame is stepped
    // before the assertion that the accessor now gives null.
    engine::Destroy(GameManager::Instance()->gameObject());
    StepFrames(1);
    ASSERT_EQ(GameManager::TransactionManager(), nullptr);
    bounties->SetSelection(Active({"g1"}));
    Collect(MakePickup("bounty", "g1"));
    EXPECT_TRUE(bounties->IsBountyEntryCollectReady("g1")) << "kept for a later pay-out";
    EXPECT_TRUE(log.ContainsError("[BountyManager] no transaction queue; the bounty is not paid"));
}

TEST_F(Bounties, AfterThreeCollectionsInFriendsModeNoBountyIsActive) {
    SetLevel(12);  // bounties open, leagues still locked
    ASSERT_TRUE(BountyManager::IsBountyUnlocked());
    // The selection below is drawn from these friends: three ranked rivals give three entries.
    rankings->FriendsRanking = {PlayerRanking("__GHOST_01", 100, 100, 5, 0),
                                PlayerRanking("__GHOST_02", 200, 200, 5, 0),
                                PlayerRanking("__GHOST_03", 300, 300, 5, 0)};
    const auto list = bounties->GetBountySelection();
    ASSERT_EQ(list->size(), 3u);
    const int32_t gems = Wallet().CurrentGems();
    for (const auto& [id, state] : *list) {
        // The state is checked just before each pickup, so collecting one rival must not have
        // touched those still to come.
        EXPECT_EQ(state, BountyManager::STATE_ACTIVE);
        Collect(MakePickup("bounty", id));
        // The queue is drained inside the loop, so each bounty is paid before the next pickup.
        // Three pay-outs of three gems make the nine expected below.
        RunQueue();
    }
    for (const auto& [id, state] : *list) EXPECT_FALSE(bounties->IsBountyEntryActive(id)) << id;
    EXPECT_EQ(PlayerData::GetBountyRewardCount(), 3);
    EXPECT_EQ(Wallet().CurrentGems(), gems + 9);
    EXPECT_EQ(banners.size(), 3u);
}

TEST_F(Bounties, CollectedStateIsSavedEvenForAnUnlistedId) {
    bounties->SetSelection(Active({"g1"}));
    // Dropping the saved copy first means that the assertion after the call proves the call itself
    // wrote it.
    DataSchema::BountyData::bountyListSavedData.reset();
    bounties->SetBountyEntryCollectedState("zz", BountyManager::STATE_INACTIVE);
    ASSERT_TRUE(DataSchema::BountyData::bountyListSavedData);
    // The unknown id triggers a save but is not added: the saved list still holds g1 alone,
    // unchanged and active.
    EXPECT_EQ(*DataSchema::BountyData::bountyListSavedData->list, Active({"g1"}));
    bounties->SetBountyEntryCollectedState("g1", BountyManager::STATE_READY);
    EXPECT_TRUE(bounties->IsBountyEntryCollectReady("g1"));
    EXPECT_EQ(DataSchema::BountyData::bountyListSavedData->list->at("g1"), BountyManager::STATE_READY);
}

TEST_F(Bounties, LoadingOrResettingTheListPicksAfreshAndSavingWritesTheCurrentOne) {
    SetLevel(12);  // friends mode
    rankings->FriendsRanking = {PlayerRanking("__GHOST_01", 100, 100, 5, 0),
                                PlayerRanking("__GHOST_02", 200, 200, 5, 0)};
    // g1 is not among the ranked friends, so if it were still valid after the load, the old
    // selection would have been kept.
    bounties->SetSelection(Active({"g1"}));
    bounties->LoadBountyList();
    EXPECT_EQ(bounties->GetBountySelectionSize(), 2);
    EXPECT_TRUE(bounties->IsBountyEntryActive("__GHOST_01"));
    EXPECT_FALSE(bounties->IsBountyEntryValid("g1"));
    // A third rival makes a fresh pick visible: the size goes from 2 to 3, which a list merely
    // kept or reloaded would not show.
    rankings->FriendsRanking.push_back(PlayerRanking("__GHOST_03", 300, 300, 5, 0));
    bounties->ResetBountyList();
    EXPECT_EQ(bounties->GetBountySelectionSize(), 3);
    EXPECT_EQ(DataSchema::BountyData::bountyListSavedData->size, 3);

    DataSchema::BountyData::bountyListSavedData.reset();
    // Set by hand so that the saved copy, dropped just above, can be seen to carry the flag along
    // with the size and the entries.
    bounties->reset = true;
    bounties->SaveBountyList();
    ASSERT_TRUE(DataSchema::BountyData::bountyListSavedData);
    EXPECT_TRUE(DataSchema::BountyData::bountyListSavedData->reset);
    EXPECT_EQ(DataSchema::BountyData::bountyListSavedData->size, 3);
    EXPECT_EQ(DataSchema::BountyData::bountyListSavedData->list->size(), 3u);
}

TEST_F(Bounties, TheWeeklyResetFlagsItselfAndCollectsNothing) {
    Utils::IsLogEnabled = true;
    const engine::LogCapture log;
    bounties->SetSelection(Active({"g1"}));
    // The entry is made ready so that there is something a pay-out could take; otherwise the empty
    // queue and the unchanged balance would prove nothing.
    bounties->SetBountyEntryStateReady("g1");
    const int32_t gems = Wallet().CurrentGems();
    EXPECT_FALSE(bounties->_bountyReset);
    bounties->ResetBounty();
    EXPECT_TRUE(bounties->_bountyReset);
    EXPECT_TRUE(log.ContainsError("AutoCollectBounty is not implemented"));
    EXPECT_TRUE(queue->ToProcess.empty());
    RunQueue();
    EXPECT_EQ(Wallet().CurrentGems(), gems);
    EXPECT_TRUE(bounties->IsBountyEntryCollectReady("g1"));
    bounties->ResetBountyTimeStamp();
    EXPECT_FALSE(bounties->_bountyReset);
}

TEST(BountyScoreRating, AheadCountsOnceBehindWeighsThePenalty) {
    struct Case {
        int64_t player, target;
        float penalty;
        int64_t rating;
    };
    // A rival ahead counts with the plain gap, 250 - 100 = 150. One behind has the gap multiplied
    // by the penalty: (100 - 300) * 2 = -400. The last case shows the rounding: -1 * 1.5 = -1.5 is
    // cut toward zero to -1.
    for (const Case c : {Case{100, 250, 2.0f, 150}, Case{100, 100, 2.0f, 0}, Case{300, 100, 2.0f, -400},
                         Case{300, 299, 1.5f, -1}}) {
        SCOPED_TRACE(std::to_string(c.player) + " vs " + std::to_string(c.target));
        EXPECT_EQ(BountyManager::GetBountyScoreRating(c.player, c.target, c.penalty), c.rating);
    }
}

TEST_F(Bounties, ABountyCarOfAGuestComesFromTheGuestManager) {
    DataManager& data = *DataManager::Instance();
    // The save lists both guests with V4 while the manager's list gives V2, so the vehicle found
    // tells which source was used.
    DataSchema::BountyData::guestSaveData =
        DataSchema::GuestSaveData(std::vector<GuestStat>{{"__Guest_Friend_3", 100, 0, "V4", 2, 5, 0, 0},
                                                         {"__Guest_Friend_5", 100, 0, "V4", 2, 5, 0, 0}},
                                  0, std::nullopt);
    auto* guests = engine::GameObject::Create("guests")->AddComponent<GuestManager>();
    // Assigned after the component is added, so it replaces whatever list the manager held by
    // then.
    guests->_guestStats = {{"__Guest_Friend_3", 100, 0, "V2", 2, 2, 0, 0}};
    struct Case {
        const char* id;
        const char* vehicle;
        int32_t armor;
    };
    // this week's guest from the manager; one only in the save is not this week's
    for (const Case c : {Case{"__Guest_Friend_3", "V2", 2}, Case{"__Guest_Friend_5", "V1", 3}}) {
        SCOPED_TRACE(c.id);
        const PlayerRanking rival(c.id, 500, 500, 10, 0);
        const auto info = BountyManager::GetBountyVehicleTemplate(&rival);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->vehcConfig, data.GetPlayerVehicleById(c.vehicle));
        EXPECT_EQ(info->vehcArmorConfig, data.GetVehicleArmorConfig(c.vehicle, c.armor));
    }
}

}  // namespace
}  // namespace zvtest
