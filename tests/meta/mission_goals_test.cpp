// The mission goal kinds on a loaded profile: what each counts from scripted hub raises, what it
// reports at run end, the completion sequence, the gates and the garage goal.
#include "meta/mission_goals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/mission_configs.h"
#include "config/pickup_configs.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "entities/pickup.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/mission_data.h"
#include "meta/upgrade_data.h"
#include "meta/vehicle_kill_data.h"
#include "platform/clock.h"
#include "profile/player_data.h"
#include "profile/player_pickup_data.h"
#include "screens/shell/notification_data.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using G = ZVActionManager::Game;

// Runs mission goals against a loaded profile by raising the hub events a real run would raise,
// then compares what came out. Install swaps a mission made of test goals into the live state, the
// test scripts raises through G, and the listeners added in SetUp collect banners, progress
// reports, completion events and log lines. Some results are visible right after a raise, while
// saved progress and item records are read after RunQueue has drained the queued work. The profile
// and the hub are global, so each listener is removed in TearDown and the recorded vectors belong
// to one test.
class MissionGoalsTest : public ProfileFixture {
  protected:
    std::vector<std::string> banners;  // title|message|image
    std::vector<int64_t> reports;      // progress reports that reached the state, in order
    std::vector<std::string> order;    // completion events
    std::vector<std::string> logs;

    void SetUp() override {
        ProfileFixture::SetUp();
        // A fatal failure inside a helper returns only from that helper, so the wrapper is what
        // stops SetUp from going on with a half-loaded profile.
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        AddUploadQueue();
        ASSERT_NO_FATAL_FAILURE(AddGameManager());
        // Level 2 is enough to have missions open. The locked round of the gate test drops back to
        // level 1 to close them again.
        ASSERT_NO_FATAL_FAILURE(SetLevel(2));
        Utils::IsLogEnabled = true;
        // The sink keeps a pointer to this fixture, so TearDown has to clear it before the fixture
        // is destroyed.
        engine::Debug::SetSink([this](engine::LogType, const std::string& s) { logs.push_back(s); });
        G::ShowNotification.Add(this, "t", [this](const Utils::NotificationData& n) {
            banners.push_back(n.title + "|" + n.message + "|" + n.Img);
        });
        // The listener keeps just the progress value, so a test with several goals cannot tell
        // from reports which goal sent an entry. A value of -1 is the report of a completed goal.
        ZVActionManager::PlayerDataEvents::UpdateMissionGoal.Add(
            this, "t", [this](const std::string&, int32_t, int64_t p) { reports.push_back(p); });
        ZVActionManager::MissionEvents::MissionGoalCompleted.Add(this, "t", [this](Missions::MissionGoal* g) {
            order.push_back("goal " + std::to_string(g->index));
        });
        ZVActionManager::MissionEvents::MissionCompleted.Add(
            this, "t", [this](Missions::Mission*) { order.push_back("mission"); });
    }
    void TearDown() override {
        // Removal must name the same owner and key, this and "t", that were used to add the
        // listener. One left behind would call into a destroyed fixture in the next test.
        G::ShowNotification.Remove(this, "t");
        ZVActionManager::PlayerDataEvents::UpdateMissionGoal.Remove(this, "t");
        ZVActionManager::MissionEvents::MissionGoalCompleted.Remove(this, "t");
        ZVActionManager::MissionEvents::MissionCompleted.Remove(this, "t");
        engine::Debug::SetSink(nullptr);
        ProfileFixture::TearDown();
    }

    static Missions::MissionData& M() { return PlayerData::CurrentMission(); }
    static int64_t Now() { return Utils::CurrentUTCTimestamp(); }

