/*
 * Turns painted SVG text into straight RGBA pixels and moves such pixels to and from PNG files.
 * Recolour prepares the text that Rasterize draws with librsvg on a cairo surface. Cairo stores
 * premultiplied colour, so Rasterize divides the alpha out and WritePng multiplies it back in,
 * which can shift faint colours slightly. ReadPng goes through libpng instead and shows the pixels
 * as they ended up in the file. The functions share no state, and failures are thrown after the
 * library objects involved are released.
 */
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>

#include <filesystem>
#include <stdexcept>

#include "icons.h"
#include "image.h"

namespace art {

// Copies the text in one pass, swapping each ${token} for its paint. Inserted values are not
// scanned again, so a token inside a paint stays as text. If "edge" is listed as #111 and later as
// #222, ${edge} becomes #222.
std::string Recolour(const std::string& svg, const std::vector<std::pair<std::string, std::string>>& paints,
                     const Icon* icon) {
    std::string out;
    out.reserve(svg.size());
    size_t i = 0;
    while (i < svg.size()) {
        size_t at = svg.find("${", i);
        if (at == std::string::npos) {
            out.append(svg, i, std::string::npos);
            break;
        }
        out.append(svg, i, at - i);
        size_t end = svg.find('}', at);
        if (end == std::string::npos) throw std::runtime_error("unclosed paint token");
        std::string token = svg.substr(at + 2, end - at - 2);
        // Matches the prefix only at the start; "${icon:gold}" then looks up the paint "gold".
        const bool iconToken = token.rfind("icon:", 0) == 0;
        if (iconToken) {
            if (!icon) throw std::runtime_error("no icon for token \"" + token + "\"");
            token.erase(0, 5);
        }
        const std::string* value = nullptr;
        // later paints override earlier ones (the variant over the family's defaults)
        for (const auto& [k, v] : paints)
            if (k == token) value = &v;
        if (!value) throw std::runtime_error("no paint for token \"" + token + "\"");
        out += iconToken ? Recoloured(*icon, *value) : *value;
        i = end + 1;
    }
    return out;
}

Image Rasterize(const std::string& svgText, int w, int h) {
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) throw std::runtime_error("bad raster size");
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()), svgText.size(), &err);
    if (!handle) {
        std::string msg = err ? err->message : "unreadable SVG";
        if (err) g_error_free(err);
        throw std::runtime_error("SVG: " + msg);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    cairo_destroy(cr);
    // Released before the result is checked, so success and failure both free it. The surface is
    // still needed for its pixels and is destroyed separately on each path.
    g_object_unref(handle);
    if (!ok) {
        std::string msg = err ? err->message : "render failed";
        if (err) g_error_free(err);
        cairo_surface_destroy(surface);
        throw std::runtime_error("SVG: " + msg);
    }
    // Cairo must finish pending drawing before its pixels are read directly.
    cairo_surface_flush(surface);
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by cairo's stride, which may be wider than w * 4. Each pixel is one
        // native 32-bit value with alpha on top, so shifts work on either byte order.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint8_t a = p >> 24;
            uint8_t* o = img.At(x, y);
            // cairo keeps premultiplied colour; textures want it straight
            auto un = [a](uint32_t c) { return static_cast<uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
            // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. Alpha 0 yields black.
            o[0] = un((p >> 16) & 0xff);
            o[1] = un((p >> 8) & 0xff);
            o[2] = un(p & 0xff);
            o[3] = a;
        }
    }
    cairo_surface_destroy(surface);
    return img;
}

Image Greyed(const Image& in) {
    Image out = in;
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        // The weights sum to 100, keeping the brightness within 0 to 255. The formula below then
        // squeezes it into 36 for black up to 131 for white.
        int l = (out.rgba[i] * 30 + out.rgba[i + 1] * 59 + out.rgba[i + 2] * 11) / 100;
        // flattened toward a grey dark enough for the white label a locked button keeps
        uint8_t g = static_cast<uint8_t>(l * 3 / 8 + 36);
        out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = g;
    }
    return out;
}

void WritePng(const Image& img, const std::string& path) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(path).parent_path());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            uint32_t a = p[3];
            // Rounds to nearest and never exceeds alpha, as premultiplied pixels require: 255 at
            // alpha 128 gives 128. Colour under alpha 0 is lost.
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    // Tells cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(s);
    // Kept beside the target, so the rename stays within one folder and replaces the old picture
    // in one step.
    std::string tmp = path + ".tmp";
    cairo_status_t st = cairo_surface_write_to_png(s, tmp.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        std::error_code ec;
        fs::remove(tmp, ec);
        throw std::runtime_error("cannot write " + path);
    }
    fs::rename(tmp, path);
}

Image ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + image.message);
    // Set between the two read calls, this makes libpng convert the file to 8-bit RGBA. The buffer
    // size below is computed from it.
    image.format = PNG_FORMAT_RGBA;
    Image img;
    img.width = static_cast<int>(image.width);
    img.height = static_cast<int>(image.height);
    img.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, img.rgba.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot read " + path + ": " + why);
    }
    return img;
}

}  // namespace art
