#include "app/sdl/png_loader.h"

#include <png.h>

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

// The game's pictures are PNG files; anything else is no picture (drawn as its flat colour).
std::shared_ptr<engine::Texture> LoadTextureFile(const std::string& file) {
    if (IsPng(file)) return LoadPngFile(file);
    engine::Debug::LogWarning("[Render] cannot read " + file + ": not a PNG file");
    return nullptr;
}

void InstallTextureLoader() {
    engine::Resources::SetTextureLoader(LoadTextureFile);
}

bool SavePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), width * 4, nullptr) != 0;
    if (!ok) engine::Debug::LogError("[Render] cannot write " + file + ": " + image.message);
    png_image_free(&image);
    return ok;
}

}  // namespace zvsdl
