// Test fixture with the platform seams set: a fixed clock, a seeded random stream, a fresh cache
// folder per test (removed afterwards) and a scriptable device.
#pragma once

#include <string>

#include "support/engine_fixture.h"
#include "support/fake_device.h"

namespace zvtest {

class PlatformFixture : public EngineFixture {
protected:
    static constexpr double kFixedNow = 1700000000;  // 2023-11-14 22:13:20 UTC, a Tuesday
    static constexpr uint32_t kSeed = 12345;

    void SetUp() override;
    void TearDown() override;

    const std::string& cacheDir() const { return cacheDir_; }

    std::string cacheDir_;
    FakeDevice* device_ = nullptr;  // owned by platform::Device
};

}  // namespace zvtest
