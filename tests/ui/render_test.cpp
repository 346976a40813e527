// The SDL renderer, headless: a small scene drawn into SDL's software renderer has the expected
// colours at known widgets (PNG texture, stand-in colour, depth order, faded panel), writes a PNG
// screenshot, reports a missing picture once, rasterises a label's text once, not every frame, draws
// scene sprites and a particle system in render-queue order, keeps a picture's texels in place when
// it is mirrored or hangs off the screen, and leaves no seam between pictures that meet at a fraction
// of a pixel; and that its short cuts (a plain copy where a picture is opaque, a steady scaled or
// tinted layer made once at its drawn size, a picture of one colour drawn as a fill, a frame that
// starts as the one before from a copy of the screen, a large scaled blend written by hand) draw the
// pixels the long way would; and the rules of those layers: sprites and
// texts of any size made on their second frame, tweens never, old steps let go, a budget the
// layer unused longest makes way in, a sprite cut by the screen's edge made whole.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "app/sdl/png_loader.h"
#include "app/sdl/sdl_context.h"
#include "app/sdl/sdl_renderer.h"
#include "engine/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/render/scene_renderer.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui.h"
#include "support/counting_new.h"
#include "support/ui_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

class HeadlessRender : public UIFixture {
  protected:
    static void SetUpTestSuite() { sdl_ = new zvsdl::SdlContext(true); }
    static void TearDownTestSuite() {
        delete sdl_;
        sdl_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(sdl_->ok()) << sdl_->error();
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
        dir_ = std::filesystem::temp_directory_path() /
               ("zv_render_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "Textures");
        Resources::SetRoot(dir_.string());
        zvsdl::InstallTextureLoader();
        UIFixture::SetUp();
        target_ = std::make_unique<zvsdl::SoftwareTarget>(640, 1136);
        ASSERT_TRUE(target_->ok());
        renderer_ = std::make_unique<zvsdl::SdlRenderer>(target_->renderer(), ZV_FONT_FILE, false);
        engine_->SetRenderer(renderer_.get());
    }
    void TearDown() override {
        engine_->SetRenderer(nullptr);
        UIFixture::TearDown();
        renderer_.reset();
        target_.reset();
        Resources::SetTextureLoader(nullptr);
        Resources::SetRoot("");
        std::filesystem::remove_all(dir_);
    }

    // A solid-colour PNG under the resource root.
    void WritePng(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> px(8 * 8 * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
        ASSERT_TRUE(zvsdl::SavePng((dir_ / (path + ".png")).string(), 8, 8, px));
    }
    template <class W>
    W* Add(const std::string& name, int w, int h, int depth, Vector2 pos, GameObject* parent = nullptr) {
        auto* go = GameObject::Create(name, parent ? parent : root);
        go->transform().localPosition = {pos.x, pos.y, 0};
        auto* widget = go->AddComponent<W>();
        widget->SetDimensions(w, h);
        widget->depth = depth;
        return widget;
    }
    // Pixel at a screen point (origin lower-left) of the last frame.
    SDL_Color Pixel(Vector2 screen) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(renderer_->ReadPixels(w, h, rgba));
        const size_t i = (static_cast<size_t>(h - 1 - int(screen.y)) * w + int(screen.x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    static void ExpectColor(SDL_Color got, Color want) {
        EXPECT_NEAR(got.r, want.r * 255, 2);
        EXPECT_NEAR(got.g, want.g * 255, 2);
        EXPECT_NEAR(got.b, want.b * 255, 2);
    }

    std::vector<uint8_t> Frame(zvsdl::SdlRenderer& r) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(r.ReadPixels(w, h, rgba));
        return rgba;
    }
    // The current scene drawn by a renderer with no frames behind it.
    std::vector<uint8_t> FreshFrame() {
        zvsdl::SoftwareTarget target(640, 1136);
        zvsdl::SdlRenderer fresh(target.renderer(), ZV_FONT_FILE, false);
        fresh.Render();
        return Frame(fresh);
    }
    // The largest difference of a colour channel between two frames.
    static int MaxDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return 256;
        int most = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (i % 4 != 3) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
        return most;
    }
    // An 8 x 8 PNG: white, opaque but for one texel of the given alpha.
    void WriteWhiteWithTexel(const std::string& path, int x, int y, uint8_t alpha) {
        std::vector<uint8_t> px(8 * 8 * 4, 255);
        px[size_t(y * 8 + x) * 4 + 3] = alpha;
        ASSERT_TRUE(zvsdl::SavePng((dir_ / (path + ".png")).string(), 8, 8, px));
    }

    // A screen-sized picture whose colours and alphas differ pixel to pixel, under a clear colour
    // of its own alpha: a blend's rounding shows in every channel over it.
    void AddVariedBackground() {
        std::vector<uint8_t> under(size_t(640) * 1136 * 4);
        for (size_t i = 0; i < under.size(); i += 4)
            under[i] = uint8_t(i * 13 / 4), under[i + 1] = uint8_t(i / 4 / 640 * 3), under[i + 2] = uint8_t(i / 7),
            under[i + 3] = uint8_t(i / 4 * 37);
        ASSERT_TRUE(zvsdl::SavePng((dir_ / "Textures/under.png").string(), 640, 1136, under));
        renderer_->clearColor = {0.3f, 0.6f, 0.2f, 0.5f};
        ASSERT_TRUE(Add<UITexture>("under", 640, 1136, 1, {0, 0})->SetTexturePath("Textures/under"));
    }
    // SDL's software renderer on a surface of its own: a renderer made on it has no pixels it can
    // write into by hand, so SDL draws everything, the reference for what is written by hand.
    struct BareSoftwareRenderer {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        ~BareSoftwareRenderer() {
            if (renderer) SDL_DestroyRenderer(renderer);
            if (surface) SDL_FreeSurface(surface);
        }
    };
    // Pixels of two frames that differ in any channel.
    static size_t PixelsApart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        EXPECT_EQ(a.size(), b.size());
        size_t apart = 0;
        for (size_t i = 0; i + 4 <= std::min(a.size(), b.size()); i += 4) apart += !std::equal(&a[i], &a[i] + 4, &b[i]);
        return apart;
    }

    static inline zvsdl::SdlContext* sdl_ = nullptr;
    std::filesystem::path dir_;
    std::unique_ptr<zvsdl::SoftwareTarget> target_;
    std::unique_ptr<zvsdl::SdlRenderer> renderer_;
};

TEST_F(HeadlessRender, SceneColoursAtKnownWidgetsAndAScreenshot) {
    WritePng("Textures/red", 255, 0, 0);
    auto* tex = Add<UITexture>("tex", 200, 200, 1, {-150, 0});
    ASSERT_TRUE(tex->SetTexturePath("Textures/red"));
    auto* flat = Add<Sprite>("flat", 200, 200, 1, {150, 0});
    flat->spriteName = "coin";  // no atlas: the stand-in colour
    auto* over = Add<UITexture>("over", 100, 100, 2, {-150, 0});
    EXPECT_FALSE(over->SetTexturePath("Textures/missing"));  // missing texture, drawn above the red one
    auto* panelGo = GameObject::Create("hidden", root);
    panelGo->AddComponent<Panel>()->alpha = 0;
    Add<Sprite>("ghost", 100, 100, 9, {150, 300}, panelGo)->spriteName = "ghost";

    StepFrames(1);
    ExpectColor(Pixel(ScreenOf({-200, 60})), {1, 0, 0});                        // red texture
    ExpectColor(Pixel(ScreenOf({-150, 0})), FlatColorFor("Textures/missing"));  // on top of it
    ExpectColor(Pixel(ScreenOf({150, 0})), FlatColorFor("coin"));
    ExpectColor(Pixel(ScreenOf({150, 300})), {0, 0, 0});  // faded panel: background
    ExpectColor(Pixel(ScreenOf({0, -400})), {0, 0, 0});

    const std::string shot = (dir_ / "shot.png").string();
    ASSERT_TRUE(renderer_->SaveScreenshot(shot));
    // read back by another PNG reader: the frame's own pixels
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 1136);
    SDL_Surface* read = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(png);
    ASSERT_NE(read, nullptr);
    int w = 0, h = 0;
    std::vector<uint8_t> frame;
    ASSERT_TRUE(renderer_->ReadPixels(w, h, frame));
    bool same = read->w == w && read->h == h;
    for (int y = 0; same && y < h; ++y)
        same = std::memcmp(static_cast<const uint8_t*>(read->pixels) + size_t(y) * read->pitch,
                           frame.data() + size_t(y) * w * 4, size_t(w) * 4) == 0;
    SDL_FreeSurface(read);
    EXPECT_TRUE(same) << "the screenshot's pixels differ from the frame's";
}

// The game's pictures are PNG files: another file under a picture's name is no picture, said so.
TEST_F(HeadlessRender, AFileThatIsNoPngIsNoPicture) {
    std::ofstream(dir_ / "photo.jpg") << "not a png";
    EXPECT_EQ(zvsdl::LoadTextureFile((dir_ / "photo.jpg").string()), nullptr);
    std::ofstream(dir_ / "broken.png") << "not a png either";
    EXPECT_EQ(zvsdl::LoadTextureFile((dir_ / "broken.png").string()), nullptr);
    int said = 0;
    for (const auto& line : log_->lines()) said += line.text.find("[Render] cannot read") != std::string::npos;
    EXPECT_EQ(said, 2);
}

// The renderer's copy of a picture with a file is the only one kept; a second renderer reads the
// pixels again from the file, and a picture made in memory keeps its own.
TEST_F(HeadlessRender, APictureWithAFileKeepsNoPixelsOnceDrawnAndDrawsInANewRenderer) {
    WritePng("Textures/red", 255, 0, 0);
    auto* tex = Add<UITexture>("tex", 200, 200, 1, {-150, 0});
    ASSERT_TRUE(tex->SetTexturePath("Textures/red"));
    auto made = std::make_shared<Texture>();
    made->width = made->height = 2;
    made->rgba.assign(2 * 2 * 4, 255);
    for (size_t i = 0; i < made->rgba.size(); i += 4) made->rgba[i] = made->rgba[i + 2] = 0;  // green
    auto* inMemory = Add<UITexture>("made", 200, 200, 1, {150, 0});
    inMemory->SetTexture(made);
    StepFrames(1);
    ExpectColor(Pixel(ScreenOf({-150, 0})), {1, 0, 0});
    ExpectColor(Pixel(ScreenOf({150, 0})), {0, 1, 0});
    EXPECT_TRUE(tex->mainTexture->rgba.empty()) << "the renderer holds the only copy";
    EXPECT_EQ(made->rgba.size(), 16u) << "nowhere to read it from again";

    engine_->SetRenderer(nullptr);
    renderer_ = std::make_unique<zvsdl::SdlRenderer>(target_->renderer(), ZV_FONT_FILE, false);
    engine_->SetRenderer(renderer_.get());
    StepFrames(1);
    ExpectColor(Pixel(ScreenOf({-150, 0})), {1, 0, 0});
    ExpectColor(Pixel(ScreenOf({150, 0})), {0, 1, 0});
}

