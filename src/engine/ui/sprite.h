// A sprite from an atlas by name; simple or filled (a share of it drawn, for bars and clocks).
// A sprite with a border is nine-sliced: its corners keep their size (shrinking only with the
// sprite drawn smaller than it was made), its edges and middle stretch. A sprite missing from its
// atlas (or without an atlas) draws as a flat quad of a colour derived from its name; an empty
// name or "None" draws nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/atlas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/widget.h"

namespace engine {

class Sprite : public Widget {
  public:
    enum class Type { Simple, Filled };
    enum class FillDirection { Horizontal, Vertical };

    // Room for the usual sprite name, so a pooled sprite named again in a frame copies the name
    // without allocating.
    static constexpr size_t kNameRoom = 47;
    Sprite() { spriteName.reserve(kNameRoom); }

    // source
    std::shared_ptr<Atlas> atlas;
    std::string spriteName;
    void SetAtlas(const std::string& atlasName) { atlas = Atlas::Find(atlasName); }
    const AtlasSprite* GetAtlasSprite() const;

    // filling
    Type type = Type::Simple;
    FillDirection fillDirection = FillDirection::Horizontal;
    bool invert = false;  // fill from the right (or top) instead
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }

    void MakePixelPerfect() override;  // the sprite's own size (the size it was made at)
    // For a sprite first shown mid-run (on a panel hidden at the load, or clear): its atlas page
    // is loaded now, handed to the renderer and held while the sprite lives, so the frame that
    // first draws it loads nothing.
    void PreparePicture();
    void Fill(DrawList& out, Color finalColor) const override;

  private:
    // How the sprite's texture runs along its width and height at its present size.
    void SliceFor(const AtlasSprite& s, SliceAxis& u, SliceAxis& v) const;
    float fillAmount_ = 1;
    std::shared_ptr<Texture> prepared_;
};

}  // namespace engine
