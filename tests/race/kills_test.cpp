// The run controller's combat: shot hits, the kill path with its score, fly-outs, events and
// drops, the drop chart's odds, drop lists with bad indexes, the magnet pull and area blasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/pacing_charts.h"
#include "config/pickup_configs.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/ui/label.h"
#include "entities/barricade.h"
#include "entities/effects.h"
#include "entities/game_constants.h"
#include "entities/hazard.h"
#include "race/collisions.h"
#include "entities/pickup.h"
#include "entities/powerup.h"
#include "entities/projectile.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/vehicle_kill_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

using Entities::Entity;
using Entities::Pickup;
using Entities::Vehicle;

// A piece of a larger object that counts its destructions.
template <class Base>
struct PieceOf : Base {
    // The override only counts and does not call the base version, so a destroyed piece stays
    // active and a second blast reaches it again. That is why the blast test expects a count of 2.
    int destructs = 0;
    void OnDestruct() override { ++destructs; }
};
using Piece = PieceOf<Entity>;
using MissilePiece = PieceOf<HazardCollision>;
using BarricadePiece = PieceOf<ObstacleCollision>;

// Each kill reaches the tests through the EnemyVehicleKilled event, and the listener set up here
// copies it into a list. A test can therefore check how many kills were raised and with what data,
// while drops and fly-outs are read from the entity manager's lists.
class Kills : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // The owner and the name together are the key of the listener: TearDown must pass the same
        // pair to take it off again.
        ZVActionManager::Game::EnemyVehicleKilled.Add(
            this, "kills", [this](const Missions::VehicleKillData& d) {
                kills.push_back({d.v, d.deathT, d.time, d.lastDmgTime});
            });
        // With both factors at 1 a kill scores exactly its configuration's score; tests of the
        // multiplier set their own values afterwards.
        game().scoreK = game().secretScoreK = 1;
    }
    // The listener captures this fixture, so it has to go before the fixture does, or a later kill
    // would write into a dead object. The log switch is static and would otherwise stay on for the
    // tests that follow.
    void TearDown() override {
        ZVActionManager::Game::EnemyVehicleKilled.Remove(this, "kills");
        Utils::IsLogEnabled = false;
        CombatFixture::TearDown();
    }
    struct Kill {
        Vehicle* v;
        std::vector<std::string> deathT;
        double time, lastDmgTime;
    };
    // The pickups a kill of this configuration drops, as templates.
    std::vector<std::shared_ptr<PickupConfig>> DropsOf(std::shared_ptr<EnemyConfig> config) {
        // Pickups of earlier kills stay on the road, so only the entries added behind this mark
        // belong to the new kill. This lets one test call the helper many times without clearing
        // the list.
        const size_t before = entities().pickups.size();
        game().KillVehicle(Car(0, 200, std::move(config)), 0, true, nullptr, "");
        std::vector<std::shared_ptr<PickupConfig>> out;
        for (size_t i = before; i < entities().pickups.size(); ++i)
            out.push_back(entities().pickups[i]->config);
        // The result holds the shared template pointers themselves, so a test can compare them by
        // identity with those from Tpl.
        return out;
    }
    // Drop lists count the templates from 1, the vector from 0: index 1 is tplPickups[0]. An index
    // below 1 must not be passed, since nothing checks it here.
    const std::shared_ptr<PickupConfig>& Tpl(int index) const {
        return game().tplPickups[static_cast<size_t>(index - 1)];
    }
    // Compares pointers, not contents: a pickup counts only if it shares the very template object.
    static int CountOf(const std::vector<std::shared_ptr<PickupConfig>>& drops,
                       const std::shared_ptr<PickupConfig>& t) {
        return static_cast<int>(std::count(drops.begin(), drops.end(), t));
    }

    std::vector<Kill> kills;
};

