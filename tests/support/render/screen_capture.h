// Draws the running engine's scene headless into a software surface (640 x 1136 unless told
// otherwise), saves it as a PNG under the build's screenshots folder and reads its pixels.
//
//   ScreenCapture shot;          // after the fixture's engine exists
//   shot.Attach(*engine_);
//   StepFrames(1);               // or shot.Frame(): a frame drawn
//   shot.Save("main_menu");      // build/screenshots/main_menu.png
//   ScreenCapture::ExpectColor(shot.Pixel({320, 1086}), engine::FlatColorFor("TopBar"));
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class Engine;
class Label;
}  // namespace engine
namespace zvsdl {
class SdlRenderer;
class SoftwareTarget;
}  // namespace zvsdl

namespace zvtest {

class ScreenCapture {
  public:
    struct Rgb {
        int r = 0, g = 0, b = 0;
    };

    // The SDL context is made once per process; the surface has the given size in pixels (the
    // screen size the engine is told should match it).
    explicit ScreenCapture(int width = 640, int height = 1136);
    ~ScreenCapture();
    bool ok() const;

    void Attach(engine::Engine& e);  // draws every frame of e from now on
    void Detach();
    void Frame();   // steps one frame of the attached engine
    void Redraw();  // draws the attached engine's present state again, without a step
    bool Save(const std::string& name) const;  // ZV_SCREENSHOT_DIR/<name>.png
    static std::string PathOf(const std::string& name);
    Rgb Pixel(engine::Vector2 screen) const;  // origin lower-left, of the last frame
    // The last frame's pixels, RGBA with rows top to bottom; empty when it cannot be read.
    const std::vector<uint8_t>& Pixels(int& width, int& height) const;
    zvsdl::SdlRenderer* renderer() const { return renderer_.get(); }
    // Whether some pixel inside the label's box is near the label's colour: its glyphs drawn.
    bool HasGlyphs(const engine::Label* label) const;
    static void ExpectColor(Rgb got, engine::Color want, int tolerance = 3);

  private:
    engine::Engine* engine_ = nullptr;
    std::unique_ptr<zvsdl::SoftwareTarget> target_;
    std::unique_ptr<zvsdl::SdlRenderer> renderer_;
    // the last frame's pixels, read once per drawn frame
    mutable std::vector<uint8_t> rgba_;
    mutable int width_ = 0, height_ = 0;
    mutable bool stale_ = true;
};

}  // namespace zvtest
