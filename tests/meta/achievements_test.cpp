// The achievements on a profile built from a small achievement text: what each goal kind counts
// from hub raises, what is saved and when, the completion's announcements, the claim and its
// refusal when stale, a replaced profile and a save ahead of the configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/mission_configs.h"
#include "config/pickup_configs.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "entities/pickup.h"
#include "framework/action_manager.h"
#include "framework/boot_content.h"
#include "framework/utils.h"
#include "meta/achievement_manager.h"
#include "meta/vehicle_kill_data.h"
#include "profile/achievement_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "profile/reward_transactions.h"
#include "screens/shell/audio_manager.h"
#include "screens/shell/notification_data.h"
#include "support/audio_recording_backend.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using G = ZVActionManager::Game;
// The key of the saved run count. Completing a rank sets it to -1, where it stays through later
// run ends until a claim puts it back to 0.
constexpr const char* kGames = Vireo::MiscellaneousSchema::AchievementGames;

// One achievement of `ranks` ranks of one kind; rank r has objective (r + 1) * objective and r + 5 gems.
std::string Ach(const std::string& id, const std::string& factory, int objective, int ranks = 2) {
    // The id is also used for the short id, the name, the icon path and the description, so a test
    // can work out each text from the id alone.
    std::string text =
        R"({"id":")" + id + R"(","shortId":")" + id + R"(","name":"Name )" + id + R"(","rank":[)";
    for (int r = 0; r < ranks; ++r) {
        if (r) text += ",";
        const std::string n = std::to_string(r + 1);
        // Ranks count from 0 and titles from 1. For "BIG" with 5000 and three ranks, the
        // objectives are 5000, 10000 and 15000 and the rewards 5, 6 and 7 gems.
        text += R"({"goal":{"factory":")" + factory + R"(","objective":)" +
                std::to_string((r + 1) * objective) + R"(,"rewardTxt":")" + std::to_string(r + 5) +
                R"( Gems","icon":"Textures/Achievements/)" + id + R"(.png","title":")" + id + " " + n +
                R"(","cumalative":false,"description":"Do )" + id + R"("},)" + R"("reward":{"gem":)" +
                std::to_string(r + 5) + R"(,"gold":0}})";
    }
    return text + "]}";
}

// Builds a profile whose achievements come from a small text, starts the manager on it and records
// what the hubs announce. Tests raise events on the hubs and then call RunQueue, because saves and
// claims reach the profile through the transaction queue.
class AchievementsTest : public ProfileFixture {
  protected:
    std::vector<std::string> banners;    // title|message|image
    std::vector<std::string> completes;  // AchievementComplete ids
    std::vector<std::string> claims;     // AchievementClaimed ids
    RecordingAudioBackend audio;
    // Not owned here: the component belongs to its game object.
    Achievement::AchievementManager* manager = nullptr;

    // The ids name the role of each entry. ODD has a factory text that matches no goal kind, BIG
    // has an objective that small scores do not reach, and ONE has a single rank. The other
    // entries have two ranks, of which the first can be completed.
    virtual std::vector<std::string> Achievements() const {
        return {Ach("SCORE", "AchievementGoalScore", 4),        Ach("DIST", "AchievementMilestones", 4),
                Ach("KILL", "AchievementGoalKill", 4),          Ach("COINS", "AchievementGoalCoins", 4),
                Ach("HAZARD", "AchievementGoalAvoidHazard", 4), Ach("BOSS", "AchievementGoalBossKill", 4),
                Ach("VIDEO", "AchievementGoalVideo", 3),        Ach("ODD", "AchievementGoalNothing", 4),
                Ach("BIG", "AchievementGoalScore", 5000, 3),    Ach("ONE", "AchievementGoalScore", 4, 1)};
    }

