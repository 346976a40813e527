// Run frames allocate nothing. From the frame after the run starts, a frame that meets the run's
// first shot, first kill and first explosion makes no heap allocation (the run's set-up made
// ready everything they use); and once the run has warmed, a frame that fires, spawns from a pool,
// kills and explodes makes none either, where only a frame that loads (a configuration text, a
// texture or a clip met for the first time) may. Counted by replacing operator new in this test
// binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "config/config_text.h"
#include "engine/resources.h"
#include "platform/save_worker.h"
#include "platform/web_request.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/counting_new.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {
using counting_new::Count;

// Answers every send at once with 200 and keeps nothing. The fixture's transport logs each send
// (a copy of its address): that is the test's own allocation, not the frame's.
class QuietTransport : public platform::WebTransport {
  public:
    void Send(const platform::WebRequestData&, Done done) override { done(platform::WebResponse::Reply(200, "ok")); }
};

class SteadyRunFrames : public RunFixture {
  protected:
    static constexpr int kStartFrames = 4;
    // The vehicle outlasts any crash, so the run goes on for as long as the test needs.
    void KeepAlive() {
        avatar().SetHitPoints(1e9f);
        avatar().SetDamageValue(0);
    }
    // The finger weaves across the middle of the road, held low: the guns fire all along.
    void Weave(int frame) {
        const engine::Vector2 at = ScreenOf({120 * std::sin(static_cast<float>(frame) * 0.03f), -250});
        FingerMove(0, at);
    }
};

// Every frame after the start counts, the run's first uses among them: the first shot, the first
// hit marker, the first kill and its explosion. A frame that saves the
// profile (a goal's progress) writes a file and is told apart, and so are the few frames after the
// start in which the start's queued changes are stored, one a frame.
TEST_F(SteadyRunFrames, TheRunsFirstShotKillAndExplosionFramesAllocateNothing) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    platform::WebRequest::SetTransport(std::make_shared<QuietTransport>());
    FingerDown(0, ScreenOf({0, -250}));
    for (int i = 0; i < kStartFrames; ++i) {  // the finger's first report, the start's stores
        fingers.InjectFrame(static_cast<float>(kFrame));
        StepFrames(1);
    }
    struct First {
        const char* what;
        int frame = -1;
    };
    First shot{"shot"}, marker{"hit marker"}, kill{"kill"}, explosion{"explosion"};
    std::ostringstream allocating;
    int allocatingFrames = 0, savingFrames = 0;
    std::vector<uint64_t> perFrame;
    for (int frame = 0; frame < 1500 && kill.frame < 0; ++frame) {
        KeepAlive();
        Weave(frame);
        fingers.InjectFrame(static_cast<float>(kFrame));  // the fixture's own reports, not the frame's
        const uint64_t saves = platform::SaveWorker::Shared().completed();
        const uint64_t before = Count();
        StepFrames(1);
        const uint64_t made = Count() - before;
        perFrame.push_back(made);
        if (platform::SaveWorker::Shared().completed() != saves) {
            ++savingFrames;
        } else if (made > 0) {
            if (allocatingFrames < 10) allocating << " frame " << frame << ": " << made << ";";
            ++allocatingFrames;
        }
        const EntityManager& em = entities();
        for (auto [first, seen] : {std::pair{&shot, !em.projectiles.empty()}, std::pair{&marker, !em.hitmarkers.empty()}, std::pair{&kill, game().killScore > 0},
                                   std::pair{&explosion, !em.explosions.empty()}})
            if (seen && first->frame < 0) first->frame = frame;
    }
    platform::WebRequest::SetTransport(web);
    for (const First* f : {&shot, &marker, &kill, &explosion}) {
        ASSERT_GE(f->frame, 0) << "no " << f->what;
        EXPECT_EQ(perFrame[static_cast<size_t>(f->frame)], 0u) << "the first " << f->what << "'s frame";
    }
    EXPECT_FALSE(game().gameOver);
    EXPECT_LE(savingFrames, 3);
    EXPECT_EQ(allocatingFrames, 0) << "allocating frames:" << allocating.str();
}

TEST_F(SteadyRunFrames, AFrameThatFiresSpawnsKillsAndExplodesAllocatesNothing) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    FingerDown(0, ScreenOf({0, -250}));
    int frame = 0;
    for (; frame < 1200; ++frame) {  // warming: every kind of the run's first uses
        KeepAlive();
        Weave(frame);
        // every power-up once, whatever the road happens to drop: its first start may build
        if (frame % 100 == 50 && static_cast<size_t>(frame / 100) < game().tplPickups.size())
            if (const auto& p = game().tplPickups[static_cast<size_t>(frame / 100)]) avatar().AddPowerUp(*p);
        Step();
    }
    ASSERT_TRUE(game().started);
    ASSERT_FALSE(game().gameOver);

    // the connectivity probe goes on asking (every 600 frames), through a transport of no cost
    platform::WebRequest::SetTransport(std::make_shared<QuietTransport>());
    constexpr int kCounted = 1200;
    std::ostringstream allocating;
    int allocatingFrames = 0, loadingFrames = 0;
    int texts = 0;  // configuration texts read: a first use, which may allocate
    ConfigText::readObserver = [&texts](const std::string&) { ++texts; };
    const int64_t killsBefore = game().killScore;
    size_t shotsSeen = 0, explosionsSeen = 0, carsSeen = 0;
    for (int i = 0; i < kCounted; ++i, ++frame) {
        KeepAlive();
        Weave(frame);
        fingers.InjectFrame(static_cast<float>(kFrame));  // the fixture's own reports, not the frame's
        const uint64_t before = Count();
        const int textsBefore = texts;
        const uint64_t loadsBefore = engine::Resources::loads();
        StepFrames(1);
        const uint64_t made = Count() - before;
        if (texts != textsBefore || engine::Resources::loads() != loadsBefore) {
            ++loadingFrames;
        } else if (made > 0) {
            if (allocatingFrames < 10) allocating << " frame " << i << ": " << made << ";";
            ++allocatingFrames;
        }
        shotsSeen = std::max(shotsSeen, entities().projectiles.size());
        explosionsSeen = std::max(explosionsSeen, entities().explosions.size());
        carsSeen = std::max(carsSeen, entities().vehicles.size());
    }
    ConfigText::readObserver = nullptr;
    platform::WebRequest::SetTransport(web);
    EXPECT_LT(loadingFrames, kCounted / 10);  // first uses are few once the run has warmed
    // the frames did what a run does: shots in the air, cars on the road, kills and explosions
    EXPECT_GT(shotsSeen, 0u);
    EXPECT_GT(carsSeen, 0u);
    EXPECT_GT(explosionsSeen, 0u);
    EXPECT_GT(game().killScore, killsBefore);
    EXPECT_EQ(allocatingFrames, 0) << "allocating frames of " << kCounted << ":" << allocating.str();
}

}  // namespace
}  // namespace zvtest
