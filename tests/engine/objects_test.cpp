// Object model: hierarchy and placement, handles, finding, templates, random ranges, input.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "engine/input.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/texture_prep.h"
#include "support/engine_fixture.h"
#include "support/render_counting_renderer.h"

using namespace engine;

namespace zvtest {
namespace {

class Objects : public EngineFixture {};

struct Marker : Behaviour {};

TEST_F(Objects, WorldPlacementFollowsParentsAndReparentingKeepsEitherWorldOrLocal) {
    auto* p = GameObject::Create("p");
    p->transform().localPosition = {10, 20};
    p->transform().SetLocalRotationZ(90);
    auto* c = GameObject::Create("c", p);
    c->transform().localPosition = {5, 0};
    Vector3 w = c->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 25, 1e-4);
    c->transform().SetPosition({0, 0});
    EXPECT_NEAR(c->transform().position().x, 0, 1e-4);
    EXPECT_NEAR(c->transform().position().y, 0, 1e-4);

    auto* q = GameObject::Create("q");
    q->transform().localPosition = {100, 0};
    c->transform().localPosition = {1, 2};
    c->SetParent(q, false);  // keep local
    EXPECT_EQ(c->transform().localPosition, Vector3(1, 2));
    Vector3 before = c->transform().position();
    c->SetParent(p, true);  // keep world
    EXPECT_NEAR(c->transform().position().x, before.x, 1e-3);
    EXPECT_NEAR(c->transform().position().y, before.y, 1e-3);
    EXPECT_EQ(p->GetChild(0), c);
}

TEST_F(Objects, FindersSeeOnlyActiveObjectsUnlessAsked) {
    auto* root = GameObject::Create("root");
    auto* kid = GameObject::Create("kid", root);
    kid->AddComponent<Marker>();
    EXPECT_NE(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(engine_->FindObjectOfType<Marker>(), nullptr);
    kid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(engine_->FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(root->FindChild("kid"), kid);
}

TEST_F(Objects, InstantiateNamesKeepsLocalPlacementAndBuilderFailurePropagates) {
    Templates::Register("Prefabs/Thing", [](GameObject& r) {
        r.transform().localPosition = {3, 4};
        GameObject::Create("part", &r)->AddComponent<Marker>();
    });
    auto* parent = GameObject::Create("parent");
    parent->transform().localPosition = {10, 0};
    auto* t = Instantiate("Prefabs/Thing", parent);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "Thing(Clone)");
    EXPECT_EQ(t->name().size() - 7, std::string("Thing").size());
    EXPECT_NEAR(t->transform().position().x, 13, 1e-4);
    EXPECT_EQ(Instantiate("Prefabs/Missing"), nullptr);

    Templates::Register("Prefabs/Broken", [](GameObject&) { throw std::runtime_error("bad template"); });
    size_t before = engine_->objectCount();
    EXPECT_THROW(Instantiate("Prefabs/Broken"), std::runtime_error);
    EXPECT_EQ(engine_->objectCount(), before);
}

TEST_F(Objects, RandomRangesFollowTheirEnds) {
    Random::InitState(7);
    bool sawMin = false;
    for (int i = 0; i < 10000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        float f = Random::Range(2.0f, 2.5f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 2.5f);
        sawMin |= v == 0;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_LE(Random::insideUnitCircle().magnitude(), 1.0f);
    EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.0f);
    Random::InitState(99);
    float a = Random::value();
    Random::InitState(99);
    EXPECT_EQ(a, Random::value());
}

TEST_F(Objects, InjectedInputIsReadableInTheNextFrame) {
    Touch t;
    t.position = {10, 20};
    Input::InjectTouches({t});
    Input::InjectKeyDown(KeyCode::Escape);
    EXPECT_EQ(Input::touchCount(), 0);
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 20));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Input::InjectKeyUp(KeyCode::Escape);
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

// A texture asked for before the renderer installs its decoder (a scene built early) is not
// remembered as missing: once the decoder is there, it loads.
TEST_F(Objects, ATextureAskedForBeforeTheLoaderLoadsOnceTheLoaderIsThere) {
    const std::string root = ::testing::TempDir() + "/early_texture";
    std::filesystem::create_directories(root + "/Textures");
    std::ofstream(root + "/Textures/early.png") << "not decoded by this loader";
    Resources::SetRoot(root);
    Resources::ClearCache();
    Resources::SetTextureLoader(nullptr);
    EXPECT_EQ(Resources::LoadTexture("Textures/early"), nullptr);
    Resources::SetTextureLoader([](const std::string&) {
        auto t = std::make_shared<Texture>();
        t->width = t->height = 1;
        t->rgba = {1, 2, 3, 4};
        return t;
    });
    const auto tex = Resources::LoadTexture("Textures/early");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->path, "Textures/early");
    Resources::SetTextureLoader(nullptr);
    Resources::ClearCache();
}

