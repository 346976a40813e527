// The weekly league results panel: the week's end opens it with the rank, the prize and the new
// league, it settles the week once however often the menu is shown, and offline it waits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "entities/game_constants.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "profile/meta_transactions.h"
#include "profile/player_data.h"
#include "profile/transaction_manager.h"
#include "screens/menu/main_menu_script.h"
#include "screens/progress/leaderboard_ranking_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/notification_data.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

// Indices count from the top: division 0 is Gold I, 1 is Gold II and 2 is Gold III, so a promotion
// lowers the number and a demotion raises it.
constexpr int32_t kGold = 2;
constexpr int32_t kDivII = 1;

// Week sets up a finished week and ShowMenuAgain makes the main view notice it. That opens the
// panel and moves the placement at once, while the reward waits in the transaction queue until
// frames are stepped. Checks made before and after StepFrames therefore look at different stages.
class LeagueResults : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        // Economy counts log lines, so logging has to be on before a test settles a week.
        Utils::IsLogEnabled = true;
        ZVActionManager::Game::ShowNotification.Add(this, "t", [this](const Utils::NotificationData& n) {
            // The title is compared whole, including its trailing space.
            if (n.title == "League Reward Collected! ") ++banners;
        });
        ZVActionManager::LeaderBoard::PickNextCycle.Add(this, "t", [this] { ++picks; });
    }
    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    // Needs the menu that SetUp has loaded, as the cast result is used without a null check.
    static LeaderboardRankingScript* panel() { return menu()->rankingScript; }
    static KestrelRankingManager* rankings() { return KestrelRankingManager::Instance(); }
    static Managers::TransactionManager* Queue() { return GameManager::TransactionManager(); }

    // Gold II with leagues unlocked, rivals scored 100 x (n .. 1) and the player's high score.
    void Week(int64_t highScore, int rivals = 19) {
        SetLevel(15);
        // The placement is set back on each call because settling moves it; tests that loop over
        // cases need each one to start from Gold II.
        PlayerData::SetLeagueIndex(kGold);
        PlayerData::SetDivisionIndex(kDivII);
        SetHighScore(highScore);
        auto& board = rankings()->LeaderboardRanking;
        board.clear();
        // Highest score first: 19 rivals run from 1900 down to 100. A player with 1850 is then
        // 2nd, and one with 1050 is 10th, behind the nine from 1900 to 1100.
        for (int i = rivals; i >= 1; --i) {
            char id[32];
            std::snprintf(id, sizeof id, "__Guest_Friend_%02d", i);
            board.emplace_back(id, 100 * i, 100 * i, 10, 0);
        }
        rankings()->weeklyReset = true;
        GameManager::Instance()->IsInternetAvailable = true;
    }
    // The main view hidden and shown again, as coming back from another view does.
    static void ShowMenuAgain() {
        hud()->MainContainer->ToggleView(false);
        hud()->MainContainer->ToggleView(true);
    }
    static std::string Text(const engine::Label* l) { return l->text(); }
    static int32_t Gems() { return Wallet().CurrentGems(); }
    static int32_t Gold() { return Wallet().CurrentGold(); }
    int Economy(const std::string& fragment) const {
        int n = 0;
        // A line counts once however often the fragment occurs in it.
        for (const auto& line : log_->lines()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }

    int banners = 0;
    int picks = 0;
};