// A picture prepared before it is drawn (a run warms its art) is the renderer's already: its
// pixels are dropped then, and its first frame draws it without another upload.
TEST_F(HeadlessRender, APreparedPictureIsUploadedBeforeItsFirstFrame) {
    WritePng("Textures/red", 255, 0, 0);
    const std::shared_ptr<Texture> red = Resources::LoadTexture("Textures/red");
    ASSERT_TRUE(red);
    ASSERT_FALSE(red->rgba.empty());
    engine_->renderer()->Prepare(red);
    EXPECT_TRUE(red->rgba.empty()) << "uploaded when prepared";
    auto* tex = Add<UITexture>("tex", 200, 200, 1, {0, 0});
    ASSERT_TRUE(tex->SetTexturePath("Textures/red"));
    StepFrames(1);
    ExpectColor(Pixel(ScreenOf({0, 0})), {1, 0, 0});
}

// A sprite first shown mid-run (clear, or on a hidden panel) whose picture was prepared with the
// scene is drawn without its page being read again, even after the scene change's sweep of
// pictures nobody holds.
TEST_F(HeadlessRender, APreparedSpriteIsDrawnWithoutReadingItsPageAgain) {
    WritePng("Textures/page", 255, 0, 0);
    Atlas::Register(Atlas::Parse("PreparedAtlas", "texture Textures/page 8 8\nsprite dot 0 0 8 8\n"));
    auto* dot = Add<Sprite>("dot", 200, 200, 1, {0, 0});
    dot->atlas = Atlas::Find("PreparedAtlas");
    ASSERT_TRUE(dot->atlas);
    dot->spriteName = "dot";
    dot->SetAlpha(0);
    dot->PreparePicture();
    EXPECT_EQ(renderer_->texturesHeld(), 1u) << "handed to the renderer when prepared";
    Resources::ReleaseUnused();
    StepFrames(1);
    const uint64_t loads = Resources::loads();
    dot->SetAlpha(1);
    StepFrames(1);
    EXPECT_EQ(Resources::loads(), loads);
    ExpectColor(Pixel(ScreenOf({0, 0})), {1, 0, 0});
}

// A scene change lets go of the old pictures: their copies here go before the next one is made,
// not some frames later, so two scenes' pictures are never held at once.
TEST_F(HeadlessRender, APictureLetGoLeavesTheRendererBeforeTheNextIsMade) {
    WritePng("Textures/red", 255, 0, 0);
    WritePng("Textures/blue", 0, 0, 255);
    std::shared_ptr<Texture> red = Resources::LoadTexture("Textures/red");
    ASSERT_TRUE(red);
    renderer_->Prepare(red);
    EXPECT_EQ(renderer_->texturesHeld(), 1u);
    red.reset();
    Resources::ReleaseUnused();
    const std::shared_ptr<Texture> blue = Resources::LoadTexture("Textures/blue");
    ASSERT_TRUE(blue);
    renderer_->Prepare(blue);
    EXPECT_EQ(renderer_->texturesHeld(), 1u) << "the red copy went before the blue was made";
    auto* tex = Add<UITexture>("tex", 200, 200, 1, {0, 0});
    ASSERT_TRUE(tex->SetTexturePath("Textures/blue"));
    StepFrames(1);
    ExpectColor(Pixel(ScreenOf({0, 0})), {0, 0, 1});
}

// A picture the scene before left here (still held: a run keeps the menus' cover for its end) that
// the new scene does not draw is let go some frames after the load, and drawn again, when it is,
// from its file or from the pixels a picture made in memory keeps; the new scene's own stay.
TEST_F(HeadlessRender, APictureTheNextSceneDoesNotDrawIsLetGoAndDrawnAgainLater) {
    WritePng("Textures/red", 255, 0, 0);
    WritePng("Textures/blue", 0, 0, 255);
    auto* red = Add<UITexture>("red", 200, 200, 1, {-150, 0});
    ASSERT_TRUE(red->SetTexturePath("Textures/red"));
    auto made = std::make_shared<Texture>();
    made->width = made->height = 2;
    made->rgba = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 200, 0, 255};
    auto* green = Add<UITexture>("green", 200, 200, 1, {150, 0});
    green->SetTexture(made);
    StepFrames(1);
    EXPECT_EQ(renderer_->texturesHeld(), 2u);

    renderer_->SceneLoaded();
    red->gameObject()->SetActive(false);
    green->gameObject()->SetActive(false);
    auto* blue = Add<UITexture>("blue", 200, 200, 1, {0, 300});
    ASSERT_TRUE(blue->SetTexturePath("Textures/blue"));
    StepFrames(int(zvsdl::SdlRenderer::kCarriedKeepFrames) - 1);
    EXPECT_EQ(renderer_->texturesHeld(), 3u) << "not before its time";
    StepFrames(2);
    EXPECT_EQ(renderer_->texturesHeld(), 1u);
    EXPECT_EQ(renderer_->textureBytes(), 4u) << "the blue picture alone (of one colour: one texel)";

    red->gameObject()->SetActive(true);
    green->gameObject()->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(renderer_->texturesHeld(), 3u);
    ExpectColor(Pixel(ScreenOf({-150, 0})), {1, 0, 0});
    ExpectColor(Pixel(ScreenOf({150, 0})), {0, 1, 0});
    ExpectColor(Pixel(ScreenOf({0, 300})), {0, 0, 1});
    EXPECT_TRUE(red->mainTexture->rgba.empty()) << "read again, and kept by the renderer alone";
    EXPECT_EQ(made->rgba.size(), 16u);
}

// A large picture the scene before left here that the new scene draws a while and then shrinks to
// nothing (the cover that opens a run) waits in its file once it has not been drawn for a while,
// and is drawn from it again when it grows back; one handed over ahead for the new scene stays.
TEST_F(HeadlessRender, ALargeCarriedPictureLeftUndrawnWaitsInItsFile) {
    constexpr int kSide = 512;  // 1 MB, the least that is let go
    for (const char* name : {"Textures/cover", "Textures/ahead"}) {
        std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;
        px[2] = 255;  // one texel apart: not a picture of one colour
        ASSERT_TRUE(zvsdl::SavePng((dir_ / (std::string(name) + ".png")).string(), kSide, kSide, px));
    }
    auto* cover = Add<UITexture>("cover", 200, 200, 1, {0, 0});
    ASSERT_TRUE(cover->SetTexturePath("Textures/cover"));
    StepFrames(1);
    const std::shared_ptr<Texture> ahead = Resources::LoadTexture("Textures/ahead");
    ASSERT_TRUE(ahead);
    renderer_->Prepare(ahead);
    EXPECT_EQ(renderer_->texturesHeld(), 2u);

    renderer_->SceneLoaded();
    StepFrames(int(zvsdl::SdlRenderer::kCarriedIdleFrames + zvsdl::SdlRenderer::kCarriedKeepFrames));
    EXPECT_EQ(renderer_->texturesHeld(), 2u) << "drawn by the new scene: kept";
    cover->transform().localScale = {0, 0, 1};
    StepFrames(int(zvsdl::SdlRenderer::kCarriedIdleFrames + zvsdl::SdlRenderer::kCarriedKeepFrames));
    EXPECT_FALSE(renderer_->holds(*cover->mainTexture)) << "undrawn long enough: let go";
    EXPECT_TRUE(renderer_->holds(*ahead)) << "handed over for this scene: not carried into it";
    cover->transform().localScale = {1, 1, 1};
    StepFrames(1);
    EXPECT_TRUE(renderer_->holds(*cover->mainTexture));
    ExpectColor(Pixel(ScreenOf({0, 0})), {1, 0, 0});
}

// When a scene goes, a large picture its last frames did not draw (a backdrop under the closed
// cover, opaque, or the menus' round cover, see-through) is let go before the next scene's
// pictures are read; one drawn just now and one handed over for the next scene stay.
TEST_F(HeadlessRender, ALargePictureLeftUndrawnGoesWithItsScene) {
    constexpr int kSide = 512;
    const auto write = [&](const std::string& name, uint8_t alpha) {
        std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;
        px[2] = 255, px[3] = alpha;  // one texel apart: not a picture of one colour
        EXPECT_TRUE(zvsdl::SavePng((dir_ / (name + ".png")).string(), kSide, kSide, px));
    };
    write("Textures/backdrop", 255);
    write("Textures/panel", 0);
    write("Textures/shown", 255);
    write("Textures/ahead", 255);
    UITexture* drawn[3];
    const char* names[3] = {"Textures/backdrop", "Textures/panel", "Textures/shown"};
    for (int i = 0; i < 3; ++i) {
        drawn[i] = Add<UITexture>(names[i], 100, 100, 1, {float(i) * 150 - 150, 0});
        ASSERT_TRUE(drawn[i]->SetTexturePath(names[i]));
    }
    StepFrames(1);
    drawn[0]->gameObject()->SetActive(false);
    drawn[1]->gameObject()->SetActive(false);
    const std::shared_ptr<Texture> ahead = Resources::LoadTexture("Textures/ahead");
    ASSERT_TRUE(ahead);
    renderer_->Prepare(ahead);
    StepFrames(3);
    EXPECT_EQ(renderer_->texturesHeld(), 4u);
    renderer_->SceneLeft();
    EXPECT_FALSE(renderer_->holds(*drawn[0]->mainTexture)) << "opaque";
    EXPECT_FALSE(renderer_->holds(*drawn[1]->mainTexture)) << "see-through";
    EXPECT_TRUE(renderer_->holds(*drawn[2]->mainTexture)) << "drawn";
    EXPECT_TRUE(renderer_->holds(*ahead)) << "handed over ahead";
    drawn[0]->gameObject()->SetActive(true);
    StepFrames(1);
    ExpectColor(Pixel(ScreenOf({-150, 0})), {1, 0, 0});
}

// A part held still under a panel (a run's road and figures under its result screen) is kept once
// and the large pictures only it draws go, while what lies above goes on changing and the screen
// draws as a fresh renderer draws it; a change in the held part reads them again, and the next
// still frame lets them go again. A scene load ends the hold.
TEST_F(HeadlessRender, APartHeldStillKeepsItsScreenAndLetsItsLargePicturesGo) {
    constexpr int kSide = 512;  // 1 MB
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = uint8_t(i / 4 % kSide / 2), px[i + 1] = 90, px[i + 3] = 255;
    ASSERT_TRUE(zvsdl::SavePng((dir_ / "Textures/road.png").string(), kSide, kSide, px));
    WritePng("Textures/red", 255, 0, 0);
    WritePng("Textures/blue", 0, 0, 255);
    auto* road = Add<UITexture>("road", 640, 1136, 0, {0, 0});
    ASSERT_TRUE(road->SetTexturePath("Textures/road"));
    std::vector<UITexture*> figures;
    for (int k = 0; k < 4; ++k) {
        figures.push_back(Add<UITexture>("figure", 80, 40, 1 + k, {-200.0f + 120 * k, 480}));
        ASSERT_TRUE(figures.back()->SetTexturePath("Textures/red"));
    }
    GameObject* result = GameObject::Create("Result", root);
    result->AddComponent<Panel>()->depth = 20;
    auto* shade = Add<UITexture>("shade", 640, 1136, 0, {0, 0}, result);
    ASSERT_TRUE(shade->SetTexturePath("Textures/blue"));
    shade->SetAlpha(0.5f);
    auto* window = Add<UITexture>("window", 300, 300, 1, {0, 0}, result);
    ASSERT_TRUE(window->SetTexturePath("Textures/red"));
    auto* counter = Add<UITexture>("counter", 60, 60, 2, {0, 0}, result);
    ASSERT_TRUE(counter->SetTexturePath("Textures/blue"));
    int step = 0;
    const auto frame = [&] {
        ++step;
        counter->transform().localPosition = {float(-200 + 7 * (step % 50)), float(5 * (step % 40))};
        StepFrames(1);
    };
    frame(), frame();
    ASSERT_TRUE(renderer_->holds(*road->mainTexture));

    renderer_->HoldStillUnder(20);
    frame();
    EXPECT_TRUE(renderer_->holdsStill());
    EXPECT_FALSE(renderer_->holds(*road->mainTexture));
    EXPECT_LE(MaxDiff(Frame(*renderer_), FreshFrame()), 2);
    for (int i = 0; i < 30; ++i) {
        if (i == 12) window->SetAlpha(0.8f);  // a still part above changes: the kept screen above breaks
        frame();
    }
    EXPECT_FALSE(renderer_->holds(*road->mainTexture)) << "not read again for a change above";
    EXPECT_EQ(renderer_->reusedItems(), 5 + 2) << "the kept screen reaches above the held part";
    EXPECT_LE(MaxDiff(Frame(*renderer_), FreshFrame()), 2);

    figures[1]->color = {0, 1, 0, 1};  // the held part changes
    frame();
    EXPECT_TRUE(renderer_->holds(*road->mainTexture));
    EXPECT_LE(MaxDiff(Frame(*renderer_), FreshFrame()), 2);
    frame();
    EXPECT_FALSE(renderer_->holds(*road->mainTexture)) << "held again once still";
    EXPECT_LE(MaxDiff(Frame(*renderer_), FreshFrame()), 2);

    renderer_->SceneLoaded();
    EXPECT_FALSE(renderer_->holdsStill());
    EXPECT_EQ(renderer_->keptBytes(), 0u);
    frame();
    EXPECT_TRUE(renderer_->holds(*road->mainTexture)) << "no hold after a scene load";
}

