// A steady run frame allocates nothing: once the run has warmed (its pools filled, its first
// shots, kills, explosions and spawns met), a frame that fires, spawns from a pool, kills and
// explodes makes no heap allocation. Only a frame that loads (a configuration text, a texture or
// a clip met for the first time) may. Counted by replacing operator new in this test binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <sstream>
#include <vector>

#include "config/config_text.h"
#include "engine/resources.h"
#include "platform/web_request.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/run_fixture.h"

namespace {
// Counted on the thread that asks (a frame is the main thread's; workers are their own).
thread_local uint64_t tNews = 0;

void* Allocate(std::size_t n) {
    ++tNews;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    ++tNews;
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++tNews;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    ++tNews;
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace zvtest {
namespace {

// Answers every send at once with 200 and keeps nothing. The fixture's transport logs each send
// (a copy of its address): that is the test's own allocation, not the frame's.
class QuietTransport : public platform::WebTransport {
  public:
    void Send(const platform::WebRequestData&, Done done) override { done(platform::WebResponse::Reply(200, "ok")); }
};

class SteadyRunFrames : public RunFixture {
  protected:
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
        const uint64_t before = tNews;
        const int textsBefore = texts;
        const uint64_t loadsBefore = engine::Resources::loads();
        StepFrames(1);
        const uint64_t made = tNews - before;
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