TEST_F(Kills, ACarIsKilledOnceWithItsScoreFlyoutEventExplosionAndDrops) {
    auto config = CarConfig(100);
    config->score = 110;
    // The upper end of a drop range is exclusive, so {1, 2} is exactly one drop and the count of
    // pickups below is not left to chance.
    config->drop = {1, 2};
    config->dropIndex = {6};
    ASSERT_NE(config->explosion, nullptr);
    Vehicle* car = Car(50, 200, config);
    // These two values have to come back in the event: the run time of 12 as the time of the kill
    // and 3.5 as the time since the player was last damaged.
    avatar().timeSinceDamage = 3.5f;
    game().duration = 12;
    game().KillVehicle(car, 0, false, nullptr, "");  // not legit: nothing
    EXPECT_TRUE(kills.empty());
    game().KillVehicle(car, 0, true, nullptr, "");
    // The second legitimate call on the same car must change nothing. The counts of one kill, one
    // fly-out, one explosion and one pickup below would all double if it did.
    game().KillVehicle(car, 0, true, nullptr, "");

    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].v, car);
    EXPECT_TRUE(kills[0].deathT.empty());
    EXPECT_DOUBLE_EQ(kills[0].time, 12);
    EXPECT_DOUBLE_EQ(kills[0].lastDmgTime, 3.5);
    EXPECT_EQ(game().killScore, 110);
    ASSERT_EQ(entities().flyOuts.size(), 1u);  // a score of 1x shows no multiplier
    EXPECT_EQ(entities().flyOuts[0]->text->text(), "110");
    // The score stands below the car by 12 plus the score factor: 200 - 12 - 1 = 187.
    EXPECT_EQ(entities().flyOuts[0]->transform().localPosition.xy(), engine::Vector2(50, 200 - 12 - 1));
    EXPECT_EQ(entities().explosions.size(), 1u);
    EXPECT_EQ(entities().pickups.size(), 1u);
    // The car is flagged for removal, switched off and out of the live list within the call
    // itself, with no frame stepped in between.
    EXPECT_TRUE(car->DeleteMe());
    EXPECT_FALSE(car->gameObject()->activeSelf());
    EXPECT_TRUE(entities().vehicles.empty());
    EXPECT_EQ(game().vehicleSpawnedType[2], 0);
}

TEST_F(Kills, AMultiplierShowsItsOwnFlyoutAndTheHiddenFactorScoresUnseen) {
    auto config = CarConfig(100);
    config->score = 110;
    // The two factors are kept apart on purpose: 2.5 x 110 = 275 is what the player sees, and the
    // hidden 2 doubles only what is added to the kill score.
    game().scoreK = 2.5f;
    game().secretScoreK = 2;
    game().KillVehicle(Car(0, 200, config), 0, true, nullptr, "area");
    EXPECT_EQ(game().killScore, 550);  // floor(2 x 2.5 x 110)
    // The multiplier is spawned before the score, which fixes their places in the list.
    ASSERT_EQ(entities().flyOuts.size(), 2u);
    const Entities::Flyout* mult = entities().flyOuts[0];
    const Entities::Flyout* score = entities().flyOuts[1];
    EXPECT_EQ(mult->text->text(), "2X");  // 2.5 to the even number
    EXPECT_EQ(score->text->text(), "275");
    // both styles are those of index ceil(2.5) = 3
    EXPECT_EQ(mult->text->fontSize, DataManager::Instance()->GetMultiplierFlyoutConfig(3)->size * 3);
    EXPECT_EQ(score->text->fontSize, DataManager::Instance()->GetScoreFlyoutConfig(3)->size * 3);
    // The same distance of 12 plus the factor is used on both sides of the car: 214.5 for the
    // multiplier above it and 185.5 for the score below.
    EXPECT_FLOAT_EQ(mult->transform().localPosition.y, 200 + 12 + 2.5f);
    EXPECT_FLOAT_EQ(score->transform().localPosition.y, 200 - 12 - 2.5f);
    ASSERT_EQ(kills.size(), 1u);
    // The cause passed to the kill comes first and the multiplier is added behind it, since the
    // factor is above 1. The vectors are compared in order.
    EXPECT_EQ(kills[0].deathT, (std::vector<std::string>{"area", "multiplier"}));
}

TEST_F(Kills, WhileTheDistanceDoesNotCountAKillScoresNothingButStillRaisesAndDrops) {
    auto config = CarConfig(100);
    config->drop = {2, 3};
    config->dropIndex = {6};
    // The powerup is made by hand and never initialised, as the kill only needs to find an entry
    // under this key to report a double shot.
    auto held = engine::GameObject::Create("double")->AddComponent<Entities::Powerup>();
    avatar().powerUps[GameConstants::PowerUps::DoublePowerup] = held;
    // This stops the score and its fly-outs, but the event and the drops below do not depend on
    // it.
    game().DisableDistanceCounter();
    game().KillVehicle(Car(0, 200, config), 0, true, nullptr, "");
    EXPECT_EQ(game().killScore, 0);
    EXPECT_TRUE(entities().flyOuts.empty());
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].deathT, std::vector<std::string>{"doubleshot"});
    EXPECT_EQ(entities().pickups.size(), 2u);
    // The hand-made entry is taken off the vehicle before the fixture is torn down.
    avatar().powerUps.clear();
}

