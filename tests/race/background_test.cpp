// The scrolling road: tiles from the run's template, the holders' scroll and their leapfrog in the
// late step, and the sign holder put back at its place there.
#include "race/background.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "race/game.h"
#include "race/marker_manager.h"
#include "support/engine_fixture.h"

using Entities::Entity;

namespace zvtest {
namespace {

// Builds a road of two holders with two tiles each. A tile is 1440 high, so a holder spans 2880,
// which is also the distance between the holders and the height of a leap.
class Background : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* go = engine::GameObject::Create("Background");
        go->SetActive(false);  // filled first, as the scene builds it
        bg = go->AddComponent<BackgroundManager>();
        for (int h = 0; h < 2; ++h) {
            auto* holder = engine::GameObject::Create("Road" + std::to_string(h), go);
            holder->transform().localPosition = {0, h * 2880.0f, 0};
            bg->TextureParents.push_back(holder->AddComponent<Entity>());
            for (int t = 0; t < 2; ++t) {
                auto* tile = engine::GameObject::Create("Tile", holder)->AddComponent<engine::UITexture>();
                tile->SetDimensions(640, 1440);
                // Tiles are added holder by holder, so indices 0 and 1 belong to the first holder
                // and 2 and 3 to the second. The texture order checked below relies on this.
                bg->actualTextures.push_back(tile);
            }
        }
        // Activation comes last because the manager reads its width from the first holder's tile
        // when it is created, and that tile must exist by then.
        go->SetActive(true);
    }
    void TearDown() override {
        // The engine is released before the game's static state is reset, so its objects do not
        // outlive the state they use.
        engine_.reset();
        Game::ResetForTests();
        EngineFixture::TearDown();
    }
    static std::shared_ptr<BackgroundTemplateConfig> Theme(const std::vector<std::string>& textures) {
        auto c = std::make_shared<BackgroundTemplateConfig>();
        c->type = "iceV1";
        for (const std::string& t : textures) c->tile.push_back(Tile{0, 0, t});
        return c;
    }
    float Y(int holder) const {
        return bg->TextureParents[static_cast<size_t>(holder)]->transform().localPosition.y;
    }
    // Writes the transforms directly, without going through the entities' own stored location.
    void Place(float y0, float y1) {
        bg->TextureParents[0]->transform().localPosition = {0, y0, 0};
        bg->TextureParents[1]->transform().localPosition = {0, y1, 0};
    }

    BackgroundManager* bg = nullptr;
};

TEST_F(Background, TheTemplatesTilesGoOntoTheWidgetsInTurnAndTheRoadScrollsWithThePlayer) {
    EXPECT_EQ(BackgroundManager::Instance(), bg);
    EXPECT_EQ(bg->Width(), 640);  // the first tile of the first holder, read at creation
    // Two names fill four widgets by starting over after the second, and the ".png" ending is
    // dropped from the path.
    bg->Init(Theme({"Background/Ice/road_a.png", "Background/Ice/road_b"}));
    std::vector<std::string> paths;
    for (const engine::UITexture* t : bg->actualTextures) paths.push_back(t->texturePath);
    EXPECT_EQ(paths, (std::vector<std::string>{"Background/Ice/road_a", "Background/Ice/road_b",
                                               "Background/Ice/road_a", "Background/Ice/road_b"}));
    bg->Init(Theme({"Background/Sand/road"}));
    for (const engine::UITexture* t : bg->actualTextures) EXPECT_EQ(t->texturePath, "Background/Sand/road");

    const Entity* holder = bg->TextureParents[1];
    EXPECT_EQ(holder->mLoc, engine::Vector2(0, 2880));
    // Half a second at 600 moves the road down 300: the holders go from 0 to -300 and from 2880 to
    // 2580.
    bg->OnUpdate(0.5f, 600);
    EXPECT_FLOAT_EQ(Y(0), -300);
    EXPECT_FLOAT_EQ(Y(1), 2580);
    EXPECT_EQ(holder->mAvatarSpeed, engine::Vector2(0, 600));
    // With two holders, the one to leap above is the other one: 1 for holder 0, and 0 for holder
    // 1.
    EXPECT_EQ(bg->GetLastTexture(0), 1);
    EXPECT_EQ(bg->GetLastTexture(1), 0);
}

TEST_F(Background, AHolderBelowTheLineLeapsAboveTheOtherInTheLateStep) {
    struct Case {
        float y0, y1;
        float after0, after1;
    };
    // The line lies between -2869 and -2871. In the last case order matters: the first holder goes
    // to -2875 + 2880 = 5, and the second then uses that new place, 5 + 2880 = 2885.
    const Case cases[] = {
        {-2869, 11, -2869, 11},   // not yet
        {-2871, 9, 2889, 9},      // 2880 above the other
        {0, -2871, 0, 2880},      // the second against the first
        {-2871, -2875, 5, 2885},  // the first moves, then the second goes above it
    };
    bg->Init(Theme({"road"}));
    for (const Case& c : cases) {
        Place(c.y0, c.y1);
        StepFrames(1);
        EXPECT_FLOAT_EQ(Y(0), c.after0) << c.y0 << ", " << c.y1;
        EXPECT_FLOAT_EQ(Y(1), c.after1) << c.y0 << ", " << c.y1;
        // The entity's own location must agree with the transform after the late step, whether or
        // not the holder leapt.
        EXPECT_FLOAT_EQ(bg->TextureParents[0]->GetLocY(), c.after0);
        EXPECT_FLOAT_EQ(bg->TextureParents[1]->GetLocY(), c.after1);
    }
}

TEST_F(Background, TheLateStepPutsTheSignHolderBackAtItsPlace) {
    auto* go = engine::GameObject::Create("Markers");
    // The starting depth of 4 shows that the place restored is the origin on all three axes, not
    // the position the holder was created with.
    go->transform().localPosition = {0, 0, 4};
    auto* markers = go->AddComponent<MarkerManager>();
    EXPECT_EQ(MarkerManager::Instance(), markers);
    go->transform().localPosition = {30, -70, 4};
    StepFrames(1);
    EXPECT_EQ(go->transform().localPosition, engine::Vector3(0, 0, 0));
}

}  // namespace
}  // namespace zvtest
