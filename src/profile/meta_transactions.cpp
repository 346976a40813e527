/*
 * Pays out and settles the meta-game. Each transaction collects free grants in its Changes, sends
 * its state changes out as action-manager events (skipped when nobody listens) and leaves the
 * payment to AbstractTransaction::Execute. A run starts by returning when HasExecuted is set; the
 * paths that must not pay set that flag themselves and never reach the base step. Two constructors
 * already act outside the transaction: a mission skip queues its upload record, and a league end
 * settles the week and holds the store's writes, so build those only to queue them.
 */
#include "profile/meta_transactions.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "analytics/analytics_events.h"
#include "backend/kestrel_sync_manager.h"
#include "config/cost.h"
#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "config/store_records.h"
#include "engine/art_names.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/local_storage.h"
#include "meta/bounty_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "meta/mission_data.h"
#include "platform/numbers.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "profile/resource_changes.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "screens/shell/notification_data.h"

namespace Transactions {
namespace {

// The league transaction begins and ends its batch through this one function, so both calls reach
// the same store.
LocalStorage& GameStore() { return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME); }
const char* const kGemsIcon = ZV_TEXTURE("resources/Notification/toast_Gems.png");
const char* const kCoinsIcon = ZV_TEXTURE("resources/Notification/toast_Coins.png");
const char* const kDailyIcon = ZV_TEXTURE("resources/Notification/toast_Daily.png");

// Every Init here ends in this exception: these transactions are set up by their constructors and
// cannot be restored from JSON.
[[noreturn]] void NotImplemented() { throw std::logic_error("Not implemented"); }

// Without a listener the banner is dropped silently, so no payout may depend on it.
void ShowBanner(const std::string& title, const std::string& message, const char* icon) {
    if (auto& e = ZVActionManager::Game::ShowNotification) e.Invoke(Utils::NotificationData(title, message, icon));
}

// The event takes no amount as an argument. Callers that have one to report assign
// AnalyticsEvents::pc or gc first, so that assignment has to stay ahead of this call.
void LogSource(std::optional<std::string> cat1, std::optional<std::string> cat2 = std::nullopt) {
    AnalyticsEvents::Instance()->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, std::move(cat1),
                                                 std::move(cat2), std::nullopt, std::nullopt);
}

// Only appends to Changes; nothing is paid yet. Inside an Execute it must therefore come before
// AbstractTransaction::Execute, as in the daily collection.
void GrantFree(AbstractTransaction& t, const ResourceType type, const int32_t amount,
               const ResourceChangeReason reason) {
    t.Changes.push_back(std::make_unique<Changes::GrantFreeResourceChange>(type, amount, reason));
}

// Mission ids are whole numbers written as text; one that is not reports as 0.
int32_t MissionNumber(const std::string& missionId) {
    // Parsed as 64 bits so that a number too large for int32_t is noticed instead of wrapped: "12"
    // gives 12, while "3000000000" parses but lies above 2147483647 and reports 0.
    const std::optional<int64_t> n = platform::TryParseInt64(missionId);
    if (n && *n >= std::numeric_limits<int32_t>::min() && *n <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(*n);
    engine::Debug::LogError("[MissionSkipTransaction] mission id '" + missionId + "' is no number; reported as 0");
    return 0;
}

MissionGoalProgressState GoalState(const Missions::MissionData& mission, const int32_t index) {
    return mission.IsCurrentMissionGoalCompleted(index) ? MissionGoalProgressState::Complete
                                                        : MissionGoalProgressState::Incomplete;
}

}  // namespace

// ---- MissionGoalRewardTransaction

MissionGoalRewardTransaction::MissionGoalRewardTransaction(const MissionGoalConfig& config)
    : gemReward(config.gemReward), coinReward(config.coinReward) {
    // Only positive amounts become grants: a goal with 2 gems and 0 coins gets a single change
    // and, when run, a single banner.
    if (gemReward > 0) GrantFree(*this, ResourceType::gem, gemReward, ResourceChangeReason::GemsSourceMissionGoal);
    if (coinReward > 0) GrantFree(*this, ResourceType::gold, coinReward, ResourceChangeReason::CoinsSourceMissionGoal);
}

void MissionGoalRewardTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

void MissionGoalRewardTransaction::Execute() {
    if (HasExecuted) return;
    // The same tests as in the constructor, so a banner appears only for what was granted. Both
    // amounts are public and must not change between building and running.
    if (gemReward > 0) {
        LogSource("single_mission_reward");
        ShowBanner("Mission Goal Reward Collected! ", std::to_string(gemReward) + " Gem", kGemsIcon);
    }
    if (coinReward > 0) {
        LogSource("single_mission_reward");
        ShowBanner("Mission Goal Reward Collected! ", std::to_string(coinReward) + " Gold", kCoinsIcon);
    }
    AbstractTransaction::Execute();
    PlayerData::Save();
}

