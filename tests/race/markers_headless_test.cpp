// A seeded headless run past the first distance signs: booted through "SplashScene" with charts of
// plain traffic, a finger held, stepped until both signs have been passed and re-armed.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/ui/label.h"
#include "entities/effects.h"
#include "entities/marker.h"
#include "entities/vehicle.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/marker_manager.h"
#include "support/run_fixture.h"
#include "support/traffic_texts.h"

namespace zvtest {
namespace {

// "1000m" and the like; the held finger also kills cars, whose score fly-outs are counted apart.
bool IsDistanceText(const std::string& t) {
    return t.size() > 1 && t.back() == 'm' &&
           t.find_first_not_of("0123456789") == t.size() - 1;
}

class MarkersHeadless : public RunFixture {};

TEST_F(MarkersHeadless, ARunPassesTheFirstSignsShowingEachDistanceOnce) {
    UseTexts(TrafficTexts());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    engine::Random::InitState(20240612);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    const MarkerManager* manager = MarkerManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->markers.size(), 2u);
    const Entities::Marker* first = manager->markers[0].get();
    const Entities::Marker* second = manager->markers[1].get();

    std::map<std::string, int> shown;  // distance fly-out text -> times it came up (kill scores aside)
    std::set<const Entities::Flyout*> seen;
    std::vector<int64_t> distances;  // each sign's distance whenever it changes
    int64_t d0 = 0, d1 = 0;
    bool firstSeenOnRoad = false;
    FingerDown(0, ScreenOf({0, -300}));
    for (int frame = 0; frame < 60 * 300 && second->distance != 7500; ++frame) {
        Step();
        std::set<const Entities::Flyout*> live(entities().flyOuts.begin(), entities().flyOuts.end());
        for (const Entities::Flyout* f : live)
            if (!seen.count(f) && IsDistanceText(f->text->text())) ++shown[f->text->text()];
        seen = std::move(live);
        if (first->distance != d0) distances.push_back(d0 = first->distance);
        if (second->distance != d1) distances.push_back(d1 = second->distance);
        if (first->distance == 1000 && first->isVisible) {
            firstSeenOnRoad = true;
            // on the road the sign stands at its distance ahead of the vehicle
            const float y = static_cast<float>(1000 - game().distanceScore) / game().GetDistanceScoreK() +
                            game().GetAvatarLocY();
            ASSERT_FLOAT_EQ(first->transform().localPosition.y, y);
        }
    }
    FingerUp(0);
    Step();

    EXPECT_TRUE(firstSeenOnRoad);
    EXPECT_EQ(distances, (std::vector<int64_t>{1000, 2500, 5000, 7500}));
    EXPECT_GT(game().distanceScore, 2500);
    EXPECT_EQ(shown["1000m"], 2);  // a left and a right one, once
    EXPECT_EQ(shown["2500m"], 2);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(entities().vehicles.empty());
}

}  // namespace
}  // namespace zvtest
