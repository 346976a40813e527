// The names the code registers where it names them, looked up in the built resources the way the
// game looks them up: a sprite in its atlas, a picture or a clip by resource path.
#include "asset_check.h"
#include "engine/art_names.h"

namespace AssetCheck {

std::vector<std::string> CheckCodeNames(const BuiltArt& built) {
    std::vector<std::string> out;
    for (const engine::ArtName& n : engine::ArtNames::All()) {
        const std::string head = "\"" + n.where + "\": ";
        switch (n.kind) {
            case engine::ArtKind::Sprite:
                if (!built.HasSprite(n.name, n.atlas))
                    out.push_back(head + "no sprite \"" + n.name + "\" in atlas \"" + n.atlas + "\"");
                break;
            case engine::ArtKind::Texture:
                if (!BuiltArt::HasImage(n.name)) out.push_back(head + "no image \"" + n.name + "\"");
                break;
            case engine::ArtKind::Clip:
                if (!BuiltArt::HasClip(n.name)) out.push_back(head + "no clip \"" + n.name + "\"");
                break;
        }
    }
    return out;
}

}  // namespace AssetCheck
