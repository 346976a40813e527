// The level-up popup: the unlock lines of a level, the key refill, the score bonus and the coin or
// gem reward, queued and granted once, with its analytics; and the popup drawn over the result.
#include "screens/run/level_up_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/transaction_manager.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/run/level_up_bar.h"
#include "support/profile_fixture.h"
#include "support/render/screen_capture.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

using UI::LevelUpScreen;

// Fills the level-up popup for chosen levels and checks what it shows, logs and pays. Most tests
// use a popup built on a bare game object over a loaded profile; economy events are caught from
// the debug log into a list. The table test sets the level and any table change, stores the
// pending grant and then calls Init, because the popup pays what the level-up saved. The money
// arrives when the queue runs, so the wallet is read both before and after that. The last test
// uses the popup inside a booted scene to take a picture.
class LevelUpPopup : public ProfileFixture {
  protected:
    struct Economy {
        std::string line;
        // Copied at the moment of logging, because the event's own values are static and the next
        // event would overwrite them.
        float gc, pc;  // the deltas as the event saw them
    };
    std::vector<Economy> economy;
    LevelUpScreen* screen = nullptr;

    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        AddUploadQueue();
        ASSERT_NO_FATAL_FAILURE(AddGameManager());
        // The test sees economy events as log lines, so logging is on before the sink goes in.
        Utils::IsLogEnabled = true;
        engine::Debug::SetSink([this](engine::LogType, const std::string& s) {
            static const std::string kPrefix = "[AnalyticsEvents] economy ";
            // With a start position of 0, rfind can match at index 0 alone, so this is a "starts
            // with" test and other log lines are dropped.
            if (s.rfind(kPrefix, 0) != 0) return;
            std::string line = s.substr(kPrefix.size());
            while (!line.empty() && line.back() == ' ') line.pop_back();
            economy.push_back({line, AnalyticsEvents::gc, AnalyticsEvents::pc});
        });
        screen = UI::BuildLevelUpPopup(engine::GameObject::Create("LevelUpPopup"), nullptr);
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture; left in place, a later log line would write
        // into a destroyed object.
        engine::Debug::SetSink(nullptr);
        ProfileFixture::TearDown();
    }
    // Hands out the live table, not a copy, so a row's tweak changes what the popup reads.
    static PlayerLevelConfig& Levels() { return *DataManager::Instance()->playerLevelConfig; }
};

TEST_F(LevelUpPopup, LevelUpTextsAndRewardTable) {
    constexpr uint32_t kSeed = 4242;
    struct Case {
        const char* name;
        int level;
        // May be empty, as in most rows; calling an empty std::function throws, hence the test
        // before the call.
        std::function<void()> tweak;  // on the loaded tables, before the popup fills
        std::string text;             // empty: a random message, then the key line
        std::string bonus, icon;
        int amount, reason;
    };
    const Case cases[] = {
        {"missions", 2, {}, "Missions Unlocked!\nKeys Replenished", "2%", "Icon_Coin", 150, 21032},
        {"daily challenge",
         4,
         {},
         "Daily Challenge Unlocked!\nKeys Replenished",
         "4%",
         "Icon_Coin",
         200,
         21032},
        {"a vehicle", 5, {}, "Hornet Unlocked! \nKeys Replenished", "5%", "Icon_Gems", 5, 11032},
        {"nothing unlocks", 7, {}, "", "7%", "Icon_Coin", 275, 21032},
        {"leagues (a bonus float * 100 is not whole)",
         15,
         {},
         "Leagues Unlocked!\nKeys Replenished",
         "15%",
         "Icon_Gems",
         6,
         11032},
        {"the vehicle line before the feature line", 5, [] { Levels().LEAGUE_UNLOCK_LEVEL = 5; },
         "Hornet Unlocked! \nLeagues Unlocked!\nKeys Replenished", "5%", "Icon_Gems", 5, 11032},
        {"no random messages", 7, [] { Levels().RandomMessages.clear(); }, "Keys Replenished", "7%",
         "Icon_Coin", 275, 21032},
        {"a vehicle the table lacks is skipped", 11,
         [] {
             // Level 11 would unlock V3. With V3 gone and bounties moved to level 11, the row
             // shows that the vehicle line alone is dropped and the feature line still appears.
             DataManager::Instance()->playerVehicleConfigs.erase("V3");
             Levels().BOUNTY_UNLOCK_LEVEL = 11;
         },
         "Bounties Unlocked!\nKeys Replenished", "11%", "Icon_Coin", 375, 21032},
    };
    // A copy, because one row clears the live list and the draw below still needs a range that
    // isn't empty.
    const std::vector<std::string> randoms = Levels().RandomMessages;
    const PlayerLevelConfig shippedLevels = Levels();
    auto& vehicles = DataManager::Instance()->playerVehicleConfigs;
    // A shared pointer, so the config outlives its erasure from the map and can be put back for
    // the next row.
    const auto v3 = vehicles.at("V3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous row's tweak before this row applies its own; the rows would
        // otherwise depend on their order.
        Levels() = shippedLevels;
        if (vehicles.find("V3") == vehicles.end())
            vehicles.emplace(std::string("V3"), std::shared_ptr<VehicleConfig>(v3));
        SetLevel(c.level);
        if (c.tweak) c.tweak();
        // From an empty wallet, the balance after the queue runs is exactly the reward.
        SetWallet(0, 0);
        economy.clear();
        const size_t records = ItemRecords().size();

        // The same seed is set before this draw and again before Init, so both pick the same
        // cheer. This holds as long as the popup's first draw is the message, over the same range.
        engine::Random::InitState(kSeed);
        const std::string picked = randoms[engine::Random::Range(0, static_cast<int32_t>(randoms.size()))];
        // what the level-up saved with the level: the popup pays it
        const bool paysGems = c.icon == "Icon_Gems";
        PlayerData::AddPendingGrant({PlayerData::LevelRewardGrantId(c.level),
                                     paysGems ? ResourceType::gem : ResourceType::gold, c.amount, c.reason});

        engine::Random::InitState(kSeed);
        screen->Init();

        EXPECT_EQ(screen->LevelLabel->text(), std::to_string(c.level));
        EXPECT_EQ(screen->unlockedItems->text(), c.text.empty() ? picked + "Keys Replenished" : c.text);
        EXPECT_EQ(screen->bonusLabel->text(), c.bonus);
        EXPECT_EQ(screen->rewardSprite->spriteName, c.icon);
        EXPECT_EQ(screen->rewardText->text(), std::to_string(c.amount));
        const bool gems = c.icon == "Icon_Gems";
        ASSERT_EQ(economy.size(), 1u);
        EXPECT_EQ(economy[0].line,
                  "Source xp_level_up " + std::to_string(c.level) + (gems ? " gem" : " coin"));
        EXPECT_FLOAT_EQ(gems ? economy[0].pc : economy[0].gc, static_cast<float>(c.amount));
        // The other currency's delta must be zero: a row that pays 5 gems logs pc 5 and gc 0.
        EXPECT_FLOAT_EQ(gems ? economy[0].gc : economy[0].pc, 0);

        // queued, not yet paid; one grant of one currency when the queue runs
        EXPECT_EQ(queue->ToProcess.size(), 1u);
        EXPECT_EQ(Wallet().CurrentFreeGold() + Wallet().CurrentFreeGems(), 0);
        RunQueue();
        EXPECT_EQ(gems ? Wallet().CurrentFreeGems() : Wallet().CurrentFreeGold(), c.amount);
        EXPECT_EQ(gems ? Wallet().CurrentFreeGold() : Wallet().CurrentFreeGems(), 0);
        const std::vector<Record> after = ItemRecords();
        // Exactly one record more than before the row; a fatal check, so back() below has
        // something to read.
        ASSERT_EQ(after.size(), records + 1);
        EXPECT_EQ(after.back(), (Record{c.reason, c.amount}));
        EXPECT_TRUE(PlayerData::PendingGrants().empty()) << "paid once";
    }
}

