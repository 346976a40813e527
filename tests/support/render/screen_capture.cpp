#include "support/render/screen_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/sdl/png_loader.h"
#include "app/sdl/sdl_context.h"
#include "app/sdl/sdl_renderer.h"
#include "engine/engine.h"
#include "engine/resources.h"

namespace zvtest {

namespace {
constexpr int kWidth = 640, kHeight = 1136;

zvsdl::SdlContext& Sdl() {
    static zvsdl::SdlContext context(true);  // headless; kept for the process
    return context;
}
}  // namespace

ScreenCapture::ScreenCapture() {
    if (!Sdl().ok()) {
        ADD_FAILURE() << "SDL: " << Sdl().error();
        return;
    }
    zvsdl::InstallTextureLoader();
    target_ = std::make_unique<zvsdl::SoftwareTarget>(kWidth, kHeight);
    if (target_->ok()) renderer_ = std::make_unique<zvsdl::SdlRenderer>(target_->renderer(), ZV_FONT_FILE, false);
}

ScreenCapture::~ScreenCapture() {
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

std::string ScreenCapture::PathOf(const std::string& name) {
    return (std::filesystem::path(ZV_SCREENSHOT_DIR) / (name + ".png")).string();
}

bool ScreenCapture::Save(const std::string& name) const {
    if (!renderer_) return false;
    std::filesystem::create_directories(ZV_SCREENSHOT_DIR);
    return renderer_->SaveScreenshot(PathOf(name));
}

ScreenCapture::Rgb ScreenCapture::Pixel(engine::Vector2 screen) const {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!renderer_ || !renderer_->ReadPixels(w, h, rgba)) return {};
    const int x = static_cast<int>(screen.x), y = h - 1 - static_cast<int>(screen.y);
    if (x < 0 || x >= w || y < 0 || y >= h) return {};
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

void ScreenCapture::ExpectColor(Rgb got, engine::Color want, int tolerance) {
    EXPECT_NEAR(got.r, want.r * 255, tolerance);
    EXPECT_NEAR(got.g, want.g * 255, tolerance);
    EXPECT_NEAR(got.b, want.b * 255, tolerance);
}

}  // namespace zvtest
