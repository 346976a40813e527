// The debug interface on SDL2: Dear ImGui's SDL2 backend feeds it the window's size and input,
// and the overlay draws each interface frame over the game's with SDL's geometry call. Headless
// (no window) it only draws, sized to the drawing target.
#pragma once

#include "engine/debug/debug_gui.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace zvsdl {

class DebugOverlay : public engine::DebugGUIBackend {
  public:
    // window: none headless; renderer: where the game draws (not owned)
    DebugOverlay(engine::DebugGUI& gui, SDL_Window* window, SDL_Renderer* renderer);
    ~DebugOverlay() override;
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // Hands an event to the interface; true when the interface takes it, so the game does not
    // (a click on a screen's button, typing into its field).
    bool ProcessEvent(const SDL_Event& event);

    void NewFrame() override;
    void Draw();  // the last interface frame, over what is drawn already

  private:
    void CreateFontTexture();

    engine::DebugGUI& gui_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* font_ = nullptr;  // the interface's glyph atlas, made on the first frame
};

}  // namespace zvsdl