struct PictureHolder : Behaviour {
    std::shared_ptr<Texture> held;
};

// A texture root with pictures the counting loader below decodes: each load is counted by file.
class Pictures {
  public:
    explicit Pictures(const std::string& name) : root_(::testing::TempDir() + "/" + name) {
        std::filesystem::create_directories(root_ + "/Textures");
        for (const char* n : {"road", "both", "menu"}) std::ofstream(root_ + "/Textures/" + n + ".png") << n;
        Resources::SetRoot(root_);
        Resources::SetTextureLoader([this](const std::string& file) {
            ++decoded[std::filesystem::path(file).stem().string()];
            auto t = std::make_shared<Texture>();
            t->width = t->height = 1;
            t->rgba = {1, 2, 3, 4};
            return t;
        });
    }
    ~Pictures() {
        Resources::SetTextureLoader(nullptr);
        Resources::ClearCache();
        std::filesystem::remove_all(root_);
    }
    std::map<std::string, int> decoded;

  private:
    std::string root_;
};

// Loading a scene frees the pictures only the scene left behind held (the road set of a run), and
// keeps the ones the new scene holds too: they are not decoded again.
TEST_F(Objects, ASceneLoadFreesThePicturesOnlyTheOldSceneHeld) {
    Pictures pictures("scene_pictures");
    auto holding = [](std::vector<std::string> paths) {
        return [paths] {
            for (const auto& p : paths)
                GameObject::Create(p)->AddComponent<PictureHolder>()->held = Resources::LoadTexture(p);
        };
    };
    SceneRegistry::Register("TestRunScene", holding({"Textures/road", "Textures/both"}));
    SceneRegistry::Register("TestMenuScene", holding({"Textures/both", "Textures/menu"}));
    engine_->LoadSceneNow("TestRunScene");
    std::weak_ptr<Texture> road = Resources::LoadTexture("Textures/road");
    std::weak_ptr<Texture> both = Resources::LoadTexture("Textures/both");
    engine_->LoadSceneNow("TestMenuScene");
    StepFrames(1);  // the old scene's objects go at the end of a frame
    EXPECT_TRUE(road.expired()) << "the run's picture is freed";
    EXPECT_FALSE(both.expired());
    EXPECT_EQ(Resources::LoadTexture("Textures/both"), both.lock()) << "the shared one is the same picture";
    EXPECT_EQ(pictures.decoded["both"], 1);
    EXPECT_NE(Resources::LoadTexture("Textures/road"), nullptr) << "asked again, it is read again";
    EXPECT_EQ(pictures.decoded["road"], 2);
}

// Pixels a renderer dropped are read again from the picture's file; a picture made in memory has
// no file to read them from.
TEST_F(Objects, PixelsDroppedAreReadAgainFromTheFile) {
    Pictures pictures("pixels_again");
    const auto tex = Resources::LoadTexture("Textures/menu");
    ASSERT_NE(tex, nullptr);
    tex->rgba.clear();
    EXPECT_TRUE(Resources::LoadPixels(*tex));
    EXPECT_EQ(tex->rgba, (std::vector<uint8_t>{1, 2, 3, 4}));
    Texture made;
    made.width = made.height = 1;
    EXPECT_FALSE(Resources::LoadPixels(made));
    made.path = "Textures/none";
    EXPECT_FALSE(Resources::LoadPixels(made));
}