    // The live state's mission replaced by one of these goals, counting since 10 s ago.
    static void Install(std::vector<MissionGoalConfig> goals, int64_t activation = Now() - 10,
                        const std::string& id = "900") {
        // Each call builds its own config, so a test can set odd goals without touching the
        // shipped missions. The default activation is worked out at each call, not once.
        auto config = std::make_shared<MissionConfig>();
        config->id = id;
        config->goals = std::move(goals);
        // The old mission goes first, while the state still holds the id and config it was made
        // with.
        M().currentMission.reset();
        M().currentMissionId = config->id;
        M().currentMissionConfig = config;
        // Progress is zeroed before Activate because a goal picks up its saved progress when the
        // mission becomes active. Zeroing later would let the previous case's numbers leak into
        // the new goal.
        M().goalProgress = {0, 0, 0};
        M().currentMission = std::make_unique<Missions::Mission>(&M(), config);
        M().currentMission->Activate(activation);
    }
    // The pointer is borrowed from the live mission: the next Install or reset ends its life, so
    // fetch it again afterwards. It is null for a goal whose factory is unknown.
    static Missions::MissionGoal* Goal(size_t i = 0) { return M().currentMission->goals[i].get(); }

    Entities::Pickup* MakePickup(const std::string& type, float value = 0, bool magnetized = false,
                                 float scoreK = 0) {
        // The config is made fresh for each pickup, so type, value and multiplier can be set
        // freely without changing shared pickup data.
        auto* p = engine::GameObject::Create("pickup")->AddComponent<Entities::Pickup>();
        p->config = std::make_shared<PickupConfig>();
        p->config->type = type;
        p->config->value = value;
        p->config->tplPowerup.scoreK = scoreK;
        p->magnetized = magnetized;
        return p;
    }
    Entities::Vehicle* MakeCar(const std::string& type) {
        auto* car = engine::GameObject::Create("car")->AddComponent<Entities::Vehicle>();
        car->config = std::make_shared<EnemyConfig>();
        car->config->type = type;
        return car;
    }
    void Kill(const std::string& type, std::vector<std::string> tags = {}, double time = 1,
              double lastDmg = 1000) {
        // The default lastDmg of 1000 lies far beyond the default time of 1, which makes the
        // victim's killer count as undamaged unless a test passes other numbers.
        G::EnemyVehicleKilled.Invoke(
            Missions::VehicleKillData(MakeCar(type), std::move(tags), time, lastDmg));
    }
};

MissionGoalConfig Cfg(const std::string& factory, int32_t objective, bool cumulative = false) {
    MissionGoalConfig g;
    g.factory = factory;
    g.objective = objective;
    g.cumulative = cumulative;
    // The banner text repeats the factory name, so a banner raised by accident shows which kind of
    // goal sent it.
    g.bannerText = factory;
    return g;
}