TEST_F(LeagueResults, TheWeeksEndOpensTheResultsWithRankPrizeAndNewLeague) {
    struct Case {
        const char* name;
        int64_t highScore;
        int cohort, promotion, demotion;  // 0: as shipped
        const char* move;
        const char* league;  // the stored placement afterwards
        const char* position;
        const char* icon;
        bool gems;
        int32_t value;  // -1: the division's prize row for the rank
    };
    const Case cases[] = {
        {"2nd of Gold II", 1850, 0, 0, 0, "You are promoted to", "Gold I", "You Finished 2nd", "Gems_03",
         true, -1},
        {"last", 50, 0, 0, 0, "You are demoted to", "Gold III", "You Finished 20th", "Coins_03", false, -1},
        {"10th", 1050, 0, 0, 0, "You remain in", "Gold II", "You Finished 10th", "Gems_03", true, -1},
        // both ways: the settlement demotes, and so does the text
        {"both ways", 1850, 4, 3, 3, "You are demoted to", "Gold III", "You Finished 2nd", "Gems_03", true,
         -1},
    };
    // A reference into the live config, with a copy kept beside it. Every case starts from the
    // copy, and it is put back after the loop so that changed cohort numbers do not stay in the
    // config.
    auto& division = DataManager::Instance()->leagues[kGold]->division[kDivII];
    const auto shipped = division;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        division = shipped;
        // With a cohort of 4, three promoted and three demoted, the bands overlap: 2nd is among
        // the top three and also among the bottom three, places 2 to 4.
        if (c.cohort) {
            division.cohortSize = c.cohort;
            division.promotionCount = c.promotion;
            division.demotionCount = c.demotion;
        }
        Week(c.highScore);
        // Rank and prize are worked out before the menu is shown, since settling changes the
        // placement. The prize belongs to Gold II, the division the week was played in, not to the
        // new one.
        const int32_t rank = KestrelRankingManager::GetRankingInLeaderboard(
            c.highScore, Models::RowsWithPlayer(rankings()->LeaderboardRanking));
        const auto prize = LeagueManager::Instance()->GetReward(kGold, kDivII, rank);
        const int32_t value = c.value >= 0 ? c.value : (c.gems ? prize->gem : prize->gold);
        // A prize of 0 would let the wallet checks below pass without anything being paid.
        ASSERT_GT(c.value >= 0 ? 1 : value, 0);
        const int32_t gems = Gems(), gold = Gold();
        banners = 0;

        ShowMenuAgain();
        ASSERT_TRUE(panel()->gameObject()->activeSelf());
        EXPECT_EQ(Text(panel()->ResultsYouRemainLabel), c.move);
        EXPECT_EQ(Text(panel()->ResultsLeague), c.league);
        EXPECT_EQ(PlayerData::LeagueString(), c.league);
        EXPECT_EQ(Text(panel()->ResultsPosition), c.position);
        EXPECT_EQ(panel()->ResultsRewardIcon->spriteName, c.icon);
        EXPECT_EQ(Text(panel()->ResultsRewardValue), std::to_string(value));

        // The panel's start and the queued reward both run in these frames. The start must not
        // replace the league text set at opening, and the wallet may only grow by the one prize.
        StepFrames(3);
        EXPECT_EQ(Text(panel()->ResultsLeague), c.league) << "after the panel's start";
        EXPECT_FALSE(rankings()->weeklyReset);
        EXPECT_EQ(Gems(), gems + (c.gems ? value : 0));
        EXPECT_EQ(Gold(), gold + (c.gems ? 0 : value));
        EXPECT_EQ(banners, 1);
        // Hidden again so that the next case proves the panel opens by itself.
        panel()->gameObject()->SetActive(false);
    }
    division = shipped;
}

// The player's 1700 equals the third rival's score. The rank is still 3rd, but the podium place
// stays with the rival, so the player needs the separate row, also numbered 3.
TEST_F(LeagueResults, ATieWithThirdKeepsTheRivalOnThePodium) {
    Week(1700);  // rivals 1900, 1800, 1700, ...
    ShowMenuAgain();
    StepFrames(2);
    EXPECT_EQ(Text(panel()->ResultsPosition), "You Finished 3rd");
    EXPECT_NE(Text(panel()->Item3->Name), "You");
    EXPECT_EQ(Text(panel()->Item3->Score), "1700");
    EXPECT_TRUE(panel()->Player->gameObject()->activeSelf());
    EXPECT_EQ(Text(panel()->Player->Number), "3");
    EXPECT_EQ(Text(panel()->Player->Name), "You");
}

