#include "app/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/log.h"

namespace zvsdl {

TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {}

TextCache::~TextCache() {
    for (auto& [key, e] : texts_)
        if (e.text.texture) SDL_DestroyTexture(e.text.texture);
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* TextCache::Font(int px) {
    px = std::clamp(px, 4, 256);
    auto it = fonts_.find(px);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = fontOk_ ? TTF_OpenFont(fontFile_.c_str(), px) : nullptr;
    if (!f && fontOk_) {
        fontOk_ = false;  // say it once; labels then draw nothing
        engine::Debug::LogError("[Render] cannot open font " + fontFile_ + ": " + TTF_GetError());
    }
    fonts_[px] = f;
    return f;
}

int TextCache::LineSkip(int px) {
    TTF_Font* f = Font(px);
    return f ? TTF_FontLineSkip(f) : px;
}

int TextCache::Width(std::string_view text, int px) {
    TTF_Font* f = text.empty() ? nullptr : Font(px);
    if (!f) return 0;
    cString_.assign(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, cString_.c_str(), &w, &h) != 0) return 0;
    return w;
}

const TextCache::Text* TextCache::Get(std::string_view text, int px) {
    if (text.empty()) return nullptr;
    auto it = texts_.find(std::make_pair(px, text));
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.text.texture ? &it->second.text : nullptr;
    }
    Entry e;
    e.lastUsed = frame_;
    if (TTF_Font* f = Font(px)) {
        ++rasterCount_;
        cString_.assign(text);
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, cString_.c_str(), SDL_Color{255, 255, 255, 255})) {
            e.text.texture = SDL_CreateTextureFromSurface(renderer_, s);
            e.text.width = s->w;
            e.text.height = s->h;
            if (e.text.texture) {
                SDL_SetTextureBlendMode(e.text.texture, SDL_BLENDMODE_BLEND);
                bytes_ += size_t(s->w) * size_t(s->h) * 4;
            }
            SDL_FreeSurface(s);
        }
    }
    auto& slot = texts_[std::make_pair(px, std::string(text))] = e;
    return slot.text.texture ? &slot.text : nullptr;
}

void TextCache::EndFrame() {
    ++frame_;
    const bool full = bytes_ > kMaxBytes;
    if (!full && frame_ % 60 != 0) return;
    const int64_t keep = full ? kBusyKeepFrames : kKeepFrames;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > keep) {
            if (it->second.text.texture) {
                SDL_DestroyTexture(it->second.text.texture);
                bytes_ -= size_t(it->second.text.width) * size_t(it->second.text.height) * 4;
            }
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zvsdl
