// The rules the record readers declare: checked on the value as the record converts it (never
// rejecting what the record turns into a default), reported once per distinct line naming the
// text, the record and the field, and references resolved once the tables they name are loaded.
#include "config/config_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/chest_records.h"
#include "config/config_reading.h"
#include "config/cost.h"
#include "config/pickup_configs.h"
#include "config/player_level_config.h"
#include "config/projectile_configs.h"
#include "config/vehicle_configs.h"
#include "platform/json_node.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

using platform::JSONNode;
using namespace ConfigRules;

class ConfigRulesTest : public ConfigFixture {};

TEST_F(ConfigRulesTest, AValueTheRecordTurnsIntoADefaultIsNotRejected) {
    const TextScope text("CHEST_DATA");
    // a weight of 0 becomes 0.01 and a modifier of 0 or less becomes 1: both are sound
    const auto item =
        Models::ChestRewardItem::FromJSON(JSONNode::Parse(R"({"tp": "Gem", "amt": 5, "prob": 0, "em": -2})"));
    EXPECT_FLOAT_EQ(item.prob, 0.01f);
    EXPECT_FLOAT_EQ(item.equippedModifier, 1.0f);
    EXPECT_TRUE(Broken().empty()) << Broken().front();
    // a negative weight stays negative, and its rule names what the record made of it
    Models::ChestRewardItem::FromJSON(JSONNode::Parse(R"({"tp": "Gem", "amt": 5, "prob": -1})"));
    ASSERT_EQ(Broken().size(), 1u);
    EXPECT_EQ(Broken()[0],
              R"("CHEST_DATA": ChestRewardItem: "prob": must be above 0 (a selection weight), not -1)");
}

TEST_F(ConfigRulesTest, TheGrownExperienceTableIsCheckedAsGrown) {
    const TextScope text("PLAYER_LEVEL");
    // 300 continues as 303, 306: the table as the game uses it rises
    const auto grown = PlayerLevelConfig::FromJSON(JSONNode::Parse(
        R"({"MaxPLayerLevel": 5, "ExpRequired": [100, 200, 300], "CoinReward": [1, 1, 1, 1, 1]})"));
    EXPECT_EQ(grown.expRequired.back(), 306);
    for (const auto& line : Broken()) EXPECT_EQ(line.find("ExpRequired"), std::string::npos) << line;
    // below 100 the 1 % growth rounds away: the grown part would not rise
    PlayerLevelConfig::FromJSON(
        JSONNode::Parse(R"({"MaxPLayerLevel": 4, "ExpRequired": [10, 50], "CoinReward": [1, 1, 1, 1]})"));
    EXPECT_TRUE(log_->ContainsError(
        R"("PLAYER_LEVEL": PlayerLevelConfig: "ExpRequired": entry 2 must be above entry 1 (each level needs more experience), not 50 after 50)"));
}

TEST_F(ConfigRulesTest, ABrokenRuleIsReportedAndLoggedOnceHoweverOftenItIsRead) {
    const TextScope text("PLAYER_VEHICLE");
    const JSONNode vehicles =
        JSONNode::Parse(R"({"PlayerVehicles": [{"id": "V1"}, {"id": "V2", "cost": {"gold": -1}}]})");
    for (int i = 0; i < 3; ++i)
        ConfigReading::ReadRecords<VehicleConfig>(vehicles.GetArray("PlayerVehicles"), "PlayerVehicles");
    const std::string line =
        R"("PLAYER_VEHICLE": VehicleConfig PlayerVehicles[1] "V2": "cost.gold": must be at least 0 )"
        R"((a price or a reward is never negative), not -1)";
    EXPECT_EQ(std::count(Broken().begin(), Broken().end(), line), 1);
    int logged = 0;
    for (const auto& l : log_->lines()) logged += l.text == kBrokenRule + line;
    EXPECT_EQ(logged, 1);
}

TEST_F(ConfigRulesTest, AReferenceWaitsForItsTablesThenResolvesOnceAndAtOnceAfter) {
    const auto known = [](Ref, const std::string& id) -> std::optional<std::string> {
        if (id == "Boom") return std::nullopt;
        return "names no sound \"" + id + "\"";
    };
    {
        const TextScope text("A");
        Refer(Ref::Sound, "start[0]", "Bang");  // no table yet: kept
        Refer(Ref::Sound, "start[1]", "Boom");
    }
    EXPECT_TRUE(Broken().empty());
    SetResolver(known);
    ASSERT_EQ(Broken().size(), 1u);
    EXPECT_EQ(Broken()[0], R"("A": "start[0]": names no sound "Bang")");
    const TextScope text("B");
    Refer(Ref::Sound, "loop[0]", "Whizz");  // resolved as it is noted
    ASSERT_EQ(Broken().size(), 2u);
    EXPECT_EQ(Broken()[1], R"("B": "loop[0]": names no sound "Whizz")");
}

