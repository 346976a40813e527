// The look helpers: textured props, sprite animations, attached effects on pooled shots and
// render queues of their own.
#include "entities/visual.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "config/projectile_configs.h"
#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/scene_renderer.h"
#include "engine/templates.h"
#include "engine/ui/atlas.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "entities/projectile.h"
#include "framework/action_manager.h"
#include "platform/json_node.h"
#include "race/game.h"
#include "race/game_scene.h"
#include "support/engine_fixture.h"

using engine::GameObject;

namespace zvtest {
namespace {

// The components are put together by hand on bare nodes, and each test drives them either by
// calling OnUpdate with a time step of its own or by running engine frames.
class Visuals : public EngineFixture {
  protected:
    void TearDown() override {
        // The engine goes first, while the atlas registry and the game state still exist for
        // whatever its nodes use on the way out. Both are static and would otherwise carry over
        // into the next test.
        engine_.reset();
        engine::Atlas::ClearRegistry();
        Game::ResetForTests();
        EngineFixture::TearDown();
    }

    Entities::ZVPlaySpriteAnim* Anim(int frames, bool loop) {
        auto* go = GameObject::Create("anim");
        auto* anim = go->AddComponent<Entities::ZVPlaySpriteAnim>();
        anim->sprite = go->AddComponent<engine::Sprite>();
        anim->spritePrefix = "Explosion_";
        anim->totalFrames = frames;
        // The arguments are width, height, whether each frame brings its own size, whether to
        // loop, and the scale applied to the size.
        anim->Init(100, 100, false, loop, 1);
        return anim;
    }

