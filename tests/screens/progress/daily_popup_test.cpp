// The daily-challenge popup of the menu: the day entries against the streak, today's block, the
// waiting reward collected once, the day's time left, and the close.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "platform/clock.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "screens/menu/main_menu_script.h"
#include "screens/progress/daily_script.h"
#include "screens/shell/hud_manager.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using engine::GameObject;

// Five challenge days, the last with both gold and gems.
constexpr const char* kFiveDays = R"({"Challenges":[
  {"goal":3,"cost":{"gold":100,"gem":0},"spritename":"daily_day1"},
  {"goal":4,"cost":{"gold":200,"gem":0},"spritename":"daily_day2"},
  {"goal":5,"cost":{"gold":0,"gem":3},"spritename":"daily_day3"},
  {"goal":6,"cost":{"gold":400,"gem":0},"spritename":"daily_day4"},
  {"goal":7,"cost":{"gold":500,"gem":8},"spritename":"daily_day5"}]})";

class DailyPopup : public MenuFixture {
  protected:
    // An empty map leaves the shipped texts in place. Replacements have to be set before the boot.
    void Start(const std::map<std::string, std::string>& texts = {}) {
        if (!texts.empty()) UseTexts(texts);
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        SetLevel(4);  // the daily challenge unlocked
        // An empty wallet makes later balances exact: a reward of 10 gems must leave 10.
        SetWallet(0, 0);
        queue = GameManager::TransactionManager();
        ASSERT_NE(popup(), nullptr);
    }
    static DataSchema::DailyChallengeData& Daily() { return PlayerData::DailyChallengeData(); }
    // Streak counts the completed days and so is also the 0-based index of the current one. A
    // progress of -1 means the day's goal has been reached. Call it before Open, so that the popup
    // comes up with these values.
    static void SetDay(int32_t streak, int32_t progress) {
        Daily().dailyStreak = streak;
        Daily().dailyProgress = progress;
        Daily().dailyTimeStamp = Utils::CurrentUTCTimestamp() - 3600;  // an hour into the day
    }
    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    // Looked up afresh through the menu on every call and without a null check on the menu, so it
    // is usable only after the boot in Start.
    static DailyScript* popup() { return menu()->DailyChallengeContainer->GetComponent<DailyScript>(); }
    void Open() {
        Click(menu()->DailyChallengeButton);
        ASSERT_TRUE(popup()->gameObject()->activeInHierarchy());
        Step();
    }
    // Hides the popup at once, without the scaling out that its close button starts, so a test can
    // reopen it straight away.
    void Close() { popup()->gameObject()->SetActive(false); }
};

struct Entry {
    std::string day, reward;
    bool today, ticked;
};

// The list must be no longer than the popup's entries or the configured days, since both are
// indexed by its positions. Entries beyond the list are expected to be hidden.
void ExpectEntries(const DailyScript& s, const std::vector<Entry>& want) {
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        const DailyDayDetails& e = *s.days[i];
        EXPECT_TRUE(e.gameObject()->activeSelf());
        EXPECT_EQ(e.day->text(), want[i].day);
        EXPECT_EQ(e.reward->text(), want[i].reward);
        EXPECT_EQ(e.icon->spriteName, DataManager::Instance()->GetDailyChallengeConfigs().at(i)->spritename);
        // Colours are compared with the entry's own fields, so the check follows the scene's
        // palette. It tells today from other days only while the two colours differ, which the
        // table test asserts first.
        EXPECT_EQ(e.BGSprite->color, want[i].today ? e.todayColor : e.normalColor);
        EXPECT_EQ(e.day->color, want[i].today ? e.todayLabelColor : e.normalLabelColor);
        EXPECT_EQ(e.reward->color, want[i].today ? e.todayLabelColor : e.normalLabelColor);
        EXPECT_EQ(e.tickMark->activeSelf(), want[i].ticked);
    }
    for (size_t i = want.size(); i < s.days.size(); ++i)
        EXPECT_FALSE(s.days[i]->gameObject()->activeSelf()) << "unconfigured entry " << i + 1;
}

