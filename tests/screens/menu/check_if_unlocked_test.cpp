// Feature-lock displays: a button is greyed below its feature's unlock level and restored from it
// on, whenever the display is enabled or asked again.
#include "screens/menu/check_if_unlocked.h"

#include <gtest/gtest.h>

#include "config/data_manager.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using Utils::CheckIfUnlocked;
using Utils::FEATURE;

// Any colour other than white would do here: a greyed label turns white, so the label checks can
// tell a restored button from a locked one.
constexpr engine::Color kGold{0.96f, 0.78f, 0.27f, 1};

// Builds real buttons against the shipped unlock levels. The sprite and label members point at the
// button from the latest Display call, so an expectation made after a second call reads the second
// button, not the first.
class LockDisplay : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        LoadShippedProfile();  // missions 2, daily 4, drones 8, achievements 10, bounty 12
    }
    // A button with its sprite and label; the display is set up before it is enabled, as in a scene.
    CheckIfUnlocked* Display(FEATURE feature, bool withLabel = true) {
        auto* go = engine::GameObject::Create("Button");
        // The object must be inactive before the display is added. Otherwise the display would be
        // enabled while its feature, sprites and label are still unset, and the look checked right
        // after Display would not come from them.
        go->SetActive(false);
        sprite = go->AddComponent<engine::Sprite>();
        sprite->spriteName = "Button_Drones";
        auto* display = go->AddComponent<CheckIfUnlocked>();
        display->Feature = feature;
        display->sprites = {sprite};
        // Without a label the display's own pointer keeps its default and the fixture's label
        // member is left as it was, so a test passing false must not read it.
        if (withLabel) {
            label = engine::GameObject::Create("Label", go)->AddComponent<engine::Label>();
            display->label = label;
            display->enabledLabelColor = kGold;
        }
        // Activation is what enables the display. The tests read the sprite straight after this
        // call without stepping a frame, so the look has to be applied during it.
        go->SetActive(true);
        return display;
    }
    engine::Sprite* sprite = nullptr;
    engine::Label* label = nullptr;
};

TEST_F(LockDisplay, EachFeatureIsUnlockedFromItsLevelOn) {
    struct Case {
        FEATURE feature;
        int32_t level;
        bool unlocked;
    };
    // Rows sit just below, at and just above each unlock level, to catch an off-by-one in the
    // comparison: drones unlock at 8, so 7 is locked while 8 and 9 are open.
    const Case cases[] = {
        {FEATURE::MISSIONS, 1, false},       {FEATURE::MISSIONS, 2, true},
        {FEATURE::MISSIONS, 3, true},        {FEATURE::DAILY_CHALLENGE, 3, false},
        {FEATURE::DAILY_CHALLENGE, 4, true}, {FEATURE::DAILY_CHALLENGE, 5, true},
        {FEATURE::DRONES, 7, false},         {FEATURE::DRONES, 8, true},
        {FEATURE::DRONES, 9, true},          {FEATURE::ACHIEVEMENTS, 9, false},
        {FEATURE::ACHIEVEMENTS, 10, true},   {FEATURE::ACHIEVEMENTS, 11, true},
        {FEATURE::BOUNTY, 11, false},        {FEATURE::BOUNTY, 12, true},
        {FEATURE::BOUNTY, 13, true},
    };
    for (const Case& c : cases) {
        // The level goes in before the button is built, because the look is taken when the display
        // is enabled inside Display.
        SetLevel(c.level);
        // enabled at the menu's start, the display shows the level's look at once
        CheckIfUnlocked* display = Display(c.feature);
        const std::string name =
            std::to_string(static_cast<int>(c.feature)) + " at " + std::to_string(c.level);
        EXPECT_EQ(sprite->spriteName, c.unlocked ? "Button_Drones" : "Button_Drones_Disabled") << name;
        EXPECT_EQ(label->color, c.unlocked ? kGold : engine::Color::white()) << name;
        // The display has a separate check for each feature, so the row's feature picks the member
        // function to call. The answer must agree with the look: at level 7 the drones check
        // returns false and the sprite carries the suffix.
        bool (CheckIfUnlocked::*test)() = nullptr;
        switch (c.feature) {
            case FEATURE::MISSIONS:
                test = &CheckIfUnlocked::CheckMissionsUnlocked;
                break;
            case FEATURE::DRONES:
                test = &CheckIfUnlocked::CheckDronesUnlocked;
                break;
            case FEATURE::ACHIEVEMENTS:
                test = &CheckIfUnlocked::CheckAchievementsUnlocked;
                break;
            case FEATURE::DAILY_CHALLENGE:
                test = &CheckIfUnlocked::CheckIfDailyUnlocked;
                break;
            // In this table the default stands for BOUNTY alone. A row for a new feature needs its
            // own case, or it would be tested against the bounty level.
            default:
                test = &CheckIfUnlocked::CheckIfBountyUnlocked;
                break;
        }
        EXPECT_EQ((display->*test)(), c.unlocked) << name;
        // Buttons from earlier rows are not destroyed here, so this also shows that the newest
        // display takes over as the instance.
        EXPECT_EQ(CheckIfUnlocked::Instance(), display);
    }
}