TEST_F(Kills, ARivalsCarReportsItsRemovalAndDropsTheBountyWithThePortrait) {
    std::vector<std::string> removed;
    // The listener writes to a local of this test, so it must be removed before the test returns;
    // TearDown only takes off the one named "kills".
    ZVActionManager::Game::BountyVehicleRemoved.Add(this, "removed",
                                                    [&](const std::string& id) { removed.push_back(id); });
    auto config = CarConfig(100);
    config->mirelId = "rival-7";
    config->profilePic = "face-7";
    config->drop = {2, 3};
    // Two drops from a list of two indexes use each index once, so there is one bounty and one
    // coin.
    config->dropIndex = {GameConstants::PickupIndex::PICKUP_BOUNTY_INDEX,
                         GameConstants::PickupIndex::PICKUP_COIN_INDEX};
    const auto drops = DropsOf(config);
    EXPECT_EQ(removed, std::vector<std::string>{"rival-7"});
    const auto& bounty = Tpl(GameConstants::PickupIndex::PICKUP_BOUNTY_INDEX);
    ASSERT_EQ(CountOf(drops, bounty), 1);
    // The kill writes the rival's id and portrait into the shared bounty template, not into a copy
    // for this pickup. The coin template, dropped by the same kill, must stay without an id.
    EXPECT_EQ(bounty->mirelId, "rival-7");
    EXPECT_EQ(bounty->element1.texture, "face-7");
    EXPECT_TRUE(Tpl(GameConstants::PickupIndex::PICKUP_COIN_INDEX)->mirelId.empty());
    // the next ordinary car's bounty drop carries no rival
    auto plain = CarConfig(100);
    plain->drop = {1, 2};
    plain->dropIndex = {GameConstants::PickupIndex::PICKUP_BOUNTY_INDEX};
    DropsOf(plain);
    // Because the template is shared, the kill of a car without a rival has to clear the id again,
    // or its bounty would still name the last rival.
    EXPECT_TRUE(bounty->mirelId.empty());
    ZVActionManager::Game::BountyVehicleRemoved.Remove(this, "removed");
}

TEST_F(Kills, DropCountsFollowTheRangesAndTheSpecialOdds) {
    const auto& coin = Tpl(GameConstants::PickupIndex::PICKUP_COIN_INDEX);
    const auto& tens = Tpl(GameConstants::PickupIndex::PICKUP_COIN_10_INDEX);
    // One row of drop settings with the exact set of outcomes it may give. Ranges exclude their
    // upper end, so {0, 3} gives 0, 1 or 2.
    struct Case {
        const char* name;
        std::vector<int32_t> drop, specialDrop;
        float odds;
        bool additive;
        std::set<std::pair<int, int>> seen;  // (ordinary, special) counts that may come
    };
    // With odds of 1 the special drop always happens. Without the additive flag it replaces the
    // ordinary one, so {1, 3} gives no coins in the third row; with the flag both come. A drop
    // list with a single number is not a range and suppresses the special drop as well.
    const std::vector<Case> cases = {
        {"[1, 1] drops one", {1, 1}, {}, 0, false, {{1, 0}}},
        {"[0, 3] drops 0 to 2", {0, 3}, {}, 0, false, {{0, 0}, {1, 0}, {2, 0}}},
        {"special only", {1, 3}, {2, 3}, 1, false, {{0, 2}}},
        {"special on top", {1, 2}, {2, 3}, 1, true, {{1, 2}}},
        {"no drop range, nothing", {5}, {2, 3}, 1, true, {{0, 0}}},
    };
    for (const Case& c : cases) {
        auto config = CarConfig(100);
        config->drop = c.drop;
        config->dropIndex = {GameConstants::PickupIndex::PICKUP_COIN_INDEX};
        config->specialDrop = c.specialDrop;
        config->specialDropOdds = c.odds;
        config->specialDropIndex = {GameConstants::PickupIndex::PICKUP_COIN_10_INDEX};
        config->specialAdditive = c.additive;
        std::set<std::pair<int, int>> seen;
        // The sets must be equal, so an outcome that never turns up fails as surely as a forbidden
        // one. With three equally likely counts, the chance of missing one in 40 kills is about
        // one in four million.
        for (int i = 0; i < 40; ++i) {
            const auto drops = DropsOf(config);
            seen.insert({CountOf(drops, coin), CountOf(drops, tens)});
        }
        EXPECT_EQ(seen, c.seen) << c.name;
    }
    // odds of a half: both outcomes over many kills
    auto config = CarConfig(100);
    config->drop = {1, 2};
    config->dropIndex = {GameConstants::PickupIndex::PICKUP_COIN_INDEX};
    config->specialDrop = {1, 2};
    config->specialDropOdds = 0.5f;
    config->specialDropIndex = {GameConstants::PickupIndex::PICKUP_COIN_10_INDEX};
    int special = 0;
    // Each special drop here is exactly one pickup, so the sum is the number of kills that took
    // the special branch. About 100 of 200 are expected with a standard deviation near 7, which
    // puts the limits of 70 and 130 some four deviations away.
    for (int i = 0; i < 200; ++i) special += CountOf(DropsOf(config), tens);
    EXPECT_GT(special, 70);
    EXPECT_LT(special, 130);
}

