/*
 * Reads what defines a drone and the balance tables all drones share, and checks them while
 * loading. A DroneConfig describes one drone and names its base, ability and texture files, which
 * DroneFile also registers as references under "Drones/". DroneDefaultDataTable holds the stats by
 * kind, the odds, the costs and the card counts. Its table checks come last, since the number of
 * levels is itself taken from the data, while the number of rarities is fixed in the code.
 * DroneTextureConfig picks the body picture for a side and rarity.
 */
#include "config/drone_configs.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "config/config_reading.h"
#include "platform/errors.h"

using platform::JSONNode;
using platform::JSONObject;

using namespace ConfigRules;

namespace {

// Sets the smallest number of names, the exact number of upgrade and card rows, and, less one, the
// smallest number of evolve costs. A change here means the data files must change with it.
constexpr size_t kRarities = 5;  // a drone's rarity runs from 1 to 5

std::vector<DataStructures::Cost> CostsOf(const std::vector<JSONNode>& elements, std::string_view key) {
    std::vector<DataStructures::Cost> out;
    // a price that is not an object would read as free; refuse it instead
    for (size_t i = 0; i < elements.size(); ++i) {
        ConfigReading::RequireObject(elements[i], key);
        // A named local, so the scope lasts through the FromJSON call below; an unnamed temporary
        // would end on this line.
        const ElementScope element(key, i, &elements[i]);
        out.push_back(DataStructures::Cost::FromJSON(elements[i]));
    }
    return out;
}

std::string TextureByRarity(const std::vector<std::string>& textures, int32_t rarity) {
    // Also protects the clamp below, which is undefined when its upper limit, the size, is less
    // than 1.
    if (textures.empty()) throw std::out_of_range("A drone has no body texture for this side");
    // With 3 textures, rarity 5 gives the third and rarity 0 the first.
    const int32_t r = std::clamp(rarity, 1, static_cast<int32_t>(textures.size()));
    return textures[static_cast<size_t>(r - 1)];
}

// A file of the drone's, read from the "Drones/" folder.
std::string DroneFile(const Reader& r, std::string_view key) {
    std::string file = r.Text(key, Txt::NotEmpty().Because("the drone reads this file from \"Drones/\""));
    // An empty name would register the bare folder as a file. The returned name has no folder, so
    // whoever opens the file must add it.
    if (!file.empty()) Refer(Ref::Text, key, "Drones/" + file);
    return file;
}

}  // namespace

DroneConfigFiles DroneConfigFiles::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneConfigFiles");
    DroneConfigFiles f;
    f.baseConfigFile = DroneFile(r, "base");
    f.abilityConfigFile = DroneFile(r, "ability");
    f.textureConfigFile = DroneFile(r, "texture");
    return f;
}

DroneConfig DroneConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneConfig");
    // Static storage keeps both lists alive even if a rule holds just a pointer to them.
    static constexpr std::string_view kSides[] = {"left", "right"};
    static constexpr std::string_view kKinds[] = {"gun", "laser", "boost", "missile"};
    DroneConfig d;
    d.id = r.Text("id", Txt::NotEmpty().Because("the key of the drone and of its saved state"));
    // Names beyond the fifth are accepted; rarity 5 shows entry 4.
    d.name =
        r.Texts("name", Items::AtLeast(kRarities).Because("one per rarity: a drone shows entry rarity - 1"),
                Txt::NotEmpty());
    d.description = r.Text("description", Txt::Any());
    d.spriteName = r.Text("spriteName", Txt::Names(Asset::Sprite));
    d.slot = r.Text("slot", Txt::OneOf(kSides).Because("the mount side it fits"));
    d.configFiles = r.Record<DroneConfigFiles>("configFiles");
    d.factory = r.Text("factory",
                       Txt::OneOf(kKinds).Because("the drone's kind, built as \"Prefabs/Drone{0}Prefab\""));
    return d;
}

