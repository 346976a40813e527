#include "config/drone_configs.h"

#include <algorithm>
#include <stdexcept>

#include "config/config_reading.h"
#include "platform/errors.h"

using platform::JSONNode;
using platform::JSONObject;

namespace {

std::vector<DataStructures::Cost> CostsOf(const std::vector<JSONNode>& elements, std::string_view key) {
    std::vector<DataStructures::Cost> out;
    // a price that is not an object would read as free; refuse it instead
    for (const auto& e : elements) out.push_back(DataStructures::Cost::FromJSON(ConfigReading::RequireObject(e, key)));
    return out;
}

std::string TextureByRarity(const std::vector<std::string>& textures, int32_t rarity) {
    if (textures.empty()) throw std::out_of_range("A drone has no body texture for this side");
    const int32_t r = std::clamp(rarity, 1, static_cast<int32_t>(textures.size()));
    return textures[static_cast<size_t>(r - 1)];
}

}  // namespace

DroneConfigFiles DroneConfigFiles::FromJSON(const JSONObject& js) {
    DroneConfigFiles f;
    f.baseConfigFile = js.GetString("base");
    f.abilityConfigFile = js.GetString("ability");
    f.textureConfigFile = js.GetString("texture");
    return f;
}

DroneConfig DroneConfig::FromJSON(const JSONObject& js) {
    DroneConfig d;
    d.id = js.GetString("id");
    d.name = js.GetStringArray("name");
    d.description = js.GetString("description");
    d.spriteName = js.GetString("spriteName");
    d.slot = js.GetString("slot");
    d.configFiles = DroneConfigFiles::FromJSON(js.GetObject("configFiles"));
    d.factory = js.GetString("factory");
    return d;
}

AdditionalLevelData::AdditionalLevelData(const std::vector<std::string>& keys, const JSONNode& js) {
    for (const auto& key : keys) additionalData[key] = js.GetFloatArray(key);
}

DroneStatConfig DroneStatConfig::GetDroneStat(const JSONObject& js, const std::optional<std::vector<std::string>>& additionalKeys) {
    DroneStatConfig s;
    s.name = js.GetStringArray("name");
    s.level = js.GetFloatArray("level");
    s.rarity = js.GetFloatArray("rarity");
    s.desc = js.GetStringArray("desc");
    if (additionalKeys) s.additionalLevel.emplace(*additionalKeys, js.Get("level"));
    return s;
}

DroneStats DroneStats::FromJSON(const JSONObject& js) {
    DroneStats s;
    for (const auto& kind : js.Keys()) s.droneStats[kind] = DroneStatConfig::GetDroneStat(js.GetObject(kind));
    return s;
}

DroneBuildOrder DroneBuildOrder::FromJSON(const JSONObject& js) {
    DroneBuildOrder b;
    b.left = js.GetIntArray("left");
    b.right = js.GetIntArray("right");
    return b;
}

DroneDefaultDataTable DroneDefaultDataTable::FromJSON(const JSONObject& js) {
    DroneDefaultDataTable t;
    t.droneStats = DroneStats::FromJSON(js.GetObject("droneStats"));
    t.droneAbilityOdds = js.GetFloatArray("droneAbilityOdds");
    t.enable = js.GetBool("enable");
    t.droneMinLevel = js.GetInt("droneMinLevel");
    t.droneAbilityOddsK = js.GetFloatArray("droneAbilityOddsK");
    t.droneRarityOdds = js.GetIntArray("droneRarityOdds");
    t.droneSell = CostsOf(js.GetArray("droneSell"), "droneSell");
    t.droneBuildOrder = DroneBuildOrder::FromJSON(js.GetObject("droneBuildOrder"));
    for (const auto& row : ConfigReading::RequiredRows(js, "droneUpgradeCost"))
        t.droneUpgradeCost.push_back(CostsOf(row.AsArray(), "droneUpgradeCost"));
    for (const auto& row : ConfigReading::RequiredRows(js, "droneMaxCards")) {
        std::vector<int32_t> cards;
        for (const auto& n : row.AsArray()) cards.push_back(n.AsInt());
        t.droneMaxCards.push_back(std::move(cards));
    }
    t.droneEvolveCost = CostsOf(js.GetArray("droneEvolveCost"), "droneEvolveCost");
    t.droneDupeResolve = js.GetString("droneDupeResolve");
    t.droneMaxGarageSpace = js.GetInt("droneMaxGarageSpace");
    t.droneBuildCost = CostsOf(js.GetArray("droneBuildCost"), "droneBuildCost");
    t.droneMountUnlockCost = t.droneBuildCost;
    return t;
}

std::string DroneTextureConfig::GetLeftTextureByRarity(int32_t rarity) const { return TextureByRarity(leftTextures, rarity); }
std::string DroneTextureConfig::GetRightTextureByRarity(int32_t rarity) const { return TextureByRarity(rightTextures, rarity); }

DroneTextureConfig DroneTextureConfig::FromJSON(const JSONObject& js) {
    DroneTextureConfig t;
    t.leftTextures = js.GetStringArray("left");
    t.rightTextures = js.GetStringArray("right");
    return t;
}