TEST_F(Kills, AKindSwitchedOffNeverComesFromTheChartButStillFromTheCarsList) {
    auto chartCar = CarConfig(100);
    chartCar->drop = {3, 4};  // no index list: the chart draws
    const auto& coin = Tpl(GameConstants::PickupIndex::PICKUP_COIN_INDEX);
    // at the start of a run only the coin is past its time since last seen
    const auto drops = DropsOf(chartCar);
    EXPECT_EQ(CountOf(drops, coin), 3);
    // The switches count from 0 while drop lists count from 1, hence the minus one.
    game().DisablePickup(GameConstants::PickupIndex::PICKUP_COIN_INDEX - 1);
    // With the coin off no kind has any odds left, and the draw gives nothing instead of falling
    // back on some other kind.
    EXPECT_TRUE(DropsOf(chartCar).empty());
    auto listCar = CarConfig(100);
    listCar->drop = {2, 3};
    listCar->dropIndex = {GameConstants::PickupIndex::PICKUP_COIN_INDEX};
    EXPECT_EQ(CountOf(DropsOf(listCar), coin), 2);
    // A list names its pickups outright, so neither a car's list nor this direct call asks the
    // switches.
    game().SpawnPickupFromList({GameConstants::PickupIndex::PICKUP_COIN_INDEX}, 0, 0, nullptr);
    EXPECT_EQ(entities().pickups.back()->config, coin);
    game().EnablePickup(GameConstants::PickupIndex::PICKUP_COIN_INDEX - 1);
    EXPECT_EQ(CountOf(DropsOf(chartCar), coin), 3);
    game().DisablePickup(8);  // no such switch: logged, nothing changes
    game().EnablePickup(-1);
}

TEST_F(Kills, TheOddsAreZeroWithinTimeMinAndGrowPastTimeMax) {
    PickupChartConfig chart;
    // Entry 0 has a waiting time of 5 and grows after 10; entry 1 has both times at 0 and so tests
    // that no growth is worked out from a zero timeMax.
    chart.odds = {0.5f, 2};
    chart.timeMin = {5, 0};
    chart.timeMax = {10, 0};
    game().duration = 20;
    struct Case {
        int index;
        float lastSeen;  // run time of the type's last spawn; < 0: never
        float odds;
    };
    // The run time is 20, so a kind last seen at 17 was seen 3 ago, under timeMin, and has no
    // odds. Last seen at 15 or 10 it stands exactly on a limit and keeps the plain 0.5. Last seen
    // at 5, 15 have passed and 15 / 10 is added, giving 2. A kind never seen counts the whole run:
    // 0.5 + 20 / 10 = 2.5. Indexes 8 and -1 give 0.
    for (const Case& c : {Case{0, 17, 0}, Case{0, 15, 0.5f}, Case{0, 12, 0.5f}, Case{0, 10, 0.5f},
                          Case{0, 5, 0.5f + 15.0f / 10}, Case{0, -1, 0.5f + 2}, Case{1, -1, 2},
                          Case{1, 19.5f, 2}, Case{8, -1, 0}, Case{-1, -1, 0}}) {
        // A time left over from the case before would turn a "never seen" case into a recent one.
        game().pickupSpawnTime.clear();
        if (c.lastSeen >= 0) game().pickupSpawnTime["kind"] = c.lastSeen;
        EXPECT_FLOAT_EQ(game().CalcPickUpOdds(chart, c.index, "kind"), c.odds)
            << c.index << " " << c.lastSeen;
    }
    game().pickupSpawnTime.clear();
    // Without the switch this never seen kind would have odds of 2.5, so the 0 comes from the
    // switch alone.
    game().DisablePickup(0);
    EXPECT_FLOAT_EQ(game().CalcPickUpOdds(chart, 0, "kind"), 0);
}

