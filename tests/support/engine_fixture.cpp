/*
 * Builds a fresh engine for each test and steps it by a fixed frame time. The log capture is made
 * before the engine and dropped after it, so messages from the engine's creation and destruction
 * are caught too. The fixed random seed starts each test from the same sequence.
 */
#include "support/engine_fixture.h"

#include <cmath>

#include "engine/application.h"
#include "engine/art_names.h"
#include "engine/time.h"
#include "platform/save_worker.h"

namespace zvtest {

void EngineFixture::SetUp() {
    log_ = std::make_unique<engine::LogCapture>();
    engine::Debug::SetEchoToStderr(false);
    engine::Application::ResetForTests();
    engine::ArtNames::ResetMissingForTests();
    engine_ = std::make_unique<engine::Engine>();
    engine::Random::InitState(12345);
}

void EngineFixture::TearDown() {
    engine_.reset();
    log_.reset();
}

void EngineFixture::StepFrames(int n, double dt) {
    // each frame's saves are on disk when the test looks, as if the disk were instant
    for (int i = 0; i < n; ++i) {
        engine_->Step(dt);
        platform::SaveWorker::Shared().Wait();
    }
}

void EngineFixture::StepSeconds(double seconds, double dt) {
    // The small subtraction absorbs rounding: a quotient a hair above 3 gives 3 frames, not 4.
    int n = static_cast<int>(std::ceil(seconds / dt - 1e-9));
    StepFrames(n, dt);
}

int64_t EngineFixture::frame() const { return engine::Time::frameCount(); }

}  // namespace zvtest
