/*
 * Turns store records into products, checking each field as it is read, and makes price-only
 * products in code. A record's rewards come from parallel arrays that are joined by index only
 * when their lengths agree. Both routes hand out shared pointers, so callers can hold listed and
 * made products alike.
 */
#include "config/store_records.h"

#include "config/economy_lists.h"

namespace Models {

std::string IAPProductPrototype::ToString() const {
    return "[IAPProduct: NativeObject:replace this plaese]";
}

// Id, GoogleId and Rewards stay empty, so such a product can't be found by id and grants nothing
// itself; the caller must deliver what was bought.
std::shared_ptr<IAPProductPrototype> IAPProductPrototype::MakeProduct(int32_t cost, ResourceType costType) {
    auto product = std::make_shared<IAPProductPrototype>();
    product->Cost = cost;
    product->CostType = costType;
    return product;
}

IAPProductPrototype IAPProductPrototype::FromJSON(const platform::JSONObject& js) {
    using namespace ConfigRules;
    const Reader r(js, "IAPProductPrototype");
    static constexpr std::string_view kShops[] = {"gold", "gems", "keys", "chests"};
    IAPProductPrototype p;
    p.Id = r.Text("id", Txt::NotEmpty().Because("the shops and the purchases name the product by it"));
    p.Name = r.Text("name", Txt::Any());
    p.Icon = r.Text("icon", Txt::Names(Asset::Sprite));
    p.Store = r.Text("store", Txt::OneOf(kShops).Because("the shop that lists it"));
    r.Text("prefab", Txt::Unused());  // read, so a broken value still fails the record
    // A null index becomes -1, which keeps it apart from 0, a real sort position.
    p.Index = js.Get("index").IsNull() ? -1 : r.Int("index", Num::Any());
    p.Cost = r.Double("cost", Num::NotNegative().Because("a negative price would pay the buyer"));
    r.Double("msrp", Num::Unused());  // list price: read, not used
    js.At("costType");  // required
    p.CostType =
        r.Enum("costType", ResourceTypeNames(), {ResourceType::gold, ResourceType::gem, ResourceType::money});
    p.GoogleId = r.Text("googleId", Txt::Any());
    p.AppleId = r.Text("appleId", Txt::Unused());

    // parallel arrays; uneven ones give no rewards at all
    const std::vector<int32_t> reward = r.Ints("reward", Items::AtLeast(1).Because("what the product gives"),
                                               Num::Positive().Because("an amount granted"));
    // Kept as raw nodes: each entry is converted in the loop below, once the lengths are known to
    // match.
    const std::vector<platform::JSONNode> rewardType = js.GetArray("rewardType");
    const std::vector<float> rewardMult =
        r.Floats("rewardMult", Items::Any(), Num::Positive().Because("a factor on the amount granted"));
    const std::vector<std::string> rewardArgs = r.Texts("rewardArgs", Items::Any(), Txt::Unused());
    r.Check("rewardType", rewardType.size() == reward.size() && rewardMult.size() == reward.size(), [&] {
        return "\"reward\", \"rewardType\" and \"rewardMult\" need as many entries each (the product gives "
               "nothing "
               "otherwise), not " +
               std::to_string(reward.size()) + ", " + std::to_string(rewardType.size()) + " and " +
               std::to_string(rewardMult.size());
    });
    // Tests the lengths again so that i is valid in all three arrays whatever the check above did.
    // Two rewards with two types and one factor leave Rewards empty.
    if (reward.size() == rewardType.size() && reward.size() == rewardMult.size()) {
        for (size_t i = 0; i < reward.size(); ++i) {
            IAPProductRewardPrototype reward_;
            reward_.Reward = reward[i];
            reward_.RewardType = r.EnumAt("rewardType", i, rewardType[i], ResourceTypeNames());
            reward_.RewardMult = rewardMult[i];
            // This array is not part of the length check, so it may be shorter; rewards past its
            // end keep an empty text.
            if (i < rewardArgs.size()) reward_.RewardArgs = rewardArgs[i];
            p.Rewards.push_back(std::move(reward_));
        }
    }
    return p;
}

std::vector<std::shared_ptr<IAPProductPrototype>> IAPProductPrototype::List(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<IAPProductPrototype>(array, "IAPProducts");
}

}  // namespace Models