    void SetUp() override {
        ProfileFixture::SetUp();
        CopyShippedResources();
        std::string text = R"({"achievements":[)";
        // The text ends in '[' only before the first entry, so every later entry gets a comma in
        // front.
        for (const std::string& a : Achievements()) text += (text.back() == '[' ? "" : ",") + a;
        WriteConfigText("ACHIEVEMENTS_CONFIG", text + "]}");
        // The configuration text has just been rewritten, so a cached copy must not be served when
        // the profile loads.
        engine::Resources::ClearCache();
        engine::Resources::SetClipLoader(
            [](const std::string& file) { return RecordingAudioBackend::MakeClip(file, 0.5f); });
        ASSERT_NE(LoadProfile(), nullptr);
        ASSERT_TRUE(PlayerData::initialised());
        AddUploadQueue();
        ASSERT_NO_FATAL_FAILURE(AddGameManager());
        // Achievements are unlocked at level 10. At level 9 nothing is saved or announced, as the
        // locked test shows.
        ASSERT_NO_FATAL_FAILURE(SetLevel(10));
        AudioManager::Build("");
        Utils::IsLogEnabled = true;
        // The listeners are filed under this object and the key "t", and TearDown has to pass the
        // same pair to remove them.
        G::ShowNotification.Add(this, "t", [this](const Utils::NotificationData& n) {
            banners.push_back(n.title + "|" + n.message + "|" + n.Img);
        });
        G::AchievementComplete.Add(this, "t", [this](const std::string& id) { completes.push_back(id); });
        G::AchievementClaimed.Add(this, "t", [this](const std::string& id) { claims.push_back(id); });
        manager =
            engine::GameObject::Create("AchievementManager")->AddComponent<Achievement::AchievementManager>();
        // Init comes last, once the configuration, the profile, the queue and the game manager are
        // there for it to use.
        manager->Init();
    }
    void TearDown() override {
        // The handlers hold a pointer to this fixture and the hubs are static, so a handler left
        // behind would be called on a destroyed object.
        G::ShowNotification.Remove(this, "t");
        G::AchievementComplete.Remove(this, "t");
        G::AchievementClaimed.Remove(this, "t");
        // The engine goes down while the clip loader and the resource cache are still in place,
        // and the base TearDown follows at the end.
        engine_.reset();
        engine::Resources::SetClipLoader(nullptr);
        engine::Resources::ClearCache();
        ProfileFixture::TearDown();
    }

    Achievement::Achievement* A(const std::string& id) const { return manager->Find(id); }
    // The saved record, as opposed to the live goal that A() leads to. The id must exist in the
    // profile, since the pointer is not checked. Fetch it again after the profile is replaced.
    static const DataSchema::AchievementData& Record(const std::string& id) {
        return *PlayerData::GetAchievementById(id);
    }
    // Counts how often the completion sound was started.
    int Played() const { return audio.Count("play", "resources/Audio/SFX/GoalAccomplished"); }

  public:  // the kind table's raisers make pickups
    Entities::Pickup* MakePickup(const std::string& type, float value) {
        auto* p = engine::GameObject::Create("pickup")->AddComponent<Entities::Pickup>();
        p->config = std::make_shared<PickupConfig>();
        p->config->type = type;
        p->config->value = value;
        return p;
    }
    // This only queues the claim; nothing is paid until RunQueue. The gem amount comes from the
    // caller, so it has to match the reward of the rank being claimed.
    void Claim(const std::string& id, int gems) {
        queue->QueueTransaction(std::make_shared<Transactions::UpdateAchievementRankTransaction>(id, gems));
    }
};