// A name the build passed but the file system lost: drawn flat, and said once, however many
// widgets show it and however many frames they are drawn.
TEST_F(HeadlessRender, AMissingPictureIsReportedOnceAndDrawnFlat) {
    auto count = [this](const std::string& fragment) {
        int n = 0;
        for (const auto& line : log_->lines()) n += line.text.find(fragment) != std::string::npos;
        return n;
    };
    auto* a = Add<UITexture>("a", 100, 100, 1, {-150, 0});
    auto* b = Add<UITexture>("b", 100, 100, 1, {150, 0});
    EXPECT_FALSE(a->SetTexturePath("Textures/lost"));
    EXPECT_FALSE(b->SetTexturePath("Textures/lost"));
    auto atlas = Atlas::Parse("Cards", "texture Textures/lost 8 8\nsprite Dot 0 0 8 8\n");
    Atlas::Register(atlas);
    auto* s = Add<Sprite>("s", 100, 100, 1, {0, 300});
    s->SetAtlas("Cards");
    s->spriteName = "Dot";
    StepFrames(3);
    ExpectColor(Pixel(ScreenOf({-150, 0})), FlatColorFor("Textures/lost"));
    ExpectColor(Pixel(ScreenOf({0, 300})), FlatColorFor("Dot"));
    EXPECT_EQ(count("[Art] no texture \"Textures/lost\": drawn as a flat colour"), 1);
    EXPECT_EQ(count("[Art] no sprite \"Dot\" in atlas \"Cards\""), 1);
    // another name is a line of its own
    b->SetTexturePath("Textures/gone");
    StepFrames(2);
    EXPECT_EQ(count("[Art] no texture \"Textures/gone\""), 1);
    EXPECT_EQ(count("[Art]"), 3);
    Atlas::ClearRegistry();
}

TEST_F(HeadlessRender, LabelTextIsRasterisedOncePerText) {
    auto* label = Add<Label>("score", 400, 60, 1, {0, 0});
    label->fontSize = 40;
    auto* title = Add<Label>("title", 400, 60, 1, {0, -400});
    title->fontSize = 40;
    title->SetText("SCORE");
    label->SetText("[FF0000]12[-]345");
    StepFrames(5);
    // a word whole; a number from glyphs, all 20 of its signs made at its size's first use, and
    // shared by the tinted run and the plain one
    EXPECT_EQ(renderer_->text().rasterCount(), 1 + 20);
    label->SetText("[FF0000]12[-]346");
    StepFrames(5);
    EXPECT_EQ(renderer_->text().rasterCount(), 21);  // a digit not drawn before is known already
    label->SetText("[FF0000]12[-]345");
    StepFrames(5);
    EXPECT_EQ(renderer_->text().rasterCount(), 21);
    // The red run sits left of centre, drawn in the markup colour.
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer_->ReadPixels(w, h, rgba));
    bool red = false;
    for (int x = 220; x < 320 && !red; ++x)
        for (int y = 550; y < 590 && !red; ++y) {
            const size_t i = (static_cast<size_t>(h - 1 - y) * w + x) * 4;
            red = rgba[i] > 200 && rgba[i + 1] < 60 && rgba[i + 2] < 60;
        }
    EXPECT_TRUE(red);
}

// A scene's labels are made ready when it loads, hidden ones too: a panel first shown mid-run
// (a title, a counter's digits, at the size it is drawn) rasterises nothing in that frame, and its
// title is kept however long the panel stays hidden.
TEST_F(HeadlessRender, ASceneLoadWarmsTheTextsAndDigitsOfItsHiddenLabels) {
    Label* title = nullptr;
    Label* counter = nullptr;
    GameObject* panel = nullptr;
    SceneRegistry::Register("WarmTextScene", [&] {
        auto* sceneRoot = GameObject::Create("Scene Root");
        sceneRoot->AddComponent<UIRoot>();
        panel = GameObject::Create("panel", sceneRoot);
        panel->transform().localScale = {1.5f, 1.5f, 1};  // drawn at 1.5 x its font size
        title = Add<Label>("title", 400, 60, 1, {0, 100}, panel);
        title->fontSize = 30;
        title->SetText("GAME OVER");
        counter = Add<Label>("counter", 400, 60, 1, {0, 0}, panel);
        counter->fontSize = 30;
        panel->SetActive(false);
    });
    engine_->LoadSceneNow("WarmTextScene");
    ASSERT_TRUE(panel && title && counter);
    StepFrames(1);
    const int warmed = renderer_->text().rasterCount();
    EXPECT_GE(warmed, 1 + 20) << "the title whole and the 20 signs of numbers";
    StepFrames(static_cast<int>(zvsdl::TextCache::kKeepFrames) + 120);  // hidden well past the keep
    panel->SetActive(true);
    counter->SetText("1,250");
    StepFrames(1);
    EXPECT_EQ(renderer_->text().rasterCount(), warmed);
    EXPECT_GT(renderer_->drawnItems(), 0);
}

// A pooled number (a score popping up) grows into its size when it shows: the scene's load makes
// the digits of every step it grows through, so its growth rasterises nothing.
TEST_F(HeadlessRender, ASceneLoadWarmsThePooledNumbersAtEveryStepOfTheirGrowth) {
    Label* score = nullptr;
    SceneRegistry::Register("WarmPoolScene", [&] {
        auto* pool = GameObject::Create("pool");
        pool->AddComponent<UIRoot>();
        DontDestroyOnLoad(pool);
        score = Add<Label>("score", 200, 60, 1, {0, 0}, pool);
        score->fontSize = 48;
        score->SetText("100");
    });
    engine_->LoadSceneNow("WarmPoolScene");
    ASSERT_TRUE(score);
    StepFrames(1);
    const int warmed = renderer_->text().rasterCount();
    for (int i = 1; i <= 30; ++i) {
        const float grown = float(i) / 30.0f;
        score->transform().localScale = {grown, grown, 1};
        StepFrames(1);
    }
    EXPECT_EQ(renderer_->text().rasterCount(), warmed);
    Destroy(score->transform().parent()->gameObject());
    StepFrames(1);
}

// New texts, plain, tinted, faded and growing, are drawn where they stand and nowhere else: the
// screen's corner keeps its pixels.
TEST_F(HeadlessRender, PicturesOfNewTextsLeaveTheScreenAsItWas) {
    WritePng("Textures/red", 255, 0, 0);
    auto* under = Add<UITexture>("under", 640, 1136, 1, {0, 0});
    ASSERT_TRUE(under->SetTexturePath("Textures/red"));
    auto* plain = Add<Label>("plain", 400, 60, 2, {0, -300});
    plain->fontSize = 40;
    plain->SetText("[FFFFFF]12[-] [00FF00]34[-] SCORE");
    auto* faded = Add<Label>("faded", 400, 60, 2, {0, 0});
    faded->fontSize = 40;
    faded->color.a = 0.5f;
    faded->SetText("5678");
    auto* growing = Add<Label>("growing", 400, 60, 2, {0, 300});
    growing->fontSize = 40;
    growing->transform().localScale = {1.3f, 1.3f, 1};
    growing->SetText("90 BONUS");
    StepFrames(1);
    const int before = renderer_->text().rasterCount();
    EXPECT_GT(before, 0);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer_->ReadPixels(w, h, rgba));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const size_t i = (size_t(y) * w + x) * 4;
            EXPECT_EQ(rgba[i], 255) << x << "," << y;
            EXPECT_EQ(rgba[i + 1], 0) << x << "," << y;
            EXPECT_EQ(rgba[i + 2], 0) << x << "," << y;
        }
    // and the texts themselves are drawn: white ink over the red around the plain one
    bool ink = false;
    for (int x = 200; x < 440 && !ink; ++x)
        for (int y = 820; y < 900 && !ink; ++y) {
            const size_t i = (size_t(y) * w + x) * 4;
            ink = rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200;
        }
    EXPECT_TRUE(ink);
}

// A counter that changes every frame leaves a text a frame: past the cache's budget, texts unused
// for a short while go, so it holds about the budget, and the texts still drawn are kept.
TEST_F(HeadlessRender, ACounterChangingEveryFrameKeepsTheTextCacheWithinItsBudget) {
    auto* title = Add<Label>("title", 600, 120, 1, {0, 300});
    title->fontSize = 90;
    title->SetText("STEADY TITLE");
    auto* score = Add<Label>("score", 600, 120, 1, {0, 0});
    score->fontSize = 90;
    StepFrames(1);
    const int titleRasters = renderer_->text().rasterCount();
    size_t most = 0;
    for (int i = 0; i < 400; ++i) {
        // words with it, so each text is rasterised whole (a bare number is put together from glyphs)
        score->SetText("SCORE " + std::to_string(1000000 + i * 7));
        StepFrames(1);
        most = std::max(most, renderer_->text().bytes());
    }
    EXPECT_EQ(renderer_->text().rasterCount(), titleRasters + 400) << "the title was never drawn again";
    // the budget, and the texts of one short keep beyond it at most
    const size_t oneText = size_t(600) * 120 * 4;
    EXPECT_LE(most, zvsdl::TextCache::kMaxBytes + zvsdl::TextCache::kBusyKeepFrames * oneText);
    EXPECT_LT(renderer_->text().size(), size_t(zvsdl::TextCache::kKeepFrames));
}

TEST_F(HeadlessRender, AWrappedMessageStaysInsideItsLabel) {
    auto* label = Add<Label>("message", 240, 200, 1, {0, 0});
    label->fontSize = 28;
    label->wordWrap = true;
    label->SetText("Newer data found on the server, reloading");
    StepFrames(2);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer_->ReadPixels(w, h, rgba));
    // glyph pixels only inside the label's 240 columns, on more than one line
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            if (rgba[i] < 128) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, 0) << "nothing drawn";
    EXPECT_GE(left, 320 - 120);
    EXPECT_LE(right, 320 + 120);
    EXPECT_GT(bottom - top, 2 * 28) << "the text should take three lines or more";
}

