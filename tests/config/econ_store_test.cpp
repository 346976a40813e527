// Prices and store products: a cost's type and price, product rewards from parallel arrays, decimal
// prices and the price-only products; the shipped store fills every shop slot.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/cost.h"
#include "config/data_manager.h"
#include "config/store_records.h"
#include "platform/numbers.h"
#include "support/config_fixture.h"

namespace {

using DataStructures::Cost;
using Models::IAPProductPrototype;
using platform::JSONNode;

// Checks how prices and store products are read from JSON, then that the shipped store offers full
// sections. Cost works out its type and price from its amounts, whereas a product carries a named
// cost type and a decimal price. The last test loads the shipped texts through a DataManager, so
// it depends on the reading rules that the tests before it fix one by one.
TEST(EconCostTest, TypeAndPriceFollowTheGoldAmountFirst) {
    struct Case {
        const char* json;
        ResourceType type;
        int32_t price;
    };
    // Gold decides when it is above zero: 5 gems with 100 gold is a price of 100 gold, and with 0
    // gold it is 5 gems. With no amounts the type is gems and the price 0.
    const Case cases[] = {
        {R"({"gem": 5, "gold": 0})", ResourceType::gem, 5},
        {R"({"gem": 5, "gold": 100})", ResourceType::gold, 100},
        {R"({})", ResourceType::gem, 0},
        {R"({"gold": 2.5})", ResourceType::gold, 2},  // halves to even
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Cost cost = Cost::FromJSON(JSONNode::Parse(c.json));
        EXPECT_EQ(cost.type(), c.type);
        EXPECT_EQ(cost.price(), c.price);
    }
    const Cost source(300, 7);
    EXPECT_EQ(Cost(&source), source);
    // A null source gives a zero cost instead of a crash. The cast states that the pointer form of
    // the constructor is meant.
    EXPECT_EQ(Cost(static_cast<const Cost*>(nullptr)), Cost(0, 0));
}

TEST(EconCostTest, ArraysConvertInOrderAndRefuseNonObjects) {
    const auto costs = Cost::ToArr(JSONNode::Parse(R"([{"gem": 3}, {"gold": 50, "gem": 1}])").AsArray());
    ASSERT_EQ(costs.size(), 2u);
    EXPECT_EQ(costs[0], Cost(0, 3));
    EXPECT_EQ(costs[1], Cost(50, 1));
    // One entry that is not an object makes the whole conversion throw; the valid first entry is
    // not returned alone.
    EXPECT_THROW(Cost::ToArr(JSONNode::Parse(R"([{"gem": 3}, 4])").AsArray()), platform::JsonError);
}

TEST(EconProductTest, ReadsEveryKeyAndBuildsRewardsFromParallelArrays) {
    const auto p = IAPProductPrototype::FromJSON(JSONNode::Parse(R"({
        "id": "gems_pack_4", "name": "Crate of Gems", "icon": "store_gems_4", "store": "gems",
        "prefab": "Prefabs/StoreItemPrefab", "index": 4, "cost": "19.99", "msrp": "24.99", "costType": "money",
        "googleId": "com.zelvana.play.gems", "appleId": "com.zelvana.ios.gems",
        "reward": [1500, 5], "rewardType": ["gem", "keys"], "rewardMult": [1.25, 1], "rewardArgs": ["best"]})"));
    EXPECT_EQ(p.Id, "gems_pack_4");
    EXPECT_EQ(p.Name, "Crate of Gems");
    EXPECT_EQ(p.Icon, "store_gems_4");
    EXPECT_EQ(p.Store, "gems");
    EXPECT_EQ(p.Index, 4);
    // The price is written as a string in the text and still arrives as a number.
    EXPECT_DOUBLE_EQ(p.Cost, 19.99);
    EXPECT_EQ(p.CostType, ResourceType::money);
    EXPECT_EQ(p.ProductId(), "com.zelvana.play.gems");
    EXPECT_EQ(p.AppleId, "com.zelvana.ios.gems");
    ASSERT_EQ(p.Rewards.size(), 2u);
    // Position i of each array describes reward i: 1500, "gem", 1.25 and "best" belong together.
    EXPECT_EQ(p.Rewards[0].Reward, 1500);
    EXPECT_EQ(p.Rewards[0].RewardType, ResourceType::gem);
    EXPECT_FLOAT_EQ(p.Rewards[0].RewardMult, 1.25f);
    EXPECT_EQ(p.Rewards[0].RewardArgs, "best");
    EXPECT_EQ(p.Rewards[1].RewardType, ResourceType::keys);
    EXPECT_EQ(p.Rewards[1].RewardArgs, "");  // "rewardArgs" may be shorter
    EXPECT_EQ(p.ToString(), "[IAPProduct: NativeObject:replace this plaese]");
}

TEST(EconProductTest, RewardArraysOfDifferentLengthsGiveNoRewards) {
    // "rewardMult" has one entry and the others two. No reward is kept, not even the first, which
    // has all its parts, and nothing is thrown.
    const auto p = IAPProductPrototype::FromJSON(JSONNode::Parse(
        R"({"costType": "gem", "reward": [100, 5], "rewardType": ["gold", "keys"], "rewardMult": [1.5]})"));
    EXPECT_TRUE(p.Rewards.empty());
}

TEST(EconProductTest, DecimalPricesDropTheirFraction) {
    const struct {
        const char* json;
        int32_t price;
    } cases[] = {
        {R"({"costType": "gem", "cost": "12.9"})", 12},
        {R"({"costType": "gem", "cost": "20"})", 20},
        {R"({"costType": "gem", "cost": 7.5})", 7},
        {R"({"costType": "gem"})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(platform::TruncateToInt32(IAPProductPrototype::FromJSON(JSONNode::Parse(c.json)).Cost),
                  c.price);
    }
    EXPECT_THROW(IAPProductPrototype::FromJSON(JSONNode::Parse(R"({"costType": "gem", "cost": "cheap"})")),
                 platform::JsonError);
}

TEST(EconProductTest, IndexDefaultsAndTheRequiredCostType) {
    // A product read without an index gets -1, outside the shop places 1 to 6, whereas MakeProduct
    // below leaves it at 0.
    EXPECT_EQ(IAPProductPrototype::FromJSON(JSONNode::Parse(R"({"costType": "gold"})")).Index, -1);
    const auto made = IAPProductPrototype::MakeProduct(250, ResourceType::gold);
    EXPECT_EQ(made->Index, 0);
    EXPECT_DOUBLE_EQ(made->Cost, 250);
    EXPECT_EQ(made->CostType, ResourceType::gold);
    EXPECT_TRUE(made->Rewards.empty());
    EXPECT_TRUE(made->Id.empty());

    // A missing, an empty and a wrongly capitalised cost type are all refused, as is a reward type
    // that is no member. Unlike a pickup's cost type, this one has no default.
    for (const char* json :
         {R"({"id": "a"})", R"({"costType": ""})", R"({"costType": "Gold"})",
          R"({"costType": "gem", "reward": [1], "rewardType": ["coins"], "rewardMult": [1]})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(IAPProductPrototype::FromJSON(JSONNode::Parse(json)), platform::JsonError);
    }
}

}  // namespace

namespace zvtest {
namespace {

class ShippedStore : public ConfigFixture {};

// Each shop section shows six packs: the shipped store fills every one, in a distinct place.
TEST_F(ShippedStore, ShippedPacksFillEverySlot) {
    UseShippedResources();
    // Runs the load itself rather than chosen steps, so the store is checked as the game would
    // find it.
    DataManager* data = CreateDataManager();
    ASSERT_NE(data, nullptr);
    std::set<std::string> storeIds;
    for (const char* section : {"gems", "keys", "gold"}) {
        SCOPED_TRACE(section);
        const auto products = data->GetIAPProductsByStore(section);
        // Six products together with the index set 1 to 6 below mean that no two packs share a
        // place.
        ASSERT_EQ(products.size(), 6u);
        std::set<int32_t> indices;
        for (const auto& p : products) {
            SCOPED_TRACE(p->Id);
            indices.insert(p->Index);
            // Stops the test before front() is called on an empty list, which would be undefined.
            ASSERT_FALSE(p->Rewards.empty());
            if (std::string(section) == "gems") {
                EXPECT_EQ(p->CostType, ResourceType::money);
                EXPECT_FALSE(p->GoogleId.empty());
                // insert reports false for an id already present, so two money packs with the same
                // store id fail here. Gem-priced packs are not checked for one.
                EXPECT_TRUE(storeIds.insert(p->GoogleId).second);
                EXPECT_EQ(p->Rewards.front().RewardType, ResourceType::gem);
            } else {
                EXPECT_EQ(p->CostType, ResourceType::gem);
            }
        }
        EXPECT_EQ(indices, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
    }
}

}  // namespace
}  // namespace zvtest