TEST_F(Kills, PastTheLastChartAndWithBadIndexesOnlyWhatCanDropDrops) {
    // Logging has to be on for the message about index 12 to be found further down.
    Utils::IsLogEnabled = true;
    // a run longer than the charts: no chart draw, but the list and the special drop still drop
    game().duration = 2000000;
    auto chartCar = CarConfig(100);
    chartCar->drop = {2, 3};
    EXPECT_TRUE(DropsOf(chartCar).empty());
    auto boss = CarConfig(100);
    boss->drop = {2, 3};
    boss->dropIndex = {GameConstants::PickupIndex::PICKUP_COIN_INDEX};
    boss->specialDrop = {3, 4};
    boss->specialDropOdds = 1;
    boss->specialAdditive = true;
    boss->specialDropIndex = {GameConstants::PickupIndex::PICKUP_COIN_10_INDEX};
    // Two ordinary drops and three special ones: neither needs a chart, so the length of the run
    // does not matter to them.
    EXPECT_EQ(DropsOf(boss).size(), 5u);
    game().duration = 1;

    // special indexes out of range are skipped; the one in range drops
    auto special = CarConfig(100);
    // {0, 1} is always zero ordinary drops, so whatever appears comes from the special list.
    special->drop = {0, 1};
    // Four drops for four indexes, so each index is tried once; three are out of range and do not
    // pass their turn on to the valid one.
    special->specialDrop = {4, 5};
    special->specialDropOdds = 1;
    special->specialDropIndex = {0, 12, -1, GameConstants::PickupIndex::PICKUP_COIN_10_INDEX};
    const auto specials = DropsOf(special);
    EXPECT_EQ(specials, std::vector<std::shared_ptr<PickupConfig>>{
                            Tpl(GameConstants::PickupIndex::PICKUP_COIN_10_INDEX)});
    EXPECT_TRUE(log_->Contains("pickup index 12 is outside 1 to 11"));
    // an ordinary index below 1 is skipped; one past the templates takes the last
    auto ordinary = CarConfig(100);
    ordinary->drop = {2, 3};
    // The two ends are treated differently: 0 is dropped from the draw, while 99 is brought down
    // to the last template. Two drops therefore give one pickup.
    ordinary->dropIndex = {0, 99};
    EXPECT_EQ(DropsOf(ordinary), std::vector<std::shared_ptr<PickupConfig>>{game().tplPickups.back()});
    // obstacle lists: the same skip, the others keep their places among the list
    const size_t before = entities().pickups.size();
    // Here an index above the range is skipped too, unlike in a car's ordinary list, so only the
    // coin in the middle appears.
    game().SpawnPickupFromList({0, GameConstants::PickupIndex::PICKUP_COIN_INDEX, 12}, 0, 0, nullptr);
    ASSERT_EQ(entities().pickups.size(), before + 1);
    EXPECT_EQ(entities().pickups.back()->config, Tpl(GameConstants::PickupIndex::PICKUP_COIN_INDEX));
    // every car was still killed and pooled
    EXPECT_EQ(kills.size(), 4u);
    EXPECT_TRUE(entities().vehicles.empty());
}

