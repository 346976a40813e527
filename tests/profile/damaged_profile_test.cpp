// Damaged profiles load field by field: each field of the save format, damaged in its kind, range,
// size or sign, or missing, loads at its fallback with one log line naming it, and every other
// field loads as saved. A damaged profile kept in the store boots, and a run on it starts and ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/league_configs.h"
#include "config/mission_configs.h"
#include "config/pickup_data.h"
#include "config/player_level_config.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/local_store_key.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_pickup_data.h"
#include "profile/vehicle_data.h"
#include "race/app_data.h"
#include "race/game.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

using platform::JSONNode;
using platform::JsonValue;

// "v.a[1].m.q" as the JSON pointer "/v/a/1/m/q".
JsonValue::json_pointer PointerOf(const std::string& path) {
    std::string pointer = "/";
    for (const char c : path) {
        if (c == '.' || c == '[')
            pointer += '/';
        else if (c != ']')
            pointer += c;
    }
    return JsonValue::json_pointer(pointer);
}

// The document with the value at path replaced by json, or taken out when json is null.
JSONNode With(const JSONNode& doc, const std::string& path, const char* json) {
    JsonValue value = doc.raw();
    const JsonValue::json_pointer at = PointerOf(path);
    if (json) {
        value[at] = JsonValue::parse(json);
    } else {
        JsonValue& parent = value[at.parent_pointer()];
        if (parent.is_array())
            parent.erase(std::stoul(at.back()));
        else
            parent.erase(at.back());
    }
    return JSONNode(std::move(value));
}

// Two profiles alike whatever their key order; the difference as a JSON patch when not.
::testing::AssertionResult Alike(const JSONNode& actual, const JSONNode& expected) {
    const nlohmann::json a = nlohmann::json::parse(actual.ToString());
    const nlohmann::json e = nlohmann::json::parse(expected.ToString());
    if (a == e) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "differs from the expected profile by " << nlohmann::json::diff(e, a);
}

constexpr const char* kFirstTime = "1700000000";  // the fixtures' clock

class DamagedProfileTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        UseShippedResources();
        dm_ = LoadProfile();
        ASSERT_NE(dm_, nullptr);
    }

    // A new process loading the text from the store: the profile as its next save writes it.
    static JSONNode Loaded(const std::string& text) {
        PlayerData::ResetForTests();  // nothing of the last load stays, unclaimed rewards included
        Store().SetString(LocalStoreKey::PlayerData, text);
        PlayerData::Init();
        return PlayerData::ToJSON();
    }

    // Every field away from its default, each a value the game can use.
    std::string Rich() const {
        JSONNode p = PlayerData::ToJSON();
        const auto set = [&p](const std::string& path, const std::string& json) {
            p = With(p, path, json.c_str());
        };
        set("l", "12");
        set("x", "345");
        set("b", "2");
        set("i", "7");
        set("c", R"({"f":1200,"p":30,"a":1500})");
        set("g", R"({"f":40,"p":5,"a":60})");
        set("k", R"({"f":3,"p":1,"a":20})");
        set("v", R"({"a":[{"i":"V1","m":{"c":3,"q":4},"s":{"c":1,"q":2},"t":{"c":0,"q":1},"a":{"c":2,"q":3}},
                          {"i":"V2","m":{"c":0,"q":5},"s":{"c":4,"q":6},"t":{"c":1,"q":2},"a":{"c":0,"q":7}}],
                    "i":"V2"})");
        set("d", R"({"a":[{"c":5,"q":23,"i":"D2"}],"l":"D1","r":"D2"})");
        set("p." + PickupKey(), R"({"c":2,"q":3})");
        set("a." + AchievementKey(), R"({"p":40,"r":1})");
        set("m", R"({"i":)" + dm_->missionConfigs.at(1)->id +
                     R"(,"g":[{"p":3,"r":2},{"p":-1,"r":1},{"p":0,"r":0}],"a":)" + kFirstTime + R"(,"s":)" +
                     kFirstTime + "}");
        set("h", R"({"t":1699999000,"s":2,"p":1,"r":3,"g":5,"c":40})");
        set("z.s", "5000");
        set("z.c", "4");
        set("z.l", "true");
        set("z.f", R"("1.2.0")");
        set("z.k", "1700000600");
        set("s", R"({"f":3,"h":2,"e":1,"l":1})");
        set("o", R"({"skin-1":2})");
        set("r", R"({"9001":{"i":1,"c":"C2","e":"","a":50}})");
        set("e", "1");
        set("n", "1");
        set("pg", R"({"level-12":{"t":"gold","a":100,"r":10001}})");
        return p.ToString();
    }
    std::string PickupKey() const {
        const auto& pickup = *dm_->Pickups.begin()->second;
        return pickup.shortName.empty() ? pickup.Id : pickup.shortName;
    }
    std::string AchievementKey() const { return dm_->achievementConfigs.front()->shortId; }

    DataManager* dm_ = nullptr;
};