// The places of kept references share one text that keeps its room: a second load's references
// name their own places, not what the first load's left there.
TEST_F(ConfigRulesTest, ReferencesKeptByASecondLoadNameTheirOwnPlaces) {
    const auto none = [](Ref, const std::string& id) -> std::optional<std::string> { return "no \"" + id + "\""; };
    const struct {
        const char* text;
        const char* field;
        const char* id;
    } loads[] = {{"FIRST_TEXT_WITH_A_LONG_NAME", "sounds.start[0]", "Bang"}, {"B", "loop[1]", "Whizz"}};
    std::vector<std::string> expected;
    for (const auto& load : loads) {
        {
            const TextScope text(load.text);
            Refer(Ref::Sound, load.field, load.id);
        }
        SetResolver(none);
        ClearResolver();
        expected.push_back("\"" + std::string(load.text) + "\": \"" + load.field + "\": no \"" + load.id + "\"");
        EXPECT_EQ(Broken(), expected);
    }
}

TEST_F(ConfigRulesTest, KeptReferencesNameTheirOwnTextElementAndRecord) {
    const JSONNode list = JSONNode::Parse(R"([{"id": "A"}, {"id": "B"}])");
    const std::vector<JSONNode> elements = list.AsArray();
    for (const char* name : {"T", "U"}) {
        const TextScope text(name);
        for (size_t i = 0; i < elements.size(); ++i) {
            const ElementScope element("Cars", i, &elements[i]);
            const RecordScope record("Car");
            Refer(Ref::Sound, "start[0]", "Bang");
            const FieldScope field("horn");
            Refer(Ref::Sound, "loop[0]", "Bang");
        }
    }
    Refer(Ref::Sound, "start[0]", "Bang");
    SetResolver([](Ref, const std::string&) -> std::optional<std::string> { return "no sound"; });
    const std::vector<std::string> expected = {
        R"("T": Car Cars[0] "A": "start[0]": no sound)", R"("T": Car Cars[0] "A": "horn.loop[0]": no sound)",
        R"("T": Car Cars[1] "B": "start[0]": no sound)", R"("T": Car Cars[1] "B": "horn.loop[0]": no sound)",
        R"("U": Car Cars[0] "A": "start[0]": no sound)", R"("U": Car Cars[0] "A": "horn.loop[0]": no sound)",
        R"("U": Car Cars[1] "B": "start[0]": no sound)", R"("U": Car Cars[1] "B": "horn.loop[0]": no sound)",
        R"x("(no text)": "start[0]": no sound)x"};
    EXPECT_EQ(Broken(), expected);
}

TEST_F(ConfigRulesTest, AListKeyHoldingAnotherKindIsReportedAndReadsAsEmpty) {
    const TextScope text("T");
    const JSONNode row = JSONNode::Parse(R"({"odds": "0.5", "speed": [1, 2]})");
    const Reader r(row, "Row");
    EXPECT_TRUE(r.Floats("odds", Items::Any()).empty());
    EXPECT_EQ(r.Floats("speed", Items::Pair()).size(), 2u);
    ASSERT_EQ(Broken().size(), 1u);
    EXPECT_EQ(Broken()[0], R"("T": Row: "odds": must be a list, not a text)");
}

// A record whose defaults break a rule, inside one that reads it only when told to.
struct Gauge {
    static constexpr bool kAlikeWhenEmpty = true;
    float level = 0;
    static Gauge FromJSON(const platform::JSONObject& js) {
        const Reader r(js, "Gauge");
        Gauge g;
        g.level = r.Float("level", Num::Positive());
        return g;
    }
};
struct Panel {
    Gauge gauge;
    static Panel FromJSON(const platform::JSONObject& js) {
        const Reader r(js, "Panel");
        Panel p;
        p.gauge = r.Record<Gauge>("gauge", r.Flag("used"));
        return p;
    }
};

