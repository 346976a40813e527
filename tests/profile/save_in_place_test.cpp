// The profile's save writes over the tree and the text it kept from the last save: a save whose
// shape has not changed allocates nothing on the saving thread, and every save, whatever changed
// since the last, stores the text a new tree of the profile writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/chest_records.h"
#include "framework/action_manager.h"
#include "framework/local_store_key.h"
#include "meta/unclaimed_reward_data.h"
#include "platform/json_node.h"
#include "profile/achievement_data.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "support/counting_new.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using PD = ZVActionManager::PlayerDataEvents;

class SaveInPlaceTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        UseShippedResources();
        LoadProfile();
    }
    static std::string Stored() { return Store().GetStringOrDefault(LocalStoreKey::PlayerData); }
    // What a tree of the profile built anew writes.
    static std::string Fresh() { return PlayerData::ToJSON().ToString(); }
};

TEST_F(SaveInPlaceTest, ASaveOfTheSameShapeAllocatesNothingAndStoresTheTreesText) {
    PlayerData::Save();
    PlayerData::Save();  // the store's buffers have served once
    const std::function<void()> sameShape[] = {
        [] { PlayerData::ResourceHandler().GrantPaid(ResourceType::gold, 7); },
        [] { PlayerData::SetBountyCollectedCount(3); },
        [] { PlayerData::UpdateAchievementProgress(PlayerData::AllPlayerAchievements().front()->Id, 12); },
        [] {},
    };
    for (size_t i = 0; i < std::size(sameShape); ++i) {
        sameShape[i]();
        const uint64_t before = counting_new::Count();
        PlayerData::Save();
        EXPECT_EQ(counting_new::Count() - before, 0u) << "change " << i;
        EXPECT_EQ(Stored(), Fresh()) << "change " << i;
    }
}

TEST_F(SaveInPlaceTest, EverySaveAfterAChangeOfShapeStoresTheTextOfANewTree) {
    PlayerData::Save();
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a vehicle bought", [] { PD::PurchaseCar.Invoke("V2"); }},
        {"an item owned", [] { PD::UpdatePlayerOwnedItems.Invoke("skin-1"); }},
        {"a second item", [] { PD::UpdatePlayerOwnedItems.Invoke("a-much-longer-item-name-than-before"); }},
        {"a reward to claim",
         [] { PD::UpdateChestRewardClaim.Invoke("C2", Models::ChestRewardItem(CaseRewardType::Gold, "9001", 50, "")); }},
        {"a pending grant", [] { PlayerData::AddPendingGrant({"level-2", ResourceType::gem, 4, 1}); }},
        {"a drone raised", [] { PlayerData::GetPlayerDroneById("D2")->Tier = 2; }},
        {"a longer selection", [] { PlayerData::UpdateCurrentRightDrone("D2"); }},
        {"the reward claimed", [] { PD::RewardClaimFinished.Invoke("9001"); }},
        {"the grant paid", [] { PlayerData::PayPendingGrants(); }},
        {"the selection cleared", [] { PlayerData::UpdateCurrentRightDrone(""); }},
        {"a saved value added", [] { PlayerData::UpdateSavedValue("zz", platform::JSONNode(platform::JsonValue("x"))); }},
    };
    for (const auto& c : changes) {
        c.change();
        PlayerData::Save();
        EXPECT_EQ(Stored(), Fresh()) << c.what;
        EXPECT_TRUE(platform::JSONNode::TryParseObject(Stored())) << c.what;
    }
}

}  // namespace
}  // namespace zvtest
