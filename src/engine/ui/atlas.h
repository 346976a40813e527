// Sprite atlases: named sprites cut from one or more textures (pages), kept in the atlas's own order.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"

namespace engine {

struct AtlasSprite {
    std::string name;
    int x = 0, y = 0;           // upper-left corner in the texture, pixels
    int width = 0, height = 0;  // pixels; also the sprite's pixel-perfect size
    int page = 0;               // the texture it is cut from, in the description's order
    // Insets, pixels, of the corners a sprite drawn at another size keeps 1:1 (its edges and its
    // middle stretch between them); none for a sprite that scales whole.
    int borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
    bool HasBorder() const { return borderLeft > 0 || borderTop > 0 || borderRight > 0 || borderBottom > 0; }
    // The size it was made at, where the art step cut its middle to a few texels (a middle drawn
    // stretched looks the same at any size); none when its pixels are all of it.
    int fullWidth = 0, fullHeight = 0;
    int FullWidth() const { return fullWidth > 0 ? fullWidth : width; }  // its own size
    int FullHeight() const { return fullHeight > 0 ? fullHeight : height; }
    // Its MiddleColor as the art step read it from the built page (`middleKnown` when the
    // description gave it; `middle` is then none for a sprite without an opaque middle).
    bool middleKnown = false;
    std::optional<Color> middle = std::nullopt;
};

// The mean colour of the opaque pixels in the middle of a rectangle of the texture (x, y from its
// upper-left): what a label on the picture is read against. None without pixels or opaque ones.
std::optional<Color> MiddleColor(const Texture& t, int x, int y, int w, int h);

class Atlas {
  public:
    std::string name;
    std::string texturePath;  // resource path of the first page's texture, without extension
    std::vector<AtlasSprite> sprites;

    struct Page {
        std::string path;  // resource path, without extension
        int width = 0, height = 0;
    };
    // Every page, the first at texturePath; none for an atlas made in memory with only texturePath.
    std::vector<Page> pages;

    const AtlasSprite* GetSprite(const std::string& spriteName) const;
    std::vector<std::string> GetListOfSprites() const;  // in the atlas's order
    // The texture of the sprite's page, loaded when one of its sprites is first drawn. The atlas
    // does not hold it: the draws and the resource cache do, so a page no scene draws any more
    // goes with the scene that drew it. None when the texture is missing.
    std::shared_ptr<Texture> texture(const AtlasSprite& sprite) const;
    // MiddleColor of one of its sprites (inside its border): the one its description gives, else
    // (said once a sprite) read once per page, from the file when the page is not loaded, without
    // keeping it; none for a sprite of another atlas or without pixels.
    std::optional<Color> MiddleOf(const AtlasSprite& sprite) const;

    // registry by name (atlases are game data the content registers)
    static void Register(std::shared_ptr<Atlas> atlas);
    static std::shared_ptr<Atlas> Find(const std::string& name);
    static void ClearRegistry();

    // Reads a description the art tool writes: "texture <path> <width> <height>" then
    // "sprite <name> <x> <y> <w> <h>" a line, cut from the texture line above it (each texture
    // line starts a page), each sprite with a border followed by "border <left> <top> <right>
    // <bottom>", and the size it was made at, "<width> <height>", when its middle was cut; then
    // "middle <r> <g> <b>" (or "middle none") of each sprite, its MiddleColor on the page. Bad
    // lines are logged and skipped (a bad border leaves its sprite whole); a sprite reaching
    // outside its texture is dropped; without a texture line the atlas has no sprites.
    static std::shared_ptr<Atlas> Parse(const std::string& name, const std::string& text);
    // Registers every atlas listed in "<folder>/index.txt" from "<folder>/<name>.atlas"; answers how many.
    static int LoadAll(const std::string& folder = "Atlases");

  private:
    struct Loaded {
        std::weak_ptr<Texture> texture;
        bool middlesRead = false;
    };
    // Drawn every frame: the page as the atlas holds it, not a copy; none for a sprite without one.
    const Page* PageOf(const AtlasSprite& sprite) const;
    size_t PageCount() const;
    void ReadMiddles(size_t page, const Texture& pixels) const;
    mutable std::vector<Loaded> loaded_;                 // by page
    mutable std::vector<std::optional<Color>> middles_;  // by sprite, in the sprites' order
    mutable std::vector<bool> readMiddle_;               // by sprite: said that its own was missing
    mutable Page onlyPage_;  // the one page of an atlas made in memory, kept to its texturePath
};

}  // namespace engine