TEST_F(ConfigRulesTest, AMissingRecordReadAsItsDefaultsBreaksItsRulesAtEveryPlaceItIsUsed) {
    const TextScope text("T");
    // the first read is quiet: the loud ones after it must still report
    const JSONNode doc = JSONNode::Parse(R"({"panels": [{"id": "Q"}, {"id": "A", "used": true},
        {"id": "B", "used": true, "gauge": {}}, {"id": "C", "used": true, "gauge": {"level": 2}}]})");
    for (int pass = 0; pass < 2; ++pass) {
        const auto panels = ConfigReading::ReadRecords<Panel>(doc.GetArray("panels"), "panels");
        ASSERT_EQ(panels.size(), 4u);
        EXPECT_EQ(panels[0].gauge.level, 0);
        EXPECT_EQ(panels[1].gauge.level, 0);
        EXPECT_EQ(panels[2].gauge.level, 0);
        EXPECT_EQ(panels[3].gauge.level, 2);
    }
    const std::vector<std::string> expected = {
        R"("T": Panel panels[1] "A": "gauge.level": must be above 0, not 0)",
        R"("T": Panel panels[2] "B": "gauge.level": must be above 0, not 0)",
    };
    EXPECT_EQ(Broken(), expected);
}

// A record read once per content of a document: counts its readings.
struct Mark {
    static constexpr bool kAlikeWhenSame = true;
    static inline int readings = 0;
    float level = 0;
    std::string texture;
    std::vector<float> growth;
    static Mark FromJSON(const platform::JSONObject& js) {
        ++readings;
        const Reader r(js, "Mark");
        Mark m;
        m.level = r.Float("level", Num::Positive());
        m.texture = r.Text("texture", Txt::Names(Asset::Picture));
        m.growth = r.Floats("growth", Items::Any());
        return m;
    }
};
struct Row {
    Mark mark;
    static Row FromJSON(const platform::JSONObject& js) {
        const Reader r(js, "Row");
        Row row;
        row.mark = r.Record<Mark>("mark");
        return row;
    }
};

// Alike objects of one document give alike records, read anew only where the first reading left
// something that depends on its place: a broken rule, a collected asset name; the data checker's
// strict reading and a new document read every object.
TEST_F(ConfigRulesTest, AnObjectAlikeToOneReadBeforeInItsDocumentIsACopyOfItsRecord) {
    const TextScope text("T");
    const std::string a = R"({"level": 2, "texture": "resources/Effects/Mark.png", "growth": [2, 3]})";
    const std::string rows = std::string(R"({"rows": [)") + R"({"mark": )" + a + "}, " + R"({"mark": )" + a +
                             "}, " + R"({"mark": )" + a + "}, " +
                             R"({"mark": {"level": 2, "texture": "resources/Effects/Mark.png", "growth": [2, 4]}}, )" +
                             R"({"mark": {"level": 0}}, {"mark": {"level": 0}}]})";
    struct Case {
        const char* name;
        bool strict;
        bool assets;
        int readings;
    };
    for (const Case& c : {Case{"game", false, false, 5}, Case{"collecting assets", false, true, 6},
                          Case{"strict", true, false, 6}}) {
        SCOPED_TRACE(c.name);
        ResetBroken();
        SetStrict(c.strict);
        CollectAssetNames(c.assets);
        const size_t assetsBefore = AssetNames().size();
        Mark::readings = 0;
        // a document of its own each time: nothing of the last one is taken for it
        const std::optional<JSONNode> doc = JSONNode::ReadObject(rows, nullptr);
        ASSERT_TRUE(doc);
        const auto read = ConfigReading::ReadRecords<Row>(doc->GetArray("rows"), "rows");
        SetStrict(false);
        CollectAssetNames(false);
        ASSERT_EQ(read.size(), 6u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(read[i].mark.level, 2);
            EXPECT_EQ(read[i].mark.texture, "resources/Effects/Mark.png");
            EXPECT_EQ(read[i].mark.growth, (std::vector<float>{2, 3}));
        }
        EXPECT_EQ(read[3].mark.growth, (std::vector<float>{2, 4}));  // alike but for one number
        EXPECT_EQ(read[4].mark.level, 0);
        // the first meeting reads, the second reads again and keeps it, the third copies; the
        // broken ones read each time, and report each place
        EXPECT_EQ(Mark::readings, c.readings);
        const std::vector<std::string> broken = {
            R"("T": Row rows[4]: "mark.level": must be above 0, not 0)",
            R"("T": Row rows[5]: "mark.level": must be above 0, not 0)",
        };
        EXPECT_EQ(Broken(), broken);
        if (c.assets) {
            EXPECT_EQ(AssetNames().size() - assetsBefore, 4u);  // one per place that names it
        }
    }
}