// A text typed out is laid out and rasterised once, whole: each start it shows draws the pixels that
// start drawn on its own draws (centred as it would be, a wrapped start included), and the frames
// that type it on make no picture.
TEST_F(HeadlessRender, ATextTypedOutDrawsEachStartAsItDrawsAloneFromOnePicture) {
    auto* label = Add<Label>("message", 300, 200, 1, {0, 0});
    label->fontSize = 28;
    label->wordWrap = true;
    label->pivot = Pivot::Center;  // each line centred, and the block too
    label->color = {1, 1, 1, 1};
    const std::string text = "Lets get you in a car and see what you can do";
    label->SetText(text);
    StepFrames(1);
    const auto laidOut = label->lines();
    ASSERT_GE(laidOut->size(), 2u);
    const std::string first = laidOut->at(0).runs.at(0).text, second = laidOut->at(1).runs.at(0).text;
    const size_t secondWord = second.find(' ');
    ASSERT_NE(secondWord, std::string::npos);
    // Shown bytes of the laid-out text, and the same start as a text of its own: a letter, a word,
    // the first line, a word into the second (the space at the break is not laid out).
    const std::pair<size_t, std::string> starts[] = {
        {1, text.substr(0, 1)},
        {4, text.substr(0, 4)},
        {first.size(), first},
        {first.size() + secondWord, first + " " + second.substr(0, secondWord)},
    };
    std::vector<std::vector<uint8_t>> alone;
    for (const auto& [bytes, start] : starts) {
        label->SetText(start);
        StepFrames(2);
        alone.push_back(Frame(*renderer_));
    }
    label->SetText(text);
    label->SetShownBytes(0);
    StepFrames(2);
    const int made = renderer_->text().rasterCount();
    for (size_t i = 0; i < std::size(starts); ++i) {
        label->SetShownBytes(starts[i].first);
        StepFrames(3);  // held: a steady text's layer is made on its second frame
        EXPECT_EQ(MaxDiff(Frame(*renderer_), alone[i]), 0) << "shown: \"" << starts[i].second << "\"";
    }
    EXPECT_EQ(renderer_->text().rasterCount(), made) << "a typed frame rasterised a text";
    label->SetText(text);
    EXPECT_EQ(label->shownBytes(), Label::kAllShown);  // a text set again shows whole
}

// A message the scene names ahead (a step of the first run's, typed out mid-run; a HUD line fitted
// to its box) is laid out and its pictures made when the scene loads: the frame it first shows in,
// and those typing it on, allocate and rasterise nothing, and draw what the same message set
// unannounced draws.
TEST_F(HeadlessRender, AMessageNamedAheadShowsWithoutAllocatingAndDrawsAsOneSetUnannounced) {
    const std::string text = "[F6C844]HOLD[-] your finger on the screen to [F6C844]shoot![-]";
    const std::string line = "High Score!";
    Label* message = nullptr;
    Label* fitted = nullptr;
    auto build = [&](bool ahead) {
        auto* sceneRoot = GameObject::Create("Scene Root");
        sceneRoot->AddComponent<UIRoot>();
        message = Add<Label>("message", 300, 200, 1, {0, 0}, sceneRoot);
        message->fontSize = 28;
        message->wordWrap = true;
        message->pivot = Pivot::Center;
        fitted = Add<Label>("fitted", 140, 40, 1, {0, 300}, sceneRoot);
        fitted->fontSize = 20;
        fitted->shrinkToFit = true;
        if (!ahead) return;
        message->PrepareText(text);
        fitted->PrepareText(line);
    };
    SceneRegistry::Register("AheadScene", [&] { build(true); });
    SceneRegistry::Register("UnannouncedScene", [&] { build(false); });
    const size_t shown[] = {1, 9, 30, text.size()};

    engine_->LoadSceneNow("AheadScene");
    ASSERT_TRUE(message);
    StepFrames(2);  // the load's warm, a frame on
    const int made = renderer_->text().rasterCount();
    std::vector<std::vector<uint8_t>> ahead;
    for (size_t i = 0; i < std::size(shown); ++i) {
        const uint64_t before = counting_new::Count();
        if (i == 0) message->SetText(text), fitted->SetText(line);
        message->SetShownBytes(shown[i]);
        StepFrames(1);
        EXPECT_EQ(counting_new::Count() - before, 0u) << shown[i] << " bytes shown";
        ahead.push_back(Frame(*renderer_));
    }
    EXPECT_EQ(renderer_->text().rasterCount(), made) << "a shown frame rasterised a text";

    // drawn by a renderer of its own: none of the first one's pictures or layers
    engine_->SetRenderer(nullptr);
    renderer_.reset();  // first: a renderer going takes its text measure with it
    renderer_ = std::make_unique<zvsdl::SdlRenderer>(target_->renderer(), ZV_FONT_FILE, false);
    engine_->SetRenderer(renderer_.get());
    engine_->LoadSceneNow("UnannouncedScene");
    StepFrames(2);
    message->SetText(text);
    fitted->SetText(line);
    for (size_t i = 0; i < std::size(shown); ++i) {
        message->SetShownBytes(shown[i]);
        StepFrames(1);
        EXPECT_EQ(MaxDiff(Frame(*renderer_), ahead[i]), 0) << shown[i] << " bytes shown";
    }
}

// Lines laid out empty (a counter before its first number) take their first texts in the room
// they have: a one-line text, and one of two lines, written over them allocate nothing more than
// their strings would.
TEST(MarkupLayout, LinesLaidOutEmptyTakeTheirFirstRunsWithoutGrowing) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"", "0"}, {"\n", "1\n2"}, {"", "[FF0000]7[-]"}};
    for (const auto& c : cases) {
        std::vector<TextLine> lines;
        ParseMarkupInto(c.before, Color::white(), true, lines);
        const uint64_t before = counting_new::Count();
        ParseMarkupInto(c.after, Color::white(), true, lines);
        EXPECT_EQ(counting_new::Count() - before, 0u) << '"' << c.before << "\" then \"" << c.after << '"';
    }
}

TEST_F(HeadlessRender, SpritesAndAParticleSystemDrawInRenderQueueOrder) {
    WritePng("Textures/blue", 0, 0, 255);
    // Made first but drawn above the red quad: a later render queue.
    auto* blueGo = GameObject::Create("blue");
    auto* blue = blueGo->AddComponent<SpriteRenderer>();
    blue->size = {200, 200};
    blue->material().mainTexture = Resources::LoadTexture("Textures/blue");
    blue->material().renderQueue = 2900;
    auto* redGo = GameObject::Create("red");
    redGo->transform().localPosition = {120, 0, 0};
    auto* red = redGo->AddComponent<SpriteRenderer>();
    red->size = {200, 200};
    red->material().color = {1, 0, 0, 1};
    red->material().renderQueue = 2100;
    // One big green particle over the blue quad's left half.
    auto* fxGo = GameObject::Create("sparks");
    fxGo->transform().localPosition = {-60, 0, 0};
    auto* fx = fxGo->AddComponent<ParticleSystem>();
    fx->rateOverTime = 0;
    fx->bursts = {{0, 1, 1, 0}};
    fx->startSpeed = 0;
    fx->startSize = 80;
    fx->startColor = ColorRange{Color{0, 1, 0, 1}};
    fx->renderer()->material().renderQueue = 2950;
    // Above every widget, whatever their depth: a queue past 3000.
    Add<Sprite>("panel", 300, 120, 50, {0, -300})->spriteName = "panel";
    auto* topGo = GameObject::Create("top");
    topGo->transform().localPosition = {0, -300, 0};
    auto* top = topGo->AddComponent<SpriteRenderer>();
    top->size = {100, 60};
    top->material().color = {1, 1, 0, 1};
    top->material().renderQueue = 3100;

    StepFrames(1);
    ExpectColor(Pixel(ScreenOf({190, 0})), {1, 0, 0});    // red alone
    ExpectColor(Pixel(ScreenOf({60, 0})), {0, 0, 1});     // blue over red
    ExpectColor(Pixel(ScreenOf({-60, 0})), {0, 1, 0});    // the particle over blue
    ExpectColor(Pixel(ScreenOf({-90, 80})), {0, 0, 1});   // blue beside the particle
    ExpectColor(Pixel(ScreenOf({0, -300})), {1, 1, 0});   // the queue-3100 quad over the widget
    ExpectColor(Pixel(ScreenOf({120, -300})), FlatColorFor("panel"));
    ASSERT_TRUE(renderer_->SaveScreenshot((dir_ / "queues.png").string()));
}

}  // namespace
}  // namespace zvtest

namespace zvtest {
namespace {

// Quadrants of an 8 x 8 picture: top-left red, top-right green, bottom-left blue, bottom-right white.
void WriteQuadrants(const std::filesystem::path& file) {
    std::vector<uint8_t> px(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[(y * 8 + x) * 4];
            const bool right = x >= 4, bottom = y >= 4;
            p[0] = (!bottom && !right) || (bottom && right) ? 255 : 0;
            p[1] = (!bottom && right) || (bottom && right) ? 255 : 0;
            p[2] = bottom ? 255 : 0;
            p[3] = 255;
        }
    ASSERT_TRUE(zvsdl::SavePng(file.string(), 8, 8, px));
}

TEST_F(HeadlessRender, PicturesOffTheEdgeAndMirroredKeepTheirTexelsInPlace) {
    WriteQuadrants(dir_ / "Textures/quads.png");
    struct Case {
        const char* label;
        Vector2 at;     // widget centre
        Vector3 scale;  // a negative axis mirrors
        Vector2 upperLeft, upperRight, lowerLeft;  // expected colours 40 px from the centre
        Color ul, ur, ll;
    };
    const Color red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1}, white{1, 1, 1};
    const Case cases[] = {
        {"upright", {0, 0}, {1, 1, 1}, {-40, 40}, {40, 40}, {-40, -40}, red, green, blue},
        {"mirrored", {0, 300}, {-1, 1, 1}, {-40, 40}, {40, 40}, {-40, -40}, green, red, white},
        {"upside_down", {0, -300}, {1, -1, 1}, {-40, 40}, {40, 40}, {-40, -40}, blue, white, red},
        // hanging half off the left edge: the visible half is the picture's right half
        {"off_the_edge", {-320, 250}, {1, 1, 1}, {20, 40}, {60, 40}, {20, -40}, green, green, white},
    };
    for (const Case& c : cases) {
        auto* t = Add<UITexture>(c.label, 200, 200, 1, c.at);
        t->transform().localScale = c.scale;
        ASSERT_TRUE(t->SetTexturePath("Textures/quads"));
    }
    StepFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto at = [&](Vector2 d) { return ScreenOf({c.at.x + d.x, c.at.y + d.y}); };
        ExpectColor(Pixel(at(c.upperLeft)), c.ul);
        ExpectColor(Pixel(at(c.upperRight)), c.ur);
        ExpectColor(Pixel(at(c.lowerLeft)), c.ll);
    }
}

