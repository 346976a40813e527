// The distance signs of a run: placed ahead of the player's vehicle by the distance score, their
// distance shown once as fly-outs, faded once passed and re-armed further on.
#include "race/marker_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "entities/effects.h"
#include "entities/marker.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

// The tests call the manager with scores of their own choosing instead of letting the vehicle
// drive, so each distance event is exact and can be counted. The start values checked in SetUp,
// 1000 and 2500, are what the numbers in the tests rest on.
class Markers : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        // A fatal assertion inside a helper ends only that helper; the wrapper makes SetUp stop
        // too.
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
        ASSERT_NO_FATAL_FAILURE(TapToStart());
        Step(2);
        // the tests drive the distance themselves
        GameSpawner::Instance()->DisableSpawn();
        game().DisableDistanceCounter();
        manager = MarkerManager::Instance();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->markers.size(), 2u);
        first = manager->markers[0].get();
        second = manager->markers[1].get();
        ASSERT_TRUE(first->set && second->set);
        ASSERT_EQ(first->distance, 1000);
        ASSERT_EQ(second->distance, 2500);
    }
    // The score goes both into the run and to the manager, so the two never disagree during an
    // event.
    void Event(int64_t score) {
        game().distanceScore = score;
        manager->UpdateMarkers(score);
    }
    // Distance events at a standing score until the sign is re-armed; how many it took.
    int EventsUntilReArmed(Entities::Marker* m, int64_t score) {
        const int64_t at = m->distance;
        int n = 0;
        while (m->distance == at && n < 1000) {
            Event(score);
            ++n;
        }
        return n;
    }

    MarkerManager* manager = nullptr;
    Entities::Marker* first = nullptr;
    Entities::Marker* second = nullptr;
};

TEST_F(Markers, TheSignsReadTheirDistancesInTurnAndComeBackFurtherOn) {
    std::vector<int64_t> read;
    int64_t d0 = first->distance, d1 = second->distance;
    // Steps of 5 leave room for the fade: the sign at 30000 needs about 170 events, or 850 in
    // score, and so reads 40000 before the loop ends at 31000.
    for (int64_t score = 0; score <= 31000; score += 5) {
        Event(score);
        if (first->distance != d0) read.push_back(d0 = first->distance);
        if (second->distance != d1) read.push_back(d1 = second->distance);
    }
    EXPECT_EQ(read, (std::vector<int64_t>{5000, 7500, 10000, 15000, 20000, 25000, 30000, 35000, 40000}));
    // Each sign jumps over the distance the other one holds, so the two take turns: 5000, 10000,
    // 20000 on one and 7500, 15000, 25000 on the other.
    EXPECT_EQ(MarkerManager::NextDistance(15000), 25000);
    EXPECT_EQ(MarkerManager::NextDistance(5000), 10000);
}

TEST_F(Markers, ASignComingUpIsPlacedAheadOfThePlayerAndShowsItsDistanceOnce) {
    const float avatarY = game().GetAvatarLocY();
    Event(850);  // 1500 units ahead: not yet on the road
    EXPECT_FALSE(first->isVisible);
    const size_t flyouts = entities().flyOuts.size();
    // At a distance factor of 0.1 a score of 900 puts the sign 1000 units ahead, and 999 puts it
    // 10 ahead.
    for (int64_t score = 900; score < 1000; ++score) {
        Event(score);
        ASSERT_TRUE(first->isVisible);
        ASSERT_FLOAT_EQ(first->transform().localPosition.y,
                        static_cast<float>(1000 - score) / game().GetDistanceScoreK() + avatarY);
        ASSERT_FLOAT_EQ(first->transform().localPosition.x, 0);
    }
    // A hundred events with the sign in view add just one pair of fly-outs, the right one first.
    ASSERT_EQ(entities().flyOuts.size(), flyouts + 2);
    const Entities::Flyout* right = entities().flyOuts[flyouts];
    const Entities::Flyout* left = entities().flyOuts[flyouts + 1];
    EXPECT_EQ(right->transform().localPosition.xy(), engine::Vector2(200, 200));
    EXPECT_EQ(left->transform().localPosition.xy(), engine::Vector2(-200, 200));
    EXPECT_EQ(right->text->text(), "1000m");
    EXPECT_EQ(left->text->text(), "1000m");
    EXPECT_FALSE(second->isVisible);
}

TEST_F(Markers, APassedSignFadesOverItsEventsByTheGameSpeedThenGoes) {
    EXPECT_EQ(EventsUntilReArmed(first, 1010), 170);  // passed: 100 units behind the vehicle
    EXPECT_FALSE(first->isVisible);
    // The fade is undone on re-arming, or the sign would come up invisible the next time.
    EXPECT_FLOAT_EQ(first->alpha, 1);
    EXPECT_EQ(first->distance, 5000);
    EXPECT_FLOAT_EQ(first->transform().localPosition.y, 5000);  // off the road until it comes up
    game().SetGameSpeedK(2);
    // At double speed the fade takes about half as many events.
    EXPECT_EQ(EventsUntilReArmed(second, 2510), 86);
}

TEST_F(Markers, NoSignMovesWhileTheFirstIsUnsetOrWithoutADistanceFactor) {
    // An unset first sign holds up the second as well: at 2490 that one would be 100 units ahead
    // and in view.
    first->set = false;
    Event(2490);
    EXPECT_FALSE(second->isVisible);
    EXPECT_FLOAT_EQ(second->transform().localPosition.y, 2500);
    first->set = true;
    // The place of a sign is the remaining score divided by this factor, so at zero it has none
    // and stays parked at its distance.
    game().SetDistanceScoreK(0);
    Event(990);
    EXPECT_FALSE(first->isVisible);
    EXPECT_FLOAT_EQ(first->transform().localPosition.y, 1000);
    game().SetDistanceScoreK(0.1f);
    Event(990);
    EXPECT_TRUE(first->isVisible);
}

}  // namespace
}  // namespace zvtest
