#include "app/sdl/png_loader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cstring>

#include "engine/log.h"

namespace zvsdl {

namespace {
// A PNG decoded by libpng into the texture's own pixels: no intermediate picture beside them, so a
// large atlas costs its size once while it loads, not three times.
std::shared_ptr<engine::Texture> LoadPngFile(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        engine::Debug::LogWarning("[Render] cannot read " + file + ": " + image.message);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    auto tex = std::make_shared<engine::Texture>();
    tex->width = static_cast<int>(image.width);
    tex->height = static_cast<int>(image.height);
    tex->rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, tex->rgba.data(), 0, nullptr)) {
        engine::Debug::LogWarning("[Render] cannot read " + file + ": " + image.message);
        png_image_free(&image);
        return nullptr;
    }
    return tex;
}

bool IsPng(const std::string& file) {
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".png") == 0;
}
}  // namespace

std::shared_ptr<engine::Texture> LoadTextureFile(const std::string& file) {
    if (IsPng(file)) return LoadPngFile(file);
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) {
        engine::Debug::LogWarning("[Render] cannot read " + file + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return nullptr;
    auto tex = std::make_shared<engine::Texture>();
    tex->width = rgba->w;
    tex->height = rgba->h;
    tex->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(tex->rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return tex;
}

void InstallTextureLoader() {
    engine::Resources::SetTextureLoader(LoadTextureFile);
}

bool SavePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) engine::Debug::LogError("[Render] cannot write " + file + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace zvsdl