// ---- MissionGoalUpdateTransaction

MissionGoalUpdateTransaction::MissionGoalUpdateTransaction(std::string missionId, const int32_t index_,
                                                           const int64_t progress_)
    : id(std::move(missionId)), index(index_), progress(progress_) {}

void MissionGoalUpdateTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

void MissionGoalUpdateTransaction::Execute() {
    if (HasExecuted) return;
    // No Changes are added here: the whole effect is this event, which has to precede the save for
    // the stored profile to hold the new progress.
    if (auto& e = ZVActionManager::PlayerDataEvents::UpdateMissionGoal) e.Invoke(id, index, progress);
    PlayerData::Save();
    AbstractTransaction::Execute();
}

// ---- MissionSkipTransaction

MissionSkipTransaction::MissionSkipTransaction(std::string missionId, const bool checkComplete,
                                               FinishedCallback callback)
    : missionID(std::move(missionId)), check(checkComplete) {
    finishedCallback = std::move(callback);
    // The goals, races and spawn time are read while this mission is still the current one. Once
    // the run has moved the missions on, the same calls would describe another mission.
    const Missions::MissionData& mission = PlayerData::CurrentMission();
    KestrelSyncManager::AddMissionSyncTask(MissionNumber(missionID),
                                           check ? MissionState::Complete : MissionState::Skipped,
                                           GoalState(mission, 0), mission.GoalRacesForIndex(0), GoalState(mission, 1),
                                           mission.GoalRacesForIndex(1), GoalState(mission, 2),
                                           mission.GoalRacesForIndex(2), mission.spawnTime);
    // A skip ends here with reward at 0 and no grant, so its run shows no banner and logs no
    // reward.
    if (!check) return;
    if (mission.currentMissionConfig)
        reward = mission.currentMissionConfig->gemReward;
    else
        engine::Debug::LogError("[MissionSkipTransaction] no current mission configuration; no mission reward");
    // Without a configuration, or for a mission without gems, this is a grant of 0, and Execute
    // leaves out the banner and the economy event.
    GrantFree(*this, ResourceType::gem, reward, ResourceChangeReason::GemsSourceMissionGoal);
}

void MissionSkipTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

void MissionSkipTransaction::Execute() {
    if (HasExecuted) return;
    // Queued behind another claim or skip, the mission it was built for may be gone or, for a
    // claim, no longer completed: it must neither move the missions on nor pay.
    const Missions::MissionData& mission = PlayerData::CurrentMission();
    if (missionID != mission.currentMissionId || (check && !mission.IsMissionCompleted())) {
        // Marked as run before the throw, so another run returns at once instead of throwing
        // again. The base step is not reached, so a claim's gems stay unpaid in Changes.
        HasExecuted = true;
        throw std::runtime_error("[MissionSkipTransaction] mission " + missionID +
                                 (check ? " is not the current completed one" : " is not the current one") +
                                 "; nothing changed");
    }
    // The listener may replace what the mission reference points to, so it is not read past this
    // line; the amount shown below comes from the copy in reward.
    if (auto& e = ZVActionManager::PlayerDataEvents::SkipMission) e.Invoke(check);
    if (reward > 0) {
        ShowBanner("Mission Reward Collected! ", std::to_string(reward) + " Gem", kGemsIcon);
        AnalyticsEvents::pc = static_cast<float>(reward);
        LogSource("triple_mission_reward");
    }
    PlayerData::Save();
    AbstractTransaction::Execute();
}

// Two transactions in a row: the purchase is queued here and its callback queues the skip. A
// missing queue or a failed payment calls done with false; otherwise done travels on as the skip's
// own finished callback.
void MissionSkipTransaction::QueueSkip(const std::string& missionId, const DataStructures::Cost& price,
                                       FinishedCallback done) {
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        engine::Debug::LogError("[MissionSkipTransaction] no transaction queue; the mission is not skipped");
        if (done) done(false);
        return;
    }
    // The price the button shows: gems when the mission costs gems, else gold.
    const bool gems = price.gem != 0;
    // Gold is looked at only when gem is 0: a price of 5 gems and 300 gold charges 5 gems.
    const int32_t amount = gems ? price.gem : price.gold;
    // The callback can run after this function has returned, so it captures copies of the id, the
    // amount and done rather than references to the caller's arguments.
    auto purchase = std::make_shared<PurchaseItemTransaction>(
        Models::IAPProductPrototype::MakeProduct(amount, gems ? ResourceType::gem : ResourceType::gold),
        [missionId, done, gems, amount](const bool paid) {
            if (!paid) {
                if (done) done(false);
                return;
            }
            // looked up again: the queue that ran the purchase is the one to take the skip
            if (Managers::TransactionManager* q = GameManager::TransactionManager()) {
                // the skip record's economy event, logged as the skip is built, carries the price
                (gems ? AnalyticsEvents::pc : AnalyticsEvents::gc) = static_cast<float>(amount);
                // The false makes it a skip and not a claim, so it needs no completed goals and
                // carries no reward.
                q->QueueTransaction(std::make_shared<MissionSkipTransaction>(missionId, false, done));
            } else if (done) {
                done(false);
            }
        });
    // Has to be set before the purchase is moved into the queue.
    purchase->ResourceSpendReason =
        gems ? ResourceChangeReason::GemsSinkMissionSkip : ResourceChangeReason::CoinsSinkMissionSkip;
    queue->QueueTransaction(std::move(purchase));
}