// Takes each goal kind through the same life: count to 2, save at the run's end, complete, ignore
// one more event, save the completion.
TEST_F(AchievementsTest, GoalKindsCountTheirEvents) {
    struct Case {
        const char* id;
        // Score and distance goals use the step as the new value. The other kinds count one per
        // event and mostly ignore it.
        std::function<void(AchievementsTest&, int step)> raise;  // steps 1, 2, ...
        int objective;
    };
    const std::vector<Case> cases = {
        {"SCORE", [](AchievementsTest&, int s) { G::AvatarScore.Invoke(s); }, 4},
        {"DIST", [](AchievementsTest&, int s) { G::AvatarDistance.Invoke(s); }, 4},
        {"KILL",
         [](AchievementsTest&, int) {
             G::EnemyVehicleKilled.Invoke(Missions::VehicleKillData(nullptr, {}, 1, 1));
         },
         4},
        {"COINS", [](AchievementsTest& t, int) { G::AvatarPickup.Invoke(t.MakePickup("currency", 1)); }, 4},
        {"HAZARD",
         [](AchievementsTest&, int s) {
             // The four hazard hubs have the same type as BossKill, so one array can hold pointers
             // to them. Steps 1 to 4 raise each hub once, which shows that all four feed the same
             // goal, and step 5 wraps round to the first.
             const decltype(G::BossKill)* four[] = {&G::MissileAvoided, &G::MissileDestroyed,
                                                    &G::BarricadeAvoided, &G::BarricadeDestroyed};
             four[(s - 1) % 4]->Invoke();
         },
         4},
        {"BOSS", [](AchievementsTest&, int) { G::BossKill.Invoke(); }, 4},
        {"VIDEO", [](AchievementsTest&, int) { G::WatchAd.Invoke(); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Achievement::Achievement* a = A(c.id);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->goal, nullptr);
        c.raise(*this, 1);
        c.raise(*this, 2);
        // Events 1 and 2 leave every kind at 2, whether it takes the value or adds up.
        EXPECT_EQ(a->GetProgress(), 2);
        G::GameOver.Invoke();
        RunQueue();
        EXPECT_EQ(Record(c.id).Progress, 2) << "saved at the run's end";
        for (int s = 3; s <= c.objective; ++s) c.raise(*this, s);
        EXPECT_TRUE(a->IsCompleted());
        EXPECT_TRUE(a->completed);
        EXPECT_TRUE(a->IsPendingReward());
        c.raise(*this, c.objective + 1);  // a complete goal counts nothing
        // -1 stands for a complete goal, in the live goal as well as in the saved record.
        EXPECT_EQ(a->GetProgress(), -1);
        RunQueue();
        EXPECT_EQ(Record(c.id).Progress, -1);
        EXPECT_EQ(completes.back(), c.id);
    }
    // One completion per row and no others: the scores raised here stay far below BIG's 5000, and
    // ONE and ODD do not complete.
    EXPECT_EQ(completes.size(), cases.size());

    // a factory text that names no kind: no goal, never counts
    Achievement::Achievement* odd = A("ODD");
    EXPECT_EQ(odd->goal, nullptr);
    EXPECT_EQ(odd->GetProgress(), -1);
    EXPECT_EQ(odd->GetObjective(), -1);
    // The record exists even without a goal, and it stays at its starting value.
    EXPECT_EQ(Record("ODD").Progress, 0);
}

TEST_F(AchievementsTest, AScoreGoalKeepsTheLatestValue) {
    G::AvatarScore.Invoke(4800);
    G::GameOver.Invoke();
    RunQueue();
    EXPECT_EQ(Record("BIG").Progress, 4800);
    G::AvatarScore.Invoke(300);
    G::GameOver.Invoke();
    RunQueue();
    EXPECT_EQ(Record("BIG").Progress, 300) << "the latest run's value, not a sum";
    // Reaching the objective is saved without a GameOver, whereas partial progress had to wait for
    // one.
    G::AvatarScore.Invoke(5000);  // completes during the run
    EXPECT_TRUE(A("BIG")->IsCompleted());
    RunQueue();
    EXPECT_EQ(Record("BIG").Progress, -1);
}

TEST_F(AchievementsTest, CoinsCountOnlyCurrencyTruncated) {
    // 2.9 counts as 2. The other two types and the null pickup add nothing, so the total stays at
    // 2, below the objective of 4.
    G::AvatarPickup.Invoke(MakePickup("currency", 2.9f));
    G::AvatarPickup.Invoke(MakePickup("daily", 5));
    G::AvatarPickup.Invoke(MakePickup("wrench", 1));
    G::AvatarPickup.Invoke(nullptr);
    EXPECT_EQ(A("COINS")->GetProgress(), 2);
}

// Videos can be watched outside a run, so each one is saved as it is counted. The third reaches
// the objective and is announced once.
TEST_F(AchievementsTest, AVideoGoalSavesAtOnce) {
    G::WatchAd.Invoke();
    RunQueue();
    EXPECT_EQ(Record("VIDEO").Progress, 1) << "no run end needed";
    G::WatchAd.Invoke();
    RunQueue();
    EXPECT_EQ(Record("VIDEO").Progress, 2);
    G::WatchAd.Invoke();
    RunQueue();
    EXPECT_EQ(Record("VIDEO").Progress, -1);
    EXPECT_EQ(completes, (std::vector<std::string>{"VIDEO"}));
}

TEST_F(AchievementsTest, CompletingARankAnnouncesAndSaves) {
    // Starts the run count at 3, so that the change to -1 on completion can be seen.
    PlayerData::SaveData(kGames, int32_t{3}, true);
    G::AvatarScore.Invoke(4);  // completes SCORE (objective 4); BIG counts on
    RunQueue();
    EXPECT_EQ(Record("SCORE").Progress, -1);
    EXPECT_EQ(Played(), 1);
    EXPECT_EQ(banners,
              (std::vector<std::string>{"ACHIEVEMENT COMPLETE|SCORE 1|Textures/Achievements/SCORE.png"}));
    EXPECT_EQ(completes, (std::vector<std::string>{"SCORE"}));
    EXPECT_EQ(PlayerData::GetSavedIntValue(kGames), -1);
    EXPECT_TRUE(Saved());

    G::AvatarScore.Invoke(9);  // the same rank again: announced once only
    G::GameOver.Invoke();
    RunQueue();
    EXPECT_EQ(Played(), 1);
    EXPECT_EQ(banners.size(), 1u);
    EXPECT_EQ(PlayerData::GetSavedIntValue(kGames), -1);

    Claim("SCORE", 5);  // a claim sets the run count back to 0
    RunQueue();
    EXPECT_EQ(PlayerData::GetSavedIntValue(kGames), 0);
}

TEST_F(AchievementsTest, LockedAchievementsCountOnlyInMemory) {
    ASSERT_NO_FATAL_FAILURE(SetLevel(9));
    // One below the objective of 4: the goal counts it, but the run's end does not save it.
    G::AvatarScore.Invoke(3);
    G::GameOver.Invoke();
    RunQueue();
    EXPECT_EQ(Record("SCORE").Progress, 0) << "nothing saved while locked";
    G::AvatarScore.Invoke(4);
    RunQueue();
    EXPECT_EQ(A("SCORE")->GetProgress(), -1) << "complete in memory";
    // The goal has reached its objective, yet the achievement's own flag stays down. That flag
    // goes with the announcement, which is withheld while locked.
    EXPECT_FALSE(A("SCORE")->completed);
    EXPECT_EQ(Record("SCORE").Progress, 0);
    EXPECT_TRUE(banners.empty());
    EXPECT_TRUE(completes.empty());
    EXPECT_EQ(Played(), 0);
}

// An achievement is finished on reaching its last rank, which is never played itself. With one
// rank that is true from the start, at rank 0; SCORE with two ranks finishes at rank 1 and BIG
// with three at rank 2.
TEST_F(AchievementsTest, ASingleRankAchievementIsFinished) {
    Achievement::Achievement* one = A("ONE");
    EXPECT_TRUE(one->IsFinished());
    EXPECT_FALSE(one->IsPendingReward());
    EXPECT_EQ(one->GetProgress(), -1);
    G::AvatarScore.Invoke(100);
    G::GameOver.Invoke();
    RunQueue();
    EXPECT_EQ(Record("ONE").Progress, 0) << "never counted nor saved";
    EXPECT_EQ(std::count(completes.begin(), completes.end(), "ONE"), 0);
    // Taken just before the claim, so the comparison below covers the claim alone.
    const auto before = Wallet().CurrentFreeGems();
    Claim("ONE", 5);
    RunQueue();
    EXPECT_EQ(Wallet().CurrentFreeGems(), before) << "nothing to claim";
    EXPECT_EQ(Record("ONE").Rank, 0);
}

TEST_F(AchievementsTest, AClaimPaysGemsAndTheNextRankCountsFromZero) {
    G::AvatarScore.Invoke(5000);
    RunQueue();
    // The claim below needs a pending reward, so the test stops here if the completion was not
    // saved.
    ASSERT_EQ(Record("BIG").Progress, -1);
    const int32_t gems = Wallet().CurrentFreeGems();
    Claim("BIG", 5);
    RunQueue();
    EXPECT_EQ(Wallet().CurrentFreeGems(), gems + 5);
    const std::vector<std::string> records = QueuedItemRecords();
    EXPECT_NE(std::find(records.begin(), records.end(), "11010 5"), records.end())
        << "free gems, reason 11010";
    EXPECT_EQ(Record("BIG").Rank, 1);
    EXPECT_EQ(Record("BIG").Progress, 0);
    EXPECT_EQ(claims, (std::vector<std::string>{"BIG"}));
    Achievement::Achievement* big = A("BIG");
    EXPECT_EQ(big->GetRank(), 1);
    EXPECT_EQ(big->GetProgress(), 0);
    // Rank 1 has the objective (1 + 1) * 5000.
    EXPECT_EQ(big->GetObjective(), 10000);
    EXPECT_FALSE(big->completed);

    G::AvatarScore.Invoke(7000);
    G::GameOver.Invoke();
    RunQueue();
    // The score is above rank 0's objective of 5000 but below 10000, so it is saved as plain
    // progress.
    EXPECT_EQ(Record("BIG").Progress, 7000);
    G::AvatarScore.Invoke(10000);
    RunQueue();
    Claim("BIG", 6);  // rank N-2: the achievement is finished
    RunQueue();
    EXPECT_EQ(Record("BIG").Rank, 2);
    EXPECT_TRUE(big->IsFinished());
    EXPECT_EQ(big->GetProgress(), -1);
    EXPECT_FALSE(big->IsPendingReward());
    // Two claims, 5 gems for rank 0 and 6 for rank 1.
    EXPECT_EQ(Wallet().CurrentFreeGems(), gems + 11);
}

TEST_F(AchievementsTest, ThePlainQueriesReadTheCurrentRank) {
    Achievement::Achievement* big = A("BIG");
    EXPECT_EQ(big->GetDescription(), "Do BIG");
    EXPECT_EQ(big->GetTitle(), "BIG 1");
    EXPECT_EQ(big->GetIcon(), "Textures/Achievements/BIG.png");
    EXPECT_EQ(big->goal->GetDesc(), "Do BIG");
    EXPECT_EQ(big->goal->GetRewardTxt(), "5 Gems");
    // GetReward looks one rank back, at the reward already claimed, while the goal's reward text
    // describes the current rank. At rank 1 they give 5 and 6 gems.
    EXPECT_EQ(big->GetReward(), nullptr) << "nothing claimed at rank 0";
    EXPECT_FALSE(big->IsCompleted());
    EXPECT_FALSE(big->IsCompletedFlag());

    G::AvatarScore.Invoke(5000);
    RunQueue();
    EXPECT_TRUE(big->IsCompleted());
    EXPECT_TRUE(big->IsCompletedFlag());
    Claim("BIG", 5);
    RunQueue();
    ASSERT_EQ(big->GetRank(), 1);
    ASSERT_NE(big->GetReward(), nullptr);
    EXPECT_EQ(big->GetReward()->gem, 5);  // rank 0's, just claimed
    EXPECT_EQ(big->GetTitle(), "BIG 2");
    EXPECT_EQ(big->goal->GetRewardTxt(), "6 Gems");
    // The claim moved on to a new rank, so the completion flag is down again.
    EXPECT_FALSE(big->IsCompletedFlag());

    // without a goal the texts are empty
    Achievement::Achievement* odd = A("ODD");
    ASSERT_EQ(odd->goal, nullptr);
    EXPECT_EQ(odd->GetDescription(), "");
    EXPECT_EQ(odd->GetIcon(), "");
    EXPECT_FALSE(odd->IsCompleted());
}

TEST_F(AchievementsTest, TheScreenFocusRestartsOnlyAGoalThatDoesNotCountAcrossVisits) {
    Achievement::Achievement* kill = A("KILL");
    Achievement::Achievement* boss = A("BOSS");
    // Marks BOSS as counting across visits, directly in the template, because Ach writes false for
    // every rank. KILL keeps false and serves as the contrast.
    boss->template_->rank[0].goal.cumulative = true;
    for (int i = 0; i < 2; ++i) {
        G::EnemyVehicleKilled.Invoke(Missions::VehicleKillData(nullptr, {}, 1, 1));
        G::BossKill.Invoke();
    }
    ASSERT_EQ(kill->GetProgress(), 2);
    ASSERT_EQ(boss->GetProgress(), 2);
    // The focus is passed to each goal by hand, with no screen involved. KILL falls back from 2 to
    // 0 and BOSS keeps its 2.
    kill->goal->AchievementScreenFocus();
    boss->goal->AchievementScreenFocus();
    EXPECT_EQ(kill->GetProgress(), 0);
    EXPECT_EQ(boss->GetProgress(), 2);
    // a complete goal stays complete
    for (int i = 0; i < 4; ++i) G::EnemyVehicleKilled.Invoke(Missions::VehicleKillData(nullptr, {}, 1, 1));
    ASSERT_TRUE(kill->IsCompleted());
    kill->goal->AchievementScreenFocus();
    // -1 marks completion and is not a count, so the restart must leave it alone; otherwise a
    // reward waiting to be claimed would be lost.
    EXPECT_EQ(kill->GetProgress(), -1);
}

// A claim is checked when it runs and not only when it is queued. Both are queued while the rank
// is pending, but the first moves the rank on and the second is then refused.
TEST_F(AchievementsTest, ADoubleTappedClaimRanksUpOnce) {
    G::AvatarScore.Invoke(4);
    RunQueue();
    const int32_t gems = Wallet().CurrentFreeGems();
    auto first = std::make_shared<Transactions::UpdateAchievementRankTransaction>("SCORE", 5);
    auto second = std::make_shared<Transactions::UpdateAchievementRankTransaction>("SCORE", 5);
    std::vector<bool> outcomes;
    // The raw pointers serve just to set the callbacks; first and second keep the transactions
    // alive.
    for (auto* t : {first.get(), second.get()})
        t->finishedCallback = [&outcomes](bool ok) { outcomes.push_back(ok); };
    queue->QueueTransaction(first);  // both queued before either runs
    queue->QueueTransaction(second);
    RunQueue();
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false})) << "the second finds the rank no longer pending";
    // The refused claim still reports back through its callback, with false, but its body has not
    // run.
    EXPECT_FALSE(second->HasExecuted);
    EXPECT_EQ(Wallet().CurrentFreeGems(), gems + 5);
    EXPECT_EQ(Record("SCORE").Rank, 1);
    EXPECT_EQ(claims.size(), 1u);

    // run by hand past the queue, a stale claim still pays nothing
    auto third = std::make_shared<Transactions::UpdateAchievementRankTransaction>("SCORE", 5);
    // Calling Execute directly skips the queue's check, so this shows that the transaction tests
    // the rank itself before it pays.
    third->Execute();
    EXPECT_EQ(Wallet().CurrentFreeGems(), gems + 5);
    EXPECT_EQ(Record("SCORE").Rank, 1);
    EXPECT_EQ(claims.size(), 1u);
    EXPECT_TRUE(log_->ContainsError("SCORE: no rank to claim"));
}