TEST_F(DamagedProfileTest, EachDamagedFieldTakesItsFallbackAndTheRestLoads) {
    const std::string richText = Rich();
    const JSONNode rich = JSONNode::Parse(richText);
    log_->Clear();
    ASSERT_TRUE(Alike(Loaded(richText), rich)) << "an undamaged profile loads as written";
    ASSERT_EQ(log_->ErrorCount(), 0);
    const std::string top = std::to_string(dm_->playerLevelConfig->MAX_PLAYER_LEVEL);
    const std::string lastLeague = std::to_string(dm_->leagues.size() - 1);
    const std::string lastDivision = std::to_string(dm_->leagues[1]->division.size() - 1);
    const std::string divisionOfLast =
        std::to_string(std::min<size_t>(1, dm_->leagues.back()->division.size() - 1));
    // a quality past the top loads at the top of the item's levels
    const std::string partTop =
        std::to_string(std::min(15, PlayerData::GetPlayerVehicleById("V2")->MainWeapon.MaxLevel));
    const std::string pickupTop =
        std::to_string(std::min(15, PlayerData::playerPickupData().front()->MaxLevel));
    const std::string P = "p." + PickupKey(), A = "a." + AchievementKey();

    struct Case {
        std::string path;
        const char* damaged;   // JSON; null: the field taken out
        const char* fallback;  // JSON expected at path; null: as the profile loads without the field
        int lines;             // error lines (the first names the path and the value read)
        std::vector<std::pair<std::string, const char*>> also = {};  // other fields that follow it
    };
    const Case cases[] = {
        // level, experience, avatar, bounty count
        {"l", R"("eight")", "1", 1},
        {"l", "1e12", "1", 1},
        {"l", "2147483648", "1", 1},
        {"l", "-3", "1", 1},
        {"l", "999", top.c_str(), 1},
        {"l", nullptr, "1", 0},
        {"l", R"("8")", "8", 0},  // numeric text reads, as it always has
        {"x", R"("lots")", "0", 1},
        {"x", "-1000", "0", 1},
        {"x", "1e30", "0", 1},
        {"x", "9223372036854775808", "0", 1},
        {"x", nullptr, "0", 0},
        {"i", "[7]", "1", 1},
        {"i", "-4", "1", 1},
        {"i", nullptr, "1", 0},
        {"b", "{}", "0", 1},
        {"b", "-2", "0", 1},
        // wallet
        {"c", "[1,2,3]", R"({"f":0,"p":0,"a":0})", 1},
        {"c.f", R"("lots")", "0", 1},
        {"c.f", "1e30", "0", 1},
        {"c.f", "2147483648", "0", 1},
        {"c.f", "9223372036854775808", "0", 1},
        {"c.f", "-500", "0", 1},
        {"c.p", "true", "0", 1},
        {"c.a", nullptr, "0", 0},
        {"g", R"("none")", R"({"f":0,"p":0,"a":0})", 1},
        {"g.p", "-5", "0", 1},
        {"k", "5", R"({"f":6,"p":0,"a":6})", 1},
        {"k", nullptr, R"({"f":6,"p":0,"a":6})", 0},
        {"k.f", "-2", "0", 1},
        // vehicles: the list, an element, a part, its fields, the selection
        {"v", R"("cars")", nullptr, 1},
        {"v.a", "{}", nullptr, 2, {{"v.i", R"("V1")"}}},
        {"v.a[1]", "5", nullptr, 2, {{"v.i", R"("V1")"}}},
        {"v.a[1].i",
         "[]",
         "[]",
         2,
         {{"v.i", R"("V1")"}}},  // kept as saved, as entries no configuration matches
        {"v.a[1].m", R"("big")", nullptr, 1},
        {"v.a[1].m.q", "16", partTop.c_str(), 1},  // clamped: the part keeps its top level
        {"v.a[1].m.q", "-2", nullptr, 1},
        {"v.a[1].s.c", R"("x")", "0", 1},
        {"v.i", R"("V42")", R"("V1")", 1},
        {"v.i", R"("V3")", R"("V1")", 1},  // configured, not owned
        {"v.i", "{}", R"("")", 1},
        {"v.i", nullptr, R"("")", 0},  // the empty selection is V1
        // drones
        {"d", "7", nullptr, 1},
        {"d.a[0]", R"("x")", nullptr, 1},
        {"d.a[0].q", "76", "75", 1},  // clamped: rarity 5 at its top level
        {"d.a[0].q", "-5", nullptr, 1},
        {"d.a[0].c", "1e30", "0", 1},
        {"d.l", "{}", R"("")", 1},
        // saved values: each goes back to its default, or away when it has none
        {"z", "[]", nullptr, 1},
        {"z.s", R"("lots")", "0", 1},
        {"z.c", "2147483648", "0", 1},
        {"z.l", "1", "false", 1},
        {"z.f", "{}", R"("0.0.1")", 1},
        {"z.k", R"("soon")", nullptr, 1},
        // achievements, mission, daily challenge, pickups
        {"a", R"("none")", nullptr, 1},
        {A, "3", nullptr, 1},
        {A + ".p", "-7", "0", 1},
        {A + ".r", "-1", "0", 1},
        {A + ".r", R"("x")", "0", 1},
        {"m", "1", nullptr, 1},
        {"m.i", R"("x")", nullptr, 1},
        {"m.g[0]", "7", R"({"p":0,"r":0})", 1},
        {"m.g[0].r", "-4", "0", 1},
        {"m.s", R"("x")", "0", 1},
        {"h", "true", nullptr, 1},
        {"h.s", "-2", "0", 1},
        {"h.p", "-9", "-1", 1},
        {"h.g", "1e30", "0", 1},
        {"p", R"("none")", nullptr, 1},
        {P, "[1]", nullptr, 1},
        {P + ".q", "99", pickupTop.c_str(), 1},
        {P + ".c", "{}", "0", 1},
        // chest spins, owned items, unclaimed rewards, league, pending grants
        {"s", "[]", R"({"f":0,"h":0,"e":0,"l":0})", 1},
        {"s.f", "-3", "0", 1},
        {"o", "5", "{}", 1},
        {"o.skin-1", R"("lots")", "0", 1},
        {"o.skin-1", "-3", "0", 1},
        {"o.skin-1", "1.5", "2", 0},  // rounded as every whole number is
        {"r", "[]", "{}", 1},
        {"r.9001", "3", nullptr, 1},
        {"r.9001.i", "77", nullptr, 1},
        {"r.9001.c", nullptr, nullptr, 1},
        {"r.9001.a", "-5", "0", 1},
        {"e", R"("top")", "-1", 1, {{"n", "-1"}}},
        {"e", "99", lastLeague.c_str(), divisionOfLast == "1" ? 1 : 2, {{"n", divisionOfLast.c_str()}}},
        {"e", "-5", "-1", 1, {{"n", "-1"}}},
        {"e", nullptr, "-1", 0, {{"n", "-1"}}},
        {"n", "99", lastDivision.c_str(), 1},
        {"n", R"("x")", "0", 1},
        {"pg.level-12", "5", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " = " + (c.damaged ? c.damaged : "(missing)"));
        JSONNode expected =
            c.fallback ? With(rich, c.path, c.fallback) : Loaded(With(rich, c.path, nullptr).ToString());
        for (const auto& [path, value] : c.also) expected = With(expected, path, value);
        log_->Clear();
        EXPECT_TRUE(Alike(Loaded(With(rich, c.path, c.damaged).ToString()), expected));
        EXPECT_EQ(log_->ErrorCount(), c.lines);
        if (c.lines == 0 || !c.damaged) continue;
        const auto first = std::find_if(log_->lines().begin(), log_->lines().end(),
                                        [](const auto& l) { return l.type == engine::LogType::Error; });
        if (first == log_->lines().end()) continue;  // the count above has failed
        EXPECT_NE(first->text.find("\"" + c.path + "\""), std::string::npos) << first->text;
        EXPECT_NE(first->text.find(JSONNode::Parse(c.damaged).ToString()), std::string::npos) << first->text;
    }
}