TEST_F(MissionGoalsTest, EachKindCountsItsHappenings) {
    using Script = std::function<void(MissionGoalsTest&)>;
    struct Case {
        const char* name;
        MissionGoalConfig goal;
        Script script;
        // A goal that completes holds -1 instead of its count, so a negative value here also means
        // that IsCompleted must be true.
        int64_t progress;
        std::vector<int64_t> reports;
    };
    const auto start = [] { G::GameStarted.Invoke(); };
    const auto over = [] { G::GameOver.Invoke(); };
    const auto dist = [](int64_t d) { G::AvatarDistance.Invoke(d); };

    MissionGoalConfig kill = Cfg("MissionGoalKill", 10, true);
    // Six sedans in the first run and four in the second reach 10 only because the goal is
    // cumulative. The jeep between them is not listed and must not make it seven.
    kill.vicTypes = {"sedan"};
    MissionGoalConfig magnetGold = Cfg("MissionGoalGold", 100);
    magnetGold.magnet = true;
    MissionGoalConfig die = Cfg("MissionGoalDie", 2);
    // With a limit of 30, deaths at 25 and 31 leave the count at 1. Deaths at 12 and 29 make 2 and
    // complete the goal without any GameOver.
    die.timeLimit = 30;
    MissionGoalConfig swipe = Cfg("MissionGoalSideswipe", 5);
    swipe.barricade = true;
    MissionGoalConfig score = Cfg("MissionGoalScore", 0);
    // With highScore set, the goal is measured against the player's best, so a score of 5 beats 0
    // and completes in the middle of the run.
    score.highScore = true;
    MissionGoalConfig killAll = Cfg("MissionGoalKillAll", 1000);
    // The objective of 1000 stays out of reach in this and the next two goals, so the checked
    // value is the one at which counting stopped and not a completion.
    killAll.enemies = {"jeep"};
    MissionGoalConfig collect = Cfg("MissionGoalCollectPickups", 1000);
    collect.pickups = {"currency"};
    MissionGoalConfig avoid = Cfg("MissionGoalAvoidPickups", 1000);
    avoid.pickups = {"powerup_speed_burst"};
    avoid.score = 1;
    MissionGoalConfig magnets = Cfg("MissionGoalPickup", 3, true);
    magnets.type = "powerup_magnet";

    const Case cases[] = {
        {"distance over two runs",
         Cfg("MissionGoalDistance", 2000),
         [&](auto&) { start(), dist(1200), over(), start(), dist(1200), over(); },
         1200,
         {1200, 1200}},
        {"cumulative kills 6 + 4",
         kill,
         [&](MissionGoalsTest&) {
             start();
             for (int i = 0; i < 6; ++i) Kill("sedan");
             Kill("jeep");
             over(), RunQueue(), start();
             for (int i = 0; i < 4; ++i) Kill("sedan");
             over();
         },
         -1,
         {6, -1}},
        {"boost kills",
         Cfg("MissionGoalBoostKill", 3),
         [&](auto&) { start(), G::BoostKill.Invoke(), G::BoostKill.Invoke(), G::BoostKill.Invoke(), over(); },
         -1,
         {-1}},
        {"magnet gold, truncated",
         magnetGold,
         [&](MissionGoalsTest&) {
             // Only the first pickup is both currency and magnetized. Its 12.9 is cut to 12, where
             // rounding would give 13; the unmagnetized 10 and the magnetized powerup add nothing.
             start();
             G::AvatarPickup.Invoke(MakePickup("currency", 12.9f, true));
             G::AvatarPickup.Invoke(MakePickup("currency", 10, false));
             G::AvatarPickup.Invoke(MakePickup("powerup_magnet", 10, true));
             over();
         },
         12,
         {12}},
        {"deaths within 30 s",
         die,
         [&](auto&) { start(), G::AvatarDead.Invoke(25), G::AvatarDead.Invoke(31), over(); },
         1,
         {1}},
        {"a revived death and the final one",
         die,
         [&](auto&) { start(), G::AvatarDead.Invoke(12), G::AvatarDead.Invoke(29); },
         -1,
         {-1}},
        {"barricade scrapes",
         swipe,
         [&](auto&) {
             start(), G::AvatarSideSwipe.Invoke("vehicle"), G::AvatarSideSwipe.Invoke("barricade"), over();
         },
         1,
         {1}},
        {"barricades passed or smashed",
         Cfg("MissionGoalAvoidBarricade", 5),
         [&](auto&) { start(), G::BarricadeAvoided.Invoke(), G::BarricadeDestroyed.Invoke(), over(); },
         2,
         {2}},
        {"score against a high score of 0",
         score,
         [&](auto&) { start(), G::AvatarScore.Invoke(5); },
         -1,
         {-1}},
        {"avoid damage, a hit holds to the run end",
         Cfg("MissionGoalAvoidDamage", 500),
         [&](MissionGoalsTest&) {
             // The hit freezes the first run at 100, so 600 does not complete the objective of
             // 500. The second run starts afresh and ends at 499, one short, which replaces the
             // 100.
             start(), dist(100), G::AvatarDamaged.Invoke(), dist(600), over(), RunQueue();
             start(), dist(499), over();
         },
         499,
         {100, 499}},
        {"kill all: a listed enemy escapes",
         killAll,
         [&](auto&) {
             // The sedan is not listed, so its escape changes nothing and the goal goes on to 200.
             // The jeep's escape stops it there, and 300 is ignored.
             start(), dist(100), G::EnemyMissed.Invoke("sedan"), dist(200), G::EnemyMissed.Invoke("jeep"),
                 dist(300);
             over();
         },
         200,
         {200}},
        {"collect pickups: from the first to a miss",
         collect,
         [&](MissionGoalsTest&) {
             // Missing the unlisted magnet is harmless, while missing currency ends the count at
             // 200. That is the run's distance at the miss, not the 100 covered since the first
             // pickup.
             start(), dist(100);
             G::AvatarPickup.Invoke(MakePickup("currency"));
             dist(150);
             G::PickupMissed.Invoke(MakePickup("powerup_magnet"));
             dist(200);
             G::PickupMissed.Invoke(MakePickup("currency"));
             dist(300), over();
         },
         200,
         {200}},
        {"avoid pickups by score",
         avoid,
         [&](MissionGoalsTest&) {
             // With score set, the goal follows score instead of distance, so 900 is ignored. The
             // listed pickup then freezes it at 100 before the score of 500 arrives.
             start(), G::AvatarScore.Invoke(100), dist(900);
             G::AvatarPickup.Invoke(MakePickup("powerup_speed_burst"));
             G::AvatarScore.Invoke(500), over();
         },
         100,
         {100}},
        {"cumulative pickups of a type",
         magnets,
         [&](MissionGoalsTest&) {
             start();
             G::AvatarPickup.Invoke(MakePickup("powerup_magnet"));
             G::AvatarPickup.Invoke(MakePickup("currency"));
             over();
         },
         1,
         {1}},
        {"the closing goal",
         Cfg("MissionGoalEnd", 1),
         [&](MissionGoalsTest&) {
             // Distance, pickups and the end of the run all pass this kind by: no progress, no
             // completion and not a single report.
             start(), dist(5000), G::AvatarPickup.Invoke(MakePickup("currency", 5)), over();
         },
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is cleared for each case since the fixture lives through the whole table.
        // Otherwise the comparison below would also see the reports of earlier cases.
        reports.clear();
        Install({c.goal});
        c.script(*this);
        // A script may leave work queued, so it is drained before the goal is judged.
        RunQueue();
        EXPECT_EQ(Goal()->cumulativeScore(), c.progress);
        EXPECT_EQ(Goal()->IsCompleted(), c.progress < 0);
        EXPECT_EQ(reports, c.reports);
    }
}

TEST_F(MissionGoalsTest, TheKillFilter) {
    struct Case {
        const char* name;
        std::vector<std::string> vicTypes;
        bool pristine;
        const char* deathType;
        const char* victim;
        std::vector<std::string> tags;
        double time, lastDmg;
        bool counts;
    };
    // An empty victim list matches nobody rather than everybody, and an empty deathType asks for
    // no tag. The fuel truck counts as an area kill without the tag, while a sedan needs it. A
    // pristine goal accepts 5 with 1000 but refuses 5 with 2.
    const Case cases[] = {
        {"listed", {"sedan"}, false, "", "sedan", {}, 5, 1000, true},
        {"not listed", {"sedan"}, false, "", "jeep", {}, 5, 1000, false},
        {"no victims listed", {}, false, "", "sedan", {}, 5, 1000, false},
        {"pristine, undamaged", {"sedan"}, true, "", "sedan", {}, 5, 1000, true},
        {"pristine, hit since", {"sedan"}, true, "", "sedan", {}, 5, 2, false},
        {"tagged", {"sedan"}, false, "doubleshot", "sedan", {"multiplier", "doubleshot"}, 5, 1000, true},
        {"untagged", {"sedan"}, false, "doubleshot", "sedan", {"multiplier"}, 5, 1000, false},
        {"fuel truck in an area kill", {"fuel_truck_a"}, false, "area", "fuel_truck_a", {}, 5, 1000, true},
        {"another car without the area tag", {"sedan"}, false, "area", "sedan", {}, 5, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionGoalConfig g = Cfg("MissionGoalKill", 10);
        g.vicTypes = c.vicTypes;
        g.pristine = c.pristine;
        g.deathType = c.deathType;
        Install({g});
        // Counts belongs to the kill goal, not the base type, so the filter can be asked directly
        // without raising an event. The cast also proves that the factory name built the right
        // class.
        auto* goal = dynamic_cast<Missions::MissionGoalKill*>(Goal());
        ASSERT_TRUE(goal);
        EXPECT_EQ(goal->Counts(Missions::VehicleKillData(MakeCar(c.victim), c.tags, c.time, c.lastDmg)),
                  c.counts);
    }
}

TEST_F(MissionGoalsTest, ACompletingGoalSavesShowsPaysAndTellsItsMission) {
    MissionGoalConfig a = Cfg("MissionGoalBoostKill", 1);
    a.bannerText = "Boost through one";
    a.gemReward = 2;
    a.coinReward = 100;
    MissionGoalConfig b = Cfg("MissionGoalDestroyMissile", 1);
    Install({a, b});
    G::BoostKill.Invoke();
    // The banner and the goal event are checked before RunQueue, as both happen during the raise
    // itself. The saved progress and the rewards are read after it.
    EXPECT_EQ(banners, (std::vector<std::string>{
                           "Mission Complete|Boost through one|resources/Notification/toast_Goal.png"}));
    EXPECT_EQ(order, (std::vector<std::string>{"goal 0"}));
    RunQueue();
    // The first slot turns to -1, the second goal is still open, and the third stays 0 because the
    // mission has two goals.
    EXPECT_EQ(M().goalProgress, (std::vector<int64_t>{-1, 0, 0}));
    // The amounts are the 2 gems and 100 coins of the first goal, gems first.
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{11025, 2}, {21025, 100}}));
    // The second goal closes the mission, and its own event must come before the mission's.
    G::MissileDestroyed.Invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"goal 0", "goal 1", "mission"}));
    EXPECT_TRUE(M().IsMissionCompleted());
    G::BoostKill.Invoke();  // a completed goal hears nothing
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(MissionGoalsTest, NothingCountsWhileTheMissionWaitsOrMissionsAreLocked) {
    MissionGoalConfig multiplier = Cfg("MissionGoalMultiplier", 3);
    MissionGoalConfig upgrade = Cfg("MissionGoalUpgrade", 1);
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "waiting");
        reports.clear();
        if (locked) {
            ASSERT_NO_FATAL_FAILURE(SetLevel(1));
        }
        // The waiting round keeps level 2 but activates 100 s from now; the locked round has an
        // activation already past, so the level alone holds it back. Each round thus tests one
        // gate.
        Install({Cfg("MissionGoalDistance", 100), multiplier, upgrade}, locked ? Now() - 10 : Now() + 100);
        G::GameStarted.Invoke();
        // The raises go beyond the objectives, 500 against 100 and 5 against 3, so a goal that
        // listened would show it in its progress, a banner or a reward.
        G::AvatarDistance.Invoke(500);
        G::AvatarPickup.Invoke(MakePickup("powerup_scoreK", 0, false, 5));
        G::Upgrade.Invoke(Missions::UpgradeData("armor", 3));
        G::GameOver.Invoke();
        RunQueue();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FALSE(Goal(i)->IsCompleted());
            EXPECT_EQ(Goal(i)->cumulativeScore(), 0);
        }
        EXPECT_TRUE(banners.empty());
        EXPECT_TRUE(ItemRecords().empty());
        // Only the locked round demands that no report came through; the waiting round is judged
        // by progress, banners and rewards.
        if (locked) {
            EXPECT_TRUE(reports.empty());
        }
    }
}