TEST_F(AchievementsTest, TwoCompletionsInOneFrameBothAnnounce) {
    // Brings BOSS to 3 of 4 and VIDEO to 2 of 3, so that one more event completes each.
    G::BossKill.Invoke();
    G::BossKill.Invoke();
    G::BossKill.Invoke();
    G::WatchAd.Invoke();
    G::WatchAd.Invoke();
    RunQueue();
    G::BossKill.Invoke();  // the same frame
    G::WatchAd.Invoke();
    // Checked before the queue runs: the announcements are made inside the raise, in the order of
    // the events. One must not replace the other.
    EXPECT_EQ(completes, (std::vector<std::string>{"BOSS", "VIDEO"}));
    EXPECT_EQ(banners.size(), 2u);
    // The saves follow with the queue, and both have to arrive.
    RunQueue();
    EXPECT_EQ(Record("BOSS").Progress, -1);
    EXPECT_EQ(Record("VIDEO").Progress, -1);
}

TEST_F(AchievementsTest, AClaimForAnUnknownIdIsLogged) {
    G::AchievementClaimed.Invoke("NOPE");
    EXPECT_TRUE(log_->Contains("No achievemetns with id NOPE"));
    EXPECT_EQ(PlayerData::GetSavedIntValue(kGames), 0) << "nothing else happens";
}