TEST_F(Kills, TheMagnetPullsAHeldPickupToSeventyPerCentOfItsOffsetEachFrame) {
    auto still = PickupOf();
    // From the centre at (10, -300) this pickup is 100 to the right and 50 up, about 112 away and
    // so within the radius of 200.
    Pickup* p = entities().SpawnPickup(still, 110, -250, 0, 1, nullptr);
    // inside the radius: pulled, and each offset 0.7 of the smaller of this and the last
    game().UpdatePickupMagLoc(p, 10, -300, 200, "");
    EXPECT_TRUE(p->magnetized);
    EXPECT_NEAR(p->GetLocX(), 10 + 70, 1e-4);
    EXPECT_NEAR(p->GetLocY(), -300 + 35, 1e-4);
    EXPECT_EQ(p->transform().localPosition.xy(), engine::Vector2(p->GetLocX(), p->GetLocY()));
    // The pull works on what is left of the offset: 70 x 0.7 = 49 and 35 x 0.7 = 24.5.
    game().UpdatePickupMagLoc(p, 10, -300, 200, "");
    EXPECT_NEAR(p->GetLocX(), 10 + 49, 1e-4);
    EXPECT_NEAR(p->GetLocY(), -300 + 24.5f, 1e-4);
    // it follows a moving centre and never falls back further than it was
    game().UpdatePickupMagLoc(p, -90, -300, 200, "");
    EXPECT_NEAR(p->GetLocX(), -90 + 49 * 0.7f, 1e-3);
    EXPECT_NEAR(p->GetLocY(), -300 + 24.5f * 0.7f, 1e-3);
    // once held, the radius no longer matters
    game().UpdatePickupMagLoc(p, -90, 300, 10, "");
    EXPECT_TRUE(p->magnetized);
    EXPECT_NEAR(p->GetLocY(), 300 - 24.5f * 0.49f, 1e-3);
    // held under another magnet's name: let go, not moved
    p->droneMount = "LeftDroneMount";
    const engine::Vector3 at = p->transform().localPosition;
    game().UpdatePickupMagLoc(p, 0, 0, 5000, "");
    EXPECT_FALSE(p->magnetized);
    EXPECT_EQ(p->transform().localPosition, at);
    // outside the radius: not pulled
    Pickup* far = entities().SpawnPickup(still, 300, 300, 0, 1, nullptr);
    game().UpdatePickupMagLoc(far, 0, 0, 100, "");
    EXPECT_FALSE(far->magnetized);
    EXPECT_EQ(far->transform().localPosition.xy(), engine::Vector2(300, 300));
}

TEST_F(Kills, TheRunsMagnetPullsCollectablePickupsEveryFrame) {
    // The expected offsets are worked out against a vehicle at rest.
    Step(180);  // the vehicle comes to rest
    auto* magnet = engine::GameObject::Create("magnet")->AddComponent<Entities::PowerupMagnet>();
    magnet->duration = -1;  // the whole run
    magnet->config.radius = 400;
    avatar().powerUps[GameConstants::PowerUps::MagnetPowerup] = magnet;
    const engine::Vector2 centre(avatar().transform().localPosition.x, game().GetAvatarLocY());
    // About 224 from the centre and so inside the radius of 400; the vertical offset starts at
    // 200.
    Pickup* p = entities().SpawnPickup(PickupOf(), centre.x + 100, centre.y + 200, 0, 1, nullptr);
    std::vector<float> dy;
    for (int i = 0; i < 3; ++i) {
        Step();
        // Measured against the vehicle's position after the step, giving 200 x 0.7 = 140, then 98,
        // then 68.6.
        dy.push_back(p->GetLocY() - game().GetAvatarLocY());
    }
    EXPECT_NEAR(dy[0], 140, 0.05);
    EXPECT_NEAR(dy[1], 98, 0.05);
    EXPECT_NEAR(dy[2], 68.6, 0.05);
    avatar().powerUps.clear();
}

