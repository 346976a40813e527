// A run's sounds are decoded ahead of it: asked for once the configuration that names them is
// loaded and when "GameScene" is requested, and decoded on the engine's worker, so no frame of the
// run decodes one (the run is played on the fixed clock,
// its guns firing, kills, blasts and every power-up met), and the scene's clip list holds every
// clip the run plays.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "config/data_manager.h"
#include "config/pickup_configs.h"
#include "engine/resources.h"
#include "framework/util.h"
#include "race/avatar.h"
#include "race/game.h"
#include "screens/shell/scene_clips.h"
#include "support/audio_recording_backend.h"
#include "support/recording_clip_loader.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

class RunClips : public RunFixture {};

TEST_F(RunClips, NoRunFrameDecodesASoundAndTheScenesListHoldsEveryClipTheRunPlays) {
    RecordingAudioBackend backend;
    RecordingClipLoader loader;
    ASSERT_NO_FATAL_FAILURE(Boot());
    // the configuration loaded: the sounds it names are decoded on the worker, before any scene
    // that plays them is asked for
    engine::Resources::WaitForPreparedClips();
    std::set<std::string> decoded;
    for (const auto& d : loader.decodes()) decoded.insert(d.file);
    for (const char* id : {"EngineLoop", "GoalAccomplished"}) {
        const auto file = engine::Resources::Locate(
            Kestrel::Util::StripExtensions(DataManager::Instance()->GetAudioData().at(id)->filename), {".wav"});
        ASSERT_TRUE(file) << id;
        EXPECT_TRUE(decoded.count(*file)) << id << " is not decoded ahead";
    }
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    const int atStart = loader.decodesOnMainThread();
    FingerDown(0, ScreenOf({0, -250}));
    for (int frame = 0; frame < 1500; ++frame) {
        avatar().SetHitPoints(1e9f);  // the run goes on for the whole test
        FingerMove(0, ScreenOf({120 * std::sin(static_cast<float>(frame) * 0.03f), -250}));
        if (frame % 100 == 50 && static_cast<size_t>(frame / 100) < game().tplPickups.size())
            if (const auto& p = game().tplPickups[static_cast<size_t>(frame / 100)]) avatar().AddPowerUp(*p);
        Step();
    }
    ASSERT_TRUE(game().started);
    EXPECT_GT(game().killScore, 0);
    EXPECT_EQ(loader.decodesOnMainThread(), atStart) << "a run frame decoded a sound";
    EXPECT_EQ(atStart, 0) << "the run's set-up decoded a sound the scene did not name";

    const std::vector<std::string> list = SceneClips::Of("GameScene");
    const std::set<std::string> named(list.begin(), list.end());
    std::set<std::string> played;
    for (const auto& c : backend.calls)
        if (c.what == "play") played.insert(c.clip);
    EXPECT_GT(played.size(), 5u) << "the run played too little to tell";
    for (const std::string& clip : played) EXPECT_TRUE(named.count(clip)) << clip << " plays but is not on the list";
}

}  // namespace
}  // namespace zvtest