    // The sprite names shown after each of the steps, "done" once the animation reports it.
    static std::vector<std::string> Steps(Entities::ZVPlaySpriteAnim* anim, float dt, int steps) {
        // The name is read from the sprite after each update, so a step that changes nothing
        // repeats the last name and a skipped frame shows as a gap in the numbers.
        std::vector<std::string> shown;
        for (int s = 0; s < steps; ++s) {
            anim->OnUpdate(dt);
            shown.push_back(anim->IsDone() ? "done" : anim->sprite->spriteName);
        }
        return shown;
    }
};

TEST_F(Visuals, APropPlacesItsTextureAndRestoresItsOwnAlpha) {
    auto* go = GameObject::Create("blade");
    go->transform().localPosition = {0, 0, 3};
    auto* prop = go->AddComponent<Entities::ZVVisualProp>();
    prop->texture = go->AddComponent<engine::UITexture>();
    prop->texture->color = {0.2f, 0.4f, 0.6f, 0.5f};
    EXPECT_FALSE(prop->isUsed());

    // without a colour the widget keeps its own, and alpha 1 is what comes back
    prop->CreateVisProp(4, 12, -30, 0, 80.9f, 20.2f, "resources/Vehicle/Blade.png", {}, {});
    EXPECT_TRUE(prop->isUsed());
    // The second and third arguments are the place; the depth of 3 set above is kept.
    EXPECT_EQ(go->transform().localPosition, engine::Vector3(12, -30, 3));
    // Sizes are cut to whole pixels here: 80.9 gives 80 and 20.2 gives 20. The sprite animation
    // further down rounds instead.
    EXPECT_EQ(prop->texture->width(), 80);
    EXPECT_EQ(prop->texture->height(), 20);
    EXPECT_EQ(prop->texture->texturePath, "resources/Vehicle/Blade");
    EXPECT_EQ(prop->texture->color, engine::Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(go->transform().localScale, engine::Vector3::one());
    prop->HideTexture();
    EXPECT_FLOAT_EQ(prop->texture->alpha(), 0);
    prop->ShowTexture();
    EXPECT_FLOAT_EQ(prop->texture->alpha(), 1);

    // a colour tints it and its alpha is restored; two scale values scale the node, depth kept
    prop->CreateVisProp(4, 0, 0, 0, 10, 10, "resources/Vehicle/Blade.png", {2, 0.5f}, {1, 0, 0, 0.7f});
    EXPECT_EQ(prop->texture->color, engine::Color(1, 0, 0, 0.7f));
    EXPECT_EQ(go->transform().localScale, engine::Vector3(2, 0.5f, 1));
    prop->HideTexture();
    prop->ShowTexture();
    EXPECT_FLOAT_EQ(prop->texture->alpha(), 0.7f);
    // SetCol also replaces the alpha that ShowTexture brings back: after the next hide and show it
    // is 0.25, not the 0.7 of the set-up.
    prop->SetCol(0, 1, 0, 0.25f);
    prop->HideTexture();
    prop->ShowTexture();
    EXPECT_EQ(prop->texture->color, engine::Color(0, 1, 0, 0.25f));
}

TEST_F(Visuals, ASpriteAnimationShowsOneFramePerStepWhateverTheStep) {
    struct Case {
        int frames;
        bool loop;
        float dt;
        std::vector<std::string> shown;
    };
    // The looping row wraps from frame 01 to 00 and never reports done. In the last row half a
    // second would cover 30 frames at 60 a second, more than the whole animation, yet each step
    // moves on by one.
    const std::vector<Case> cases = {
        // three frames on three steps, done on the fourth
        {3, false, 1.0f / 60, {"Explosion_00", "Explosion_01", "Explosion_02", "done"}},
        // a tenth of a second is still one frame, the rest is dropped
        {3, false, 0.1f, {"Explosion_00", "Explosion_01", "Explosion_02", "done", "done"}},
        {2,
         true,
         1.0f / 60,
         {"Explosion_00", "Explosion_01", "Explosion_00", "Explosion_01", "Explosion_00"}},
        {12, false, 0.5f, {"Explosion_00", "Explosion_01", "Explosion_02"}},
    };
    for (const Case& c : cases) {
        auto* anim = Anim(c.frames, c.loop);
        // The expected list also sets the number of steps, so the row of 12 frames stops after
        // three of them without reaching its end.
        EXPECT_EQ(Steps(anim, c.dt, static_cast<int>(c.shown.size())), c.shown)
            << c.frames << " frames at dt " << c.dt;
    }
}

TEST_F(Visuals, ASpriteAnimationWaitsForAWholeFramePeriodAndNumbersWithTwoDigits) {
    auto* anim = Anim(12, false);
    anim->OnUpdate(0.01f);
    // 0.01 s is less than a frame period of 1/60 s (about 0.0167), so no frame has been shown. The
    // second call brings the sum to 0.02 s and the first one appears.
    EXPECT_EQ(anim->sprite->spriteName, "");
    anim->OnUpdate(0.01f);  // 0.02 s in all
    EXPECT_EQ(anim->sprite->spriteName, "Explosion_00");
    // Eleven more periods lead from frame 00 to 11, the last of 12. The animation is not done
    // while that frame shows; it takes one period more.
    for (int s = 0; s < 11; ++s) anim->OnUpdate(1.0f / 60);
    EXPECT_EQ(anim->sprite->spriteName, "Explosion_11");
    EXPECT_FALSE(anim->IsDone());
    anim->OnUpdate(1.0f / 60);
    EXPECT_TRUE(anim->IsDone());

    // sizes round half to even; a new Init starts again
    anim->Init(5, 7, false, false, 0.5f);
    // At scale 0.5, 5 becomes 2.5 and goes to 2, while 7 becomes 3.5 and goes to 4. Cutting would
    // give 2 and 3, rounding up 3 and 4.
    EXPECT_EQ(anim->sprite->width(), 2);
    EXPECT_EQ(anim->sprite->height(), 4);
    EXPECT_EQ(anim->GetHeight(), 4);
    EXPECT_FALSE(anim->IsDone());
    anim->OnUpdate(1.0f / 60);
    EXPECT_EQ(anim->sprite->spriteName, "Explosion_00");

    // a pooled animation shows nothing until its next frame
    anim->gameObject()->SetActive(false);
    EXPECT_EQ(anim->sprite->spriteName, "None");
}

TEST_F(Visuals, APixelPerfectAnimationTakesEachFramesOwnSize) {
    auto atlas = std::make_shared<engine::Atlas>();
    atlas->name = "FX";
    // Two frames of different sizes lie side by side: 40 x 30 at x 0 and 64 x 48 at x 40.
    atlas->sprites = {{"Blast_00", 0, 0, 40, 30}, {"Blast_01", 40, 0, 64, 48}};
    engine::Atlas::Register(atlas);
    auto* anim = Anim(2, false);
    anim->sprite->atlas = atlas;
    anim->spritePrefix = "Blast_";
    // With the third argument true, the 10 x 10 given here yields to the size of the atlas entry,
    // taken anew on each frame.
    anim->Init(10, 10, true, false, 1);
    anim->OnUpdate(1.0f / 60);
    EXPECT_EQ(anim->sprite->width(), 40);
    anim->OnUpdate(1.0f / 60);
    EXPECT_EQ(anim->sprite->height(), 48);
}

TEST_F(Visuals, TheTestAnimationShowsAFramePerEngineFrameWithThreeDigits) {
    auto* anim = Anim(2, false);
    // This mode runs on engine frames instead of OnUpdate. It shows its first frame within the
    // call and wraps after the last one, although the animation was set up without a loop.
    anim->TestAnim();
    EXPECT_EQ(anim->sprite->spriteName, "Explosion_000");
    StepFrames(1);
    EXPECT_EQ(anim->sprite->spriteName, "Explosion_001");
    StepFrames(1);
    EXPECT_EQ(anim->sprite->spriteName, "Explosion_000");
}

TEST_F(Visuals, ARenderQueueGoesToTheNodesOwnMaterialCopyBeforeTheFirstFrame) {
    auto shared = std::make_shared<engine::Material>("Smoke");
    shared->color = {1, 0.5f, 0, 1};
    auto* go = GameObject::Create("sprite");
    auto* ren = go->AddComponent<engine::SpriteRenderer>();
    ren->SetSharedMaterial(shared);
    // A second renderer on the same material serves as the control: a queue written into the
    // shared material would show up here too.
    auto* other = GameObject::Create("other")->AddComponent<engine::SpriteRenderer>();
    other->SetSharedMaterial(shared);
    auto* setter = go->AddComponent<Entities::SetRenderQueue>();
    setter->renderQueue = 3100;
    // Adding the component and setting its field changes nothing yet; the queue is applied when
    // the first frame runs. That leaves time to set renderQueue after AddComponent.
    EXPECT_EQ(ren->renderQueue(), 2000);
    StepFrames(1);
    EXPECT_EQ(ren->renderQueue(), 3100);
    EXPECT_TRUE(ren->hasOwnMaterial());
    EXPECT_EQ(ren->sharedMaterial(), setter->mMat);
    EXPECT_EQ(ren->sharedMaterial()->color, shared->color);  // a copy of the shared one
    EXPECT_EQ(other->renderQueue(), 2000);

    // a particle system's renderer is found too
    auto* smoke = GameObject::Create("smoke");
    smoke->AddComponent<engine::ParticleSystem>();
    smoke->AddComponent<Entities::SetRenderQueue>()->renderQueue = 2500;
    StepFrames(1);
    EXPECT_EQ(smoke->GetComponent<engine::ParticleSystem>()->renderer()->renderQueue(), 2500);
}

TEST_F(Visuals, ARenderQueueWithoutARendererSaysSoAndChangesNothing) {
    auto* go = GameObject::Create("bare");
    auto* setter = go->AddComponent<Entities::SetRenderQueue>();
    StepFrames(1);
    EXPECT_TRUE(log_->ContainsError("ren is null"));
    // With no renderer on the node the component logs the error and makes no material copy.
    EXPECT_EQ(setter->mMat, nullptr);
}

// Adds effect templates to the base fixture: the game's own from GameScene, and a plain FX/Spark
// for tests that need an effect other than the rocket trail.
class AttachedEffects : public Visuals {
  protected:
    void SetUp() override {
        Visuals::SetUp();
        GameScene::Register();
        engine::Templates::Register("FX/Spark",
                                    [](GameObject& root) { root.AddComponent<engine::ParticleSystem>(); });
    }
    Entities::ZVAtachedFX* Holder() {
        auto* go = GameObject::Create("Trail");
        // The holder starts switched off, so Init has to switch it on itself for the effect to be
        // seen.
        go->SetActive(false);
        return go->AddComponent<Entities::ZVAtachedFX>();
    }
};

TEST_F(AttachedEffects, OneEffectShowsPerInitAndTheSameTemplateIsReused) {
    Entities::ZVAtachedFX* fx = Holder();
    fx->Init(GameScene::kRocketTrail, {0, -18}, 180);
    GameObject* holder = fx->gameObject();
    EXPECT_TRUE(holder->activeSelf());
    ASSERT_EQ(holder->childCount(), 1);
    GameObject* effect = fx->effect();
    EXPECT_EQ(effect->name(), "RocketTrail(Clone)");
    // The offset moves the holder and the rotation turns the effect inside it, so the two are
    // checked on different nodes.
    EXPECT_EQ(holder->transform().localPosition, engine::Vector3(0, -18, 0));
    EXPECT_FLOAT_EQ(effect->transform().localEulerAngles.z, 180);

    // The effect is pushed out of place to show that reusing it also resets it; otherwise a reused
    // trail would keep the position of its last use.
    effect->transform().localPosition = {5, 5, 5};
    fx->Init(GameScene::kRocketTrail, {3, 4}, 0);
    EXPECT_EQ(holder->childCount(), 1);
    EXPECT_EQ(fx->effect(), effect);
    EXPECT_EQ(effect->transform().localPosition, engine::Vector3::zero());
    EXPECT_TRUE(effect->activeSelf());

    // another template replaces the effect
    fx->Init("FX/Spark", {}, 0);
    // The children are counted after a frame has passed, by which time the replaced effect is
    // gone.
    StepFrames(1);
    ASSERT_EQ(holder->childCount(), 1);
    EXPECT_EQ(fx->effect()->name(), "Spark(Clone)");

    // an unknown template shows nothing and says so
    fx->Init("FX/Nothing", {}, 0);
    StepFrames(1);
    EXPECT_EQ(holder->childCount(), 0);
    EXPECT_TRUE(log_->ContainsError("FX/Nothing"));
}

TEST_F(AttachedEffects, ThePlayersDeathAndTheHoldersDisableHideTheEffect) {
    Entities::ZVAtachedFX* fx = Holder();
    fx->Init("FX/Spark", {}, 0);
    GameObject* effect = fx->effect();
    ZVActionManager::Game::AvatarDead.Invoke(12.5);
    EXPECT_FALSE(effect->activeSelf());
    // The death hides the effect only until the next set-up; the holder stays usable.
    fx->Init("FX/Spark", {}, 0);
    EXPECT_TRUE(effect->activeSelf());
    fx->gameObject()->SetActive(false);
    EXPECT_FALSE(effect->activeSelf());
    // a disabled holder no longer hears the death
    fx->gameObject()->SetActive(true);
    effect->SetActive(true);
    fx->gameObject()->SetActive(false);
    // The event converts to true while something listens to it, so false shows that the holder
    // took its handler off when it was disabled.
    EXPECT_FALSE(static_cast<bool>(ZVActionManager::Game::AvatarDead));
}

TEST_F(AttachedEffects, APooledShotSetUpAgainKeepsOneTrailDrawnAmongTheRoadsWidgets) {
    GameObject* go = engine::Instantiate(GameScene::kProjectile);
    auto* shot = go->GetComponent<Entities::Projectile>();
    ASSERT_NE(shot->trailFX, nullptr);
    ProjectileConfig p;
    p.width = 16;
    p.height = 36;
    p.fxPrefab = GameScene::kRocketTrail;
    p.fxPrefabOffset = SharedArray<float>(std::vector<float>{0, -18});
    p.fxPrefabRotation = 180;
    // Five rounds, because an effect left behind by each set-up would add up: the holder would
    // have five children instead of one.
    for (int setUp = 0; setUp < 5; ++setUp) {
        go->SetActive(false);  // back in the pool, then handed out again
        go->SetActive(true);
        shot->Init(p, 0, 0, 0, true);
        StepFrames(1);
    }
    GameObject* holder = shot->trailFX->gameObject();
    EXPECT_TRUE(holder->activeInHierarchy());
    ASSERT_EQ(holder->childCount(), 1);
    auto* smoke = holder->children()[0]->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(smoke, nullptr);
    // The effect was switched off and on with the shot in every round, so its particles have to be
    // started again, not just made visible.
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_EQ(smoke->renderer()->renderQueue(), GameScene::kTrailRenderQueue);

    // a shot without a trail leaves the holder hidden
    p.fxPrefab.clear();
    // An empty effect name means no trail. The holder still has the effect of the earlier rounds
    // and must be switched off to hide it.
    shot->Init(p, 0, 0, 0, true);
    EXPECT_FALSE(holder->activeSelf());
}

// Every "fxPrefab" anywhere in the shipped texts (the turrets' and the launcher cars' rockets).
void CollectEffects(const platform::JSONNode& node, std::set<std::string>& names) {
    // Walks the tree depth first. Objects and arrays are descended into; a string, number or null
    // matches neither branch and ends the recursion.
    if (node.IsObject()) {
        for (const auto& key : node.Keys()) {
            const platform::JSONNode value = node.Get(key);
            // Empty names are skipped because they stand for a shot without a trail, as in the
            // test above.
            if (key == "fxPrefab" && value.IsString() && !value.AsString().empty()) names.insert(value.AsString());
            CollectEffects(value, names);
        }
    } else if (node.IsArray()) {
        for (const auto& element : node.AsArray()) CollectEffects(element, names);
    }
}

TEST_F(AttachedEffects, EveryEffectTheTextsNameIsATemplateWhoseParticlesPlayOnTheShot) {
    std::set<std::string> names;
    // The configurations are read from disk when the test runs, so a file added to the directory
    // or its subdirectories is covered without a change here. The set keeps each name once,
    // however many texts use it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ZV_DATA_CONFIGS_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CollectEffects(platform::JSONNode::Parse(text), names);
    }
    // Without this check a wrong directory or a renamed key would leave the set empty, and the
    // loop below would pass without testing anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The template is looked up before the shot is set up, so a missing one is reported by
        // name. A failed ASSERT leaves the whole test, and the names after it are not tried.
        ASSERT_NE(engine::Templates::Find(name), nullptr) << "no effect template";
        GameObject* go = engine::Instantiate(GameScene::kProjectile);
        auto* shot = go->GetComponent<Entities::Projectile>();
        ProjectileConfig p;
        p.width = 16;
        p.height = 36;
        p.fxPrefab = name;
        shot->Init(p, 0, 0, 0, true);
        StepFrames(2);
        GameObject* holder = shot->trailFX->gameObject();
        ASSERT_TRUE(holder->activeInHierarchy());
        ASSERT_EQ(holder->childCount(), 1);
        // The search includes child nodes, since an effect template may carry its particle system
        // below its root.
        const auto* fx = holder->children()[0]->GetComponentInChildren<engine::ParticleSystem>();
        ASSERT_NE(fx, nullptr);
        EXPECT_TRUE(fx->isPlaying());
    }
}

}  // namespace
}  // namespace zvtest
