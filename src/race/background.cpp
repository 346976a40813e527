/*
 * Scrolls the road by moving its tile holders and wrapping them. Init puts the template's textures
 * on the tiles and sets up each holder, then OnUpdate hands the holders the player's vertical
 * speed and moves them. LateUpdate works on the positions that step left behind, so it has to run
 * after it.
 */
#include "race/background.h"

#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "race/marker_manager.h"

void BackgroundManager::Awake() {
    instance_ = this;
    // With no first holder, no child under it or no texture on that child, the width stays 0.
    if (!TextureParents.empty() && TextureParents[0] && TextureParents[0]->gameObject()->childCount() > 0)
        if (auto* tile = TextureParents[0]->gameObject()->GetChild(0)->GetComponent<engine::UITexture>())
            width_ = tile->width();
}

void BackgroundManager::OnDestroy() {
    // An instance that has since taken over the static pointer is left in place.
    if (instance_ == this) instance_ = nullptr;
}

void BackgroundManager::Init(std::shared_ptr<BackgroundTemplateConfig> c) {
    config = std::move(c);
    if (config && !config->tile.empty()) {
        size_t j = 0;
        for (engine::UITexture* widget : actualTextures) {
            SetTexture(widget, config->tile[j].texture);
            // The index wraps, so three tiles over five widgets give 0, 1, 2, 0, 1.
            j = (j + 1) % config->tile.size();
        }
    }
    for (Entities::Entity* holder : TextureParents) {
        if (!holder) continue;
        holder->SetSpeedMin(-10000, -10000);
        holder->SetSpeedMax(10000, 10000);
        holder->SetAvatarSpeedK(0, 1);
        holder->SetTimeK(1);
        const engine::Vector3 p = holder->transform().localPosition;
        holder->SetLoc(p.x, p.y);
    }
}

void BackgroundManager::OnUpdate(float dt, float avatarSpeedY) {
    for (Entities::Entity* holder : TextureParents) {
        if (!holder) continue;
        holder->SetAvatarSpeed(0, avatarSpeedY);
        holder->Entity::OnUpdate(dt, avatarSpeedY);
    }
}

void BackgroundManager::LateUpdate() {
    // Holder 0 is tested against holder 1 as it stands, then holder 1 against holder 0 as moved.
    for (size_t i = 0; i < TextureParents.size(); ++i) {
        Entities::Entity* holder = TextureParents[i];
        const size_t other = i == 0 ? 1 : 0;
        if (!holder || other >= TextureParents.size() || !TextureParents[other]) continue;
        engine::Transform& tr = holder->transform();
        float y = tr.localPosition.y;
        // With holder 0 at -2875 and holder 1 at 5, holder 0 goes to 5 + 2880 = 2885.
        if (y < WRAP_BELOW_Y) y = TextureParents[other]->transform().localPosition.y + HOLDER_SPACING;
        tr.localPosition = {tr.localPosition.x, y, tr.localPosition.z};
        // The logical location gets the same y as the node, so the two agree after a jump.
        holder->SetLoc(tr.localPosition.x, y);
        // the sign holder never moves: its step only puts it back at its place
        if (MarkerManager* markers = MarkerManager::Instance()) markers->OnUpdate(0, 0);
    }
}
