// The achievements view in the menu: what an entry shows for a saved record, the claim's slide
// out and back with the next rank, a claim button that takes one tap, and the list drawn headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/kestrel_sync_manager.h"
#include "backend/kestrel_sync_task.h"
#include "backend/sync_data.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "meta/achievement_manager.h"
#include "profile/achievement_data.h"
#include "profile/player_data.h"
#include "profile/transaction_manager.h"
#include "screens/progress/achievement_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/view_state.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

// An achievement of `ranks` ranks, each of objective 100 and rank + 5 gems.
std::string Ach(const std::string& id, int ranks) {
    // The id doubles as shortId and name, so a test can look the achievement up by it and
    // recognise its titles.
    std::string text = R"({"id":")" + id + R"(","shortId":")" + id + R"(","name":")" + id + R"(","rank":[)";
    for (int r = 0; r < ranks; ++r) {
        const std::string n = std::to_string(r + 1);
        // The index r counts from 0 while the titles count from 1: index 2 of "A" is titled "A 3"
        // and pays 2 + 5 = 7 gems. With an objective of 100, a saved progress of 40 fills the bar
        // to 0.4. The comma goes before every rank but the first, which keeps the array valid
        // JSON.
        text += std::string(r ? "," : "") + R"({"goal":{"factory":"AchievementGoalKill","objective":100,)" +
                R"("rewardTxt":")" + std::to_string(r + 5) +
                R"( Gems","icon":"Textures/Achievements/ach_kill.png",)" + R"("title":")" + id + " " + n +
                R"(","cumalative":true,"description":"Rank )" + n + R"("},)" + R"("reward":{"gem":)" +
                std::to_string(r + 5) + R"(,"gold":0}})";
    }
    return text + "]}";
}

// Tests on A, B and C, three achievements with 5, 5 and 3 ranks. Open has to run before Entry,
// because view stays null until then.
class AchievementsView : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The texts are replaced here, ahead of the boot that Open performs, so that the menu
        // comes up with the three test achievements.
        UseTexts({{"ACHIEVEMENTS_CONFIG",
                   R"({"achievements":[)" + Ach("A", 5) + "," + Ach("B", 5) + "," + Ach("C", 3) + "]}"}});
    }
    // The menu at level 10 with these records, then the view opened.
    void Open(const std::vector<std::pair<int32_t, int64_t>>& rankProgress) {
        // A fatal assertion in a helper returns only from the helper. The tests therefore wrap
        // Open itself in ASSERT_NO_FATAL_FAILURE, or they would go on with a null view.
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        ASSERT_NO_FATAL_FAILURE(SetLevel(10));
        const auto& records = PlayerData::AllPlayerAchievements();
        // Pairs are matched to records by position, so the second pair belongs to "B". A shorter
        // list leaves the remaining records as they are, and surplus pairs are ignored.
        for (size_t i = 0; i < rankProgress.size() && i < records.size(); ++i) {
            records[i]->Rank = rankProgress[i].first;
            records[i]->Progress = rankProgress[i].second;
        }
        // The records are written and the menu has settled before the view is shown, so the
        // entries are filled from the values set above.
        StepUntilIdle();
        hud()->ShowView(ViewState::Achievement, false);
        StepUntilIdle();
        view = dynamic_cast<UI::AchievementMenuScript*>(hud()->AchievementContainer);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->gameObject()->activeInHierarchy());
    }
    // The view keeps ownership of the entry, and at() throws on an index past the list instead of
    // reading beyond it.
    UI::AchievementEntry* Entry(size_t i) const { return view->entries.at(i).get(); }
    static engine::Button* ClaimOf(UI::AchievementEntry* e) {
        return e->claimParent->GetComponent<engine::Button>();
    }
    // Gives one flag per active star; hidden stars are left out altogether. With white false every
    // flag is true, so Count yields the number of stars shown. With white true a flag is true only
    // for a star whose red channel exceeds 0.5, so Count yields the lit ones.
    static std::vector<bool> Stars(UI::AchievementEntry* e, bool white) {
        std::vector<bool> out;
        for (engine::GameObject* s : e->starGrid->gameObject()->children())
            if (s->activeSelf()) out.push_back(!white || s->GetComponent<engine::Sprite>()->color.r > 0.5f);
        return out;
    }
    static int Count(const std::vector<bool>& v) {
        return static_cast<int>(std::count(v.begin(), v.end(), true));
    }

    UI::AchievementMenuScript* view = nullptr;
};