AdditionalLevelData::AdditionalLevelData(const std::vector<std::string>& keys, const JSONNode& js) {
    const Reader r(js, "AdditionalLevelData");  // no loader asks for it
    // Stores one list per requested key; a key requested twice is read again and overwrites its
    // own entry.
    for (const auto& key : keys) additionalData[key] = r.Floats(key, Items::Any(), Num::Unused());
}

DroneStatConfig DroneStatConfig::GetDroneStat(const JSONObject& js, const std::optional<std::vector<std::string>>& additionalKeys) {
    const Reader r(js, "DroneStatConfig");
    DroneStatConfig s;
    s.name = r.Texts("name", Items::Any(), Txt::Unused());
    s.level =
        r.Floats("level", Items::AtLeast(1).Because("values by drone level, the last for every later level"));
    s.rarity =
        r.Floats("rarity", Items::AtLeast(1).Because("values by rarity, the last for every later rarity"));
    s.desc = r.Texts("desc", Items::Any(), Txt::Unused());
    // Runs only when the caller passes keys, and looks them up inside the "level" member.
    // DroneStats::FromJSON passes none.
    if (additionalKeys) s.additionalLevel.emplace(*additionalKeys, js.Get("level"));
    return s;
}

DroneStats DroneStats::FromJSON(const JSONObject& js) {
    DroneStats s;
    // Every key of the object becomes a kind, with no list of allowed names; all but "boost" get
    // the damage rule below.
    for (const auto& kind : js.Keys()) {
        const FieldScope field(kind);
        const JSONObject object = js.GetObject(kind);
        // Bound to the stored entry, so the checks below look at the values that are kept, not at
        // a copy.
        DroneStatConfig& stat = s.droneStats[kind] = DroneStatConfig::GetDroneStat(object);
        const Reader r(object, "DroneStatConfig");
        r.OpenMembers();  // the rules of its kind on the values just read
        if (kind == "boost") {
            // "level": the kills that charge it; "rarity": the seconds of the boost it gives
            r.CheckList("level", stat.level, Items::Any(),
                        Num::Positive().Because("kills that charge the drone"));
            r.CheckList("rarity", stat.rarity, Items::Any(), Num::Positive().Because("seconds of the boost"));
            // For a boost drone the two lists are kills and seconds, which are never subtracted
            // from each other, so the difference rule is skipped.
            continue;
        }
        // the damage scaling divides by rarity value - level value
        float lowestRarity = HUGE_VALF, highestLevel = -HUGE_VALF;
        // Comparing the lowest rarity value with the highest level value covers every pair at
        // once. Rarities [10, 14] with levels [1, 9] pass since 10 > 9; a level value of 10 would
        // fail, as the difference could be 0.
        for (const float v : stat.rarity) lowestRarity = std::min(lowestRarity, v);
        for (const float v : stat.level) highestLevel = std::max(highestLevel, v);
        // An empty list leaves its starting infinity in place, which says nothing about the data;
        // GetDroneStat already asks for at least one entry in each.
        if (!stat.rarity.empty() && !stat.level.empty())
            r.Check(
                "rarity", lowestRarity > highestLevel,
                "every entry must be above every \"level\" entry (the damage divides by their difference)");
    }
    return s;
}

DroneBuildOrder DroneBuildOrder::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneBuildOrder");
    DroneBuildOrder b;
    b.left = r.Ints("left", Items::Any(), Num::Unused());
    b.right = r.Ints("right", Items::Any(), Num::Unused());
    return b;
}

