// Sprite atlases: named sprites cut from one texture, kept in the atlas's own order.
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
};

// The mean colour of the opaque pixels in the middle of a rectangle of the texture (x, y from its
// upper-left): what a label on the picture is read against. None without pixels or opaque ones.
std::optional<Color> MiddleColor(const Texture& t, int x, int y, int w, int h);

class Atlas {
  public:
    std::string name;
    std::string texturePath;  // resource path of the texture, without extension
    std::vector<AtlasSprite> sprites;

    const AtlasSprite* GetSprite(const std::string& spriteName) const;
    std::vector<std::string> GetListOfSprites() const;  // in the atlas's order
    // Loaded once and held while the atlas is: every sprite draws from it each frame.
    std::shared_ptr<Texture> texture() const;  // none when the texture is missing
    // MiddleColor of one of its sprites, read when the texture loads (its pixels then go to the
    // renderer); none before that or for a sprite of another atlas.
    std::optional<Color> MiddleOf(const AtlasSprite& sprite) const;

    // registry by name (atlases are game data the content registers)
    static void Register(std::shared_ptr<Atlas> atlas);
    static std::shared_ptr<Atlas> Find(const std::string& name);
    static void ClearRegistry();

    // Reads a description the art tool writes: "texture <path> <width> <height>" then
    // "sprite <name> <x> <y> <w> <h>" a line. Bad lines are logged and skipped; a sprite reaching
    // outside the texture is dropped; without a texture line the atlas has no sprites.
    static std::shared_ptr<Atlas> Parse(const std::string& name, const std::string& text);
    // Registers every atlas listed in "<folder>/index.txt" from "<folder>/<name>.atlas"; answers how many.
    static int LoadAll(const std::string& folder = "Atlases");

  private:
    mutable std::shared_ptr<Texture> texture_;
    mutable std::vector<std::optional<Color>> middles_;  // by sprite, in the sprites' order
};

}  // namespace engine