TEST_F(Kills, TheReviveRingsBlastKillsSparesThePlayerAndDestroysMissilesAndPieces) {
    const float x = avatar().GetLocX(), y = game().GetAvatarLocY();
    Vehicle* a = Car(x, y + 200);
    Vehicle* b = Car(x + 100, y + 250);
    Vehicle* c = Car(x - 100, y + 300);
    Vehicle* boss = Car(x, y + 350);
    boss->invincible = true;
    Vehicle* far = Car(x, y + 900);

    // a missile with its hit piece in the blast, and one out of it
    const auto missile = [&](float my) {
        auto* h =
            engine::GameObject::Create("missile", entities().entityParent.get())->AddComponent<Entities::Hazard>();
        auto* piece = engine::GameObject::Create("hit", h->gameObject())->AddComponent<MissilePiece>();
        piece->transform().localPosition = {x, my, 0};
        h->collision = piece;
        entities().hazards.push_back(h);
        return piece;
    };
    MissilePiece* shot = missile(y + 100);
    MissilePiece* missed = missile(y + 1000);
    // a barricade with a piece in the blast and one already destroyed
    auto* barricade =
        engine::GameObject::Create("barricade", entities().entityParent.get())->AddComponent<Entities::Barricade>();
    auto* standing = engine::GameObject::Create("p1", barricade->gameObject())->AddComponent<BarricadePiece>();
    auto* gone = engine::GameObject::Create("p2", barricade->gameObject())->AddComponent<BarricadePiece>();
    standing->transform().localPosition = {x + 50, y + 50, 0};
    gone->transform().localPosition = {x - 50, y + 50, 0};
    // This piece lies well inside the radius, so being inactive is the only thing that can keep
    // the blast off it.
    gone->gameObject()->SetActive(false);
    barricade->obstacleCollisions = {standing, gone};
    entities().barricades.push_back(barricade);

    // A radius of 600 around the player with the largest possible damage, so hit points do not
    // decide who survives.
    const auto ring = [&] { game().AreaDamageVehicle(x, y, 600, FLT_MAX, -1, FLT_MAX, FLT_MAX); };
    ring();
    // a killed car leaves the list at once: the one moving into its slot waits for the next blast
    EXPECT_FALSE(a->gameObject()->activeSelf());
    // Killing the first car moves this one into slot 0 while the loop goes on to slot 1, where the
    // third car now stands. The second blast starts again at slot 0 and finds it.
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_FALSE(c->gameObject()->activeSelf());
    ring();
    EXPECT_FALSE(b->gameObject()->activeSelf());
    ASSERT_EQ(kills.size(), 3u);
    for (const Kill& k : kills) EXPECT_EQ(k.deathT, std::vector<std::string>{"area"});
    EXPECT_TRUE(boss->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(boss->GetDamageValue(), 0);
    EXPECT_TRUE(far->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(avatar().GetDamageValue(), 0);
    EXPECT_FALSE(avatar().IsDead());
    EXPECT_EQ(shot->destructs, 2);  // the piece decides what a second call does
    EXPECT_EQ(missed->destructs, 0);
    EXPECT_EQ(standing->destructs, 2);
    EXPECT_EQ(gone->destructs, 0);
    // The hand-made entries leave the live lists before the fixture is torn down.
    entities().hazards.clear();
    entities().barricades.clear();
}

// ---------------------------------------------------------------------------------------------
// hits

class Hits : public Kills {
  protected:
    // Puts a shot on the entity and records the contact by hand, so that UpdateProjectiles alone
    // settles the hit and no collision step is needed. The contact holds the entity's current
    // generation, which is how a later use of the same object is told apart.
    Entities::Projectile* ShotOn(Entity* e, float damage) {
        Entities::Projectile* s =
            entities().SpawnProjectileWithLocalPosition(Shot(damage), e->GetLocX(), e->GetLocY(), 0);
        s->collidedWith.push_back({engine::Handle<Entity>(e), e->initGeneration});
        return s;
    }
};

TEST_F(Hits, AShotDealsItsDamageMarksASurvivorKillsTheDeadAndLeaves) {
    Utils::IsLogEnabled = true;
    // Doubles each shot from 30 to 60, which leaves the car of 1000 alive and kills the one of 50.
    // Undoubled, 30 would kill neither.
    game().SetPlayerDamageK(2);
    Vehicle* tough = Car(-100, 200, CarConfig(1000));
    Vehicle* weak = Car(100, 200, CarConfig(50));
    ProjectileConfig marked = Shot(30);
    marked.hitMarker = std::make_shared<HitMarkerConfig>();
    marked.hitMarker->duration = 1;
    // Spawned directly because ShotOn takes only a damage value and these shots need the hit
    // marker in their configuration.
    Entities::Projectile* a = entities().SpawnProjectileWithLocalPosition(marked, -100, 200, 0);
    a->collidedWith.push_back({engine::Handle<Entity>(tough), tough->initGeneration});
    Entities::Projectile* b = entities().SpawnProjectileWithLocalPosition(marked, 100, 200, 0);
    b->collidedWith.push_back({engine::Handle<Entity>(weak), weak->initGeneration});
    // the first shot leaves the list in its step: the second moves into its slot and waits a step
    game().UpdateProjectiles(0);
    EXPECT_TRUE(b->onRoad());
    game().UpdateProjectiles(0);
    EXPECT_FLOAT_EQ(tough->GetDamageValue(), 60);
    ASSERT_EQ(entities().hitmarkers.size(), 1u);  // on the survivor only
    // The marker is a child of the car it marks and so moves along with it.
    EXPECT_EQ(entities().hitmarkers[0]->transform().parent(), &tough->transform());
    EXPECT_TRUE(log_->Contains("[AudioManager] sfx BulletHitMetal"));
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].v, weak);
    EXPECT_FALSE(a->onRoad());
    EXPECT_FALSE(b->onRoad());
    EXPECT_TRUE(entities().projectiles.empty());
}

