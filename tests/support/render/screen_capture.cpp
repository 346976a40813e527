/*
 * Hooks a software SDL renderer into an engine and serves the drawn frame as pixels or a PNG. Each
 * drawn frame runs the overlay callback, which marks the cached pixels stale; the next Pixels call
 * reads them back once, and Pixel and HasGlyphs go through that cache. If set-up fails, renderer_
 * stays null, ok() is false and reads give empty results.
 */
#include "support/render/screen_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/sdl/png_loader.h"
#include "app/sdl/sdl_context.h"
#include "app/sdl/sdl_renderer.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/ui/label.h"

namespace zvtest {

namespace {
zvsdl::SdlContext& Sdl() {
    static zvsdl::SdlContext context(true);  // headless; kept for the process
    return context;
}
}  // namespace

ScreenCapture::ScreenCapture(int width, int height) {
    if (!Sdl().ok()) {
        ADD_FAILURE() << "SDL: " << Sdl().error();
        return;
    }
    zvsdl::InstallTextureLoader();
    target_ = std::make_unique<zvsdl::SoftwareTarget>(width, height);
    if (target_->ok()) renderer_ = std::make_unique<zvsdl::SdlRenderer>(target_->renderer(), ZV_FONT_FILE, false);
    if (renderer_) renderer_->overlay = [this] { stale_ = true; };  // runs as each frame is drawn
}

ScreenCapture::~ScreenCapture() {
    // The engine lets go of the renderer before it is destroyed, and the renderer goes before the
    // target whose SDL renderer it was built on.
    Detach();
    renderer_.reset();
    target_.reset();
    engine::Resources::SetTextureLoader(nullptr);
}

bool ScreenCapture::ok() const { return renderer_ != nullptr; }

void ScreenCapture::Attach(engine::Engine& e) {
    engine_ = &e;
    if (renderer_) e.SetRenderer(renderer_.get());
}

void ScreenCapture::Detach() {
    if (engine_) engine_->SetRenderer(nullptr);
    engine_ = nullptr;
}

void ScreenCapture::Frame() {
    if (engine_) engine_->Step(1.0 / 60.0);
}

void ScreenCapture::Redraw() {
    if (engine_ && renderer_) renderer_->Render();
}

std::string ScreenCapture::PathOf(const std::string& name) {
    return (std::filesystem::path(ZV_SCREENSHOT_DIR) / (name + ".png")).string();
}

bool ScreenCapture::Save(const std::string& name) const {
    if (!renderer_) return false;
    std::filesystem::create_directories(ZV_SCREENSHOT_DIR);
    return renderer_->SaveScreenshot(PathOf(name));
}

const std::vector<uint8_t>& ScreenCapture::Pixels(int& width, int& height) const {
    if (renderer_ && stale_) {
        // A failed read empties the cache and still clears stale_, so it is not tried again until
        // another frame is drawn.
        if (!renderer_->ReadPixels(width_, height_, rgba_)) {
            rgba_.clear();
            width_ = height_ = 0;
        }
        stale_ = false;
    }
    width = width_;
    height = height_;
    return rgba_;
}

ScreenCapture::Rgb ScreenCapture::Pixel(engine::Vector2 screen) const {
    if (!renderer_) return {};
    int w = 0, h = 0;
    Pixels(w, h);
    // Screen y counts up from the bottom, rows down from the top: with h = 1136, y = 1086 is row
    // 49. After a failed read w and h are 0, so the bounds check returns black before rgba_ is
    // indexed.
    const int x = static_cast<int>(screen.x), y = h - 1 - static_cast<int>(screen.y);
    if (x < 0 || x >= w || y < 0 || y >= h) return {};
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
}

bool ScreenCapture::HasGlyphs(const engine::Label* label) const {
    const engine::Vector3 c = label->transform().position();
    // Scans the full width but only the middle half of the height: 40 high gives -10 to 10 about
    // the position.
    const int w = label->width() / 2, h = label->height() / 4;
    const engine::Color ink = label->color;
    // Slack per channel: a wanted 1.0 accepts 220 and up.
    auto near = [](int got, float want) { return std::abs(got - want * 255) <= 35; };
    for (int dx = -w; dx <= w; ++dx)
        for (int dy = -h; dy <= h; ++dy) {
            const Rgb p = Pixel({c.x + dx, c.y + dy});
            if (near(p.r, ink.r) && near(p.g, ink.g) && near(p.b, ink.b)) return true;
        }
    return false;
}

void ScreenCapture::ExpectColor(Rgb got, engine::Color want, int tolerance) {
    EXPECT_NEAR(got.r, want.r * 255, tolerance);
    EXPECT_NEAR(got.g, want.g * 255, tolerance);
    EXPECT_NEAR(got.b, want.b * 255, tolerance);
}

}  // namespace zvtest
