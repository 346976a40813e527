#include "engine/ui/atlas.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<Atlas>>& Registry() {
    static std::map<std::string, std::shared_ptr<Atlas>> r;
    return r;
}
}  // namespace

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

std::shared_ptr<Texture> Atlas::texture() const {
    return texturePath.empty() ? nullptr : Resources::LoadTexture(texturePath);
}

void Atlas::Register(std::shared_ptr<Atlas> atlas) {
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

}  // namespace engine
