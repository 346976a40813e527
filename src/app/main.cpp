// The desktop entry: parses the developer flags, sets up the engine and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/content.h"
#include "app/options.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "zv_settings.h"

namespace {

constexpr double kFixedStep = 1.0 / 60.0;

int RunHeadless(engine::Engine& eng, const zvapp::Options& opt) {
    const int64_t frames = opt.frames.value_or(0);
    for (int64_t i = 0; i < frames && !engine::Application::quitRequested(); ++i) eng.Step(kFixedStep);
    eng.SendApplicationQuit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opt = zvapp::ParseOptions(args, error);
    if (!opt) {
        std::fprintf(stderr, "zelvana: %s\n%s", error.c_str(), zvapp::Usage().c_str());
        return 2;
    }
    if (opt->help) {
        std::fputs(zvapp::Usage().c_str(), stdout);
        return 0;
    }
    if (opt->cacheDir) engine::Application::SetTemporaryCachePath(*opt->cacheDir);
    if (opt->resources) engine::Resources::SetRoot(*opt->resources);
    engine::Application::SetVersion(zv::settings::kAppVersion);

    engine::Engine eng;
    engine::Random::InitState(opt->seed.value_or(static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count())));
    zvapp::RegisterGameContent();
    if (engine::SceneRegistry::Has("SplashScene")) {
        eng.LoadSceneNow("SplashScene");
    }
    if (!opt->frames) opt->frames = opt->headless ? 600 : INT64_MAX;
    return RunHeadless(eng, *opt);
}
