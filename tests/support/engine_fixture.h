// Test fixture: a fresh engine per test, stepped with a fixed clock, with the log captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"

namespace zvtest {

constexpr double kFrame = 1.0 / 60.0;

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void StepFrames(int n, double dt = kFrame);  // each step waits for the saves it handed over
    void StepSeconds(double seconds, double dt = kFrame);  // whole frames, rounded up
    int64_t frame() const;

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::LogCapture> log_;
};

}  // namespace zvtest
