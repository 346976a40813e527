// Scene drawables in the draw list: render queue first, then panel and widget depth, then creation;
// materials shared until a renderer takes its own copy; the main camera moves what is in scene
// space and leaves the widgets under the UI root where they are.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/ui.h"
#include "support/render_counting_renderer.h"
#include "support/ui_fixture.h"

using namespace engine;
using Names = std::vector<std::string>;

namespace zvtest {
namespace {

// Builds small scenes of quads, particles and widgets, steps the engine a frame and checks what
// the counting renderer recorded. The helpers create named objects, and those names are how the
// tests find each draw afterwards. Expectations on draw order, colour or corners hold only after
// StepFrames, since renderer.last describes a drawn frame, while material sharing is checked
// directly on the sprite renderers.
class SceneDraw : public UIFixture {
  protected:
    void SetUp() override {
        UIFixture::SetUp();
        engine_->SetRenderer(&renderer);
    }
    SpriteRenderer* Quad(const std::string& name, int queue = Material::kDefaultRenderQueue,
                         Vector3 at = {}) {
        auto* go = GameObject::Create(name);
        go->transform().localPosition = at;
        auto* r = go->AddComponent<SpriteRenderer>();
        r->size = {10, 10};
        // Calling material() gives the renderer its own copy, so a quad with the default queue
        // skips it and stays on a shared material.
        if (queue != Material::kDefaultRenderQueue) r->material().renderQueue = queue;
        return r;
    }
    // A null parent puts the widget in scene space, where the main camera moves it; under root it
    // stays put.
    Sprite* WidgetAt(const std::string& name, GameObject* parent, int depth) {
        auto* s = GameObject::Create(name, parent)->AddComponent<Sprite>();
        s->spriteName = name;
        s->depth = depth;
        s->SetDimensions(10, 10);
        return s;
    }
    CountingRenderer renderer;
};

TEST_F(SceneDraw, RenderQueueOrdersBeforePanelAndWidgetDepthThenCreationOrder) {
    Quad("fx", 3100);
    WidgetAt("hud", root, 10);
    auto* sparks = GameObject::Create("sparks")->AddComponent<ParticleSystem>();
    // With no steady emission, the two sparks expected below come from the burst alone.
    sparks->rateOverTime = 0;
    sparks->bursts = {{0, 2, 1, 0}};
    sparks->renderer()->material().renderQueue = 2500;
    WidgetAt("sign", nullptr, 5);  // a widget in scene space
    auto* front = GameObject::Create("front", root);
    front->AddComponent<Panel>()->depth = 1;
    // Depth 0 still draws after hud's depth 10, because its panel's depth of 1 is compared first.
    WidgetAt("popup", front, 0);
    WidgetAt("bg", root, 0);
    Quad("road");
    Quad("lane");
    StepFrames(1);
    EXPECT_EQ(renderer.DrawnNames(),
              (Names{"road", "lane", "sparks", "sparks", "bg", "sign", "hud", "popup", "fx"}));
    EXPECT_EQ(renderer.last.front().renderQueue, 2000);
    // Index 4 is bg, the first widget after two quads at 2000 and two sparks at 2500.
    EXPECT_EQ(renderer.last[4].renderQueue, kWidgetRenderQueue);
}

TEST_F(SceneDraw, AMaterialIsSharedUntilARendererWritesToItsOwn) {
    auto shared = std::make_shared<Material>("Road");
    shared->color = {0.5f, 1, 1, 1};
    SpriteRenderer* a = Quad("a");
    SpriteRenderer* b = Quad("b");
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    EXPECT_EQ(a->renderQueue(), 2000);

    // The first write splits a from the shared material: the copy keeps the name Road and takes
    // 2600, while shared and b stay at 2000.
    a->material().renderQueue = 2600;
    EXPECT_TRUE(a->hasOwnMaterial());
    EXPECT_NE(a->sharedMaterial(), shared);
    EXPECT_EQ(a->sharedMaterial()->name, "Road");
    EXPECT_EQ(a->renderQueue(), 2600);
    EXPECT_EQ(shared->renderQueue, 2000);
    EXPECT_EQ(b->renderQueue(), 2000);
    a->material().color = {1, 0, 0, 1};  // the same copy again
    EXPECT_EQ(shared->color, Color(0.5f, 1, 1, 1));

    // What a render-queue setter does: its own copy of the shared material, set as the renderer's.
    auto copy = std::make_shared<Material>(*b->sharedMaterial());
    copy->renderQueue = 3100;
    b->SetMaterial(copy);
    EXPECT_EQ(b->sharedMaterial(), copy);
    EXPECT_EQ(b->renderQueue(), 3100);

    StepFrames(1);
    // Queue 2600 puts a ahead of b at 3100.
    EXPECT_EQ(renderer.DrawnNames(), (Names{"a", "b"}));
    EXPECT_EQ(renderer.last[0].color, Color(1, 0, 0, 1));     // its own tint
    EXPECT_EQ(renderer.last[1].color, Color(0.5f, 1, 1, 1));  // the shared one's, copied
    // Assigning a shared material drops a's own copy, so its queue falls from 2600 back to 2000.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->hasOwnMaterial());
    EXPECT_EQ(a->renderQueue(), 2000);
}

TEST_F(SceneDraw, TheMainCameraMovesSceneSpaceButNotTheUIRoot) {
    Quad("road");
    WidgetAt("sign", nullptr, 0);
    WidgetAt("hud", root, 0);
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    // Searches the latest frame only; a missing name records a failure and yields a zero vector,
    // so the test carries on.
    auto lowerLeft = [&](const std::string& name) {
        for (const auto& it : renderer.last)
            if (it.source->gameObject()->name() == name) return it.corners[0];
        ADD_FAILURE() << name << " not drawn";
        return Vector2{};
    };
    StepFrames(1);
    // A 10 by 10 quad centred on (320, 568) has its corner 5 pixels lower on both axes.
    for (const char* n : {"road", "sign", "hud"}) EXPECT_EQ(lowerLeft(n), Vector2(315, 563)) << n;
    // Scene objects shift the opposite way: 315 - 4 = 311 and 563 + 3 = 566.
    camGo->transform().localPosition = {4, -3, 0};  // a shake
    StepFrames(1);
    EXPECT_EQ(lowerLeft("road"), Vector2(311, 566));
    EXPECT_EQ(lowerLeft("sign"), Vector2(311, 566));
    EXPECT_EQ(lowerLeft("hud"), Vector2(315, 563));
    // Recentred first, so that the next frame shows the zoom alone.
    camGo->transform().localPosition = {};
    cam->orthographicSize = 284;  // two pixels per unit
    StepFrames(1);
    // The half size of 5 units now covers 10 pixels: 320 - 10 = 310 and 568 - 10 = 558.
    EXPECT_EQ(lowerLeft("road"), Vector2(310, 558));
    EXPECT_EQ(lowerLeft("hud"), Vector2(315, 563));
}

}  // namespace
}  // namespace zvtest