// ---- DailyCollectRewardTransaction

void DailyCollectRewardTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

void DailyCollectRewardTransaction::Execute() {
    if (HasExecuted) return;
    DataSchema::DailyChallengeData& daily = PlayerData::DailyChallengeData();
    // Copies, because the collected event below clears the pending amounts.
    const int32_t gold = daily.dailyRewardGold;
    const int32_t gems = daily.dailyRewardGem;
    // With nothing pending there is no grant and no event; the base step still runs, with empty
    // Changes.
    if (gold > 0 || gems > 0) {
        if (gems > 0) {
            GrantFree(*this, ResourceType::gem, gems, ResourceChangeReason::GemsSourceDailyChallenge);
            ShowBanner("Reward Collected! ", std::to_string(gems) + " Gems", kGemsIcon);
        }
        if (gold > 0) {
            GrantFree(*this, ResourceType::gold, gold, ResourceChangeReason::CoinsSourceDailyChallenge);
            ShowBanner("Reward Collected! ", std::to_string(gold) + " Gold", kCoinsIcon);
        }
        // cleared before the grants, whose saves then store both together
        if (auto& e = ZVActionManager::PlayerDataEvents::DailyChallengeRewardCollected) e.Invoke();
    }
    AbstractTransaction::Execute();
    PlayerData::Save();
}

// ---- DailyPickupTransaction

void DailyPickupTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

void DailyPickupTransaction::Execute() {
    if (HasExecuted) return;
    const DataSchema::DailyChallengeData& daily = PlayerData::DailyChallengeData();
    // Progress counts pickups from 0 up to the day's goal; a completed day is stored as -1.
    int32_t progress = daily.dailyProgress;
    if (progress < 0) {  // today's challenge is already completed
        HasExecuted = true;
        return;
    }
    int32_t gems = daily.dailyRewardGem;
    int32_t gold = daily.dailyRewardGold;
    int32_t day = daily.dailyStreak;
    int32_t games = daily.dailyGamePlayed;

    ++progress;
    const DataManager* data = DataManager::Instance();
    const bool configured = data && !data->dailyChallengeConfigs.empty();
    if (!configured)
        engine::Debug::LogError("[DailyPickupTransaction] no daily challenge configured; the pickup only counts");
    // Goal and reward are both looked up for the day before it moves on. With a goal of 3, a
    // streak of 4 and progress 2, this pickup makes 3: the reward for 4 is added, the streak
    // becomes 5, games 0 and progress -1.
    if (configured && progress >= data->GetDailyChallengeGoal(day)) {
        const DataStructures::Cost reward = data->GetDailyChallengeReward(day);
        // Added to what is still pending, so an uncollected reward from an earlier day is not
        // lost.
        gems += reward.gem;
        gold += reward.gold;
        ++day;
        // The record carries the streak with this completion counted, so the increment has to come
        // first.
        KestrelSyncManager::AddDailyChallengeSyncTask(day);
        ShowBanner("DAILY CHALLENGE", "COMPLETED!", kDailyIcon);
        games = 0;
        progress = -1;
    }
    // The values above are local copies, and nothing reaches the profile until this event. The
    // listener takes them by position, so their order is fixed: day, progress, games, gems, gold.
    if (auto& e = ZVActionManager::PlayerDataEvents::UpdateDailyChallengeData)
        e.Invoke(std::vector<int32_t>{day, progress, games, gems, gold});
    PlayerData::Save();
    AbstractTransaction::Execute();
}

// ---- LeagueEndTransaction