TEST_F(MissionGoalsTest, TheGarageGoal) {
    MissionGoalConfig armor = Cfg("MissionGoalUpgrade", 8);
    armor.item = "armor";
    armor.type = "armor";
    armor.threshold = true;
    Install({armor});
    // A threshold goal takes the level reached, so one upgrade to 6 gives 6 and not 1. The
    // turret's 9 is another item and is ignored, and armor at 8 meets the objective.
    G::Upgrade.Invoke(Missions::UpgradeData("armor", 6));
    RunQueue();
    EXPECT_EQ(Goal()->cumulativeScore(), 6);
    EXPECT_EQ(reports, (std::vector<int64_t>{6}));
    G::Upgrade.Invoke(Missions::UpgradeData("turret", 9));
    EXPECT_EQ(Goal()->cumulativeScore(), 6);
    G::Upgrade.Invoke(Missions::UpgradeData("armor", 8));
    EXPECT_TRUE(Goal()->IsCompleted());

    // Without item, type or threshold the goal counts upgrades: the turret makes 1 and the pickup
    // makes 2, whatever levels they carry.
    MissionGoalConfig count = Cfg("MissionGoalUpgrade", 2, true);
    // The armor goal has just completed, so its queued work is drained before Install zeroes the
    // progress for the next goal.
    RunQueue();
    Install({count});
    reports.clear();
    G::Upgrade.Invoke(Missions::UpgradeData("turret", 2));
    RunQueue();
    EXPECT_EQ(reports, (std::vector<int64_t>{1}));
    G::Upgrade.Invoke(Missions::UpgradeData("pickup", 3));
    EXPECT_TRUE(Goal()->IsCompleted());

    MissionGoalConfig vehicleOnly = count;
    vehicleOnly.vehicle = true;
    Install({vehicleOnly});
    G::Upgrade.Invoke(Missions::UpgradeData("armor", 2));
    EXPECT_EQ(Goal()->cumulativeScore(), 0);
}

