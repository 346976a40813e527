// The splash gate: the bar's 5 s, then the main menu once the managers, the status check, the
// animation and the advertising identifier have all answered; an identifier that never comes is
// given up after a few seconds; the version in its corner.
#include "screens/menu/splash_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/sdl/sdl_renderer.h"
#include "backend/kestrel_api.h"
#include "engine/art_names.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "entities/game_constants.h"
#include "framework/boot_content.h"
#include "framework/game_manager.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "screens/shell/hud_manager.h"
#include "screens/menu/main_menu_script.h"
#include "support/fake_device.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

class Splash : public MenuFixture {
  protected:
    void StartSplash() {
        UseShippedResources();
        Store().SetString(LocalStoreKey::OnboardStep, ToString(OnboardStep::SwipeMove));
        ::Boot::RegisterContent();
        engine_->LoadSceneNow(GameConstants::Scenes::SPLASH);
        start = engine::Time::unscaledTimeExact();
        splash = engine_->FindObjectOfType<SplashScript>();
        ASSERT_NE(splash, nullptr);
    }
    double Elapsed() const { return engine::Time::unscaledTimeExact() - start; }
    bool OnSplash() const { return engine_->activeSceneName() == GameConstants::Scenes::SPLASH; }
    // The bar is set to 0.99 when it has run, in the frame the identifier is asked for (the loop
    // itself ends a little below); when everything has answered, the splash is gone by that
    // frame's end.
    bool Requested() const { return !OnSplash() || splash->LoadingProgressBar->value() == 0.99f; }
    // Steps until the identifier is asked for; the elapsed time then.
    double StepUntilAsked() {
        for (int i = 0; i < 600 && !Requested(); ++i) {
            StepFrames(1);
            if (OnSplash()) maxBar = std::max(maxBar, splash->LoadingProgressBar->value());
        }
        return Elapsed();
    }
    // Frames stepped until the main menu is the scene (-1 when not within the limit).
    int FramesUntilMenu(int limit) {
        for (int i = 1; i <= limit; ++i) {
            StepFrames(1);
            if (engine_->activeSceneName() == GameConstants::Scenes::MAIN_MENU) return i;
        }
        return -1;
    }
    size_t Sends(const std::string& url) const {
        const auto sent = web->Requests();
        return static_cast<size_t>(std::count_if(sent.begin(), sent.end(), [&](const auto& r) { return r.url == url; }));
    }

    SplashScript* splash = nullptr;
    double start = 0;
    float maxBar = 0;
};