// Shots missing from their texts are copies of one read of their defaults, each with an explosion
// and a hit marker of its own: a drone's beam that sets its shot's hit marker changes no other shot.
TEST_F(ConfigRulesTest, ShotsReadFromTheirDefaultsShareNoSubRecord) {
    const TextScope text("T");
    const JSONNode doc = JSONNode::Parse(R"({"shot": {}, "powerup": {}})");
    const Reader r(doc, "Holder");
    std::vector<ProjectileConfig> shots;
    for (int i = 0; i < 3; ++i) shots.push_back(r.Record<ProjectileConfig>("shot"));
    ASSERT_TRUE(shots[0].hitMarker && shots[0].explosion);
    shots[0].hitMarker->texture = "resources/Effects/Beam_Impact";
    for (size_t i = 1; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(shots[i].hitMarker && shots[i].explosion);
        EXPECT_NE(shots[i].hitMarker, shots[0].hitMarker);
        EXPECT_NE(shots[i].explosion, shots[0].explosion);
        EXPECT_EQ(shots[i].hitMarker->texture, "");
    }
    const ProjectileConfig later = r.Record<ProjectileConfig>("shot");
    EXPECT_EQ(later.hitMarker->texture, "");
    const TplPowerup a = r.Record<TplPowerup>("powerup"), b = r.Record<TplPowerup>("powerup");
    ASSERT_TRUE(a.tplProjectile.hitMarker && b.tplProjectile.hitMarker);
    EXPECT_NE(a.tplProjectile.hitMarker, b.tplProjectile.hitMarker);
}

// The data checker's reading of what the game ignores, against the game's own: a member no field
// reads, a repeated key and a name that is no member. Read in place, as the load reads its texts
// (a tree keeps one of a repeated key).
TEST_F(ConfigRulesTest, TheStrictReadingReportsWhatTheGameIgnoresAndGoesOn) {
    const auto read = [](const std::string& text) {
        std::string error;
        auto doc = JSONNode::ReadObject(text, &error);
        EXPECT_TRUE(doc) << error;
        return doc.value_or(JSONNode::Object());
    };
    const TextScope text("T");
    const JSONNode price = read(R"({"gold": 5, "diamonds": 250, "gold": 7})");
    const JSONNode reward = read(R"({"tp": "Diamonds", "amt": 3})");
    const JSONNode cut = read(R"({"gold": "lots", "rubies": 1})");
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict" : "as the game");
        ResetBroken();
        SetStrict(strict);
        EXPECT_EQ(DataStructures::Cost::FromJSON(price).gold, 7);  // the last of a repeated key
        if (strict) {
            const auto item =
                Models::ChestRewardItem::FromJSON(reward);  // read on, as the empty name's default
            EXPECT_EQ(item.Type, CaseRewardType::Gold);
            EXPECT_EQ(item.Count, 3);
        } else {
            EXPECT_THROW(Models::ChestRewardItem::FromJSON(reward), platform::JsonError);
        }
        // a record a value of the wrong kind cuts short says nothing of the members it did not reach
        EXPECT_THROW(DataStructures::Cost::FromJSON(cut), platform::JsonError);
        const std::vector<std::string> expected =
            strict
                ? std::vector<
                      std::
                          string>{R"("T": Cost: "gold": is given 2 times in one object (the game reads only the last))",
                                  R"("T": Cost: "diamonds": is no field of Cost (the game reads only "gold", "gem" and ignores it))",
                                  R"("T": ChestRewardItem: "tp": must be one of "Gold_Low", "Gold", "Gold_High", )"
                                  R"("Gold_Legendary", "Gem_Low", "Gem", "Gem_High", "DroneLPart", "DroneRPart", "FullDrone", )"
                                  R"("MainWeaponPart", "SideWeaponPart", "TurretPart", "ArmorPart", "BoostPart", "MagnetPart", )"
                                  R"("Double_ShotPart", "Score_ModPart", "RepairPart" (any other name ends the game's load at )"
                                  R"(this text), not "Diamonds")"}
                : std::vector<std::string>{};
        EXPECT_EQ(Broken(), expected);
    }
    SetStrict(false);
}

// What a record hands its object to reads members too; a record that only looks again at values
// already read says so, and nothing of its object is reported.
TEST_F(ConfigRulesTest, TheStrictReadingCountsEveryLookUpInTheRecordsObject) {
    SetStrict(true);
    const TextScope text("T");
    const JSONNode doc = JSONNode::Parse(R"({"tint": [1, 0, 0, 1], "level": 2, "spare": 1})");
    {
        const Reader r(doc, "Lamp");
        (void)ConfigReading::ReadColor(r.json(), "tint");
        (void)r.Int("level", Num::Any());
    }
    {
        const Reader again(doc, "Lamp");
        again.OpenMembers();
    }
    SetStrict(false);
    const std::vector<std::string> expected = {
        R"("T": Lamp: "spare": is no field of Lamp (the game reads only "tint", "level" and ignores it))"};
    EXPECT_EQ(Broken(), expected);
}

}  // namespace
}  // namespace zvtest