TEST_F(AchievementsView, EntryDisplayTable) {
    struct Case {
        int32_t rank;
        int64_t progress;
        int stars, white;
        float bar;
        bool claim;
        const char* title;
    };
    // Rank is a 0-based index and a progress of -1 marks a completed rank. Five ranks show four
    // stars, one fewer than the ranks, and the lit ones follow the rank up to that limit: rank 2
    // lights 2, ranks 4 and 9 both light 4. At rank 4 or above there is nothing left to claim, so
    // -1 brings up no claim button there.
    const std::vector<Case> cases = {
        {2, 40, 4, 2, 0.4f, false, "A 3"},  // counting: the reward display
        {2, -1, 4, 2, 0.0f, true, "A 3"},   // complete: the claim, an empty bar
        {4, 70, 4, 4, 0.7f, false, "A 5"},  // finished: the terminal rank's texts, every star lit
        {4, -1, 4, 4, 0.0f, false, "A 5"},  // finished whatever its progress
        {9, -1, 4, 4, 0.0f, false, "A 5"},  // a save ahead of the configuration: shown finished
    };
    ASSERT_NO_FATAL_FAILURE(Open({}));
    ASSERT_EQ(view->entries.size(), 3u);
    UI::AchievementEntry* e = Entry(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rank) + "/" + std::to_string(c.progress));
        // Works on a copy, so the player's own saved record keeps its values from case to case.
        DataSchema::AchievementData record = *PlayerData::GetAchievementById("A");
        record.Rank = c.rank;
        record.Progress = c.progress;
        // The same entry is refilled for each case, which also checks that the previous look is
        // undone: the claim shown by the second case has to be gone in the third.
        e->Init(record);
        EXPECT_EQ(e->title->text(), c.title);
        EXPECT_EQ(Count(Stars(e, false)), c.stars);
        EXPECT_EQ(Count(Stars(e, true)), c.white);
        EXPECT_NEAR(e->slider->value(), c.bar, 1e-5);
        EXPECT_EQ(e->claimParent->activeSelf(), c.claim);
        EXPECT_EQ(e->rewardsParent->activeSelf(), !c.claim);
        // The configured icon path ends in ".png"; the texture path is expected without the
        // extension.
        EXPECT_EQ(e->icon->texturePath, "Textures/Achievements/ach_kill");
    }
    // The entry still shows the last case, rank 9, held at the terminal index 4: 4 + 5 = 9 gems.
    EXPECT_EQ(e->rewardAmt->text(), "9 Gems");
    EXPECT_EQ(Count(Stars(Entry(2), false)), 2) << "three ranks: two stars";
}

TEST_F(AchievementsView, ClaimSlidesTheEntryOutAndBackWithTheNextRank) {
    ASSERT_NO_FATAL_FAILURE(Open({{0, 0}, {2, -1}, {0, 10}}));
    UI::AchievementEntry* e = Entry(1);
    ASSERT_TRUE(e->claimParent->activeSelf());
    const float y = e->transform().localPosition.y;
    // A negative value means not claimed yet, and both the wait below and the assertion after it
    // rely on that.
    double claimedAt = -1;
    ZVActionManager::Game::AchievementClaimed.Add(
        this, "t", [&](const std::string&) { claimedAt = engine::Time::time(); });
    Click(e->claimParent);
    for (int i = 0; i < 10 && claimedAt < 0; ++i) Step();
    // The listener holds a reference to the local claimedAt. It is removed before the next
    // assertion, which could leave the test early and let the listener outlive the variable.
    ZVActionManager::Game::AchievementClaimed.Remove(this, "t");
    ASSERT_GE(claimedAt, 0) << "the claim ran";
    EXPECT_EQ(PlayerData::GetAchievementById("B")->Rank, 3);
    uploads = KestrelSyncManager::Instance();  // the boot's upload queue
    ASSERT_NE(uploads, nullptr);
    const auto sent = RecordsOf<KestrelSyncAchievementTask, AchievementSyncData>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].AchievementID, "B");
    // The two threes differ in meaning: the saved rank moved from index 2 to index 3, while the
    // upload names the claimed index 2 counted from 1.
    EXPECT_EQ(sent[0].Rank, 3) << "the claimed rank, 1-based";

    float lowest = 0, firstRight = 0;
    std::string titleOnReturn;
    while (engine::Time::time() - claimedAt < 0.7) {
        Step();
        const double t = engine::Time::time() - claimedAt;
        const float x = e->transform().localPosition.x;
        // The extra 0.005 s lets a step that lands on 0.3 s with a rounding error still count
        // towards the way out.
        if (t <= 0.305) lowest = std::min(lowest, x);
        // Zero stands for not seen yet, so only the first step with the entry on the right is
        // kept, together with the title it carries at that moment.
        if (x > 0 && firstRight == 0) {
            firstRight = x;
            titleOnReturn = e->title->text();
        }
        EXPECT_FLOAT_EQ(e->transform().localPosition.y, y);
        EXPECT_FLOAT_EQ(Entry(0)->transform().localPosition.x, 0) << "other entries stay";
        EXPECT_FLOAT_EQ(Entry(2)->transform().localPosition.x, 0);
    }
    EXPECT_NEAR(lowest, -700, 1) << "out to the left by 0.3 s";
    EXPECT_GT(firstRight, 600) << "back in from the right";
    EXPECT_EQ(titleOnReturn, "B 4") << "refilled while off screen";
    EXPECT_NEAR(e->transform().localPosition.x, 0, 1e-3);
    EXPECT_FALSE(e->claimParent->activeSelf());
    EXPECT_EQ(Count(Stars(e, true)), 3);
}

