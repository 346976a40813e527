/*
 * Reads sprite atlases from text descriptions, keeps them by name and supplies a sprite's page
 * texture and the colour of its middle. LoadAll reads an index and sends each description it finds
 * through Parse and Register; Find then returns the shared atlas. Textures load on first request
 * and are held weakly, so the atlas alone doesn't keep them in memory. A middle colour comes from
 * the description if given there, otherwise from the pixels, read for a whole page at once. The
 * const lookups fill caches without a lock, so threads sharing an atlas must take turns.
 */
#include "engine/ui/atlas.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/log.h"
#include "engine/ui/pixel_middle.h"

namespace engine {
namespace {
// Built on first use, so it is ready whatever the order in which other static objects are
// initialised.
std::map<std::string, std::shared_ptr<Atlas>>& Registry() {
    static std::map<std::string, std::shared_ptr<Atlas>> r;
    return r;
}
}  // namespace

// The pointer leads into the sprites vector and holds until that vector changes. MiddleOf relies
// on this address to find the sprite's index.
const AtlasSprite* Atlas::GetSprite(const std::string& spriteName) const {
    for (const auto& s : sprites)
        if (s.name == spriteName) return &s;
    return nullptr;
}

std::vector<std::string> Atlas::GetListOfSprites() const {
    std::vector<std::string> out;
    out.reserve(sprites.size());
    for (const auto& s : sprites) out.push_back(s.name);
    return out;
}

std::optional<Color> MiddleColor(const Texture& t, int x, int y, int w, int h) {
    // Four bytes per pixel; a texture whose pixels were released or are incomplete gives no colour
    // instead of a read past the buffer.
    if (t.rgba.size() < static_cast<size_t>(t.width) * t.height * 4) return std::nullopt;
    const auto m = MiddleOfPixels(t.rgba.data(), t.width, t.height, x, y, w, h);
    if (!m) return std::nullopt;
    return Color((*m)[0], (*m)[1], (*m)[2], 1);
}

const Atlas::Page* Atlas::PageOf(const AtlasSprite& sprite) const {
    // an atlas put together in memory names its one texture only
    if (pages.empty() && sprite.page == 0 && !texturePath.empty()) {
        // Size 0 by 0 marks the size as unknown, which MiddleOf checks for. The entry is rebuilt
        // when texturePath has changed.
        if (onlyPage_.path != texturePath) onlyPage_ = Page{texturePath, 0, 0};
        return &onlyPage_;
    }
    if (sprite.page < 0 || static_cast<size_t>(sprite.page) >= pages.size()) return nullptr;
    return &pages[static_cast<size_t>(sprite.page)];
}

size_t Atlas::PageCount() const {
    return pages.empty() && !texturePath.empty() ? 1 : pages.size();
}

// Fills the colours of every sprite on one page. The caller must have sized loaded_ to cover the
// page first.
void Atlas::ReadMiddles(size_t page, const Texture& pixels) const {
    middles_.resize(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i) {
        const AtlasSprite& s = sprites[i];
        // a sliced sprite's labels sit on its middle, stretched: the part inside its border
        if (static_cast<size_t>(s.page) == page)
            middles_[i] =
                MiddleColor(pixels, s.x + s.borderLeft, s.y + s.borderTop,
                            s.width - s.borderLeft - s.borderRight, s.height - s.borderTop - s.borderBottom);
    }
    // Set even if some sprites gave no colour, so the page isn't read again for them.
    loaded_[page].middlesRead = true;
}

std::shared_ptr<Texture> Atlas::texture(const AtlasSprite& sprite) const {
    const Page* p = PageOf(sprite);
    if (!p) return nullptr;
    const size_t page = static_cast<size_t>(sprite.page);
    // PageOf returned a page, so the index is below PageCount and fits after this resize.
    if (loaded_.size() < PageCount()) loaded_.resize(PageCount());
    if (auto held = loaded_[page].texture.lock()) return held;
    std::shared_ptr<Texture> tex = Resources::LoadTexture(p->path);
    if (!tex) return nullptr;  // no loader yet, or no file: asked again on the next draw
    loaded_[page].texture = tex;
    // the pixels are read while they are here, before a renderer takes them
    if (!loaded_[page].middlesRead && !tex->rgba.empty()) ReadMiddles(page, *tex);
    return tex;
}

std::optional<Color> Atlas::MiddleOf(const AtlasSprite& sprite) const {
    // The sprite must be an element of this atlas's own vector, since its index is taken from its
    // address; a copy gets no colour, even if its middle is known.
    if (sprites.empty() || &sprite < sprites.data() || &sprite >= sprites.data() + sprites.size()) return std::nullopt;
    // Known but empty is the description's "none": no colour, and the picture isn't consulted.
    if (sprite.middleKnown) return sprite.middle;
    const size_t i = static_cast<size_t>(&sprite - sprites.data());
    if (readMiddle_.size() < sprites.size()) readMiddle_.resize(sprites.size());
    // Warns once per sprite, however often its colour is asked for.
    if (!readMiddle_[i]) {
        readMiddle_[i] = true;
        Debug::LogWarning("[Atlas] " + name + ": no middle colour of \"" + sprite.name +
                          "\" in its description, read from its picture");
    }
    const Page* p = PageOf(sprite);
    if (!p) return std::nullopt;
    const size_t page = static_cast<size_t>(sprite.page);
    if (loaded_.size() < PageCount()) loaded_.resize(PageCount());
    if (!loaded_[page].middlesRead) {
        std::shared_ptr<Texture> held = loaded_[page].texture.lock();
        if (!held && p->width <= 0) held = texture(sprite);  // size unknown: loaded as a draw would
        if (held && !held->rgba.empty()) {
            ReadMiddles(page, *held);
        } else {
            // pixels the renderer took, or a page nothing draws yet: read from the file for the
            // colours alone, not kept
            Texture copy;
            copy.path = p->path;
            copy.width = held ? held->width : p->width;
            copy.height = held ? held->height : p->height;
            // On failure middlesRead stays false, so a later call tries the file again.
            if (Resources::LoadPixels(copy)) ReadMiddles(page, copy);
        }
    }
    // middles_ stays shorter than sprites, or empty, until some page has been read.
    return i < middles_.size() ? middles_[i] : std::nullopt;
}

void Atlas::Register(std::shared_ptr<Atlas> atlas) {
    // An atlas of the same name is replaced; holders of the old one keep it alive. std::move is
    // just a cast here, so the name is still readable for the key.
    if (atlas) Registry()[atlas->name] = std::move(atlas);
}

std::shared_ptr<Atlas> Atlas::Find(const std::string& name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

void Atlas::ClearRegistry() {
    Registry().clear();
}

// Takes one line at a time and skips bad ones with a warning, so the result is never null, though
// it may have no sprites. A sprite belongs to the last good texture line above it, and its border
// and middle lines must follow it in that order.
std::shared_ptr<Atlas> Atlas::Parse(const std::string& name, const std::string& text) {
    auto atlas = std::make_shared<Atlas>();
    atlas->name = name;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool afterSprite = false;  // the line before was a sprite kept: a border line belongs to it
    bool middleFits = false;   // ... or that sprite or its border line: so does a middle line
    auto warn = [&](const std::string& why) {
        Debug::LogWarning("[Atlas] " + name + ":" + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string kind;
        // Blank lines leave before the flags are cleared, so they may stand between a sprite and
        // its border or middle line.
        if (!(words >> kind)) continue;
        // The flags are copied and then cleared, so any line that doesn't set them again, even an
        // unknown one, cuts the link to the sprite above.
        const bool bordered = afterSprite, middled = middleFits;
        afterSprite = middleFits = false;
        if (kind == "middle") {
            if (!middled) {
                warn("middle line without its sprite line above it, skipped");
                continue;
            }
            AtlasSprite& s = atlas->sprites.back();
            std::vector<std::string> w;
            for (std::string word; words >> word;) w.push_back(word);
            if (w.size() == 1 && w[0] == "none") {
                // Known without a colour, which keeps MiddleOf from reading the picture.
                s.middleKnown = true;
                s.middle.reset();
                continue;
            }
            float c[3] = {-1, -1, -1};
            bool ok = w.size() == 3;
            for (size_t k = 0; ok && k < 3; ++k) {
                size_t used = 0;
                try {
                    c[k] = std::stof(w[k], &used);
                } catch (const std::exception&) {
                    used = 0;
                }
                // The whole word must be a number, so "0.5x" fails; "nan" fails too, as both
                // comparisons are false for it.
                ok = used == w[k].size() && c[k] >= 0 && c[k] <= 1;
            }
            if (!ok) {
                warn("bad middle colour of \"" + s.name + "\", read from its picture");
                // middleKnown stays false, which sends MiddleOf to the pixels.
                continue;
            }
            s.middleKnown = true;
            s.middle = Color(c[0], c[1], c[2], 1);
        } else if (kind == "border") {
            if (!bordered) {
                warn("border line without its sprite line above it, skipped");
                continue;
            }
            // Set before the numbers are checked, so a middle line still counts after a bad
            // border.
            middleFits = true;
            AtlasSprite& s = atlas->sprites.back();
            // four insets, then the size it was made at when its middle was cut
            std::vector<int> n;
            std::string word;
            bool numbers = true;
            while (words >> word) {
                size_t used = 0;
                int v = -1;
                try {
                    v = std::stoi(word, &used);
                } catch (const std::exception&) {
                    used = 0;
                }
                numbers = numbers && used == word.size();
                n.push_back(v);
            }
            // With four numbers the full size is the sprite's own, which passes the checks below.
            const int fullW = n.size() == 6 ? n[4] : s.width, fullH = n.size() == 6 ? n[5] : s.height;
            // The count is tested before n[0] to n[3] are read, and must stay first. The insets
            // must leave at least one pixel between them: at width 40, 20 and 19 pass, 20 and 20
            // don't.
            if (!numbers || (n.size() != 4 && n.size() != 6) || n[0] < 0 || n[1] < 0 || n[2] < 0 ||
                n[3] < 0 || n[0] + n[2] >= s.width || n[1] + n[3] >= s.height || fullW < s.width ||
                fullH < s.height) {
                warn("bad border of \"" + s.name + "\", drawn whole");
                continue;
            }
            s.borderLeft = n[0], s.borderTop = n[1], s.borderRight = n[2], s.borderBottom = n[3];
            if (n.size() == 6) s.fullWidth = fullW, s.fullHeight = fullH;
        } else if (kind == "texture") {
            std::string path, rest;
            int w = 0, h = 0;
            // The path is a single word, so one with spaces fails here; words after the height are
            // refused too.
            if (!(words >> path >> w >> h) || (words >> rest) || w <= 0 || h <= 0) {
                warn("bad texture line, skipped");
                continue;
            }
            if (atlas->pages.empty()) atlas->texturePath = path;
            atlas->pages.push_back({path, w, h});
        } else if (kind == "sprite") {
            // a name may hold spaces ("01_Free Case"): the last four words are the rectangle
            AtlasSprite s;
            std::vector<std::string> parts;
            for (std::string w; words >> w;) parts.push_back(w);
            bool ok = parts.size() >= 5;
            if (ok) {
                // "01_Free Case 0 0 64 32" has six parts, so n is 2 and the first two form the
                // name, joined by single spaces.
                const size_t n = parts.size() - 4;
                for (size_t i = 0; i < n; ++i) s.name += (i ? " " : "") + parts[i];
                std::istringstream box(parts[n] + " " + parts[n + 1] + " " + parts[n + 2] + " " + parts[n + 3]);
                std::string rest;
                // Reading on after the height catches leftovers: "32.5" would give 32 and leave
                // ".5".
                ok = (box >> s.x >> s.y >> s.width >> s.height) && !(box >> rest);
            }
            if (!ok || s.x < 0 || s.y < 0 || s.width <= 0 || s.height <= 0) {
                warn("bad sprite line, skipped");
                continue;
            }
            if (atlas->pages.empty()) {
                warn("sprite \"" + s.name + "\" before any texture line, skipped");
                continue;
            }
            // Names are compared across all pages. A sprite skipped here leaves the flags cleared,
            // so its border and middle lines are skipped with it.
            if (atlas->GetSprite(s.name)) {
                warn("sprite \"" + s.name + "\" listed twice, the first kept");
                continue;
            }
            s.page = static_cast<int>(atlas->pages.size()) - 1;
            atlas->sprites.push_back(s);
            afterSprite = middleFits = true;
        } else {
            warn("unknown line \"" + kind + "\", skipped");
        }
    }
    if (atlas->texturePath.empty()) {
        Debug::LogWarning("[Atlas] " + name + ": no texture line, no sprites");
        atlas->sprites.clear();
        return atlas;
    }
    // a rectangle outside the picture would read past its pixels
    std::vector<AtlasSprite> kept;
    for (const auto& sp : atlas->sprites) {
        // The page number was taken from pages when the sprite was added, so it is in range.
        // Touching the edge is allowed: x 96 and width 32 fit a page 128 wide.
        const Page& p = atlas->pages[static_cast<size_t>(sp.page)];
        if (sp.x + sp.width > p.width || sp.y + sp.height > p.height)
            Debug::LogWarning("[Atlas] " + name + ": sprite \"" + sp.name + "\" lies outside the texture, dropped");
        else
            kept.push_back(sp);
    }
    atlas->sprites = std::move(kept);
    return atlas;
}

// Each index line is both the file's name in the folder and the name the atlas is registered
// under. A missing description is skipped without stopping the rest; the result counts the
// descriptions registered, including those that yielded no sprites.
int Atlas::LoadAll(const std::string& folder) {
    auto index = Resources::LoadTextUtf8(folder + "/index");
    if (!index) {
        Debug::LogWarning("[Atlas] no " + folder + "/index.txt: sprites draw flat");
        return 0;
    }
    std::istringstream in(*index);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        // Strips the carriage return of Windows line ends, which would otherwise become part of
        // the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        auto bytes = Resources::LoadBytes(folder + "/" + line, {".atlas"});
        if (!bytes) {
            Debug::LogWarning("[Atlas] " + line + ": no description in " + folder);
            continue;
        }
        Register(Parse(line, std::string(bytes->begin(), bytes->end())));
        ++count;
    }
    return count;
}

}  // namespace engine
