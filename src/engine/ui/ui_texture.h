// UITexture: a widget showing a whole texture by resource path. SetTexturePath is the one way to
// name its picture; a name that resolves to nothing draws as a flat quad of a colour derived from
// the path and is reported once (the data check has already passed it: the file was lost).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/resources.h"
#include "engine/ui/widget.h"

namespace engine {

class UITexture : public Widget {
  public:
    // Room for the usual resource path, so a pooled picture named again in a frame copies its
    // path without allocating.
    static constexpr size_t kPathRoom = 95;
    UITexture() { path_.reserve(kPathRoom); }

    std::shared_ptr<Texture> mainTexture;
    const std::string& texturePath = path_;  // read only: the name the picture was loaded by
    // Loads the texture resource (path without extension); false when it is missing.
    bool SetTexturePath(std::string_view path);  // the shown path again keeps its picture
    // Shows a picture made at run time (a downloaded one); none clears the widget.
    void SetTexture(std::shared_ptr<Texture> texture);

    void MakePixelPerfect() override;  // the texture's own size
    void Fill(DrawList& out, Color finalColor) const override;

  private:
    std::string path_;
};

}  // namespace engine