TEST_F(AchievementsView, LeavingTheViewMidSlideBringsTheEntryBackInPlaceOnReturn) {
    ASSERT_NO_FATAL_FAILURE(Open({{0, 0}, {2, -1}}));
    UI::AchievementEntry* e = Entry(1);
    const engine::Vector3 rest = e->transform().localPosition;
    Click(e->claimParent);
    StepSeconds(0.15);
    // Proves that the slide is under way when the view is switched off; with the entry still at
    // rest the checks below would show nothing.
    ASSERT_LT(e->transform().localPosition.x, -100) << "sliding out";
    view->gameObject()->SetActive(false);
    StepSeconds(0.5);
    view->gameObject()->SetActive(true);
    Step();
    EXPECT_FLOAT_EQ(e->transform().localPosition.x, rest.x);
    EXPECT_FLOAT_EQ(e->transform().localPosition.y, rest.y);
    EXPECT_EQ(e->title->text(), "B 4") << "the next rank";
}

TEST_F(AchievementsView, ATappedClaimDisablesItsButton) {
    ASSERT_NO_FATAL_FAILURE(Open({{1, -1}}));
    UI::AchievementEntry* e = Entry(0);
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    ASSERT_NE(queue, nullptr);
    const size_t before = queue->ToProcess.size();
    // Calls the handler directly, so the second call tests the handler's own guard and not just
    // the disabled button. The click afterwards takes the route through the button.
    e->OnClaimAchievementClicked();
    EXPECT_FALSE(ClaimOf(e)->isEnabled());
    e->OnClaimAchievementClicked();  // the second tap of a double tap
    Click(e->claimParent);
    EXPECT_EQ(queue->ToProcess.size(), before + 1) << "one claim queued";
    StepSeconds(1);
    // Rank 1 has become 2 and not 3, so the repeated taps did not advance it twice.
    EXPECT_EQ(PlayerData::GetAchievementById("A")->Rank, 2);
    EXPECT_TRUE(e->claimParent->GetComponent<engine::Collider>()->enabled()) << "re-enabled by the refill";
}

// Derives from MenuFixture and not from AchievementsView, so the three test achievements are not
// put in place of the shipped ones.
class AchievementsScreenshot : public MenuFixture {};

TEST_F(AchievementsScreenshot, TheListShowsEveryShippedAchievement) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    auto* manager = Achievement::AchievementManager::Instance();
    ASSERT_NE(manager, nullptr) << "a boot manager";
    EXPECT_EQ(manager->achievements.size(), PlayerData::AllPlayerAchievements().size())
        << "built when the boot's managers were ready";
    ASSERT_NO_FATAL_FAILURE(SetLevel(10));
    const auto& records = PlayerData::AllPlayerAchievements();  // the level's new profile state
    ASSERT_GE(records.size(), 3u);
    records[0]->Rank = 1;
    records[0]->Progress = -1;  // claimable
    records[1]->Rank = 2;
    records[1]->Progress = 3;
    shot.Attach(*engine_);
    StepUntilIdle();
    hud()->ShowView(ViewState::Achievement, false);
    StepUntilIdle();
    StepSeconds(0.5);
    ASSERT_TRUE(shot.Save("achievements_list"));
    auto* view = dynamic_cast<UI::AchievementMenuScript*>(hud()->AchievementContainer);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->entries.size(), records.size());
    EXPECT_TRUE(view->entries[0]->claimParent->activeInHierarchy());
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