LeagueEndTransaction::LeagueEndTransaction(const int32_t league_, const int32_t div_, const int32_t rank_,
                                           const std::string& name)
    : league(league_), div(div_), rank(rank_) {
    GameStore().BeginBatch();  // released at the end of the run (or when dropped unrun)
    holding_ = true;
    // Building it settles the week; its run ends the week even without a league manager.
    if (KestrelRankingManager* rankings = KestrelRankingManager::Instance()) rankings->weeklySettling = true;
    // AwardPrize settles the week as well as naming the prize, and it is called on construction:
    // building a second transaction for the same week would call it again.
    std::shared_ptr<DataStructures::DivisionRewardConfig> prize;
    if (LeagueManager* leagues = LeagueManager::Instance())
        prize = leagues->AwardPrize(league, div, rank);
    else
        engine::Debug::LogError("[LeagueEndTransaction] no league manager; the week is not settled");
    const int32_t gem = prize ? prize->gem : 0;
    const int32_t gold = prize ? prize->gold : 0;
    // One currency is paid, gems before gold: a prize of 10 gems and 500 gold grants the 10 gems.
    // Without a prize both amounts are 0 and the gold branch grants 0.
    if (gem < 1) {
        GrantFree(*this, ResourceType::gold, gold, ResourceChangeReason::CoinsSourceLeague);
        AnalyticsEvents::gc = static_cast<float>(gold);
        LogSource("league_reward", name);
        ShowBanner("League Reward Collected! ", std::to_string(gold) + " Gold", kCoinsIcon);
    } else {
        AnalyticsEvents::pc = static_cast<float>(gem);
        LogSource("league_reward", name);
        GrantFree(*this, ResourceType::gem, gem, ResourceChangeReason::GemsSourceLeague);
        ShowBanner("League Reward Collected! ", std::to_string(gem) + " Gems", kGemsIcon);
    }
}

// Covers a transaction dropped before its run or stopped by an exception in it; after a full run
// holding_ is already false and nothing happens.
LeagueEndTransaction::~LeagueEndTransaction() { ReleaseWrites(); }

// The flag pairs the constructor's BeginBatch with exactly one EndBatch, whether Execute or the
// destructor gets here first.
void LeagueEndTransaction::ReleaseWrites() {
    if (!holding_) return;
    holding_ = false;
    GameStore().EndBatch();
}

void LeagueEndTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

void LeagueEndTransaction::Execute() {
    if (HasExecuted) return;
    if (KestrelRankingManager* rankings = KestrelRankingManager::Instance())
        rankings->ClearRankings();
    else
        engine::Debug::LogError("[LeagueEndTransaction] no ranking manager; the ranking week is not ended");
    // Without this reset, last week's pickups would still count towards the new week's bounty cap.
    if (auto& e = ZVActionManager::PlayerDataEvents::UpdateBountyCollected) e.Invoke(0);
    if (auto& e = ZVActionManager::LeaderBoard::PickNextCycle) e.Invoke();
    AbstractTransaction::Execute();
    PlayerData::Save();
    // Has to stay the last step: writes released before the payment and the save could put a
    // settled week into the file without its prize.
    ReleaseWrites();
}

// ---- UpdateBountyRewardTransaction

UpdateBountyRewardTransaction::UpdateBountyRewardTransaction(std::string id_) : id(std::move(id_)) {
    GrantFree(*this, ResourceType::gem, gemReward, ResourceChangeReason::GemsSourceBounty);
}

void UpdateBountyRewardTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

void UpdateBountyRewardTransaction::Execute() {
    if (HasExecuted) return;
    if (id.empty()) {
        AbstractTransaction::Execute();
        return;
    }
    if (id == "reset") {
        if (auto& e = ZVActionManager::PlayerDataEvents::UpdateBountyCollected) e.Invoke(0);
        AbstractTransaction::Execute();
        return;
    }
    BountyManager* bounties = BountyManager::Instance();
    if (!bounties) engine::Debug::LogError("[UpdateBountyRewardTransaction] no bounty manager; no bounty counts");
    curCount = PlayerData::GetBountyRewardCount();
    // With 8 entries the cap is 5, with 3 it is 3. Without a bounty manager it is 0, so for a
    // count from 0 up the next test returns before bounties is used.
    maxCount = std::min(kMaxBounties, bounties ? bounties->GetBountySelectionSize() : 0);
    if (curCount >= maxCount) {  // the week's cap is reached: nothing granted, nothing counted
        // The base step is passed over, which leaves the gems added by the constructor unpaid, so
        // the flag has to be set by hand.
        HasExecuted = true;
        return;
    }
    if (bounties->IsBountyEntryCollectReady(id)) {
        if (auto& e = ZVActionManager::PlayerDataEvents::UpdateBountyCollected)
            e.Invoke(PlayerData::GetBountyRewardCount() + 1);
        bounties->SetBountyEntryStateCollected(id);
        ShowBanner("Bounty Collected! ", std::to_string(gemReward) + " Gems", kGemsIcon);
        AnalyticsEvents::pc = static_cast<float>(gemReward);
        LogSource("bounty", std::to_string(gemReward));
    }
    AbstractTransaction::Execute();
}

}  // namespace Transactions