TEST_F(LockDisplay, TheSuffixIsNeverDoubledAndTheRequestsFollowTheLevel) {
    // Level 20 is above the drones level of 8, so any grey seen in this part comes from a request
    // and not from the lock.
    SetLevel(20);
    CheckIfUnlocked* display = Display(FEATURE::DRONES);
    // The second call meets a name that already ends in the suffix and must leave it alone;
    // appending blindly would give Button_Drones_Disabled_Disabled.
    display->ToggleItems(false);
    display->ToggleItems(false);
    EXPECT_EQ(sprite->spriteName, "Button_Drones_Disabled");
    sprite->spriteName = "Button_Drones_Disabled_Disabled";  // damaged scene data
    // Restoring has to strip the suffix for as long as the name ends in it. Removing it once would
    // leave Button_Drones_Disabled, which is still grey.
    display->ToggleItems(true);
    EXPECT_EQ(sprite->spriteName, "Button_Drones");

    // greyed by a tutorial although unlocked, through the menu's re-enables, until shown again
    display->HideItems();
    EXPECT_EQ(sprite->spriteName, "Button_Drones_Disabled");
    // Both the re-enable and OnGameLoaded ask the level again, and at level 20 that would restore
    // the button. The hold set by HideItems has to outlast them until ShowItems releases it.
    display->gameObject()->SetActive(false);
    display->gameObject()->SetActive(true);
    display->OnGameLoaded();
    EXPECT_EQ(sprite->spriteName, "Button_Drones_Disabled");
    EXPECT_TRUE(display->Held());
    display->ShowItems();
    EXPECT_FALSE(display->Held());
    EXPECT_EQ(sprite->spriteName, "Button_Drones");
    EXPECT_EQ(label->color, kGold);

    // a locked feature stays grey when the menu comes back
    SetLevel(1);
    // This replaces the fixture's sprite, so the last expectation reads the missions button.
    // ShowItems lifts a hold but not the lock: level 1 is below the missions level of 2.
    CheckIfUnlocked* missions = Display(FEATURE::MISSIONS);
    missions->ShowItems();
    EXPECT_EQ(sprite->spriteName, "Button_Drones_Disabled");
}

TEST_F(LockDisplay, NoFeatureOnlyGreysOnRequestAndNoLabelLeavesTheSprites) {
    SetLevel(1);
    // Level 1 would lock any real feature, so the plain sprite name shows that NONE has no level
    // to meet. With no label set, hiding and showing must still change the sprites.
    CheckIfUnlocked* display = Display(FEATURE::NONE, false);
    EXPECT_EQ(sprite->spriteName, "Button_Drones");
    display->HideItems();
    EXPECT_EQ(sprite->spriteName, "Button_Drones_Disabled");
    display->ShowItems();
    EXPECT_EQ(sprite->spriteName, "Button_Drones");
}

TEST_F(LockDisplay, WithoutLevelsTheFeatureReadsLockedAndIsLogged) {
    DataManager::Instance()->playerLevelConfig.reset();
    // Level 30 is far over the drones level of 8, so the locked answer can come only from the
    // missing configuration. The display fails closed and logs the reason.
    SetLevel(30);
    CheckIfUnlocked* display = Display(FEATURE::DRONES);
    EXPECT_FALSE(display->CheckDronesUnlocked());
    EXPECT_EQ(sprite->spriteName, "Button_Drones_Disabled");
    EXPECT_TRUE(log_->Contains("no level configuration"));
}

}  // namespace
}  // namespace zvtest
