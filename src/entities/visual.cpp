/*
 * Dresses scene nodes with textures, sprite frames and effects, and hides or shows them again
 * without rebuilding them. Shadows and props take their look from configuration and remember an
 * alpha, so that showing restores the tint's own opacity after hiding has set it to 0. Sprite
 * animations step through numbered sprite names by elapsed time. Attached effects keep one
 * instance under a holder and reuse it while the template stays the same. The render queue
 * component gives its renderer a private material, so that its draw order can change alone.
 */
#include "entities/visual.h"

#include <cstdio>

#include "config/effect_configs.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/scene_renderer.h"
#include "engine/templates.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "platform/numbers.h"

namespace Entities {

// ---------------------------------------------------------------------------------------------
// EntityShadow

void EntityShadow::Init(const Shadow* config) {
    shadow = GetComponent<engine::UITexture>();
    engine::Transform& tr = transform();
    // A vehicle without a shadow shrinks the node to nothing instead of deactivating it; the next
    // Init with a configuration sets the scale back to one.
    if (!config) {
        tr.localScale = engine::Vector3::zero();
        return;
    }
    tr.localScale = engine::Vector3::one();
    Entity::SetTexture(shadow, config->texture);
    if (shadow) shadow->SetDimensions(config->width, config->height);
    Entity::SetColor(shadow, config->color);
    // Without a fourth colour component the widget's alpha is read back after the tint was
    // applied, and 1 stands in when there is no widget. ShowShadow relies on this value, so it
    // must be taken before anything hides the shadow.
    prevAlpha = config->color.size() >= 4 ? config->color[3] : (shadow ? shadow->alpha() : 1.0f);
    const float ox = config->offset.size() > 0 ? static_cast<float>(config->offset[0]) : 0;
    const float oy = config->offset.size() > 1 ? static_cast<float>(config->offset[1]) : 0;
    tr.localPosition = {ox, oy, 0};
}

void EntityShadow::HideShadow() {
    if (shadow) shadow->SetAlpha(0);
}

void EntityShadow::ShowShadow() {
    if (shadow) shadow->SetAlpha(prevAlpha);
}

// ---------------------------------------------------------------------------------------------
// ZVVisualProp

void ZVVisualProp::CreateVisProp(int /*layer*/, float x, float y, int /*something*/, float width,
                                 float height, const std::string& textureFile,
                                 const std::vector<float>& scale, const std::vector<float>& col) {
    isUsed_ = true;
    engine::Transform& tr = transform();
    tr.localPosition = {x, y, tr.localPosition.z};
    SetTexture(texture, textureFile);
    if (texture) texture->SetDimensions(platform::TruncateToInt32(width), platform::TruncateToInt32(height));
    // Only a colour of exactly four components is applied. An empty one leaves the widget's tint
    // alone but makes ShowTexture restore full alpha; any other length changes neither the tint
    // nor prevAlpha.
    if (col.size() == 4) {
        SetColor(texture, col);
        prevAlpha = col[3];
    } else if (col.empty()) {
        prevAlpha = 1;
    }
    if (scale.size() >= 2) tr.localScale = {scale[0], scale[1], tr.localScale.z};
}

void ZVVisualProp::SetCol(float r, float g, float b, float a) {
    SetColor(texture, r, g, b, a);
    // Kept in step with the tint, so a later hide and show returns to this alpha and not to the
    // one from CreateVisProp.
    prevAlpha = a;
}

void ZVVisualProp::HideTexture() {
    if (texture) texture->SetAlpha(0);
}

void ZVVisualProp::ShowTexture() {
    if (texture) texture->SetAlpha(prevAlpha);
}

// ---------------------------------------------------------------------------------------------
// ZVPlaySpriteAnim

void ZVPlaySpriteAnim::Init(int width, int height, bool pixelPerfect, bool loop, float scaleFactor) {
    isDone = false;
    i = 0;
    elapsed = 0;
    isPixelPerfect = pixelPerfect;
    isLooping = loop;
    if (sprite)
        sprite->SetDimensions(platform::RoundToInt32(static_cast<float>(width) * scaleFactor),
                              platform::RoundToInt32(static_cast<float>(height) * scaleFactor));
}

void ZVPlaySpriteAnim::OnUpdate(float dt) {
    // A run that does not loop ends here: with 3 frames, i reaches 3 as frame 2 is set, and the
    // following update raises isDone. With no frames at all, the first update does so even when
    // looping.
    if (i >= totalFrames) {
        isDone = true;
        return;
    }
    elapsed += dt;
    // FPS is used as the time between frames, not as a rate. At 0.1 with steps of 0.04, the third
    // update reaches 0.12 and sets the frame; the extra 0.02 is dropped by the reset below, so one
    // update never advances more than one frame.
    if (elapsed < FPS) return;
    if (sprite) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", i);
        sprite->spriteName = spritePrefix + number;
        if (isPixelPerfect) sprite->MakePixelPerfect();
    }
    i += 1;
    elapsed = 0;
    // Wrapping at once keeps i below totalFrames, so a looping animation does not reach the end
    // test above.
    if (isLooping && i >= totalFrames) i = 0;
}

