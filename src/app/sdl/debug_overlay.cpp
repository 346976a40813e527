#include "app/sdl/debug_overlay.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

namespace zvsdl {

DebugOverlay::DebugOverlay(engine::DebugGUI& gui, SDL_Window* window, SDL_Renderer* renderer)
    : gui_(gui), window_(window), renderer_(renderer) {
    ImGui::SetCurrentContext(gui_.context());
    if (window_) ImGui_ImplSDL2_InitForSDLRenderer(window_);
    ImGui_ImplSDLRenderer_Init(renderer_);
    gui_.SetBackend(this);
}

DebugOverlay::~DebugOverlay() {
    gui_.SetBackend(nullptr);
    ImGui::SetCurrentContext(gui_.context());
    ImGui_ImplSDLRenderer_Shutdown();
    if (window_) ImGui_ImplSDL2_Shutdown();
}

bool DebugOverlay::ProcessEvent(const SDL_Event& event) {
    if (!window_) return false;
    ImGui::SetCurrentContext(gui_.context());
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return gui_.WantsMouse();
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return gui_.WantsKeyboard();
        default:
            return false;
    }
}

void DebugOverlay::NewFrame() {
    ImGui_ImplSDLRenderer_NewFrame();
    if (window_) {
        ImGui_ImplSDL2_NewFrame();
        return;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
}

void DebugOverlay::Draw() {
    ImDrawData* data = gui_.DrawData();
    if (!data) return;
    ImGui::SetCurrentContext(gui_.context());
    ImGui_ImplSDLRenderer_RenderDrawData(data);
}

}  // namespace zvsdl