TEST_F(MissionGoalsTest, AnUnknownKindLeavesAnEmptySlotAndTheMissionCannotComplete) {
    Install({Cfg("X", 1), Cfg("MissionGoalBoostKill", 1)});
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("NO FACTORY FOR X") != std::string::npos;
    }));
    EXPECT_EQ(Goal(0), nullptr);
    // The long name joins the factory names, each with an underscore before it, and keeps the
    // unknown one.
    EXPECT_EQ(M().currentMission->longname, "_X_MissionGoalBoostKill");
    // The known goal beside the empty slot still works and completes, yet the empty slot keeps the
    // mission open.
    G::BoostKill.Invoke();
    EXPECT_TRUE(Goal(1)->IsCompleted());
    EXPECT_FALSE(M().IsMissionCompleted());
}

TEST_F(MissionGoalsTest, ASkippedMissionsGoalsNeitherCountNorPay) {
    Install({Cfg("MissionGoalBoostKill", 1)}, Now() - 10, "113");
    M().GetNextMission(false);  // the last of the pack: no mission follows
    EXPECT_FALSE(M().currentMission);
    G::BoostKill.Invoke();
    G::GameOver.Invoke();
    RunQueue();
    EXPECT_TRUE(banners.empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(ItemRecords().empty());
}

// The count of maxed pickup kinds is a state: judging the goal again, at every run start and load,
// must not add it to the saved progress again.
TEST_F(MissionGoalsTest, APickupCountGoalTakesTheMaxedKindsOnceHoweverOftenItIsJudged) {
    const DataManager* dm = DataManager::Instance();
    ASSERT_NE(dm, nullptr);
    int maxedStates = 0;
    for (const auto& state : PlayerData::playerPickupData()) {
        if (!state || !state->config || maxedStates == 2) continue;
        const int32_t max = dm->GetMaxPickupLevel(state->config->Index);
        // This splits a level into tiers counted from 1 and leftover stars. If MaxStars were 5, a
        // maximum of 13 would become tier 3 with 3 stars, since 2 * 5 + 3 = 13.
        state->Tier = 1 + max / DataSchema::BaseData::MaxStars;
        state->Stars = max % DataSchema::BaseData::MaxStars;
        ++maxedStates;
    }
    ASSERT_EQ(maxedStates, 2);
    // The count is taken again through the data manager, because the profile may hold other maxed
    // kinds besides the two raised above.
    int64_t maxed = 0;
    for (int32_t k = 1; k <= 6; ++k)
        if (dm->GetPickupLevel(k) >= dm->GetMaxPickupLevel(k)) ++maxed;
    ASSERT_GE(maxed, 2);

    MissionGoalConfig pickups = Cfg("MissionGoalUpgrade", 6, true);
    pickups.type = "pickup";
    // If two kinds are maxed, a saved 1 becomes 2 and a saved 5 stays 5. Adding the kinds at each
    // judging would push both past those values, and the second past the objective of 6.
    for (const int64_t saved : {int64_t{1}, int64_t{5}}) {
        Install({pickups});
        // the goal takes its saved progress when the mission becomes active
        M().goalProgress = {saved, 0, 0};
        // Install has already activated a mission with zero progress, so a second one is built
        // from the same config to start from the saved value.
        M().currentMission.reset();
        M().currentMission = std::make_unique<Missions::Mission>(&M(), M().currentMissionConfig);
        M().currentMission->Activate(Now() - 10);
        for (int i = 0; i < 3; ++i) M().RejudgeGoals();
        EXPECT_EQ(Goal()->cumulativeScore(), std::max(saved, maxed)) << "saved " << saved;
        EXPECT_FALSE(Goal()->IsCompleted());
    }
}

}  // namespace
}  // namespace zvtest