int ZVPlaySpriteAnim::GetHeight() const {
    return sprite ? sprite->height() : 0;
}

void ZVPlaySpriteAnim::OnDisable() {
    if (sprite) sprite->spriteName = "None";
}

void ZVPlaySpriteAnim::TestAnim() {
    if (totalFrames >= 1) StartRoutine("TestAnim", TestAnimRoutine());
}

engine::Routine ZVPlaySpriteAnim::TestAnimRoutine() {
    // Moves on one frame per rendered frame, ignoring FPS, and has no end of its own.
    for (int frame = 0;; frame = frame + 1 >= totalFrames ? 0 : frame + 1) {
        if (sprite) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d", frame);
            sprite->spriteName = spritePrefix + number;
        }
        co_await engine::NextFrame();
    }
}

// ---------------------------------------------------------------------------------------------
// ZVAtachedFX

void ZVAtachedFX::OnEnable() {
    ZVActionManager::Game::AvatarDead.Add(this, &ZVAtachedFX::OnAvatarDead);
}

void ZVAtachedFX::OnDisable() {
    // Effects are switched off with the holder, so enabling it again does not bring them back by
    // itself; Init reactivates the one it keeps.
    DeactivateChildren();
    ZVActionManager::Game::AvatarDead.Remove(this, &ZVAtachedFX::OnAvatarDead);
}

void ZVAtachedFX::OnAvatarDead(double /*duration*/) {
    DeactivateChildren();
}

void ZVAtachedFX::DeactivateChildren() {
    // A copy: deactivation hooks of the effects may re-parent them.
    const std::vector<engine::GameObject*> children = gameObject()->children();
    for (engine::GameObject* child : children)
        if (child) child->SetActive(false);
}

void ZVAtachedFX::Init(const std::string& FXLoc, const std::vector<float>& offset, float rot) {
    gameObject()->SetActive(true);
    engine::GameObject* fx = fx_.get();
    // The kept effect is reused only if it came from the same template and is still a child of
    // this node.
    if (fx && (fxLoc_ != FXLoc || fx->transform().parent() != &transform())) {
        // Another template, or an effect someone took away: the old one goes.
        fx->SetActive(false);
        engine::Destroy(fx);
        fx = nullptr;
    }
    if (!fx) {
        fx_.reset();
        // Recorded before the build is known to succeed; after a failure fx_ stays empty, so the
        // next Init tries again even for the same template.
        fxLoc_ = FXLoc;
        fx = engine::Instantiate(FXLoc, gameObject());
        if (!fx) {
            engine::Debug::LogError("[ZVAtachedFX] no effect template \"" + FXLoc + "\"");
            return;
        }
        fx_ = fx;
    }
    engine::Transform& ft = fx->transform();
    ft.localPosition = engine::Vector3::zero();
    ft.localScale = engine::Vector3::one();
    ft.SetLocalRotationZ(rot);
    // Needed for a reused effect too, since DeactivateChildren may have switched it off. Rotation
    // goes on the effect itself, while the offset moves the holder.
    fx->SetActive(true);
    engine::Transform& tr = transform();
    const float ox = offset.size() > 0 ? offset[0] : 0.0f;
    const float oy = offset.size() > 1 ? offset[1] : 0.0f;
    tr.localPosition = {ox, oy, tr.localPosition.z};
}

// ---------------------------------------------------------------------------------------------
// SetRenderQueue

void SetRenderQueue::Awake() {
    renderer = GetComponent<engine::SceneRenderer>();
}

void SetRenderQueue::Start() {
    if (!renderer)
        if (auto* particles = GetComponent<engine::ParticleSystem>()) renderer = particles->renderer();
    if (!renderer) {
        engine::Debug::LogError("ren is null");
        return;
    }
    const std::shared_ptr<engine::Material>& shared = renderer->sharedMaterial();
    // The queue is set on a copy because the shared material may serve other renderers, whose draw
    // order would change with it. A renderer without a material gets a default one.
    mMat = shared ? std::make_shared<engine::Material>(*shared) : std::make_shared<engine::Material>();
    mMat->renderQueue = renderQueue;
    renderer->SetMaterial(mMat);
}

void SetRenderQueue::OnDestroy() {
    mMat.reset();
}

}  // namespace Entities