// A scene about to load has its pictures decoded off the frame: the load that asks for one takes
// it without decoding it again; one no load takes goes at the second scene load after it was asked.
TEST_F(Objects, APreparedTextureIsDecodedOffTheFrameAndTakenByItsLoad) {
    const std::string root = ::testing::TempDir() + "/prepared_textures";
    std::filesystem::create_directories(root + "/Textures");
    for (const char* n : {"menu", "kept", "gone"}) std::ofstream(root + "/Textures/" + n + ".png") << n;
    Resources::SetRoot(root);
    std::mutex m;
    std::condition_variable decodedOne;
    std::map<std::string, int> decoded;
    std::map<std::string, std::thread::id> by;
    Resources::SetTextureLoader([&](const std::string& file) {
        auto t = std::make_shared<Texture>();
        t->width = t->height = 1;
        t->rgba = {1, 2, 3, 4};
        std::lock_guard<std::mutex> lock(m);
        const std::string name = std::filesystem::path(file).stem().string();
        ++decoded[name];
        by[name] = std::this_thread::get_id();
        decodedOne.notify_all();
        return t;
    });
    const auto count = [&](const std::string& name) {
        std::lock_guard<std::mutex> lock(m);
        return decoded[name];
    };
    for (const char* n : {"Textures/menu", "Textures/menu", "Textures/kept", "Textures/gone", "Textures/absent"})
        Resources::PrepareTexture(n);
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(decodedOne.wait_for(lock, std::chrono::seconds(20), [&] { return decoded.size() == 3; }));
        for (const char* n : {"menu", "kept", "gone"}) EXPECT_NE(by[n], std::this_thread::get_id()) << n;
    }
    const auto menu = Resources::LoadTexture("Textures/menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->path, "Textures/menu");
    EXPECT_EQ(Resources::LoadTexture("Textures/menu"), menu);
    EXPECT_EQ(count("menu"), 1) << "asked for twice, decoded once";
    EXPECT_EQ(Resources::LoadTexture("Textures/absent"), nullptr);

    SceneRegistry::Register("PreparedA", [] {});
    SceneRegistry::Register("PreparedB", [] {});
    engine_->LoadSceneNow("PreparedA");
    StepFrames(1);
    EXPECT_NE(Resources::LoadTexture("Textures/kept"), nullptr);
    EXPECT_EQ(count("kept"), 1) << "kept through the load after it was asked for";
    engine_->LoadSceneNow("PreparedB");
    StepFrames(1);
    EXPECT_NE(Resources::LoadTexture("Textures/gone"), nullptr);
    EXPECT_EQ(count("gone"), 2) << "gone at the second load: read again";
    Resources::SetTextureLoader(nullptr);
    Resources::ClearCache();
    std::filesystem::remove_all(root);
}

// A picture the next scene draws first is decoded off the frame, then handed to the renderer
// before a frame's drawing, one a frame, and held until the next scene's build has taken it: the
// one it takes is the picture handed over, the one it does not is freed after it.
TEST_F(Objects, APicturePreparedForTheNextSceneReachesTheRendererOneAFrame) {
    Pictures pictures("pictures_ahead");
    CountingRenderer renderer;
    engine_->SetRenderer(&renderer);
    SceneRegistry::Register("AheadSplash", [] {
        for (const char* n : {"Textures/menu", "Textures/both", "Textures/absent", "Textures/menu"})
            SceneManager::PreparePicture(n);
    });
    std::shared_ptr<Texture> built;
    SceneRegistry::Register("AheadMenu", [&built] { built = Resources::LoadTexture("Textures/menu"); });
    engine_->LoadSceneNow("AheadSplash");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (renderer.prepared.size() < 2 && std::chrono::steady_clock::now() < deadline) StepFrames(1);
    StepFrames(3);
    ASSERT_EQ(renderer.prepared.size(), 2u) << "the missing one is none, the one asked twice comes once";
    EXPECT_GE(renderer.prepared[0].first, 2) << "the asking scene's first frames are its own";
    EXPECT_LT(renderer.prepared[0].first, renderer.prepared[1].first) << "one a frame";
    EXPECT_EQ(pictures.decoded["menu"], 1);
    std::weak_ptr<Texture> menu = renderer.prepared[0].second, both = renderer.prepared[1].second;
    ASSERT_FALSE(menu.expired());
    EXPECT_EQ(menu.lock()->path, "Textures/menu");
    renderer.prepared.clear();

    engine_->LoadSceneNow("AheadMenu");
    StepFrames(1);  // the load's unused pictures go at the end of a frame
    EXPECT_EQ(built, menu.lock()) << "the build took the picture the renderer has";
    EXPECT_EQ(pictures.decoded["menu"], 1);
    EXPECT_TRUE(both.expired()) << "held for the load, then freed with nothing drawing it";
    EXPECT_TRUE(renderer.prepared.empty());
    engine_->SetRenderer(nullptr);
}

