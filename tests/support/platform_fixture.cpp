/*
 * Gives each test a fixed clock, a fixed random seed, its own cache folder and a fake device, and
 * undoes them afterwards.
 */
#include "support/platform_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/application.h"
#include "engine/random.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/files.h"

namespace zvtest {

void PlatformFixture::SetUp() {
    EngineFixture::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "zvtest-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so pattern holds the real path
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    cacheDir_ = pattern;
    engine::Application::SetTemporaryCachePath(cacheDir_);
    platform::Clock::SetFixed(kFixedNow);
    engine::Random::InitState(kSeed);
    platform::Files::ResetForTests();
    device_ = InstallFakeDevice();
}

void PlatformFixture::TearDown() {
    EngineFixture::TearDown();  // objects go first: their OnDestroy may still write files
    platform::Device::ResetForTests();
    device_ = nullptr;
    platform::Files::ResetForTests();
    platform::Clock::UseSystem();
    std::error_code ec;
    // Empty when SetUp stopped before making the folder. The error_code overload keeps a failed
    // removal from throwing.
    if (!cacheDir_.empty()) std::filesystem::remove_all(cacheDir_, ec);
    engine::Application::ResetForTests();
}

}  // namespace zvtest