TEST_F(Splash, TheMenuOpensRightAfterTheBarOnceEverythingHasAnswered) {
    struct Case {
        const char* name;
        std::optional<platform::WebResponse> status;  // none: the default reply
        bool registered;
    };
    const Case cases[] = {
        {"status answered, unregistered player", std::nullopt, false},
        {"no network", platform::WebResponse::NoReply("Could not resolve host"), false},
        {"server error, registered player (last: the name stays stored)", platform::WebResponse::Reply(500, "down"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        device_ = InstallFakeDevice();
        if (c.status) web->Reply("GET", KestrelAPI::EndPoints::StatusCheck(), *c.status);
        if (c.registered) PlayerData::SetNickname("Rider");
        ASSERT_NO_FATAL_FAILURE(StartSplash());
        const size_t registersBefore = Sends(KestrelAPI::EndPoints::RegisterPlayer());

        const double asked = StepUntilAsked();
        ASSERT_TRUE(Requested());
        EXPECT_GE(asked, 4.95) << "the bar runs 100 waits of 0.05 s first";
        EXPECT_LE(asked, 5.5);
        EXPECT_LE(maxBar, 0.99f);
        // the identifier asked at boot has answered: the menu loads in the frame the bar ends
        EXPECT_EQ(engine_->activeSceneName(), GameConstants::Scenes::MAIN_MENU);
        EXPECT_FALSE(GameManager::IsForceUpdateAvailable);
        EXPECT_FALSE(GameManager::IsSoftUpdateAvailable);
        EXPECT_EQ(Sends(KestrelAPI::EndPoints::RegisterPlayer()) - registersBefore, c.registered ? 0u : 1u);
    }
}

// The bar's 100 waits of 0.05 s take 5.0 s from the splash's first frame, to within the frame
// that ends them, however the window paces its frames.
TEST_F(Splash, TheBarTakesFiveSecondsOnAnyFramePacing) {
    struct Pacing {
        const char* name;
        std::vector<double> frames;  // frame times, repeated
    };
    const Pacing pacings[] = {
        {"60 Hz", {kFrame}},
        {"16.25 ms frames", {0.01625}},
        {"vsync with jitter", {0.0155, 0.0178, 0.0167, 0.0160}},
        {"a slow frame now and then", {kFrame, kFrame, 0.040}},
    };
    for (const Pacing& p : pacings) {
        SCOPED_TRACE(p.name);
        Restart();
        device_ = InstallFakeDevice();
        ASSERT_NO_FATAL_FAILURE(StartSplash());
        StepFrames(1, p.frames[0]);  // the splash starts its bar
        const double first = engine::Time::unscaledTimeExact();
        double longest = 0;
        for (size_t i = 1; i < 1000 && !Requested(); ++i) {
            const double dt = p.frames[i % p.frames.size()];
            longest = std::max(longest, dt);
            StepFrames(1, dt);
        }
        ASSERT_TRUE(Requested());
        const double took = engine::Time::unscaledTimeExact() - first;
        EXPECT_GE(took, 5.0 - 1e-6);
        EXPECT_LT(took, 5.0 + longest);
    }
}

// From the launch to the menu loaded in frames: the bar's 5.0 s and the frame that ends it, on a
// window's clock (its first frame stands for the launch, with a step of 0) and a headless one.
TEST_F(Splash, TheMenuLoadsInTheFrameTheBarEnds) {
    struct Clock {
        const char* name;
        double first;  // the first frame's step; 1/60 s after it
        double menuAt;  // the clock of the frame the menu loads in, from the launch
    };
    for (const Clock& c : {Clock{"window", 0.0, 5.0}, Clock{"headless", kFrame, 5.0 + kFrame}}) {
        SCOPED_TRACE(c.name);
        Restart();
        device_ = InstallFakeDevice();
        ASSERT_NO_FATAL_FAILURE(StartSplash());
        StepFrames(1, c.first);
        int frame = 1;
        while (frame < 400 && OnSplash()) {
            StepFrames(1);
            ++frame;
        }
        EXPECT_EQ(frame, 301);
        EXPECT_NEAR(Elapsed(), c.menuAt, 1e-6);
    }
}

// An identifier answered after the bar holds the gate until it comes, and the menu loads in the
// frame its answer arrives in.
TEST_F(Splash, ALateIdentifierHoldsTheGateUntilItsAnswer) {
    device_->holdAdvertisingAnswers = true;
    ASSERT_NO_FATAL_FAILURE(StartSplash());
    StepUntilAsked();
    ASSERT_TRUE(OnSplash());
    StepSeconds(1);
    EXPECT_TRUE(OnSplash());
    EXPECT_FALSE(splash->HasDeviceId);
    device_->AnswerAdvertisingRequests();
    StepFrames(1);
    EXPECT_EQ(engine_->activeSceneName(), GameConstants::Scenes::MAIN_MENU);
}

// The menu's first frames are light: its screen-sized pictures reach the renderer while the splash
// waits, at most one picture a frame, and its labels are made a share a frame from its second
// frame on, under the opening cover, all before the cover has filled the screen.
TEST_F(Splash, TheMenusPicturesAndTextsAreMadeWhileTheSplashAndTheCoverRun) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(StartSplash());
    shot.Attach(*engine_);
    zvsdl::SdlRenderer& r = *shot.renderer();
    constexpr int kShare = zvsdl::SdlRenderer::kWarmRastersPerFrame;
    const char* const screens[] = {ZV_TEXTURE("resources/UI/Cover"), ZV_TEXTURE("resources/UI/Menu/Backdrop"),
                                   ZV_TEXTURE("resources/UI/Shade")};
    // the screen pictures the renderer has a copy of (one not decoded yet has none)
    const auto ready = [&] {
        int n = 0;
        for (const char* path : screens)
            if (engine::Resources::Decoded(path))
                if (const auto tex = engine::Resources::LoadTexture(path); tex && r.holds(*tex)) ++n;
        return n;
    };
    StepFrames(2);  // the splash's own pictures and texts
    const int rasters0 = r.text().rasterCount();
    int held = ready();
    for (int i = 0; i < 400 && OnSplash(); ++i) {
        StepFrames(1);
        const int now = ready();
        EXPECT_LE(now - held, 1) << "splash frame " << i;
        EXPECT_EQ(r.text().rasterCount(), rasters0) << "splash frame " << i;
        held = now;
    }
    ASSERT_EQ(engine_->activeSceneName(), GameConstants::Scenes::MAIN_MENU);
    EXPECT_EQ(held, 3) << "all of them ready to draw when the menu loads";
    int rasters = rasters0;

    // Its first frame makes only what it draws (the top bar's number and pictures), not the
    // labels of every view the menu has; they follow a share a frame.
    StepFrames(1);
    EXPECT_LT(r.text().rasterCount() - rasters, kShare);
    EXPECT_TRUE(r.warming());
    auto* menu = dynamic_cast<MainMenuScript*>(hud()->MainContainer);
    ASSERT_NE(menu, nullptr);
    int frames = 1;
    constexpr int kSizeGlyphs = 20;  // a size's number glyphs, made together
    while (r.warming() && frames < 60) {
        rasters = r.text().rasterCount();
        StepFrames(1);
        ++frames;
        EXPECT_LT(r.text().rasterCount() - rasters, kShare + kSizeGlyphs) << "menu frame " << frames;
        EXPECT_FALSE(menu->gameObject()->activeInHierarchy()) << "still under the cover at menu frame " << frames;
    }
    EXPECT_FALSE(r.warming());
    EXPECT_GT(frames, 3) << "the labels' texts were spread over several frames";
    EXPECT_GT(r.text().pinnedBytes(), 0u);
}

TEST_F(Splash, TheVersionShowsInTheCorner) {
    ASSERT_NO_FATAL_FAILURE(StartSplash());
    StepFrames(1);
    const engine::GameObject* root = engine_->Find("Splash UI Root");
    ASSERT_NE(root, nullptr);
    const engine::GameObject* version = root->FindChild("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetComponent<engine::Label>()->text(), "Ver: " + Utils::AppVersion());
}

TEST_F(Splash, WaitsForALateStatusCheck) {
    web->Hold(true);
    ASSERT_NO_FATAL_FAILURE(StartSplash());
    StepSeconds(8);
    EXPECT_TRUE(OnSplash());
    EXPECT_TRUE(splash->IsCheckingVersion);
    EXPECT_TRUE(splash->HasDeviceId);
    ASSERT_EQ(Sends(KestrelAPI::EndPoints::StatusCheck()), 1u);
    web->Hold(false);
    web->AnswerAll();
    EXPECT_GT(FramesUntilMenu(5), 0);
}

TEST_F(Splash, AnIdentifierThatNeverComesIsGivenUpAfterThreeSeconds) {
    device_->holdAdvertisingAnswers = true;
    ASSERT_NO_FATAL_FAILURE(StartSplash());
    const double asked = StepUntilAsked();
    ASSERT_TRUE(Requested());
    while (Elapsed() < asked + 2.9) StepFrames(1);
    EXPECT_TRUE(OnSplash());
    EXPECT_FALSE(log_->Contains("[Splash] no advertising identifier"));
    EXPECT_GT(FramesUntilMenu(10), 0);
    EXPECT_LE(Elapsed(), asked + SplashScript::kAdvertisingIdTimeout + 3 * kFrame);
    EXPECT_TRUE(log_->Contains("[Splash] no advertising identifier after 3 s; going on without it"));

    // the answer comes after the splash has gone: nothing is left to reach
    device_->AnswerAdvertisingRequests();
    StepFrames(2);
    EXPECT_EQ(engine_->activeSceneName(), GameConstants::Scenes::MAIN_MENU);
}

TEST_F(Splash, AFreshStartReachesTheRunThroughTheMenuWithOneKeySpent) {
    ASSERT_NO_FATAL_FAILURE(StartSplash());
    StepUntilAsked();
    ASSERT_GT(FramesUntilMenu(10), 0);
    Step(2);
    StepUntilIdle();
    auto* menu = dynamic_cast<MainMenuScript*>(hud()->MainContainer);
    ASSERT_NE(menu, nullptr);
    TapAt(menu->PlayButton);
    for (int i = 0; i < 120 && engine_->activeSceneName() != GameConstants::Scenes::GAME; ++i) Step();
    EXPECT_EQ(engine_->activeSceneName(), GameConstants::Scenes::GAME);
    EXPECT_EQ(SavedProfile()[Vireo::NewPlayerSchema::Keys]["f"], 5);
}

}  // namespace
}  // namespace zvtest
