#include "app/sdl/sdl_context.h"

#include "app/sdl/sdl_memory.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string>

namespace zvsdl {

SdlContext::SdlContext(bool headless) {
    if (headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // kept when set: SDL's disk driver records the sound to SDL_DISKAUDIOFILE instead of playing
        // it, how a headless run is heard
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    UseSmallBlockPool();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = SDL_GetError();
        return;
    }
    audioOk_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (TTF_Init() != 0) {
        error_ = TTF_GetError();
        return;
    }
    ttf_ = true;
    ok_ = true;
}

SdlContext::~SdlContext() {
    if (ttf_) TTF_Quit();
    SDL_Quit();
}

}  // namespace zvsdl