// Pictures asked for ahead of a load are decoded up to a limit of pixels held while the scene
// before is still up; the rest wait for that scene to go, and are decoded at the load, once each.
// The next scene's own first pictures decode past the limit, also one queued behind it before.
TEST_F(Objects, PicturesAskedAheadPastTheLimitWaitForTheSceneBeforeToGo) {
    const std::string root = ::testing::TempDir() + "/held_back_textures_" + std::to_string(::getpid());
    std::filesystem::create_directories(root + "/Textures");
    for (const char* n : {"a", "b", "c", "d", "e"}) std::ofstream(root + "/Textures/" + n + ".png") << n;
    Resources::SetRoot(root);
    std::mutex m;
    std::condition_variable decodedOne;
    std::map<std::string, int> decoded;
    Resources::SetTextureLoader([&](const std::string& file) {
        auto t = std::make_shared<Texture>();
        t->width = t->height = 512;
        t->rgba.assign(detail::TexturePrep::kHeldMaxBytes / 2, 7);  // two of them reach the limit
        std::lock_guard<std::mutex> lock(m);
        ++decoded[std::filesystem::path(file).stem().string()];
        decodedOne.notify_all();
        return t;
    });
    const auto count = [&](const std::string& name) {
        std::lock_guard<std::mutex> lock(m);
        return decoded[name];
    };
    for (const char* n : {"Textures/a", "Textures/b", "Textures/c", "Textures/e"}) Resources::PrepareTexture(n);
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(decodedOne.wait_for(lock, std::chrono::seconds(20), [&] { return decoded.size() == 2; }));
    }
    // the second decode is handed over just after the loader returns it
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (detail::TexturePrep::heldBytes() < detail::TexturePrep::kHeldMaxBytes &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(detail::TexturePrep::heldBytes(), detail::TexturePrep::kHeldMaxBytes);
    EXPECT_EQ(count("c"), 0) << "past the limit: held back";

    Resources::PrepareTexture("Textures/d", true);  // a first picture of the next scene
    Resources::PrepareTexture("Textures/e", true);  // queued behind the limit until now
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(decodedOne.wait_for(lock, std::chrono::seconds(20),
                                        [&] { return decoded["d"] == 1 && decoded["e"] == 1; }));
    }
    EXPECT_EQ(count("c"), 0) << "the others still wait";

    std::shared_ptr<Texture> a, c;
    SceneRegistry::Register("HeldBackRun", [&] {
        a = Resources::LoadTexture("Textures/a");
        c = Resources::LoadTexture("Textures/c");
    });
    engine_->LoadSceneNow("HeldBackRun");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->path, "Textures/c");
    EXPECT_EQ(count("a"), 1) << "taken as decoded ahead";
    EXPECT_EQ(count("c"), 1) << "decoded at the load, once";
    Resources::SetTextureLoader(nullptr);
    Resources::ClearCache();
    std::filesystem::remove_all(root);
}

TEST_F(Objects, MissingResourcesAreNoneWithoutAMessage) {
    Resources::SetRoot(::testing::TempDir());
    EXPECT_FALSE(Resources::LoadText("Configs/Nothing").has_value());
    EXPECT_EQ(Resources::LoadTexture("Textures/Nothing"), nullptr);
    EXPECT_FALSE(Resources::LoadText("../etc/passwd").has_value());
    EXPECT_EQ(log_->lines().size(), 0u);
}

}  // namespace
}  // namespace zvtest
