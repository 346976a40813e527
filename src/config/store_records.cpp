#include "config/store_records.h"

#include "config/economy_lists.h"

namespace Models {

std::string IAPProductPrototype::ToString() const {
    return "[IAPProduct: NativeObject:replace this plaese]";
}

std::shared_ptr<IAPProductPrototype> IAPProductPrototype::MakeProduct(int32_t cost, ResourceType costType) {
    auto product = std::make_shared<IAPProductPrototype>();
    product->Cost = cost;
    product->CostType = costType;
    return product;
}

IAPProductPrototype IAPProductPrototype::FromJSON(const platform::JSONObject& js) {
    IAPProductPrototype p;
    p.Id = js.GetString("id");
    p.Name = js.GetString("name");
    p.Icon = js.GetString("icon");
    p.Store = js.GetString("store");
    js.GetString("prefab");  // read, so a broken value still fails the record
    p.Index = js.Get("index").IsNull() ? -1 : js.GetInt("index");
    p.Cost = js.GetDouble("cost");
    js.GetDouble("msrp");  // list price: read, not used
    js.At("costType");  // required
    p.CostType = js.GetEnum("costType", ResourceTypeNames());
    p.GoogleId = js.GetString("googleId");
    p.AppleId = js.GetString("appleId");

    // parallel arrays; uneven ones give no rewards at all
    const std::vector<int32_t> reward = js.GetIntArray("reward");
    const std::vector<platform::JSONNode> rewardType = js.GetArray("rewardType");
    const std::vector<float> rewardMult = js.GetFloatArray("rewardMult");
    const std::vector<std::string> rewardArgs = js.GetStringArray("rewardArgs");
    if (reward.size() == rewardType.size() && reward.size() == rewardMult.size()) {
        for (size_t i = 0; i < reward.size(); ++i) {
            IAPProductRewardPrototype r;
            r.Reward = reward[i];
            r.RewardType = rewardType[i].AsEnum(ResourceTypeNames());
            r.RewardMult = rewardMult[i];
            if (i < rewardArgs.size()) r.RewardArgs = rewardArgs[i];
            p.Rewards.push_back(std::move(r));
        }
    }
    return p;
}

std::vector<std::shared_ptr<IAPProductPrototype>> IAPProductPrototype::List(
    const std::vector<platform::JSONNode>& array) {
    return economy_lists::SharedRecords<IAPProductPrototype>(array);
}

}  // namespace Models
