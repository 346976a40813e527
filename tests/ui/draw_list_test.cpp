// What gets drawn: order by panel depth then widget depth, faded and clipped widgets left out,
// stand-in colours for missing art, filled sprites.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/ui/ui.h"
#include "support/render_counting_renderer.h"
#include "support/ui_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

class DrawOrder : public UIFixture {
  protected:
    Sprite* MakeSprite(const std::string& name, GameObject* parent, int depth,
                       const std::string& spriteName = "bar") {
        auto* go = GameObject::Create(name, parent ? parent : root);
        auto* s = go->AddComponent<Sprite>();
        s->spriteName = spriteName;
        s->depth = depth;
        return s;
    }
    CountingRenderer renderer;
};

TEST_F(DrawOrder, PanelsThenDepthsAndHiddenOnesLeftOut) {
    engine_->SetRenderer(&renderer);
    auto* front = GameObject::Create("frontPanel", root);
    front->AddComponent<Panel>()->depth = 3;
    MakeSprite("a", front, 0);
    MakeSprite("b", nullptr, 7);
    MakeSprite("c", nullptr, 2);
    MakeSprite("none", nullptr, 9, "None");  // a switched-off animation frame
    auto* faded = GameObject::Create("faded", root);
    faded->AddComponent<Panel>()->alpha = 0;
    MakeSprite("d", faded, 50);
    MakeSprite("e", nullptr, 1)->SetEnabled(false);
    auto* clip = GameObject::Create("clip", root);
    auto* clipPanel = clip->AddComponent<Panel>();
    clipPanel->clipping = Clipping::SoftClip;
    clipPanel->SetClipRegion({0, 0}, {100, 100});
    MakeSprite("outside", clip, 0)->transform().localPosition = {400, 0, 0};
    MakeSprite("inside", clip, 0);

    StepFrames(1);
    EXPECT_EQ(renderer.DrawnNames(), (std::vector<std::string>{"inside", "c", "b", "a"}));
    const DrawItem& inside = renderer.last[0];
    EXPECT_TRUE(inside.clipped);
    EXPECT_FLOAT_EQ(inside.clip.x, 320 - 50);  // the window in screen pixels
    // No atlas: a flat quad in the name's colour.
    EXPECT_EQ(inside.texture, nullptr);
    EXPECT_EQ(inside.color, FlatColorFor("bar"));
}

TEST_F(DrawOrder, FilledSpriteDrawsItsShareAndProgressBarDrivesIt) {
    engine_->SetRenderer(&renderer);
    Sprite* s = MakeSprite("fill", nullptr, 0);
    s->SetDimensions(200, 20);
    s->type = Sprite::Type::Filled;
    auto* bar = s->gameObject()->AddComponent<ProgressBar>();
    bar->foregroundWidget = s;
    bar->SetValue(0.25f);
    StepFrames(1);
    ASSERT_EQ(renderer.last.size(), 1u);
    const auto& c = renderer.last[0].corners;
    EXPECT_FLOAT_EQ(c[0].x, 320 - 100);       // starts at the left edge
    EXPECT_FLOAT_EQ(c[2].x, 320 - 100 + 50);  // a quarter of 200
    bar->SetValue(0);
    StepFrames(1);
    EXPECT_TRUE(renderer.last.empty());
}

TEST_F(DrawOrder, AtlasSpritesKeepTheirOrderSizeAndPlaceInTheTexture) {
    auto atlas = std::make_shared<Atlas>();
    atlas->name = "Icons";
    atlas->texturePath = "Atlases/Icons";
    atlas->sprites = {
        {"Star_Filled", 0, 0, 32, 32}, {"Coin", 32, 0, 64, 32}, {"Coin_Disabled", 32, 32, 64, 32}};
    Atlas::Register(atlas);
    EXPECT_EQ(Atlas::Find("Icons")->GetListOfSprites(),
              (std::vector<std::string>{"Star_Filled", "Coin", "Coin_Disabled"}));

    Sprite* s = MakeSprite("coin", nullptr, 0, "Coin");
    s->SetAtlas("Icons");
    s->MakePixelPerfect();
    EXPECT_EQ(s->width(), 64);
    EXPECT_EQ(s->height(), 32);
    // The atlas texture is missing here: the sprite still shows, in its name's colour.
    engine_->SetRenderer(&renderer);
    StepFrames(1);
    ASSERT_EQ(renderer.last.size(), 1u);
    EXPECT_EQ(renderer.last[0].color, FlatColorFor("Coin"));
    // With the texture, the quad samples the sprite's rectangle.
    Texture sheet;
    sheet.width = 128;
    sheet.height = 64;
    auto uv = UVsFor(sheet, 32, 0, 64, 32);
    EXPECT_FLOAT_EQ(uv[0].x, 0.25f);  // lower-left corner
    EXPECT_FLOAT_EQ(uv[0].y, 0.5f);
    EXPECT_FLOAT_EQ(uv[2].x, 0.75f);  // upper-right corner
    EXPECT_FLOAT_EQ(uv[2].y, 0.0f);
    Atlas::ClearRegistry();
}

}  // namespace
}  // namespace zvtest