// Road tiles stand edge to edge at positions the scroll leaves between pixels; the last row of the
// screen belongs to the picture that covers it.
TEST_F(HeadlessRender, PicturesMeetingBetweenPixelsLeaveNoSeamAndReachTheLastRow) {
    WritePng("Textures/red", 255, 0, 0);
    for (const float offset : {0.0f, 0.25f, 0.5f, 0.75f, 0.4f, 0.6f}) {
        SCOPED_TRACE(offset);
        std::vector<GameObject*> made;
        // a column of tiles a little over 333 px high, each starting where the one below it ends,
        // the lowest one's edge just under the screen's, the whole column shifted by the offset
        constexpr float kScale = 1.0037f, kHeight = 333 * kScale;
        for (int k = 0; k < 4; ++k) {
            const float bottom = -568.0f - 1.0f + offset + kHeight * static_cast<float>(k);
            auto* t = Add<UITexture>("tile", 200, 333, 1, {0, bottom + kHeight / 2});
            t->transform().localScale = {1, kScale, 1};
            ASSERT_TRUE(t->SetTexturePath("Textures/red"));
            made.push_back(t->gameObject());
        }
        StepFrames(1);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(renderer_->ReadPixels(w, h, rgba));
        int unpainted = 0, first = -1;
        for (int row = 0; row < h; ++row) {
            const size_t i = (static_cast<size_t>(row) * w + w / 2) * 4;
            if (rgba[i] < 250) {
                ++unpainted;
                if (first < 0) first = row;
            }
        }
        EXPECT_EQ(unpainted, 0) << "first unpainted row from the top: " << first;
        for (GameObject* go : made) Destroy(go);
        StepFrames(1);
    }
}

// A frame whose first pictures cover the screen, opaque and untinted (the road), is not cleared
// first, and draws what a cleared one draws; any gap, tint or translucency has it cleared, the
// frame before never showing through.
TEST_F(HeadlessRender, AScreenCoveredByOpaquePicturesIsNotClearedFirst) {
    WriteQuadrants(dir_ / "Textures/quads.png");
    WriteWhiteWithTexel("Textures/holed", 2, 5, 0);
    WritePng("Textures/green", 0, 255, 0);
    struct Case {
        const char* name;
        float lowerTop;  // the lower band's top edge; the upper band's bottom edge is at -0.4
        int rightEdge;   // the bands' width, from the screen's left edge
        Color tint;
        const char* picture;
        bool cleared;
    };
    const Case cases[] = {
        {"meeting between two pixels", -0.4f, 640, {1, 1, 1, 1}, "quads", false},
        {"overlapping", 20.0f, 640, {1, 1, 1, 1}, "quads", false},
        {"two rows apart", -1.6f, 640, {1, 1, 1, 1}, "quads", true},
        {"short of the right edge", -0.4f, 639, {1, 1, 1, 1}, "quads", true},
        {"tinted", -0.4f, 640, {1, 0.5f, 1, 1}, "quads", true},
        {"faded", -0.4f, 640, {1, 1, 1, 0.9f}, "quads", true},
        {"with a clear texel", -0.4f, 640, {1, 1, 1, 1}, "holed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // the frame before fills the screen with green, which a frame not cleared would show through its gaps
        auto* before = Add<UITexture>("before", 640, 1136, 0, {0, 0});
        ASSERT_TRUE(before->SetTexturePath("Textures/green"));
        StepFrames(1);
        Destroy(before->gameObject());
        const float left = -320, right = left + float(c.rightEdge);
        // each band reaches past its edge of the screen
        auto* upper = Add<UITexture>("upper", c.rightEdge, 600, 1, {(left + right) / 2, -0.4f + 300});
        auto* lower = Add<UITexture>("lower", c.rightEdge, 600, 1, {(left + right) / 2, c.lowerTop - 300});
        for (UITexture* band : {upper, lower}) {
            ASSERT_TRUE(band->SetTexturePath(std::string("Textures/") + c.picture));
            band->color = c.tint;
        }
        StepFrames(1);
        EXPECT_EQ(renderer_->clearedLast(), c.cleared);
        EXPECT_EQ(MaxDiff(Frame(*renderer_), FreshFrame()), 0);
        Destroy(upper->gameObject());
        Destroy(lower->gameObject());
        StepFrames(1);
    }
}

// A 12 x 12 picture with a 4 px border: every corner texel its own colour, each row of the top
// and bottom edges one colour along it, each column of the side edges one colour down it, and a
// flat middle.
Color NineTexel(int x, int y) {
    const bool side = x < 4 || x >= 8, band = y < 4 || y >= 8;
    if (side && band) return {(x * 20 + 10) / 255.0f, (y * 20 + 10) / 255.0f, 200 / 255.0f};
    if (band) return {0, (y * 20 + 10) / 255.0f, 100 / 255.0f};
    if (side) return {(x * 20 + 10) / 255.0f, 0, 50 / 255.0f};
    return {250 / 255.0f, 250 / 255.0f, 0};
}

// A sprite with a border drawn larger than its pixels keeps its corners texel for texel and
// stretches its edges and middle between them, upright, mirrored and drawn in part (a bar's fill).
TEST_F(HeadlessRender, ASpriteWithABorderKeepsItsCornersAndStretchesItsMiddle) {
    std::vector<uint8_t> px(12 * 12 * 4);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const Color c = NineTexel(x, y);
            uint8_t* p = &px[size_t(y * 12 + x) * 4];
            p[0] = uint8_t(std::lround(c.r * 255)), p[1] = uint8_t(std::lround(c.g * 255));
            p[2] = uint8_t(std::lround(c.b * 255)), p[3] = 255;
        }
    ASSERT_TRUE(zvsdl::SavePng((dir_ / "Textures/nine.png").string(), 12, 12, px));
    auto atlas = std::make_shared<Atlas>();
    atlas->name = "Nine";
    atlas->texturePath = "Textures/nine";
    AtlasSprite plate;
    plate.name = "Plate";
    plate.width = plate.height = 12;
    plate.borderLeft = plate.borderTop = plate.borderRight = plate.borderBottom = 4;
    atlas->sprites.push_back(plate);
    Atlas::Register(atlas);

    struct Case {
        const char* label;
        Vector2 at;
        int w, h;
        bool mirrored = false;
        float fill = 1;  // a share drawn from the left
    };
    const Case cases[] = {
        {"own size", {-200, 300}, 12, 12},
        {"five times wide, three high", {0, 300}, 60, 36},
        {"mirrored", {0, 0}, 60, 36, true},
        {"half filled", {0, -300}, 60, 36, false, 0.5f},
    };
    for (const Case& c : cases) {
        auto* s = Add<Sprite>(c.label, c.w, c.h, 1, c.at);
        s->atlas = atlas;
        s->spriteName = "Plate";
        if (c.mirrored) s->transform().localScale = {-1, 1, 1};
        if (c.fill < 1) {
            s->type = Sprite::Type::Filled;
            s->SetFillAmount(c.fill);
        }
    }
    StepFrames(1);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer_->ReadPixels(w, h, rgba));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // the screen pixel at a picture pixel from the sprite's upper-left, as drawn (mirrored:
        // from its upper-right)
        auto at = [&](int x, int y) {
            const float dx = float(x) + 0.5f - float(c.w) / 2;
            const Vector2 p =
                ScreenOf({c.at.x + (c.mirrored ? -dx : dx), c.at.y + float(c.h) / 2 - float(y) - 0.5f});
            const size_t i = (static_cast<size_t>(h - 1 - int(p.y)) * w + int(p.x)) * 4;
            return SDL_Color{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
        };
        const int shown = static_cast<int>(std::lround(c.w * c.fill));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < shown; ++x) {
                // the texel that shows there: the corners' 1:1, the middle's stretched
                const int tx = x < 4 ? x : x >= c.w - 4 ? x - c.w + 12 : 4 + (x - 4) * 4 / (c.w - 8);
                const int ty = y < 4 ? y : y >= c.h - 4 ? y - c.h + 12 : 4 + (y - 4) * 4 / (c.h - 8);
                const SDL_Color got = at(x, y);
                const Color want = NineTexel(tx, ty);
                ASSERT_NEAR(got.r, want.r * 255, 1) << x << "," << y;
                ASSERT_NEAR(got.g, want.g * 255, 1) << x << "," << y;
                ASSERT_NEAR(got.b, want.b * 255, 1) << x << "," << y;
            }
        if (shown < c.w) ExpectColor(at(shown + 1, c.h / 2), renderer_->clearColor);
    }
}

TEST(OpaqueRuns, CoverOnlyRectanglesOpaqueThroughout) {
    // 6 x 3: row 0 opaque; row 1 translucent at x = 2; row 2 transparent from x = 4
    std::vector<uint8_t> px(6 * 3 * 4, 255);
    px[(1 * 6 + 2) * 4 + 3] = 254;
    px[(2 * 6 + 4) * 4 + 3] = 0;
    px[(2 * 6 + 5) * 4 + 3] = 0;
    zvsdl::OpaqueRuns runs;
    runs.Build(px.data(), 6, 3);
    struct Case {
        int x, y, w, h;
        bool covered;
    } cases[] = {
        {0, 0, 6, 1, true},   {0, 0, 6, 2, false}, {3, 0, 3, 2, true},  {0, 1, 2, 2, true},
        {2, 1, 1, 1, false},  {0, 2, 4, 1, true},  {3, 2, 2, 1, false}, {0, 0, 7, 1, false},
        {-1, 0, 2, 1, false}, {0, 2, 1, 2, false}, {1, 1, 0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runs.Covers(c.x, c.y, c.w, c.h), c.covered) << c.x << "," << c.y << " " << c.w << "x" << c.h;
}

// A picture opaque but for one texel, drawn scaled over red: where the texel lands the red still
// shows through; the rest is the picture's own white.
TEST_F(HeadlessRender, AnOpaquePictureCopiesPlainButATranslucentTexelStillBlends) {
    WritePng("Textures/red", 255, 0, 0);
    WriteWhiteWithTexel("Textures/holed", 2, 5, 0);
    auto* under = Add<UITexture>("under", 640, 1136, 1, {0, 0});
    ASSERT_TRUE(under->SetTexturePath("Textures/red"));
    auto* over = Add<UITexture>("over", 400, 400, 2, {0, 0});
    ASSERT_TRUE(over->SetTexturePath("Textures/holed"));
    StepFrames(1);
    // texel (2, 5): 50 px a texel, from the picture's upper-left corner at (-200, 200)
    ExpectColor(Pixel(ScreenOf({-200 + 125, 200 - 275})), {1, 0, 0});
    ExpectColor(Pixel(ScreenOf({-200 + 25, 200 - 25})), {1, 1, 1});
    ExpectColor(Pixel(ScreenOf({150, -150})), {1, 1, 1});
    // the same picture with its texel half transparent blends half and half there
    WriteWhiteWithTexel("Textures/half", 2, 5, 128);
    ASSERT_TRUE(over->SetTexturePath("Textures/half"));
    StepFrames(1);
    ExpectColor(Pixel(ScreenOf({-200 + 125, 200 - 275})), {1, 128 / 255.0f, 128 / 255.0f});
}

// A round picture with an opaque middle and a soft edge (every alpha between clear and opaque),
// drawn larger than a scratch copy holds at a table of sizes and places, over a background of
// many colours and alphas: blended by hand into the screen's pixels, it gives what SDL's own
// scaled blend gives (a renderer drawing into a surface it was not made for), to the last bit.
TEST_F(HeadlessRender, ALargeScaledBlendWrittenByHandDrawsSDLsOwnPixels) {
    constexpr int kSide = 700;
    std::vector<uint8_t> round(size_t(kSide) * kSide * 4);
    // colours that differ texel to texel; alpha falls from opaque to clear over the last 20 texels
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* t = &round[(size_t(y) * kSide + size_t(x)) * 4];
            const double r = std::hypot(x - kSide / 2 + 0.5, y - kSide / 2 + 0.5);
            t[0] = uint8_t(x * 7), t[1] = uint8_t(y * 5), t[2] = uint8_t(x ^ y);
            t[3] = uint8_t(std::lround(std::clamp((350.0 - r) / 20.0, 0.0, 1.0) * 255));
        }
    ASSERT_TRUE(zvsdl::SavePng((dir_ / "Textures/round.png").string(), kSide, kSide, round));
    ASSERT_NO_FATAL_FAILURE(AddVariedBackground());
    auto* cover = Add<UITexture>("cover", 8, 8, 2, {0, 0});
    ASSERT_TRUE(cover->SetTexturePath("Textures/round"));
    BareSoftwareRenderer bare;
    ASSERT_TRUE(bare.renderer);
    struct Case {
        int w, h;
        Vector2 at;
    } cases[] = {
        {1304, 1304, {0, 0}},      // the view change's cover at its full size: cut on every side
        {900, 900, {0, 0}},        // grown, cut on the left and right
        {640, 1136, {0, 0}},       // stretched to the screen
        {733, 611, {-150, 260}},   // an odd scale, cut on the left
        {560, 520, {37, -91}},     // smaller than the picture, whole
        {2000, 1500, {420, -30}},  // much grown and off to one side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(int(c.at.x)) + "," +
                     std::to_string(int(c.at.y)));
        cover->SetDimensions(c.w, c.h);
        cover->transform().localPosition = {c.at.x, c.at.y, 0};
        StepFrames(1);
        EXPECT_EQ(renderer_->blendedByHand(), 1);
        const std::vector<uint8_t> byHand = Frame(*renderer_);
        zvsdl::SdlRenderer plain(bare.renderer, ZV_FONT_FILE, false);
        plain.clearColor = renderer_->clearColor;
        plain.Render();
        EXPECT_EQ(plain.blendedByHand(), 0);
        EXPECT_EQ(PixelsApart(byHand, Frame(plain)), 0u) << "pixels apart";
    }
    // in a clipping panel SDL copies it, within the panel's window
    auto* window = GameObject::Create("window", root);
    auto* panel = window->AddComponent<Panel>();
    panel->clipping = Clipping::SoftClip;
    panel->SetClipRegion({0, 0}, {300, 300});
    cover->transform().SetParent(&window->transform(), false);
    cover->SetDimensions(1304, 1304);
    cover->transform().localPosition = {0, 0, 0};
    StepFrames(1);
    EXPECT_EQ(renderer_->blendedByHand(), 0);
    {
        zvsdl::SdlRenderer plain(bare.renderer, ZV_FONT_FILE, false);
        plain.clearColor = renderer_->clearColor;
        plain.Render();
        EXPECT_EQ(MaxDiff(Frame(*renderer_), Frame(plain)), 0);
    }
}