TEST_F(LeagueResults, TheWeekSettlesOnceOverTwoMenuEnables) {
    // The busy pass holds the queue, so the reward is still waiting when the menu is shown a
    // second time. That second show must neither promote again nor queue another reward.
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "queue busy" : "queue idle");
        const int32_t gems = Gems();
        // The log keeps growing over both passes, so the check compares against the count taken
        // here.
        const int economy = Economy("economy Source league_reward");
        picks = 0;
        Week(1850);                             // 2nd: promoted, gems
        if (busy) Queue()->IsExecuting = true;  // a purchase waiting for the backend
        ShowMenuAgain();
        ShowMenuAgain();
        // No frame has been stepped yet: the placement moves from 1 to 0 as the panel opens, ahead
        // of the queue.
        EXPECT_EQ(PlayerData::DivisionIndex(), kDivII - 1) << "promoted once";
        EXPECT_EQ(Queue()->ToProcess.size(), 1u);
        if (busy) Queue()->IsExecuting = false;
        StepFrames(4);
        EXPECT_EQ(PlayerData::DivisionIndex(), kDivII - 1);
        EXPECT_EQ(picks, 1);
        EXPECT_EQ(Economy("economy Source league_reward"), economy + 1);
        // Looked up with the old division, because the stored one has already moved on.
        const int32_t gem = LeagueManager::Instance()->GetReward(kGold, kDivII, 2)->gem;
        EXPECT_EQ(Gems(), gems + gem);
        EXPECT_FALSE(rankings()->weeklyReset);
        EXPECT_FALSE(rankings()->weeklySettling);

        panel()->gameObject()->SetActive(false);
        ShowMenuAgain();
        EXPECT_FALSE(panel()->gameObject()->activeSelf()) << "a later show opens nothing";
    }
}

TEST_F(LeagueResults, OfflineTheWeekWaitsBehindTheAlert) {
    Week(1850);
    GameManager::Instance()->IsInternetAvailable = false;
    const int32_t gems = Gems();
    ShowMenuAgain();
    StepSeconds(0.4);
    const auto shown = Dialog();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "LEADERBOARD");
    EXPECT_EQ(shown->message, "Requires Internet connection to claim reward");
    EXPECT_FALSE(panel()->gameObject()->activeSelf());
    // Offline nothing is queued and neither placement nor wallet changes. The reset flag stays up,
    // which lets the later online show open the panel.
    EXPECT_TRUE(Queue()->ToProcess.empty());
    StepFrames(3);
    EXPECT_EQ(PlayerData::DivisionIndex(), kDivII);
    EXPECT_EQ(Gems(), gems);
    EXPECT_TRUE(rankings()->weeklyReset);
    ASSERT_TRUE(AnswerDialog(true));

    GameManager::Instance()->IsInternetAvailable = true;
    ShowMenuAgain();
    EXPECT_TRUE(panel()->gameObject()->activeSelf());
    EXPECT_EQ(Text(panel()->ResultsLeague), "Gold I");
}

TEST_F(LeagueResults, ThePodiumAndThePlayersRow) {
    struct Case {
        const char* name;
        int64_t highScore;
        int rivals;
        bool playerRow;
        float buttonY;
        const char* number;  // the player's row
        int podium;          // rows shown
    };
    // 5000 beats all rivals, so the player is on the podium without a separate row. 1550 has 1900,
    // 1800, 1700 and 1600 above it, so the player is 5th; the extra row puts the button 40 units
    // lower, at -370.
    const Case cases[] = {
        {"first", 5000, 19, false, -330, "", 3},
        {"fifth", 1550, 19, true, -370, "5", 3},
        // the player second behind the only rival: the third place stays empty
        {"one rival only", 50, 1, false, -330, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Week(c.highScore, c.rivals);
        ShowMenuAgain();
        StepFrames(2);
        LeaderboardRankingItemScript* rows[] = {panel()->Item1, panel()->Item2, panel()->Item3};
        engine::Sprite* portraits[] = {panel()->Avatar1, panel()->Avatar2, panel()->Avatar3};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rows[i]->gameObject()->activeSelf(), i < c.podium) << i;
            EXPECT_EQ(portraits[i]->gameObject()->activeSelf(), i < c.podium) << i;
        }
        EXPECT_EQ(panel()->Player->gameObject()->activeSelf(), c.playerRow);
        EXPECT_FLOAT_EQ(panel()->ResultsButton->transform().localPosition.y, c.buttonY);
        // The number is only compared when the row is shown; the other cases carry an empty
        // string.
        if (c.playerRow) {
            EXPECT_EQ(Text(panel()->Player->Number), c.number);
        }
        panel()->gameObject()->SetActive(false);
    }
}

