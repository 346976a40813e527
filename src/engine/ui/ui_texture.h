// UITexture: a widget showing a whole texture by resource path; a missing one draws as a flat
// quad of a colour derived from the path.
#pragma once

#include <memory>
#include <string>

#include "engine/resources.h"
#include "engine/ui/widget.h"

namespace engine {

class UITexture : public Widget {
  public:
    std::shared_ptr<Texture> mainTexture;
    std::string texturePath;  // the name a missing texture's stand-in colour comes from
    // Loads the texture resource (path without extension); false when it is missing.
    bool SetTexturePath(const std::string& path);

    void MakePixelPerfect() override;  // the texture's own size
    void Fill(DrawList& out, Color finalColor) const override;
};

}  // namespace engine
