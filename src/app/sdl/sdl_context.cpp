#include "app/sdl/sdl_context.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>

namespace zvsdl {

SdlContext::SdlContext(bool headless) {
    if (headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // silent unless asked otherwise: SDL's disk driver can record what a headless run plays
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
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
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        error_ = IMG_GetError();
        return;
    }
    img_ = true;
    ok_ = true;
}

SdlContext::~SdlContext() {
    if (img_) IMG_Quit();
    if (ttf_) TTF_Quit();
    SDL_Quit();
}

}  // namespace zvsdl