// A mirrored picture (scaled or not, tinted or not) held still is made once as a layer written by
// hand, and draws what SDL's own mirrored copy makes of it, to the last bit, over a background of
// many colours and alphas.
TEST_F(HeadlessRender, AMirroredLayerWrittenByHandDrawsSDLsOwnPixels) {
    constexpr int kW = 64, kH = 48;
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* t = &px[(size_t(y) * kW + size_t(x)) * 4];
            t[0] = uint8_t(x * 9 + y), t[1] = uint8_t(y * 11), t[2] = uint8_t(x ^ (y * 3));
            t[3] = uint8_t((x + y) % 5 == 0 ? 0 : (x * 4 + y * 3) % 256);  // clear ones with colour in them too
            if (x == 3 && y == 3) t[0] = t[1] = t[2] = t[3] = 0;
        }
    ASSERT_TRUE(zvsdl::SavePng((dir_ / "Textures/odd.png").string(), kW, kH, px));
    ASSERT_NO_FATAL_FAILURE(AddVariedBackground());
    BareSoftwareRenderer bare;
    ASSERT_TRUE(bare.renderer);
    struct Case {
        int w, h;
        Vector2 scale;
        Color tint;
    } cases[] = {
        {64, 48, {-1, 1}, {1, 1, 1, 1}},          // mirrored at its own size
        {128, 96, {1, -1}, {1, 1, 1, 1}},         // upside down, grown
        {40, 30, {-1, -1}, {1, 1, 1, 1}},         // both ways, shrunk
        {77, 53, {-1, 1}, {0.5f, 0.8f, 0.3f, 0.7f}},  // an odd scale, tinted and faded
        {64, 48, {1, -1}, {1, 0.4f, 1, 1}},       // tinted at its own size
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " scaled " + std::to_string(int(c.scale.x)) +
                     "," + std::to_string(int(c.scale.y)));
        auto* odd = Add<UITexture>("odd", c.w, c.h, 2, {17, -23});
        ASSERT_TRUE(odd->SetTexturePath("Textures/odd"));
        odd->transform().localScale = {c.scale.x, c.scale.y, 1};
        odd->color = c.tint;
        StepFrames(1);
        const std::vector<uint8_t> first = Frame(*renderer_);  // before its layer is made
        EXPECT_EQ(renderer_->mirroredByHand(), made) << "made at once";
        StepFrames(2);
        EXPECT_EQ(renderer_->mirroredByHand(), ++made) << "made once drawn a few frames";
        StepFrames(2);
        EXPECT_EQ(renderer_->mirroredByHand(), made) << "made once";
        const std::vector<uint8_t> byHand = Frame(*renderer_);
        zvsdl::SdlRenderer plain(bare.renderer, ZV_FONT_FILE, false);
        plain.clearColor = renderer_->clearColor;
        for (int i = 0; i < 5; ++i) plain.Render();  // SDL's mirrored copy, then SDL's layer of it
        EXPECT_EQ(plain.mirroredByHand(), 0);
        EXPECT_EQ(PixelsApart(byHand, Frame(plain)), 0u) << "pixels apart";
        EXPECT_EQ(PixelsApart(first, byHand), 0u) << "its first frame draws other pixels than its layer";
        odd->gameObject()->SetActive(false);
    }
}

// A dimmed, scaled layer held still is made once at its drawn size and draws as it did before;
// one that fades is drawn afresh each frame; a layer no longer drawn lets its copy go.
TEST_F(HeadlessRender, ASteadyScaledTintedLayerIsMadeOnceAndDrawsTheSamePixels) {
    WriteQuadrants(dir_ / "Textures/quads.png");
    WriteWhiteWithTexel("Textures/holed", 2, 5, 0);
    auto* under = Add<UITexture>("under", 640, 1136, 1, {0, 0});
    ASSERT_TRUE(under->SetTexturePath("Textures/quads"));
    auto* shade = Add<UITexture>("shade", 1280, 2272, 2, {0, 0});
    ASSERT_TRUE(shade->SetTexturePath("Textures/holed"));
    shade->color = {0, 0, 0.2f, 0.6f};
    // a moving picture on top keeps the frames from starting as the one before
    auto* mover = Add<UITexture>("mover", 40, 40, 3, {0, 0});
    ASSERT_TRUE(mover->SetTexturePath("Textures/quads"));

    StepFrames(1);
    const std::vector<uint8_t> first = Frame(*renderer_);
    EXPECT_EQ(renderer_->bakedLayers(), 0);
    for (int i = 0; i < zvsdl::SdlRenderer::kBakeAfterFrames + 2; ++i) {
        mover->transform().localPosition.x = float(10 * (i + 1));
        StepFrames(1);
    }
    EXPECT_EQ(renderer_->bakedLayers(), 1);
    mover->transform().localPosition.x = 0;
    StepFrames(1);
    EXPECT_LE(MaxDiff(Frame(*renderer_), first), 2);

    for (int i = 0; i < 6; ++i) {
        shade->SetAlpha(0.3f + 0.05f * float(i));
        StepFrames(1);
        SCOPED_TRACE(i);
        EXPECT_LE(MaxDiff(Frame(*renderer_), FreshFrame()), 2);
    }
    shade->gameObject()->SetActive(false);
    StepFrames(int(zvsdl::SdlRenderer::kBakeKeepFrames) + 2);
    EXPECT_EQ(renderer_->bakedLayers(), 0);
}

// A layer let go keeps its texture for the next layer that fits in it (a warning, a banner's next
// size): a run makes each texture once, and the next layer draws the pixels a fresh renderer draws.
TEST_F(HeadlessRender, ALayerLetGoLendsItsTextureToTheNextThatFits) {
    WriteQuadrants(dir_ / "Textures/quads.png");
    WriteWhiteWithTexel("Textures/holed", 2, 5, 0);
    auto* under = Add<UITexture>("under", 640, 1136, 1, {0, 0});
    ASSERT_TRUE(under->SetTexturePath("Textures/quads"));
    auto* first = Add<UITexture>("first", 300, 400, 2, {0, 0});
    ASSERT_TRUE(first->SetTexturePath("Textures/holed"));
    first->color = {0, 0, 0.2f, 0.6f};
    auto* mover = Add<UITexture>("mover", 40, 40, 3, {0, 0});
    ASSERT_TRUE(mover->SetTexturePath("Textures/quads"));
    int x = 0;
    const auto steady = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            mover->transform().localPosition.x = float(10 * (++x % 20));
            StepFrames(1);
        }
    };
    steady(zvsdl::SdlRenderer::kBakeAfterFrames + 2);
    ASSERT_EQ(renderer_->bakedLayers(), 1);
    const int made = renderer_->layerTexturesMade();
    first->gameObject()->SetActive(false);
    steady(int(zvsdl::SdlRenderer::kBakeKeepFrames) + 2);
    EXPECT_EQ(renderer_->bakedLayers(), 0);

    auto* next = Add<UITexture>("next", 290, 390, 2, {0, 0});
    ASSERT_TRUE(next->SetTexturePath("Textures/holed"));
    next->color = {0.3f, 0, 0, 0.5f};
    steady(zvsdl::SdlRenderer::kBakeAfterFrames + 2);
    EXPECT_EQ(renderer_->bakedLayers(), 1);
    EXPECT_EQ(renderer_->layerTexturesMade(), made) << "a texture was made again";
    EXPECT_LE(MaxDiff(Frame(*renderer_), FreshFrame()), 2);
}

// A picture first drawn plain and 1:1, and drawn again in the same frames scaled and fading (SDL
// remaps it at each switch): the fading copy draws the pixels the picture drawn alone draws.
TEST_F(HeadlessRender, APictureCopiedTwoWaysInAFrameDrawsThePixelsItDrawsAlone) {
    WriteQuadrants(dir_ / "Textures/quads.png");
    auto* home = Add<UITexture>("home", 8, 8, 1, {0, -400});
    ASSERT_TRUE(home->SetTexturePath("Textures/quads"));
    auto* fader = Add<UITexture>("fader", 200, 200, 2, {0, 0});
    ASSERT_TRUE(fader->SetTexturePath("Textures/quads"));
    auto region = [](const std::vector<uint8_t>& rgba) {  // the fader's square, rows down
        std::vector<uint8_t> out;
        for (int y = 1136 / 2 - 100; y < 1136 / 2 + 100; ++y)
            for (int x = 220; x < 420; ++x)
                out.insert(out.end(), rgba.begin() + (size_t(y) * 640 + x) * 4, rgba.begin() + (size_t(y) * 640 + x) * 4 + 4);
        return out;
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        fader->SetAlpha(0.4f + 0.1f * float(i));  // a new tint each frame: never a layer of its own
        home->gameObject()->SetActive(true);
        StepFrames(1);
        const std::vector<uint8_t> both = Frame(*renderer_);
        home->gameObject()->SetActive(false);
        EXPECT_EQ(MaxDiff(region(both), region(FreshFrame())), 0);
    }
}

