/*
 * Draws Dear ImGui's output through an SDL renderer and passes SDL events to it. The object is the
 * gui's backend from the end of its constructor to the start of its destructor. Each frame
 * NewFrame readies the glyph atlas and the display size, and Draw later turns the finished draw
 * data into geometry calls. NewFrame works on whichever ImGui context is current, so the gui's
 * must be set before it.
 */
#include "app/sdl/debug_overlay.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

namespace zvsdl {

DebugOverlay::DebugOverlay(engine::DebugGUI& gui, SDL_Window* window, SDL_Renderer* renderer)
    : gui_(gui), window_(window), renderer_(renderer) {
    ImGui::SetCurrentContext(gui_.context());
    if (window_) ImGui_ImplSDL2_InitForSDLRenderer(window_);
    // Lets ImGui start a command's vertices at an offset, which Draw applies, so 16-bit indices
    // can serve lists of more than 65536 vertices.
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    gui_.SetBackend(this);
}

DebugOverlay::~DebugOverlay() {
    // Unregister first, so the gui holds no pointer to an object being taken down.
    gui_.SetBackend(nullptr);
    ImGui::SetCurrentContext(gui_.context());
    // The atlas outlives this texture, so it must not keep the handle destroyed next.
    ImGui::GetIO().Fonts->SetTexID(nullptr);
    if (font_) SDL_DestroyTexture(font_);
    if (window_) ImGui_ImplSDL2_Shutdown();
}

bool DebugOverlay::ProcessEvent(const SDL_Event& event) {
    // Without a window the SDL2 backend was never initialised and must not be called.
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

void DebugOverlay::CreateFontTexture() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // ABGR8888 names the packed order; on a little-endian machine its bytes lie as R, G, B, A, as
    // ImGui delivers them.
    font_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    // font_ stays null on failure, so the next NewFrame tries again.
    if (!font_) return;
    SDL_UpdateTexture(font_, nullptr, pixels, 4 * w);
    SDL_SetTextureBlendMode(font_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(font_, SDL_ScaleModeLinear);
    io.Fonts->SetTexID(static_cast<ImTextureID>(font_));
}

void DebugOverlay::NewFrame() {
    if (!font_) CreateFontTexture();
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
    if (!data || data->CmdListsCount == 0) return;
    ImGui::SetCurrentContext(gui_.context());
    const ImVec2 origin = data->DisplayPos;
    const ImVec2 scale = data->FramebufferScale;
    const int fbWidth = static_cast<int>(data->DisplaySize.x * scale.x);
    const int fbHeight = static_cast<int>(data->DisplaySize.y * scale.y);
    // Nothing can be shown at zero size, as with a minimised window.
    if (fbWidth <= 0 || fbHeight <= 0) return;

    // The game's clip state is put back afterwards.
    SDL_Rect oldClip{};
    // The rectangle alone can't tell "no clipping" from an empty clip, so the flag is kept too and
    // null switches clipping off at the end.
    const bool hadClip = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_, &oldClip);

    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // The reset value is a marker, not a callable function. It needs no work here,
                // since each drawn command sets its own clip and texture.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            // ClipRect holds two corners, while SDL wants a corner and a size. With origin 0 and
            // scale 2, (10, 20, 110, 70) becomes (20, 40) to (220, 140), a clip of 200 x 100
            // pixels.
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x, y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            if (x1 <= x0 || y1 <= y0 || x0 >= fbWidth || y0 >= fbHeight) continue;
            const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                                static_cast<int>(y1 - y0)};
            SDL_RenderSetClipRect(renderer_, &clip);

            // Indices count from the command's offset, so the base moves up and the vertex count
            // below shrinks alike: 70000 vertices at offset 65536 leave 4464.
            const ImDrawVert* first = vertices + cmd.VtxOffset;
            const int stride = static_cast<int>(sizeof(ImDrawVert));
            SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()),
                                  reinterpret_cast<const float*>(&first->pos), stride,
                                  reinterpret_cast<const SDL_Color*>(&first->col), stride,
                                  reinterpret_cast<const float*>(&first->uv), stride,
                                  list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
                                  static_cast<int>(cmd.ElemCount), static_cast<int>(sizeof(ImDrawIdx)));
        }
    }
    SDL_RenderSetClipRect(renderer_, hadClip ? &oldClip : nullptr);
}

}  // namespace zvsdl