// The boot of a stored profile with the damages that used to throw it away, or to throw in play:
// the undamaged fields load, and a run on it starts and ends.
class DamagedProfileBootTest : public RunFixture {
protected:
    void TearDown() override {
        AppData::ResetForTests();
        RunFixture::TearDown();
    }
};

TEST_F(DamagedProfileBootTest, ADamagedStoredProfileBootsWithItsUndamagedFields) {
    UseShippedResources();
    LoadProfile();
    JSONNode saved = PlayerData::ToJSON();
    for (const auto& [path, json] : std::vector<std::pair<std::string, const char*>>{
             {"l", "-3"},  // made the run's end throw
             {"x", "777"},
             {"c", R"({"f":"lots","p":12,"a":2147483648})"},  // a bad amount threw the profile away
             {"g", "[1,2,3]"},
             {"v",
              R"({"a":[{"i":"V1","m":{"c":0,"q":1},"s":{"c":0,"q":0},"t":{"c":0,"q":0},"a":{"c":0,"q":1}},
                            {"i":"V2","m":{"c":3,"q":4},"s":{"c":0,"q":2},"t":{"c":1,"q":16},"a":{"c":0,"q":5}}],
                      "i":"V42"})"},  // a vehicle that does not exist: every tap to start threw
             {"d", R"({"a":[{"i":"D2","q":100,"c":2}],"l":"","r":""})"},
             {"p", R"("none")"},
             {"z.s", "4321"},
         })
        saved = With(saved, path, json);
    Store().SetString(LocalStoreKey::PlayerData, saved.ToString());
    Restart();  // a new process finds it in the store file

    ASSERT_NO_FATAL_FAILURE(Boot());
    EXPECT_EQ(PlayerData::CurrentPlayerLevel(), 1);
    EXPECT_EQ(PlayerData::CurrentPlayerXP(), 777);
    const auto& wallet = PlayerData::ResourceHandler();
    EXPECT_EQ(wallet.CurrentFreeGold(), 0);
    EXPECT_EQ(wallet.CurrentPaidGold(), 12);
    EXPECT_EQ(wallet.CurrentGems(), 0);
    EXPECT_EQ(PlayerData::OwnedPlayerVehicles(), (std::vector<std::string>{"V1", "V2"}));
    EXPECT_EQ(PlayerData::CurrentVehicleId(), "V1");
    const DataSchema::VehicleData* v2 = PlayerData::GetPlayerVehicleById("V2");
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->MainWeapon.Quality(), 4);
    EXPECT_EQ(v2->MainWeapon.Cards, 3);
    EXPECT_EQ(v2->Turret.Quality(), std::min(15, v2->Turret.MaxLevel));
    EXPECT_EQ(PlayerData::GetPlayerDroneById("D2")->Quality(), 75);
    EXPECT_EQ(PlayerData::GetPlayerDroneById("D2")->Cards, 2);
    EXPECT_EQ(PlayerData::playerPickupData().size(), DataManager::Instance()->Pickups.size());
    EXPECT_EQ(PlayerData::GetSavedLongValue("s"), 4321);
    EXPECT_TRUE(PlayerData::BackupKeys().empty()) << "nothing was set aside";

    log_->Clear();
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    Step(60);
    EXPECT_NO_THROW(ZVActionManager::Game::GameOver.Invoke());
    Step(5);
    ASSERT_NE(AppData::Instance(), nullptr);
    EXPECT_TRUE(AppData::Instance()->proceedWithUI) << "the run's experience was granted";
    for (const auto& line : log_->lines())
        if (line.type == engine::LogType::Error) ADD_FAILURE() << line.text;
}

}  // namespace
}  // namespace zvtest