// A mirrored picture sliding in over the screen's top edge: each frame it shows a new part of
// itself, all taken from one piece made once (a flipped copy of the part alone allocates every
// frame), its texels in place (the quarters meet at its centre).
TEST_F(HeadlessRender, AMirroredPictureSlidingInFromTheEdgeDrawsFromOnePieceItsTexelsInPlace) {
    WriteQuadrants(dir_ / "Textures/quads.png");
    auto* t = Add<UITexture>("mirrored", 200, 200, 1, {0, 640});
    t->transform().localScale = {-1, 1, 1};
    ASSERT_TRUE(t->SetTexturePath("Textures/quads"));
    const Color red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1}, white{1, 1, 1};
    int made = -1;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const float y = 640.0f - 17.0f * float(i);
        t->transform().localPosition = {0, y, 0};
        StepFrames(1);
        if (i == 1) made = renderer_->bakedLayers();
        if (i > 1) {
            EXPECT_EQ(renderer_->bakedLayers(), made) << "a piece was made again";
        }
        // a few pixels either side of the centre, where on the screen (its top edge at 568)
        struct Probe {
            Vector2 d;
            Color c;
        };
        for (const Probe& p : {Probe{{-40, 3}, green}, Probe{{40, 3}, red}, Probe{{-40, -3}, white}, Probe{{40, -3}, blue}}) {
            if (y + p.d.y >= 567) continue;
            ExpectColor(Pixel(ScreenOf({p.d.x, y + p.d.y})), p.c);
        }
    }
    EXPECT_GE(made, 1);
}

// Pictures that stay put under one that moves: from the third frame on a frame starts from the
// screen as the still ones left it (and again two frames after one of them changes), and each frame is the one a renderer with no history draws,
// also the frame a still picture changes in.
TEST_F(HeadlessRender, AFrameStartingAsTheOneBeforeDrawsWhatAFreshRendererDraws) {
    WriteQuadrants(dir_ / "Textures/quads.png");
    WritePng("Textures/red", 255, 0, 0);
    std::vector<UITexture*> still;
    for (int k = 0; k < 6; ++k) {
        auto* t = Add<UITexture>("still", 200, 150, 1 + k, {-150.0f + 60 * k, -300.0f + 110 * k});
        ASSERT_TRUE(t->SetTexturePath(k % 2 ? "Textures/quads" : "Textures/red"));
        t->SetAlpha(k == 3 ? 0.5f : 1.0f);
        still.push_back(t);
    }
    auto* mover = Add<UITexture>("mover", 120, 120, 20, {0, 0});
    ASSERT_TRUE(mover->SetTexturePath("Textures/quads"));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        mover->transform().localPosition = {float(-200 + 50 * i), float(30 * i)};
        if (i == 5) still[2]->color = {0, 1, 0, 1};  // a still picture changes
        StepFrames(1);
        // kept after the second frame alike, used from the third (and again once the change holds)
        const int reused[] = {0, 0, 6, 6, 6, 0, 0, 6};
        EXPECT_EQ(renderer_->reusedItems(), reused[i]);
        EXPECT_EQ(renderer_->drawnItems(), 7);
        EXPECT_LE(MaxDiff(Frame(*renderer_), FreshFrame()), 2);
    }
}

// A scene's load lets go of the screen kept from the scene before (a screen's worth of memory
// while the new scene's pictures are made); the new scene keeps its own once it holds still.
TEST_F(HeadlessRender, ASceneLoadLetsGoOfTheKeptScreen) {
    WritePng("Textures/red", 255, 0, 0);
    for (int k = 0; k < 5; ++k) {
        auto* t = Add<UITexture>("still", 200, 150, 1 + k, {-150.0f + 60 * k, -300.0f + 110 * k});
        ASSERT_TRUE(t->SetTexturePath("Textures/red"));
    }
    auto* mover = Add<UITexture>("mover", 120, 120, 20, {0, 0});
    ASSERT_TRUE(mover->SetTexturePath("Textures/red"));
    const auto step = [&](int i) {
        mover->transform().localPosition = {float(-200 + 50 * i), float(30 * i)};
        StepFrames(1);
    };
    for (int i = 0; i < 3; ++i) step(i);
    ASSERT_EQ(renderer_->reusedItems(), 5);
    EXPECT_EQ(renderer_->keptBytes(), size_t(640) * 1136 * 4);
    renderer_->SceneLoaded();
    EXPECT_EQ(renderer_->keptBytes(), 0u);
    step(3);
    EXPECT_EQ(renderer_->reusedItems(), 0);
    EXPECT_LE(MaxDiff(Frame(*renderer_), FreshFrame()), 2);
    step(4);
    step(5);
    EXPECT_EQ(renderer_->reusedItems(), 5) << "kept again once still";
    EXPECT_LE(MaxDiff(Frame(*renderer_), FreshFrame()), 2);
}

// A window's frame the same as the one it shows is neither drawn nor shown; a change, or the
// window asking (exposed, resized), has it shown again.
TEST_F(HeadlessRender, AWindowShowsAFrameAgainOnlyWhenItChangesOrTheWindowAsks) {
    WritePng("Textures/red", 255, 0, 0);
    auto* tex = Add<UITexture>("tex", 200, 200, 1, {0, 0});
    ASSERT_TRUE(tex->SetTexturePath("Textures/red"));
    zvsdl::SdlRenderer window(target_->renderer(), ZV_FONT_FILE, true);
    engine_->SetRenderer(&window);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shown;
    };
    const Case cases[] = {
        {"the first frame", [] {}, true},
        {"the same again", [] {}, false},
        {"and again", [] {}, false},
        {"the window exposed", [&] { window.Redraw(); }, true},
        {"the same after it", [] {}, false},
        {"a picture moved", [&] { tex->transform().localPosition = {10, 0, 0}; }, true},
        {"a picture tinted", [&] { tex->color = {0, 1, 0, 1}; }, true},
        {"still", [] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        StepFrames(1);
        EXPECT_EQ(window.shownLast(), c.shown);
    }
    engine_->SetRenderer(renderer_.get());
}

}  // namespace
}  // namespace zvtest

namespace zvtest {
namespace {

// Sprites drawn scaled or tinted, whatever their size, against what SDL's own copy of the same
// picture draws: a 12 x 10 picture of distinct texels, some translucent, some clear.
class BakedSprites : public HeadlessRender {
  protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        std::vector<uint8_t> px(12 * 10 * 4);
        for (int i = 0; i < 12 * 10; ++i) {
            px[size_t(i) * 4] = uint8_t(i * 37), px[size_t(i) * 4 + 1] = uint8_t(i * 91);
            px[size_t(i) * 4 + 2] = uint8_t(255 - i * 13);
            px[size_t(i) * 4 + 3] = i % 5 == 0 ? 0 : i % 3 == 0 ? 140 : 255;
        }
        for (const char* name : {"pattern", "pattern1", "pattern2", "pattern3"})  // alike pictures
            ASSERT_TRUE(zvsdl::SavePng((dir_ / "Textures" / (std::string(name) + ".png")).string(), 12, 10, px));
    }
    // A sprite of the picture, centred at `at`.
    UITexture* Sprite(int w, int h, Color tint, Vector2 at = {0, 0}, const std::string& picture = "pattern") {
        auto* t = Add<UITexture>("sprite", w, h, 1, at);
        EXPECT_TRUE(t->SetTexturePath("Textures/" + picture));
        t->color = tint;
        return t;
    }
    // The screen SDL draws copying the whole picture to the sprite's rectangle itself.
    std::vector<uint8_t> Direct(const std::vector<std::pair<UITexture*, Vector2>>& sprites,
                                const std::string& picture = "pattern", SDL_Color clear = {0, 0, 0, 255}) {
        zvsdl::SoftwareTarget target(640, 1136);
        SDL_Renderer* r = target.renderer();
        SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(r);
        SDL_Surface* png = IMG_Load((dir_ / "Textures" / (picture + ".png")).string().c_str());
        SDL_Texture* tex = SDL_CreateTextureFromSurface(r, png);
        SDL_FreeSurface(png);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        for (const auto& [t, at] : sprites) {
            if (!t->gameObject()->activeSelf()) continue;
            const Color c = t->color;
            SDL_SetTextureColorMod(tex, Uint8(std::lround(c.r * 255)), Uint8(std::lround(c.g * 255)),
                                   Uint8(std::lround(c.b * 255)));
            SDL_SetTextureAlphaMod(tex, Uint8(std::lround(c.a * 255)));
            const SDL_Rect dst{320 + int(at.x) - t->width() / 2, 568 - int(at.y) - t->height() / 2, t->width(), t->height()};
            SDL_RenderCopy(r, tex, nullptr, &dst);
        }
        SDL_DestroyTexture(tex);
        std::vector<uint8_t> rgba(640 * 1136 * 4);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), 640 * 4);
        return rgba;
    }
    // Within the rounding of SDL's blends: its plain blended copy and its copy that scales or tints
    // as it blends round apart by a step or two; a texel out of place is far more.
    static constexpr int kBlendRounding = 2;
};