TEST_F(LeagueResults, ResultsButtonSwitchesPagesAndCloseHides) {
    Week(1050);
    ShowMenuAgain();
    StepFrames(2);
    // The button names the page it leads to, not the one showing, so its label and ActivePanel
    // always differ here.
    EXPECT_EQ(Text(panel()->ResultsButtonLabel), "RANKING");
    EXPECT_TRUE(panel()->ResultsPanel->activeSelf());
    EXPECT_FALSE(panel()->RankingPanel->activeSelf());
    Click(panel()->ResultsButton);
    EXPECT_EQ(Text(panel()->ResultsButtonLabel), "RESULTS");
    EXPECT_FALSE(panel()->ResultsPanel->activeSelf());
    EXPECT_TRUE(panel()->RankingPanel->activeSelf());
    EXPECT_EQ(panel()->ActivePanel, "rankings");
    Click(panel()->ResultsButton);
    EXPECT_EQ(panel()->ActivePanel, "results");
    EXPECT_TRUE(panel()->ResultsPanel->activeSelf());

    Click(panel()->gameObject()->FindChild("Window")->FindChild("CloseButton"));
    // Closing takes a moment, so the panel is checked after 0.6 seconds rather than right after
    // the click.
    StepSeconds(0.6);
    EXPECT_FALSE(panel()->gameObject()->activeSelf());
}

TEST_F(LeagueResults, TheResultsPageDrawsTheNewLeagueAndThePosition) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    shot.Attach(*engine_);
    Week(1850);
    ShowMenuAgain();
    StepSeconds(0.6);  // the popup has scaled in
    ASSERT_TRUE(shot.Save("league_results"));
    // white glyphs over the middle of each line
    for (const engine::Label* label : {panel()->ResultsLeague, panel()->ResultsPosition}) {
        SCOPED_TRACE(label->text());
        const engine::Vector3 c = label->transform().position();
        bool glyph = false;
        // The exact centre may fall in a gap between letters, so up to 121 x 13 pixels around it
        // are searched, stopping at the first one with all three channels above 220.
        for (int dx = -60; dx <= 60 && !glyph; ++dx)
            for (int dy = -6; dy <= 6 && !glyph; ++dy) {
                const ScreenCapture::Rgb p = shot.Pixel({c.x + dx, c.y + dy});
                glyph = p.r > 220 && p.g > 220 && p.b > 220;
            }
        EXPECT_TRUE(glyph);
    }
}

// 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22 and 23 follow the last
// digit again. The function is static, so no menu is needed.
TEST(LeagueRankSuffix, RankSuffixTable) {
    const std::pair<int, const char*> cases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {11, "th"},
                                                 {12, "th"}, {13, "th"}, {19, "th"}, {20, "th"}, {21, "st"},
                                                 {22, "nd"}, {23, "rd"}, {24, "th"}};
    for (const auto& [rank, suffix] : cases)
        EXPECT_EQ(LeaderboardRankingScript::LeagueRankSuffix(rank), suffix) << rank;
}

TEST_F(LeagueResults, NegativePlacementSettlesThePlayersPlacement) {
    Week(1850);
    // With the flag down, the settlement can only come from the direct call below.
    rankings()->weeklyReset = false;
    panel()->SetRewardsAndInfo(-1, -1);
    // The negative arguments are replaced by the stored placement. The panel keeps the settled
    // one, Gold II, while the player's data already says Gold I.
    EXPECT_EQ(panel()->league, kGold);
    EXPECT_EQ(panel()->division, kDivII);
    EXPECT_EQ(PlayerData::LeagueString(), "Gold I") << "promoted from the placement";
    EXPECT_EQ(Queue()->ToProcess.size(), 1u);
}

}  // namespace
}  // namespace zvtest