// The shipped cheers carry their own line break, so a level that unlocks nothing reads
// "Full Throttle!" over "Keys Replenished", not "Full Throttle!Keys Replenished".
TEST_F(LevelUpPopup, EveryShippedCheerStandsOnALineOfItsOwnAboveTheKeys) {
    const std::vector<std::string>& randoms = Levels().RandomMessages;
    ASSERT_FALSE(randoms.empty());
    for (const std::string& cheer : randoms) {
        SCOPED_TRACE(cheer);
        ASSERT_FALSE(cheer.empty());
        EXPECT_EQ(cheer.back(), '\n');
        // The first break is also the last character, so there is just one: "Full Throttle!\n" has
        // 15 characters and its break at index 14.
        EXPECT_EQ(cheer.find('\n'), cheer.size() - 1);
    }
}

TEST_F(LevelUpPopup, BonusTextIsTheShortestFormOfTheFactor) {
    // 0.29f is stored slightly below 0.29, so the exact product with 100 is about 28.999999 and
    // plain truncation would give 28%. 0.125f must keep its half, and 2.5f must pass 100 without a
    // cap.
    const std::pair<float, const char*> cases[] = {{0.05f, "5%"},  {0.15f, "15%"},    {0.29f, "29%"},
                                                   {2.5f, "250%"}, {0.125f, "12.5%"}, {0, "0%"}};
    for (const auto& [factor, text] : cases) EXPECT_EQ(LevelUpScreen::BonusText(factor), text) << factor;
}

class LevelUpScreenshot : public RunFixture {};

TEST_F(LevelUpScreenshot, ThePopupOverTheResultPanel) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    shot.Attach(*engine_);
    // The same level as the "a vehicle" row, so the text and icon expected below are that row's.
    SetLevel(5);
    InGameUIController& hud = *InGameUIController::Instance();
    // Both panels are switched on by hand, so the picture needs no finished run. This test adds no
    // grant of its own and checks the look, not the payment.
    hud.resultPanel->SetActive(true);
    hud.unlockedPopup->SetActive(true);
    hud.levelUp->levelUpPopup->Init();
    Step(40);  // past any opening tween
    ASSERT_TRUE(shot.Save("level_up_popup"));
    EXPECT_EQ(hud.levelUp->levelUpPopup->unlockedItems->text(), "Hornet Unlocked! \nKeys Replenished");
    EXPECT_EQ(hud.levelUp->levelUpPopup->rewardSprite->spriteName, "Icon_Gems");
}

}  // namespace
}  // namespace zvtest