// The shipped days say in what their reward is paid: a coin picture over a gold amount, a gem
// picture over gems.
TEST_F(DailyPopup, TheShippedDaysShowTheCurrencyOfTheirReward) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SetDay(0, 0);
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto& configs = DataManager::Instance()->GetDailyChallengeConfigs();
    ASSERT_FALSE(configs.empty());
    for (size_t i = 0; i < configs.size() && i < popup()->days.size(); ++i) {
        SCOPED_TRACE("day " + std::to_string(i + 1));
        const engine::Sprite* icon = popup()->days[i]->icon;
        // Gold decides when a day pays both currencies.
        const std::string want = configs[i]->cost.gold != 0 ? "Coins_" : "Gems_";
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the name begins with the wanted prefix.
        EXPECT_EQ(icon->spriteName.rfind(want, 0), 0u) << icon->spriteName;
        EXPECT_NE(icon->GetAtlasSprite(), nullptr) << icon->spriteName << " is not drawn";
    }
}

TEST_F(DailyPopup, DailyDisplayTableOnFiveDays) {
    ASSERT_NO_FATAL_FAILURE(Start({{"TEMPLATE_DAILY_PICKUP", kFiveDays}}));
    ASSERT_NE(popup()->days[0]->todayColor, popup()->days[0]->normalColor);
    struct Case {
        const char* name;
        int32_t streak, progress;
        std::vector<Entry> entries;
        std::string currentDay, progressText, timeLeft;
    };
    // Days below the streak are ticked and the entry at the streak is today's: streak 2 ticks days
    // 1 and 2 and marks the third, whose goal is 5. Once a day is completed the streak has already
    // moved on, so 3 with -1 marks day 4 but still shows the finished day's 5/5. Past the table
    // the last day's goal of 7 is kept while the day number goes on to 6. The fifth day pays 500
    // gold and 8 gems, and its label shows the gems.
    const Case cases[] = {
        {"streak 2, 3 of 5",
         2,
         3,
         {{"DAY 1", "100", false, true},
          {"DAY 2", "200", false, true},
          {"TODAY", "3", true, false},
          {"DAY 4", "400", false, false},
          {"DAY 5+", "x8", false, false}},
         "DAY 3",
         "Stars Collected: 3/5",
         "Time Left"},
        {"day index 2 just completed",
         3,
         -1,
         {{"DAY 1", "100", false, true},
          {"DAY 2", "200", false, true},
          {"DAY 3", "3", false, true},
          {"TODAY", "400", true, false},
          {"DAY 5+", "x8", false, false}},
         "DAY 4",
         "Stars Collected: 5/5",
         "Day 4 starts"},
        {"streak 4: the fifth day",
         4,
         0,
         {{"DAY 1", "100", false, true},
          {"DAY 2", "200", false, true},
          {"DAY 3", "3", false, true},
          {"DAY 4", "400", false, true},
          {"DAY 5+", "x8", true, false}},
         "DAY 5",
         "Stars Collected: 0/7",
         "Time Left"},
        {"streak 5: every day ticked, none today's",
         5,
         2,
         {{"DAY 1", "100", false, true},
          {"DAY 2", "200", false, true},
          {"DAY 3", "3", false, true},
          {"DAY 4", "400", false, true},
          {"DAY 5+", "x8", false, true}},
         "DAY 6",
         "Stars Collected: 2/7",
         "Time Left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDay(c.streak, c.progress);
        ASSERT_NO_FATAL_FAILURE(Open());
        ExpectEntries(*popup(), c.entries);
        EXPECT_EQ(popup()->currentDay->text(), c.currentDay);
        EXPECT_EQ(popup()->currentProgress->text(), c.progressText);
        EXPECT_EQ(popup()->timeLeft->text(), c.timeLeft);
        EXPECT_TRUE(popup()->starSprite->activeSelf());
        // Closed after each case, so the next one is checked on a fresh opening.
        Close();
    }
}

TEST_F(DailyPopup, DailyDisplayOnTheShippedDays) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // the shipped table has five days, the fifth standing for every later one
    SetDay(4, 1);
    ASSERT_NO_FATAL_FAILURE(Open());
    // These rewards are the shipped table's own values, so a change to that table has to be
    // carried over here and into the test with four entries.
    ExpectEntries(*popup(), {{"DAY 1", "250", false, true},
                             {"DAY 2", "500", false, true},
                             {"DAY 3", "5", false, true},
                             {"DAY 4", "1000", false, true},
                             {"DAY 5+", "x10", true, false}});
    EXPECT_EQ(popup()->currentDay->text(), "DAY 5");
    EXPECT_EQ(popup()->currentProgress->text(), "Stars Collected: 1/7");
}

