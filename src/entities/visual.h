// Look helpers of the road objects: drop shadows, textured props, frame-by-frame sprite
// animations, attached particle or trail effects, and a render queue of an object's own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "entities/entity.h"

struct Shadow;
namespace engine {
class GameObject;
class Material;
class SceneRenderer;
class Sprite;
class UITexture;
}  // namespace engine

namespace Entities {

// The drop shadow under a car, drone, rocket, barricade or missile, on its own node with a
// texture widget.
class EntityShadow : public engine::Behaviour {
  public:
    engine::UITexture* shadow = nullptr;  // the texture widget of the node, taken at each Init
    float prevAlpha = 0;                  // the configured alpha, restored by ShowShadow

    // Without a configuration the node is scaled to 0, which hides the shadow.
    void Init(const Shadow* config);
    void HideShadow();
    void ShowShadow();
};

// A textured part placed and tinted from configuration (a rotor blade, a turret barrel, a beam).
class ZVVisualProp : public Entity {
  public:
    engine::UITexture* texture = nullptr;  // set in the template
    float prevAlpha = 1;                   // restored by ShowTexture

    bool isUsed() const { return isUsed_; }
    void SetIsUsed(bool used) { isUsed_ = used; }

    // layer and something are not used. A colour of four values tints the widget; without one
    // the colour stays and alpha 1 is what ShowTexture restores. A scale of two values or more
    // scales the node (depth kept).
    void CreateVisProp(int layer, float x, float y, int something, float width, float height,
                       const std::string& textureFile, const std::vector<float>& scale,
                       const std::vector<float>& col);
    void SetCol(float r, float g, float b, float a);
    void HideTexture();
    void ShowTexture();

  private:
    bool isUsed_ = false;
};

// A frame-by-frame sprite animation stepped by its owner: frame n is the sprite
// spritePrefix + n written with at least two digits.
class ZVPlaySpriteAnim : public engine::Behaviour {
  public:
    static constexpr float FPS = 0.016666668f;  // the frame period

    engine::Sprite* sprite = nullptr;  // set in the template
    std::string spritePrefix;          // set in the template
    int totalFrames = 0;               // set in the template
    bool isPixelPerfect = false;
    bool isLooping = false;
    bool isDone = false;  // a non-looping animation has shown its last frame
    int i = 0;            // the next frame to show
    float elapsed = 0;    // since the last frame change

    // Sizes are width and height x scaleFactor, rounded half to even.
    void Init(int width, int height, bool pixelPerfect, bool loop, float scaleFactor);
    // At most one frame per call; the time past the frame period is dropped.
    void OnUpdate(float dt);
    int GetHeight() const;
    bool IsDone() const { return isDone; }
    // One frame per engine frame, for ever, numbered with three digits up to 99 (a check of the
    // art; no game code starts it).
    void TestAnim();

    void OnDisable() override;  // shows nothing until the next frame is set

  private:
    engine::Routine TestAnimRoutine();
};

// Holder of one effect made from an object template (a shot's trail), hidden while the player's
// vehicle is dead. The effect object is kept as a child and reused by the next Init of the same
// template, so a pooled shot carries one effect however often it is set up.
class ZVAtachedFX : public engine::Behaviour {
  public:
    void OnEnable() override;
    void OnDisable() override;  // deactivates the effect objects

    // Activates the holder with the effect of FXLoc at (0, 0, 0), scale 1 and rotation rot, and
    // places the holder at offset (depth kept). An unknown template is logged and shows nothing.
    void Init(const std::string& FXLoc, const std::vector<float>& offset, float rot);
    engine::GameObject* effect() const { return fx_.get(); }  // none before the first Init

  private:
    void OnAvatarDead(double duration);
    void DeactivateChildren();

    engine::Handle<engine::GameObject> fx_;
    std::string fxLoc_;
};

// Gives the node's renderer (or its particle system's renderer) a material copy of its own with
// this render queue, before the first frame.
class SetRenderQueue : public engine::Behaviour {
  public:
    int renderQueue = 2000;
    std::shared_ptr<engine::Material> mMat;  // the copy this component made
    engine::SceneRenderer* renderer = nullptr;

    void Awake() override;  // takes the node's renderer
    void Start() override;  // "ren is null" on the error log when there is none
    void OnDestroy() override;
};

}  // namespace Entities