TEST_F(AchievementsTest, AReplacedProfileRebuildsTheAchievements) {
    // Leaves 3000 in the live goal without a run end, so it is not in the record yet.
    G::AvatarScore.Invoke(3000);  // counted by the goal of the old profile
    // The record is changed behind the goal's back, so the reloaded profile differs from what the
    // old goal holds.
    PlayerData::GetAchievementById("BIG")->Rank = 1;
    PlayerData::GetAchievementById("BIG")->Progress = 200;
    ASSERT_TRUE(PlayerData::FromJSON(PlayerData::ToJSON()));  // as a newer profile from the server
    // Looked up after the reload, because the manager has built new achievements from the new
    // profile.
    Achievement::Achievement* big = A("BIG");
    EXPECT_EQ(big->GetRank(), 1);
    EXPECT_EQ(big->GetProgress(), 200);
    G::GameOver.Invoke();
    RunQueue();
    // If the old goal still listened to GameOver, its 3000 would overwrite the 200 here.
    EXPECT_EQ(Record("BIG").Progress, 200) << "the old goal saved nothing over the new profile";
    EXPECT_EQ(Record("BIG").Rank, 1);
}

TEST_F(AchievementsTest, ASavedRankPastTheRanksHasNoGoal) {
    // KILL has the ranks 0 and 1, so rank 5 would index past the configured list. The progress of
    // -1 makes the record look complete, as if a reward were waiting.
    PlayerData::GetAchievementById("KILL")->Rank = 5;  // a save ahead of the configuration
    PlayerData::GetAchievementById("KILL")->Progress = -1;
    ASSERT_TRUE(PlayerData::FromJSON(PlayerData::ToJSON()));
    Achievement::Achievement* kill = A("KILL");
    EXPECT_EQ(kill->goal, nullptr);
    EXPECT_TRUE(kill->IsFinished());
    EXPECT_TRUE(log_->ContainsError("KILL: saved rank 5 of 2 configured ranks; no goal"));
    // Raising the event with no goal in place must do no harm and count nothing.
    G::EnemyVehicleKilled.Invoke(Missions::VehicleKillData(nullptr, {}, 1, 1));
    const int32_t gems = Wallet().CurrentFreeGems();
    Claim("KILL", 5);
    RunQueue();
    EXPECT_EQ(Wallet().CurrentFreeGems(), gems) << "no rank past the last is claimed";
}

TEST(AchievementManagerBoot, TheManagerBootsAfterTheConfiguration) {
    const auto& paths = ::Boot::ManagerTemplatePaths();
    // Gives the position in the boot list, or the list's size when the path is missing. A missing
    // manager would therefore pass the "after" checks below, which is why its presence is asserted
    // first.
    const auto at = [&paths](const char* p) {
        return std::find(paths.begin(), paths.end(), p) - paths.begin();
    };
    ASSERT_LT(at("Managers/AchievementManager"), static_cast<std::ptrdiff_t>(paths.size()));
    EXPECT_GT(at("Managers/AchievementManager"), at("Managers/DataManager"));
    EXPECT_GT(at("Managers/AchievementManager"), at("Managers/GameManager"));
    // The place is fixed exactly: directly behind the guest manager, so inserting another manager
    // between the two fails here.
    EXPECT_EQ(at("Managers/AchievementManager"), at("Managers/GuestManager") + 1);
}

}  // namespace
}  // namespace zvtest