TEST_F(DailyPopup, MoreDaysThanEntriesFillsTheEntriesThatExist) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<DailyDayDetails*>& days = popup()->days;
    // The surplus entries are hidden before the list is cut, because afterwards the popup has no
    // pointer left through which to hide them.
    for (size_t i = 4; i < days.size(); ++i) days[i]->gameObject()->SetActive(false);
    // days is a reference to the popup's own list, so this shortens what the popup itself will
    // fill.
    days.resize(4);
    SetDay(1, 2);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(log_->ContainsError("5 challenge days, 4 entries"));
    // The fourth entry reads "DAY 4" without a plus: the plus goes with the last configured day,
    // not with the last entry on screen.
    ExpectEntries(*popup(), {{"DAY 1", "250", false, true},
                             {"TODAY", "500", true, false},
                             {"DAY 3", "5", false, false},
                             {"DAY 4", "1000", false, false}});
    EXPECT_EQ(popup()->currentProgress->text(), "Stars Collected: 2/4");
}

TEST_F(DailyPopup, APendingRewardIsCollectedOnceByOpening) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SetDay(3, -1);
    Daily().dailyRewardGem = 10;
    const size_t records = ItemRecords().size();
    ASSERT_NO_FATAL_FAILURE(Open());
    // The collected reward reaches the wallet through the transaction queue, so the queue is run
    // before the balance is read.
    RunQueue();
    EXPECT_EQ(Wallet().CurrentFreeGems(), 10);
    // The pending amount is cleared on collection, which is why the second opening below finds
    // nothing to grant and adds no record.
    EXPECT_EQ(Daily().dailyRewardGem, 0);
    std::vector<Record> after = ItemRecords();
    ASSERT_EQ(after.size(), records + 1);
    EXPECT_EQ(after.back(), (Record{11011, 10}));

    Close();
    ASSERT_NO_FATAL_FAILURE(Open());
    RunQueue();
    EXPECT_EQ(Wallet().CurrentFreeGems(), 10);
    EXPECT_EQ(ItemRecords().size(), records + 1);
}

TEST_F(DailyPopup, TheTimerShowsTheDaysTimeLeft) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SetDay(1, 0);
    // The day began a full day less 8100 seconds ago, so 8100 seconds remain: 2 * 3600 + 900, or 2
    // hours 15 minutes.
    Daily().dailyTimeStamp = Utils::CurrentUTCTimestamp() - Utils::SECS_PER_DAY + 8100;
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(popup()->actualTimer->text(), "2H 15M");
    Daily().dailyTimeStamp = 0;  // no challenge day
    // One step is enough to change the text, so the timer follows the timestamp while the popup
    // stays open.
    Step();
    EXPECT_EQ(popup()->actualTimer->text(), "-1S");
}

TEST_F(DailyPopup, CloseSlidesOutAndDeactivates) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SetDay(0, 0);
    ASSERT_NO_FATAL_FAILURE(Open());
    StepSeconds(0.6);  // the popup has scaled in
    Click(popup()->CloseButton);
    Step();
    // One step after the click the popup must still be active, or its scaling out would never be
    // seen.
    EXPECT_TRUE(popup()->gameObject()->activeSelf()) << "scaling out first";
    StepSeconds(0.6);
    EXPECT_FALSE(popup()->gameObject()->activeSelf());
    // opened again, it listens to its close button once
    ASSERT_NO_FATAL_FAILURE(Open());
    StepSeconds(0.6);
    Click(popup()->CloseButton);
    StepSeconds(0.6);
    EXPECT_FALSE(popup()->gameObject()->activeSelf());
}

}  // namespace
}  // namespace zvtest