TEST_F(Hits, APiercingShotHitsAgainEveryStepButNeverACarKilledAndUsedAgain) {
    Vehicle* car = Car(0, 200, CarConfig(1000));
    Entities::Projectile* nova = ShotOn(car, 10);
    // After this call a hit no longer uses the shot up: its contact stays listed and deals 10
    // again in each of the three steps.
    nova->SetInvic(true, false, false, true);
    for (int i = 0; i < 3; ++i) game().UpdateProjectiles(0);
    EXPECT_FLOAT_EQ(car->GetDamageValue(), 30);
    EXPECT_TRUE(nova->onRoad());
    // the car is killed elsewhere and its object comes back as a new car in the same place
    game().KillVehicle(car, 0, true, nullptr, "area");
    Vehicle* again = car;
    // The same object is set up as a new car, which changes its generation. Placed where the old
    // one was, it differs from the recorded contact by nothing else.
    again->Init(CarConfig(1000), 0, 0, 2, -1, 0);
    again->SetLocAndTransform(0, 200);
    game().UpdateProjectiles(0);
    EXPECT_FLOAT_EQ(again->GetDamageValue(), 0);
    // The contact is still listed but reads as none, so the shot neither damages the new car nor
    // kills it.
    EXPECT_EQ(nova->ContactAt(0), nullptr);
    EXPECT_EQ(kills.size(), 1u);
}

TEST_F(Hits, DeadBarricadePiecesAndMissilesAreDestroyedTheLivingOnlyDamaged) {
    auto make = [](const char* tag, float hp) {
        auto* p = engine::GameObject::Create(tag)->AddComponent<Piece>();
        // The tag tells the hit what kind of object it met; these pieces are not vehicles, so the
        // kill path and its event stay out of it.
        p->gameObject()->tag = tag;
        p->SetHitPoints(hp);
        return p;
    };
    // Against a damage of 20 the piece with 10 hit points dies and is destroyed, while the one
    // with 100 only records the damage.
    Piece* piece = make(GameConstants::Tags::Barricade, 10);
    Piece* missile = make(GameConstants::Tags::Hazard, 100);
    ShotOn(piece, 20);
    ShotOn(missile, 20);
    game().UpdateProjectiles(0);
    game().UpdateProjectiles(0);  // the second shot moved into the first one's slot
    EXPECT_EQ(piece->destructs, 1);
    EXPECT_EQ(missile->destructs, 0);
    EXPECT_FLOAT_EQ(missile->GetDamageValue(), 20);
    EXPECT_TRUE(kills.empty());
}

// A chart of more kinds than there are switches.
class WideChart : public Kills {
  protected:
    std::map<std::string, std::string> Texts() const override {
        auto texts = Kills::Texts();
        // Only the last two of ten entries, 8 and 9 counted from 0, have any odds, and these are
        // the ones without a switch. If they took part in the draw, each drop would come from
        // them.
        texts["MAP01_PICKUP_CHART"] =
            R"({"PickupChart": [{"duration": 1000000, "odds": [0, 0, 0, 0, 0, 0, 0, 0, 5, 5],
                "timeMin": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "timeMax": [0, 0, 0]}]})";
        return texts;
    }
};

TEST_F(WideChart, ChartEntriesPastTheSwitchesTakeNoPartInTheDraw) {
    auto config = CarConfig(100);
    // Three drops are asked for, so an empty result means that the draw found nothing, not that
    // the range allowed zero.
    config->drop = {3, 4};
    EXPECT_TRUE(DropsOf(config).empty());
    EXPECT_EQ(kills.size(), 1u);
    EXPECT_EQ(entities().explosions.size(), 1u);  // the kill went all the way
}

}  // namespace
}  // namespace zvtest
