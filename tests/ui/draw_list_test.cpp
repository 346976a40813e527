// What gets drawn: order by panel depth then widget depth, faded and clipped widgets left out,
// stand-in colours for missing art, filled sprites.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui/ui_root.h"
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

// What a widget reads of the objects above it is read afresh each frame: one moved under a
// clipping panel, a panel that starts clipping, or one that takes another depth is drawn so the
// next frame.
TEST_F(DrawOrder, AWidgetMovedOrAPanelChangedIsDrawnAsItIsNow) {
    engine_->SetRenderer(&renderer);
    auto* window = GameObject::Create("window", root);
    auto* panel = window->AddComponent<Panel>();
    panel->SetClipRegion({0, 0}, {100, 100});
    Sprite* inside = MakeSprite("inside", window, 0);
    Sprite* mover = MakeSprite("mover", nullptr, 0);
    mover->transform().localPosition = {400, 0, 0};
    StepFrames(1);
    EXPECT_EQ(renderer.DrawnNames().size(), 2u);
    for (const DrawItem& it : renderer.last) EXPECT_FALSE(it.clipped) << it.widget->gameObject()->name();

    panel->clipping = Clipping::SoftClip;
    mover->transform().SetParent(&window->transform(), true);
    StepFrames(1);
    ASSERT_EQ(renderer.DrawnNames(), (std::vector<std::string>{"inside"})) << "the mover is outside the window";
    EXPECT_TRUE(renderer.last[0].clipped);

    mover->transform().localPosition = {0, 0, 0};
    panel->depth = 5;
    auto* front = GameObject::Create("front", root);
    front->AddComponent<Panel>()->depth = 3;
    MakeSprite("front sprite", front, 0);
    StepFrames(1);
    EXPECT_EQ(renderer.DrawnNames(), (std::vector<std::string>{"front sprite", "inside", "mover"}));
    EXPECT_EQ(renderer.last[2].panelDepth, 5);
    inside->gameObject()->transform().SetParent(&root->transform(), true);
    panel->clipping = Clipping::None;
    mover->transform().localPosition = {400, 0, 0};
    StepFrames(1);
    EXPECT_EQ(renderer.DrawnNames(), (std::vector<std::string>{"inside", "front sprite", "mover"}));
    for (const DrawItem& it : renderer.last) EXPECT_FALSE(it.clipped) << it.widget->gameObject()->name();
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

// A sprite with a border drawn at another size: its corners keep their size, its edges and middle
// stretch between them; drawn smaller than it was made, its corners shrink with it; drawn in part
// (a bar's fill), the part shows the same slicing cut off.
TEST_F(DrawOrder, ASpriteWithABorderSlicesItsTextureAtItsSize) {
    // tests run side by side in processes of their own
    const std::string dir = ::testing::TempDir() + "/sliced_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/Atlases");
    std::ofstream(dir + "/Atlases/Plates.png") << "plate";
    Resources::SetRoot(dir);
    Resources::SetTextureLoader([](const std::string&) {
        auto t = std::make_shared<Texture>();
        t->width = 40, t->height = 30;
        t->rgba.assign(40 * 30 * 4, 255);
        return t;
    });
    auto atlas = std::make_shared<Atlas>();
    atlas->name = "Plates";
    atlas->texturePath = "Atlases/Plates";
    // 40 x 30 texels of a plate made at 80 x 60, its middle cut
    AtlasSprite plate{"Plate", 0, 0, 40, 30};
    plate.borderLeft = 10, plate.borderTop = 8, plate.borderRight = 6, plate.borderBottom = 4;
    plate.fullWidth = 80, plate.fullHeight = 60;
    atlas->sprites = {plate};
    Atlas::Register(atlas);
    Sprite* s = MakeSprite("plate", nullptr, 0, "Plate");
    s->SetAtlas("Plates");
    s->MakePixelPerfect();
    EXPECT_EQ(s->width(), 80);
    EXPECT_EQ(s->height(), 60);
    engine_->SetRenderer(&renderer);
    struct Case {
        const char* label;
        int w, h;
        float fill;  // from the left
        SliceAxis u, v;
    };
    const Case cases[] = {
        {"at its size",
         80,
         60,
         1,
         {10 / 80.f, 1 - 6 / 80.f, 10 / 40.f, 1 - 6 / 40.f},
         {4 / 60.f, 1 - 8 / 60.f, 4 / 30.f, 1 - 8 / 30.f}},
        {"three times as wide",
         240,
         60,
         1,
         {10 / 240.f, 1 - 6 / 240.f, 10 / 40.f, 1 - 6 / 40.f},
         {4 / 60.f, 1 - 8 / 60.f, 4 / 30.f, 1 - 8 / 30.f}},
        {"half as wide: corners at half their size",
         40,
         60,
         1,
         {5 / 40.f, 1 - 3 / 40.f, 10 / 40.f, 1 - 6 / 40.f},
         {2 / 60.f, 1 - 4 / 60.f, 4 / 30.f, 1 - 8 / 30.f}},
        // the left half of it at its size: the left corner and half the middle, the right cut off
        {"half filled",
         80,
         60,
         0.5f,
         {0.25f, 1, 0.25f / (0.25f + 0.6f * (0.5f - 0.125f) / 0.8f), 1},
         {4 / 60.f, 1 - 8 / 60.f, 4 / 30.f, 1 - 8 / 30.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        s->SetDimensions(c.w, c.h);
        s->type = c.fill < 1 ? Sprite::Type::Filled : Sprite::Type::Simple;
        s->SetFillAmount(c.fill);
        StepFrames(1);
        ASSERT_EQ(renderer.last.size(), 1u);
        const DrawItem& it = renderer.last[0];
        ASSERT_TRUE(it.sliced);
        EXPECT_NEAR(it.corners[3].x - it.corners[0].x, c.w * c.fill, 1e-3f);
        for (const auto& [got, want] : {std::pair{it.sliceU, c.u}, std::pair{it.sliceV, c.v}}) {
            EXPECT_NEAR(got.a0, want.a0, 1e-5f);
            EXPECT_NEAR(got.a1, want.a1, 1e-5f);
            EXPECT_NEAR(got.b0, want.b0, 1e-5f);
            EXPECT_NEAR(got.b1, want.b1, 1e-5f);
        }
    }
    // a sprite drawn at the size it was made, with its middle whole, is one plain quad
    Atlas::ClearRegistry();
    plate.width = 80, plate.height = 60, plate.fullWidth = plate.fullHeight = 0;
    atlas->sprites = {plate};
    Atlas::Register(atlas);
    s->SetAtlas("Plates");
    s->type = Sprite::Type::Simple;
    s->SetDimensions(80, 60);
    StepFrames(1);
    ASSERT_EQ(renderer.last.size(), 1u);
    EXPECT_FALSE(renderer.last[0].sliced);
    Atlas::ClearRegistry();
    Resources::SetTextureLoader(nullptr);
    Resources::SetRoot("");
    std::filesystem::remove_all(dir);
}

// An atlas of two pages whose pictures a counting loader decodes (2 x 1 texels: white, black).
class AtlasPages : public DrawOrder {
  protected:
    void SetUp() override {
        DrawOrder::SetUp();
        // tests run side by side in processes of their own
        dir_ = ::testing::TempDir() + "/atlas_pages_" + std::to_string(::getpid());
        std::filesystem::create_directories(dir_ + "/Atlases/Paged");
        for (const char* n : {"0", "1"}) std::ofstream(dir_ + "/Atlases/Paged/" + n + ".png") << n;
        Resources::SetRoot(dir_);
        Resources::SetTextureLoader([this](const std::string& file) {
            ++decoded[std::filesystem::path(file).stem().string()];
            auto t = std::make_shared<Texture>();
            t->width = 2;
            t->height = 1;
            t->rgba = {255, 255, 255, 255, 0, 0, 0, 255};
            return t;
        });
        Atlas::Register(Atlas::Parse("Paged", "texture Atlases/Paged/0 2 1\nsprite menu 0 0 1 1\nsprite dark 1 0 1 1\n"
                                              "texture Atlases/Paged/1 2 1\nsprite run 0 0 2 1\n"));
    }
    void TearDown() override {
        renderer.last.clear();
        Atlas::ClearRegistry();
        Resources::SetTextureLoader(nullptr);
        Resources::ClearCache();
        std::filesystem::remove_all(dir_);
        DrawOrder::TearDown();
    }
    // A scene with a UI root and one sprite of the atlas.
    static void SceneDrawing(const std::string& scene, const std::string& sprite) {
        SceneRegistry::Register(scene, [sprite] {
            auto* ui = GameObject::Create("UI Root");
            ui->AddComponent<UIRoot>();
            auto* s = GameObject::Create(sprite, ui)->AddComponent<Sprite>();
            s->SetAtlas("Paged");
            s->spriteName = sprite;
            s->MakePixelPerfect();
        });
    }
    std::map<std::string, int> decoded;

  private:
    std::string dir_;
};

// Only the page a drawn sprite is on is read; once the scene that drew it is gone (its last
// frame's drawing too), the page goes, and a later draw reads it again.
TEST_F(AtlasPages, APageLoadsWhenOneOfItsSpritesIsDrawnAndGoesWithTheScene) {
    SceneDrawing("PagedMenu", "menu");
    SceneDrawing("PagedRun", "run");
    engine_->SetRenderer(&renderer);
    engine_->LoadSceneNow("PagedMenu");
    StepFrames(2);
    EXPECT_EQ(decoded, (std::map<std::string, int>{{"0", 1}}));
    const auto atlas = Atlas::Find("Paged");
    std::weak_ptr<Texture> menuPage = atlas->texture(*atlas->GetSprite("menu"));
    ASSERT_FALSE(menuPage.expired());
    EXPECT_EQ(renderer.last.at(0).texture, menuPage.lock());

    engine_->LoadSceneNow("PagedRun");
    renderer.last.clear();  // this renderer's copy of the frame would hold it
    StepFrames(2);
    EXPECT_EQ(decoded, (std::map<std::string, int>{{"0", 1}, {"1", 1}}));
    EXPECT_TRUE(menuPage.expired()) << "the menu's page went with the menu";

    engine_->LoadSceneNow("PagedMenu");
    StepFrames(1);
    EXPECT_EQ(decoded["0"], 2) << "drawn again, read again";
}

// A label's ink is chosen by the colour under it: a page nothing draws yet is read for it without
// being kept, and read once.
TEST_F(AtlasPages, TheMiddleColourOfAnUndrawnPageIsReadOnceAndNotKept) {
    const auto atlas = Atlas::Find("Paged");
    const AtlasSprite* dark = atlas->GetSprite("dark");
    ASSERT_NE(dark, nullptr);
    const auto ink = atlas->MiddleOf(*dark);
    ASSERT_TRUE(ink.has_value());
    EXPECT_FLOAT_EQ(ink->r, 0.0f);
    EXPECT_FLOAT_EQ(atlas->MiddleOf(*atlas->GetSprite("menu"))->r, 1.0f);
    EXPECT_EQ(decoded["0"], 1);
    std::weak_ptr<Texture> page = Resources::LoadTexture("Atlases/Paged/0");
    EXPECT_EQ(decoded["0"], 2) << "the colours' read left nothing in the cache";
    EXPECT_TRUE(atlas->MiddleOf(*atlas->GetSprite("run")).has_value());
    EXPECT_EQ(decoded["1"], 1);
}

}  // namespace
}  // namespace zvtest
