// The SDL2 renderer: draws the frame's draw list (widgets and scene renderers: textured and flat
// quads, text) back to front in its order (render queue, panel depth, widget depth, creation),
// into a window or, headless, into an RGBA surface through SDL's software renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sdl/text_cache.h"
#include "engine/math.h"
#include "engine/renderer.h"
#include "engine/resources.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {
struct DrawItem;
}

namespace zvsdl {

// A headless drawing target: an RGBA surface and the software renderer drawing into it.
class SoftwareTarget {
  public:
    SoftwareTarget(int width, int height);
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

class SdlRenderer : public engine::Renderer {
  public:
    // Draws with the given SDL renderer (not owned); present: show each frame (windows).
    SdlRenderer(SDL_Renderer* renderer, std::string fontFile, bool present);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Render() override;

    // The last frame's pixels (RGBA, rows top to bottom) and a PNG of them. A window's shown
    // frame cannot be read back, so it is drawn once more, unshown, first.
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);
    bool SaveScreenshot(const std::string& file);

    engine::Color clearColor = engine::Color::black();
    std::function<void()> overlay;  // drawn over each frame before it is shown (the debug interface)
    TextCache& text() { return text_; }
    int drawnItems() const { return drawn_; }  // items drawn in the last frame

  private:
    SDL_Texture* TextureFor(const std::shared_ptr<engine::Texture>& tex);
    void Draw(const engine::DrawItem& item);
    void DrawText(const engine::DrawItem& item);
    void Quad(SDL_Texture* tex, const engine::Vector2 (&corners)[4], const engine::Vector2 (&uv)[4],
              engine::Color c);

    struct Uploaded {
        std::weak_ptr<engine::Texture> source;
        SDL_Texture* texture = nullptr;
    };
    SDL_Renderer* renderer_;
    bool present_;
    TextCache text_;
    std::map<const engine::Texture*, Uploaded> textures_;
    int outW_ = 0;
    int outH_ = 0;
    int drawn_ = 0;
    int64_t frames_ = 0;
};

}  // namespace zvsdl