DroneDefaultDataTable DroneDefaultDataTable::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneDefaultDataTable");
    DroneDefaultDataTable t;
    t.droneStats = r.Record<DroneStats>("droneStats");
    t.droneAbilityOdds =
        r.Floats("droneAbilityOdds", Items::AtMost(8).Weights().Because("drone types D1 to D8"),
                 Num::NotNegative().Because("a draw weight"));
    t.enable = r.Flag("enable");
    t.droneMinLevel = r.Int("droneMinLevel", Num::Unused());
    t.droneAbilityOddsK =
        r.Floats("droneAbilityOddsK", Items::Any(), Num::NotNegative().Because("a factor on the weights"));
    t.droneRarityOdds = r.Ints("droneRarityOdds", Items::Any(), Num::Unused());
    t.droneSell = CostsOf(js.GetArray("droneSell"), "droneSell");
    t.droneBuildOrder = r.Record<DroneBuildOrder>("droneBuildOrder");
    for (const auto& row : ConfigReading::RequiredRows(js, "droneUpgradeCost"))
        t.droneUpgradeCost.push_back(CostsOf(row.AsArray(), "droneUpgradeCost"));
    // Only gathers the numbers; their sign and the row lengths are checked below, once the number
    // of levels is known.
    for (const auto& row : ConfigReading::RequiredRows(js, "droneMaxCards")) {
        std::vector<int32_t> cards;
        for (const auto& n : row.AsArray()) cards.push_back(n.AsInt());
        t.droneMaxCards.push_back(std::move(cards));
    }
    t.droneEvolveCost = CostsOf(js.GetArray("droneEvolveCost"), "droneEvolveCost");
    t.droneDupeResolve = r.Text("droneDupeResolve", Txt::Unused());  // the drone manager always uses "hybrid"
    t.droneMaxGarageSpace = r.Int("droneMaxGarageSpace", Num::Unused());
    t.droneBuildCost = CostsOf(js.GetArray("droneBuildCost"), "droneBuildCost");
    // Has no key of its own. It must stay after the line that reads the build cost, or it would
    // copy an empty list.
    t.droneMountUnlockCost = t.droneBuildCost;

    // rows by rarity, columns by level: the number of levels is the first card row's length, and
    // every row of both tables is looked up at every level of every rarity
    const size_t levels = t.droneMaxCards.empty() ? 0 : t.droneMaxCards[0].size();
    // Reports a missing or empty first row directly; otherwise levels would be 0 and the per-level
    // rule would ask for empty rows.
    r.Check("droneMaxCards", levels > 0,
            "needs a first row of at least 1 entry: its length is the number of drone levels");
    r.CheckSize("droneUpgradeCost", t.droneUpgradeCost.size(),
                Items::Exactly(kRarities).Because("one row per rarity"));
    r.CheckSize("droneMaxCards", t.droneMaxCards.size(),
                Items::Exactly(kRarities).Because("one row per rarity"));
    // If the first card row has 10 entries, every row of both tables needs exactly 10, so adding a
    // level means extending all of them together.
    const ListRule perLevel =
        Items::Exactly(levels).Because("one per drone level: the first \"droneMaxCards\" row");
    for (size_t i = 0; i < t.droneUpgradeCost.size(); ++i)
        r.CheckSize("droneUpgradeCost[" + std::to_string(i) + "]", t.droneUpgradeCost[i].size(), perLevel);
    for (size_t i = 0; i < t.droneMaxCards.size(); ++i)
        r.CheckList("droneMaxCards[" + std::to_string(i) + "]", t.droneMaxCards[i], perLevel,
                    Num::NotNegative().Because("cards an upgrade needs"));
    // The top rarity has nothing to evolve into, so 5 rarities need 4 costs, for the steps 1 to 2
    // up to 4 to 5.
    r.CheckSize("droneEvolveCost", t.droneEvolveCost.size(),
                Items::AtLeast(kRarities - 1).Because("one per rarity a drone evolves from"));
    return t;
}

// Rarities past the list get its last picture, but a side without pictures throws, so ask only for
// the side the drone fits.
std::string DroneTextureConfig::GetLeftTextureByRarity(int32_t rarity) const { return TextureByRarity(leftTextures, rarity); }
std::string DroneTextureConfig::GetRightTextureByRarity(int32_t rarity) const { return TextureByRarity(rightTextures, rarity); }

DroneTextureConfig DroneTextureConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "DroneTextureConfig");
    DroneTextureConfig t;
    // Either list may be empty here, because a drone's slot is a single side; a gap shows up only
    // when that side's texture is requested.
    t.leftTextures = r.Texts("left", Items::Any(), Txt::Shows(Asset::Picture));
    t.rightTextures = r.Texts("right", Items::Any(), Txt::Shows(Asset::Picture));
    return t;
}