// A sprite drawn the same way is made once on its second frame and copied from then on, the
// pixels SDL's own copy draws; a new size or tint makes a new one and lets the old one go.
TEST_F(BakedSprites, ASteadySpriteIsMadeOnceAndANewSizeOrTintMakesItAgain) {
    struct Case {
        const char* name;
        int w, h;
        Color tint;
    } cases[] = {
        {"scaled", 60, 50, {1, 1, 1, 1}},
        {"tinted", 12, 10, {0, 0, 0, 0.45f}},
        {"scaled and tinted", 114, 68, {1, 0.8f, 0.3f, 0.8f}},
        {"small", 7, 6, {0.5f, 0.5f, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int baked = renderer_->layersBaked();
        UITexture* t = Sprite(c.w, c.h, c.tint);
        StepFrames(1);
        EXPECT_EQ(renderer_->layersBaked(), baked) << "made on its first frame";
        StepFrames(1);
        EXPECT_EQ(renderer_->layersBaked(), baked + 1);
        StepFrames(5);
        EXPECT_EQ(renderer_->layersBaked(), baked + 1) << "made again";
        EXPECT_EQ(renderer_->bakedLayers(), 1);
        EXPECT_LE(MaxDiff(Frame(*renderer_), Direct({{t, {0, 0}}})), kBlendRounding);

        t->color = {c.tint.r, c.tint.g, c.tint.b, c.tint.a * 0.8f};
        StepFrames(3);
        t->SetDimensions(c.w + 4, c.h + 2);
        StepFrames(3);
        EXPECT_EQ(renderer_->layersBaked(), baked + 3);
        EXPECT_EQ(renderer_->bakedLayers(), 1) << "the old size or tint is still held";
        EXPECT_LE(MaxDiff(Frame(*renderer_), Direct({{t, {0, 0}}})), kBlendRounding);
        t->gameObject()->SetActive(false);
        StepFrames(int(zvsdl::SdlRenderer::kPieceKeepFrames) + 1);
        EXPECT_EQ(renderer_->bakedLayers(), 0);
    }
}

// A sprite whose size or tint changes every frame (a tween) is never made, and draws what SDL
// draws each frame; one that holds each step two frames keeps at most its latest step.
TEST_F(BakedSprites, ATweenMakesNothingAndKeepsNoOldSteps) {
    UITexture* grow = Sprite(40, 30, {1, 1, 1, 1}, {-150, 0});
    UITexture* fade = Sprite(90, 70, {1, 1, 1, 1}, {150, 0});
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        grow->SetDimensions(40 + 2 * i, 30 + i);
        fade->color.a = 1.0f - 0.03f * float(i);
        StepFrames(1);
        EXPECT_LE(MaxDiff(Frame(*renderer_), Direct({{grow, {-150, 0}}, {fade, {150, 0}}})), kBlendRounding);
    }
    EXPECT_EQ(renderer_->layersBaked(), 0);
    EXPECT_EQ(renderer_->layerTexturesMade(), 0);

    fade->gameObject()->SetActive(false);
    for (int i = 0; i < 20; ++i) {
        grow->SetDimensions(80 + 2 * (i / 2), 50 + i / 2);
        StepFrames(1);
        EXPECT_LE(renderer_->bakedLayers(), 1) << i;
    }
    EXPECT_EQ(renderer_->layersBaked(), 10);
    EXPECT_LE(renderer_->layerTexturesMade(), 2) << "each step made a texture of its own";
}

// Layers hold at most their budget: a new one (of another picture) takes the place of the one
// unused longest, and never of one in steady use, which would only be made again.
TEST_F(BakedSprites, LayersStayWithinTheirBudgetTheOneUnusedLongestMakingWay) {
    constexpr size_t kLayer = 64 * 64 * 4;  // a 60 x 50 layer's texture
    renderer_->SetBakeBudget(3 * kLayer);
    std::vector<UITexture*> s;
    for (int i = 0; i < 4; ++i)
        s.push_back(Sprite(60, 50, {1, 1, 1, 1}, {-240.0f + 160 * float(i), 0}, i ? "pattern" + std::to_string(i) : "pattern"));
    s[3]->gameObject()->SetActive(false);
    StepFrames(3);
    EXPECT_EQ(renderer_->bakedLayers(), 3);
    EXPECT_EQ(renderer_->layersBaked(), 3);

    s[0]->gameObject()->SetActive(false);
    s[3]->gameObject()->SetActive(true);
    StepFrames(3);
    EXPECT_EQ(renderer_->bakedLayers(), 3);
    EXPECT_EQ(renderer_->layersBaked(), 4);
    EXPECT_LE(renderer_->bakedBytes(), 3 * kLayer);

    // all four in steady use: the fourth is drawn as it is, frame after frame, and nothing is made again
    s[0]->gameObject()->SetActive(true);
    StepFrames(10);
    EXPECT_EQ(renderer_->layersBaked(), 4);
    EXPECT_LE(renderer_->bakedBytes(), 3 * kLayer);
    std::vector<std::pair<UITexture*, Vector2>> all;
    for (int i = 0; i < 4; ++i) all.push_back({s[size_t(i)], {-240.0f + 160 * float(i), 0}});
    EXPECT_LE(MaxDiff(Frame(*renderer_), Direct(all)), kBlendRounding);
}

// Small layers share sheets: five too many for one sheet draw in place side by side, and layers of
// shapes never seen before, made once those are let go, lie where they were: no texture is made
// for them.
TEST_F(BakedSprites, LayersOfNewShapesLieWhereTheLayersLetGoWere) {
    const auto tint = [](int i) { return Color{1, 0.9f - 0.1f * float(i), 0.5f, 0.9f}; };
    std::vector<std::pair<UITexture*, Vector2>> first;
    for (int i = 0; i < 5; ++i) {
        const Vector2 at{-210.0f + 210 * float(i % 3), 300.0f - 300 * float(i / 3)};
        first.push_back({Sprite(200, 200, tint(i), at), at});
    }
    StepFrames(3);
    EXPECT_EQ(renderer_->bakedLayers(), 5);
    EXPECT_EQ(renderer_->layerSheets(), 2) << "four of these fill a sheet";
    EXPECT_LE(MaxDiff(Frame(*renderer_), Direct(first)), kBlendRounding);
    const int made = renderer_->layerTexturesMade();

    for (auto& [t, at] : first) t->gameObject()->SetActive(false);
    StepFrames(int(zvsdl::SdlRenderer::kPieceKeepFrames) + 2);
    EXPECT_EQ(renderer_->bakedLayers(), 0);
    struct Shape {
        int w, h;
        Vector2 at;
    } shapes[] = {{100, 180, {-220, 350}}, {100, 180, {-100, 350}}, {250, 70, {150, 400}}, {250, 70, {150, 300}},
                  {60, 50, {-250, 0}},     {60, 50, {-150, 0}},     {60, 50, {-50, 0}},   {130, 250, {150, -200}},
                  {96, 96, {-200, -300}}};
    std::vector<std::pair<UITexture*, Vector2>> next;
    for (size_t i = 0; i < std::size(shapes); ++i)
        next.push_back({Sprite(shapes[i].w, shapes[i].h, tint(int(i % 6)), shapes[i].at), shapes[i].at});
    StepFrames(3);
    EXPECT_EQ(renderer_->bakedLayers(), int(std::size(shapes)));
    EXPECT_EQ(renderer_->layerTexturesMade(), made) << "a texture was made for a new shape";
    EXPECT_LE(MaxDiff(Frame(*renderer_), Direct(next)), kBlendRounding);
}

// A tinted text and a tinted number held still are made once as layers and draw what a
// renderer drawing them for the first time draws.
TEST_F(BakedSprites, ATintedTextHeldStillIsMadeOnceAndDrawsAsAtFirst) {
    auto* title = Add<Label>("title", 400, 60, 1, {0, 200});
    title->fontSize = 40;
    title->SetText("[F6C844]PLAY[-]");
    auto* score = Add<Label>("score", 400, 60, 1, {0, -200});
    score->fontSize = 40;
    score->SetText("[FFD94D]461[-]");
    score->SetAlpha(0.75f);
    StepFrames(2);
    const int made = renderer_->layersBaked();
    EXPECT_GE(made, 4);  // the word and three digits
    StepFrames(5);
    EXPECT_EQ(renderer_->layersBaked(), made);
    EXPECT_LE(MaxDiff(Frame(*renderer_), FreshFrame()), kBlendRounding);
}

// A tinted sprite sliding in over the screen's top edge is made once, whole, and each frame
// copies the part of it on the screen, its texels where SDL's own copy of the whole sprite puts
// them (the first frame's copy of the cut part alone rounds the cut to whole texels).
TEST_F(BakedSprites, ASpriteSlidingInFromTheEdgeIsMadeOnceWhole) {
    UITexture* t = Sprite(120, 100, {0.2f, 0.2f, 0.2f, 0.6f});
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Vector2 at{0, 600.0f - 7.0f * float(i)};  // its top edge 82 px above the screen's, then lower
        t->transform().localPosition = {at.x, at.y, 0};
        StepFrames(1);
        if (i == 0) continue;
        EXPECT_EQ(renderer_->layersBaked(), 1);
        EXPECT_LE(MaxDiff(Frame(*renderer_), Direct({{t, at}})), kBlendRounding);
    }
}

// A picture of one colour (a shade, a square) is drawn as a fill of its colour times the tint:
// the pixels SDL's own copy draws, over a screen it blends with, at any tint, size or edge; a
// picture with one texel apart keeps the copy.
TEST_F(BakedSprites, AFlatPictureIsDrawnAsAFillOfThePixelsItsCopyDraws) {
    const auto write = [&](const std::string& name, SDL_Color c, bool oneApart = false) {
        std::vector<uint8_t> px(8 * 8 * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
        if (oneApart) px[4 * 27 + 1] ^= 1;
        ASSERT_TRUE(zvsdl::SavePng((dir_ / "Textures" / (name + ".png")).string(), 8, 8, px));
    };
    write("opaque", {200, 120, 40, 255});
    write("translucent", {200, 120, 41, 163});
    write("clear", {90, 90, 90, 0});
    write("almost", {200, 120, 40, 255}, true);
    const SDL_Color clear{90, 160, 220, 255};
    renderer_->clearColor = {90 / 255.0f, 160 / 255.0f, 220 / 255.0f, 1};
    struct Case {
        const char* picture;
        int w, h;
        Vector2 at;
        Color tint;
        bool filled;
    } cases[] = {
        {"opaque", 8, 8, {0, 0}, {1, 1, 1, 1}, true},
        {"opaque", 640, 1136, {0, 0}, {0, 0, 0, 0.6f}, true},
        {"opaque", 1280, 2272, {0, 0}, {0.3f, 0.5f, 0.9f, 1}, true},
        {"opaque", 1280, 2272, {0, 0}, {0, 0, 0, 0.01f}, true},
        {"opaque", 36, 90, {101, -200}, {0.2f, 0.7f, 0.4f, 0.35f}, true},
        {"translucent", 8, 8, {0, 0}, {1, 1, 1, 1}, true},
        {"translucent", 300, 700, {250, 300}, {0.8f, 0.6f, 1, 0.5f}, true},
        {"translucent", 640, 1136, {0, 0}, {0.04f, 0.05f, 0.09f, 0.5f}, true},
        {"clear", 640, 1136, {0, 0}, {1, 1, 1, 1}, true},
        {"almost", 640, 1136, {0, 0}, {0, 0, 0, 0.6f}, false},
        {"almost", 36, 90, {101, -200}, {1, 1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " alpha " +
                     std::to_string(c.tint.a));
        UITexture* t = Sprite(c.w, c.h, c.tint, c.at, c.picture);
        for (int i = 0; i < 4; ++i) {  // its first frame and steady ones
            StepFrames(1);
            EXPECT_EQ(renderer_->filledQuads(), c.filled ? 1 : 0);
            EXPECT_LE(MaxDiff(Frame(*renderer_), Direct({{t, c.at}}, c.picture, clear)), c.filled ? 0 : kBlendRounding);
        }
        if (c.filled) {
            EXPECT_EQ(renderer_->bakedLayers(), 0) << "a fill needs no layer";
        }
        t->gameObject()->SetActive(false);
        StepFrames(int(zvsdl::SdlRenderer::kPieceKeepFrames) + 1);
    }
    // held as one texel, which a turned copy (SDL's triangle path) reads as it read the whole
    EXPECT_EQ(renderer_->textureBytes(), 4u * 3 + 8 * 8 * 4) << "three flat pictures and the one apart";
    UITexture* turned = Sprite(200, 200, {1, 1, 1, 1}, {0, 0}, "opaque");
    turned->transform().SetLocalRotationZ(30);
    StepFrames(1);
    const SDL_Color mid = Pixel(ScreenOf({0, 0}));
    EXPECT_EQ(mid.r, 200);
    EXPECT_EQ(mid.g, 120);
    EXPECT_EQ(mid.b, 40);
    turned->gameObject()->SetActive(false);
    // a shade in a clipping panel fills its window only
    auto* window = GameObject::Create("window", root);
    auto* panel = window->AddComponent<Panel>();
    panel->clipping = Clipping::SoftClip;
    panel->SetClipRegion({0, 0}, {100, 100});
    UITexture* shade = Sprite(640, 1136, {0.3f, 0.5f, 0.9f, 0.6f}, {0, 0}, "translucent");
    shade->transform().SetParent(&window->transform(), false);
    StepFrames(1);
    EXPECT_EQ(renderer_->filledQuads(), 1);
    const std::vector<uint8_t> clipped = Frame(*renderer_);
    UITexture* inside = Sprite(100, 100, shade->color, {0, 0}, "translucent");
    EXPECT_EQ(MaxDiff(clipped, Direct({{inside, {0, 0}}}, "translucent", clear)), 0);
}

}  // namespace
}  // namespace zvtest
