// The debug interface drawn by the SDL renderer, headless: an open screen's window lies over the
// game's frame, and it goes with the screen; the flag that opens screens by name.
#include "app/sdl/debug_overlay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/sdl/sdl_context.h"
#include "app/sdl/sdl_renderer.h"
#include "engine/debug/debug_gui.h"
#include "engine/debug/debug_screen.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

// Draws a small debug window through a software SDL target and checks single pixels of the
// finished frame, then checks how command-line flags turn into options. The fixture ties the
// renderer's overlay hook to the debug overlay, so stepping the engine draws the game and then
// whatever screens are open. The frame is black without a screen, so a pixel that is not black
// shows that the window was drawn there.
struct Hello : DebugScreen {
    std::string Title() const override { return "Hello"; }
    void OnGUI(DebugGUI& gui) override {
        gui.Label("hello");
        gui.Button("Press");
    }
};

class DebugOverlayTest : public EngineFixture {
  protected:
    // One SDL context serves the whole suite; each test builds its own target, renderer and
    // overlay on it.
    static void SetUpTestSuite() { sdl_ = new zvsdl::SdlContext(true); }
    static void TearDownTestSuite() {
        delete sdl_;
        sdl_ = nullptr;
    }
    void SetUp() override {
        // A fatal assertion in SetUp makes gtest skip the test body, so no test draws without a
        // working context.
        ASSERT_TRUE(sdl_->ok()) << sdl_->error();
        EngineFixture::SetUp();
        target_ = std::make_unique<zvsdl::SoftwareTarget>(640, 1136);
        ASSERT_TRUE(target_->ok());
        renderer_ = std::make_unique<zvsdl::SdlRenderer>(target_->renderer(), ZV_FONT_FILE, false);
        overlay_ = std::make_unique<zvsdl::DebugOverlay>(engine_->GetSystem<DebugGUI>(), nullptr,
                                                         target_->renderer());
        renderer_->overlay = [this] { overlay_->Draw(); };
        engine_->SetRenderer(renderer_.get());
    }
    // The order matters: the engine lets go of the renderer and the hook is cleared before the
    // overlay it dereferences is destroyed. The renderer goes before the target whose SDL renderer
    // it was built on.
    void TearDown() override {
        engine_->SetRenderer(nullptr);
        renderer_->overlay = nullptr;
        overlay_.reset();
        EngineFixture::TearDown();
        renderer_.reset();
        target_.reset();
    }
    // Pixel of the last frame, from the top-left corner.
    SDL_Color Pixel(int x, int y) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(renderer_->ReadPixels(w, h, rgba));
        // Rows run from the top, four bytes a pixel: in a 640-wide frame (200, 200) starts at (200
        // * 640 + 200) * 4 = 512800.
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // Alpha is ignored, only the colour counts.
    static bool Black(SDL_Color c) { return c.r == 0 && c.g == 0 && c.b == 0; }

    static inline zvsdl::SdlContext* sdl_ = nullptr;
    std::unique_ptr<zvsdl::SoftwareTarget> target_;
    std::unique_ptr<zvsdl::SdlRenderer> renderer_;
    std::unique_ptr<zvsdl::DebugOverlay> overlay_;
};

TEST_F(DebugOverlayTest, AnOpenScreenIsDrawnOverTheFrameAndGoesWithIt) {
    StepFrames(1);
    EXPECT_TRUE(Black(Pixel(200, 200))) << "no screen, nothing over the game";

    GameObject* screen = GameObject::Create("Hello");
    screen->AddComponent<Hello>();
    StepFrames(2);
    // The button's rectangle is looked up by its label, so the probe follows the layout.
    const auto press = engine_->GetSystem<DebugGUI>().ItemRect("Press");
    ASSERT_TRUE(press.has_value());
    EXPECT_FALSE(Black(Pixel(static_cast<int>(press->centerX()), static_cast<int>(press->centerY()))));
    EXPECT_FALSE(Black(Pixel(200, 200))) << "inside the screen's window";
    EXPECT_TRUE(Black(Pixel(600, 1100))) << "outside it";

    Destroy(screen);
    StepFrames(1);
    EXPECT_TRUE(Black(Pixel(200, 200)));
}

TEST(DebugScreenFlag, OpensNamedScreensOnlyWhenGiven) {
    std::string error;
    const auto none = zvapp::ParseOptions({"--headless"}, error);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->debugScreens.empty());
    // A repeated flag adds to the list in the order given.
    const auto two = zvapp::ParseOptions(
        {"--debug-screen", "DemoLocalStorage", "--debug-screen", "DemoFastBroker"}, error);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->debugScreens, (std::vector<std::string>{"DemoLocalStorage", "DemoFastBroker"}));
    // A flag with its value missing fails the whole parse and leaves the reason in error.
    EXPECT_FALSE(zvapp::ParseOptions({"--debug-screen"}, error).has_value());
    EXPECT_EQ(error, "--debug-screen needs a value");
}

TEST(BossRunFlag, IsOffUnlessGiven) {
    std::string error;
    EXPECT_FALSE(zvapp::ParseOptions({"--headless"}, error)->bossRun);
    EXPECT_TRUE(zvapp::ParseOptions({"--headless", "--boss-run"}, error)->bossRun);
}

}  // namespace
}  // namespace zvtest
