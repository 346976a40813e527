/*
 * Draws a drone's body as two halves that share one texture, chosen by mount side and rarity.
 * While enabled it listens for evolutions and redraws through SetBody.
 */
#include "screens/shell/store_drone_script.h"

#include "config/drone_configs.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "profile/drone_data.h"

namespace UI {

void StoreDroneScript::OnEnable() {
    ZVActionManager::Drone::OnEvo.Add(this, &StoreDroneScript::OnEvo);
}

void StoreDroneScript::OnDisable() {
    ZVActionManager::Drone::OnEvo.Remove(this, &StoreDroneScript::OnEvo);
}

void StoreDroneScript::OnEvo() {
    if (Drone && Drone->Config) SetBody(Drone->Config->slot);
}

// The single body picture is hidden before any check, so it stays hidden on failure too. Each
// early return logs the reason and leaves the halves as they were.
void StoreDroneScript::SetBody(const std::string& side) {
    if (Body) Body->gameObject()->SetActive(false);
    if (!Drone) {
        engine::Debug::LogError("[StoreDroneScript] no drone to show");
        return;
    }
    std::string file;
    try {
        const auto texture = Drone->TextureData();
        if (!texture) {
            engine::Debug::LogError("[StoreDroneScript] no textures for drone " + Drone->Id());
            return;
        }
        file = side == "left" ? texture->GetLeftTextureByRarity(Drone->Rarity())
                              : texture->GetRightTextureByRarity(Drone->Rarity());
    } catch (const std::exception& e) {
        engine::Debug::LogError("[StoreDroneScript] no body texture for drone " + Drone->Id() + ": " +
                                e.what());
        return;
    }
    const std::string path = Utils::StripExtensions(file);
    for (engine::UITexture* half : {BodyLeft, BodyRight}) {
        if (!half) continue;
        half->gameObject()->SetActive(true);
        half->SetTexturePath(path);
        half->MakePixelPerfect();
        // The cap has to follow MakePixelPerfect, which sets the size from the texture: with the
        // default limit, a height of 260 becomes 200 and one of 150 stays.
        if (half->height() > MaxBodyHeight) half->SetHeight(MaxBodyHeight);
    }
}

}  // namespace UI
