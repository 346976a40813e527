/*
 * Turns the run's live counters into a final score, pays it out as experience and keeps the HUD's
 * target lines current on the way there. While the run lasts, each AvatarScore event first
 * rewrites the two target lines and then may queue one bounty car; the lines and the queue share
 * numActiveBountyCars, lastQueuedBounty and queuedBounties. GameOver fixes the results and queues
 * the experience transaction. The rest waits for that transaction's callback: level-up chest,
 * round analytics and saved high score, with proceedWithUI raised last. The handlers are attached
 * in OnEnable and detached in OnDisable, so the two lists must stay in step.
 */
#include "race/app_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "analytics/analytics_events.h"
#include "analytics/game_analytics_event_tracker.h"
#include "config/data_manager.h"
#include "config/pickup_configs.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/bounty_manager.h"
#include "meta/gacha_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "meta/onboarding_manager.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "screens/shell/alert_popup_script.h"

using DataSchema::PlayerRanking;
using Misc = Vireo::MiscellaneousSchema;

namespace {
// Rank 3 and the name "Ann" give "3. Ann".
std::string TargetLine(int64_t rank, const std::string& name) {
    return std::to_string(rank) + ". " + name;
}

// With no bounty manager no rival counts as a bounty, so the HUD and the bounty queue fall back to
// plain score targets.
bool IsActiveBounty(const std::string& id) {
    const BountyManager* bounties = BountyManager::Instance();
    return bounties && bounties->IsBountyEntryActive(id);
}

// Limits instead of wrapping: 3000000000 becomes 2147483647, where a bare cast could turn a large
// award into a negative number.
int32_t ToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// lifecycle

void AppData::Awake() {
    _instance = this;
    equppiedConsumables.clear();
}

void AppData::OnEnable() {
    using G = ZVActionManager::Game;
    G::GameOver.Add(this, &AppData::OnGameOver);
    // The order matters: the lines are written from the state before this score queues anything,
    // so a bounty queued here takes over the HUD on the next score event. The handler is a lambda,
    // so OnDisable removes it by the key "target"; the two keys must match.
    G::AvatarScore.Add(this, "target", [this](int64_t score) {
        UpdateTarget(score);
        QueueBountiesIfNeeded(score);
    });
    G::BountyVehicleRemoved.Add(this, &AppData::BountyVehicleRemoved);
    G::AvatarRevive.Add(this, &AppData::OnAvatarRevive);
    ZVActionManager::PlayerDataEvents::DataOutOfSync.Add(this, &AppData::PlayerDataOutSync);
}

void AppData::OnDisable() {
    using G = ZVActionManager::Game;
    G::GameOver.Remove(this, &AppData::OnGameOver);
    G::AvatarScore.Remove(this, "target");
    G::BountyVehicleRemoved.Remove(this, &AppData::BountyVehicleRemoved);
    G::AvatarRevive.Remove(this, &AppData::OnAvatarRevive);
    ZVActionManager::PlayerDataEvents::DataOutOfSync.Remove(this, &AppData::PlayerDataOutSync);
}

void AppData::Start() {
    if (BountyManager* bounties = BountyManager::Instance()) bounties->GetBountySelection();
}

void AppData::OnDestroy() {
    // Another holder may have taken the slot in its own Awake by now; only the current one clears
    // it.
    if (_instance == this) _instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// queries

bool AppData::IsDailyActive() {
    return PlayerData::DailyChallengeData().dailyProgress >= 0;
}

int64_t AppData::GetDailyChallengeTimer() {
    const int64_t start = PlayerData::DailyChallengeData().dailyTimeStamp;
    if (start <= 0) return -1;
    // Start plus one day minus now: halfway through the day, half of SECS_PER_DAY is left. The
    // result is not held at zero, so it turns negative once the day is over.
    return start + Utils::SECS_PER_DAY - Utils::CurrentUTCTimestamp();
}

bool AppData::IsBossSpawnRateValid() {
    return PlayerData::GetSavedIntValue(Misc::BossGames) > 4;
}

bool AppData::LocalPlayerValidate(const std::vector<PlayerRanking>& list) {
    const std::string me = KestrelRankingManager::GetPlayerId();
    return std::any_of(list.begin(), list.end(), [&](const PlayerRanking& e) { return e.mirelId == me; });
}

// ---------------------------------------------------------------------------------------------
// consumables

void AppData::EquipConsumable(const std::shared_ptr<ConsumableConfig>& config) {
    if (!config) return;
    // Compares shared pointers, not contents: the same record is added once, while two separate
    // records with equal values count as two consumables.
    if (std::find(equppiedConsumables.begin(), equppiedConsumables.end(), config) ==
        equppiedConsumables.end())
        equppiedConsumables.push_back(config);
}

void AppData::UnequipConsumable(const std::shared_ptr<ConsumableConfig>& config) {
    const auto it = std::find(equppiedConsumables.begin(), equppiedConsumables.end(), config);
    if (it != equppiedConsumables.end()) equppiedConsumables.erase(it);
}

int32_t AppData::CurrentEquippedConsumableCost() const {
    int32_t gems = 0;
    // The list is public, so an empty entry is skipped here even though EquipConsumable adds none.
    for (const auto& c : equppiedConsumables)
        if (c) gems += c->cost.gem;
    return gems;
}

ResourceChangeReason AppData::GetResourceSpendReason(const ConsumableConfig& config) {
    if (config.type == "powerup_double_score") return ResourceChangeReason::GemsSinkDoubleScorePowerUp;
    if (config.type == "powerup_speed_burst") return ResourceChangeReason::GemsSinkHeadStartPowerUp;
    if (config.type == "powerup_powertime") return ResourceChangeReason::GemsSinkPowerTimePowerUp;
    Utils::LogError("UNABLE TO FIND REASON!");
    return ResourceChangeReason::GemsSinkHeadStartPowerUp;
}

// ---------------------------------------------------------------------------------------------
// end of the run

int64_t AppData::LevelBonus(int32_t level, int64_t distancePlusKill) {
    const DataManager* data = DataManager::Instance();
    if (level < 1 || !data || !data->playerLevelConfig) return 0;
    const std::vector<int32_t>& table = data->playerLevelConfig->unlockScoreBonus;
    if (table.empty()) return 0;
    // Levels start at 1 and rows at 0. A level past the table uses the last row: with 3 rows,
    // level 5 reads row 2.
    const int64_t percent =
        table[static_cast<size_t>(std::min<int64_t>(level, static_cast<int64_t>(table.size())) - 1)];
    // Split so the product cannot overflow; exact floor for the run's non-negative scores.
    const int64_t s = std::max<int64_t>(distancePlusKill, 0);
    // With a score of 1234 and 15 percent: 12 * 15 = 180 for the full hundreds, then 34 * 15 / 100
    // = 5 for the rest, so 185, the floor of 185.1.
    return s / 100 * percent + s % 100 * percent / 100;
}

void AppData::OnGameOver() {
    // Lowered before anything else, so the result screen keeps waiting until OnXpTransactionDone
    // has filled in the level-up fields.
    proceedWithUI = false;
    if (const Game* game = Game::Instance()) {
        lastGameTime = static_cast<int64_t>(std::floor(game->duration));
        lastGameDistance = game->distanceScore;
        lastGameKill = game->killScore;
        lastGameGold = game->currency;
    }
    // Uses the level held before the award, since UpdateXP below may raise it. The bonus is worked
    // out on distance plus kills and must be known before the total is summed.
    lastGameBonus = LevelBonus(PlayerData::CurrentPlayerLevel(), lastGameDistance + lastGameKill);
    lastGameScore = lastGameDistance + lastGameBonus + lastGameKill;

    // Every score listener, this holder's own included, sees the final score once more.
    if (auto& e = ZVActionManager::Game::AvatarScore) e.Invoke(lastGameScore);
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogGameEndFTUE();
    // Comes after the totals because the award is taken from lastGameScore.
    UpdateXP();
}

void AppData::UpdateXP() {
    // Level and experience are noted before the transaction is queued; OnXpTransactionDone
    // compares against startLevel to detect a level-up.
    startLevel = PlayerData::CurrentPlayerLevel();
    startXP = PlayerData::CurrentPlayerXP();
    const DataManager* data = DataManager::Instance();
    const int64_t need =
        (data && data->playerLevelConfig ? data->playerLevelConfig->GetExpRequired(startLevel + 1) : 0) -
        startXP;
    // One run never carries the player past the next level.
    int64_t award = lastGameScore;
    addedXP = 0;
    // If the next level requires 500 and the player has 420, need is 80: a score of 300 awards 80
    // and sets addedXP to 80. A score of 50 is awarded whole and addedXP stays 0, so addedXP tells
    // a capped award from an uncapped one and is not the award in general.
    if (need < lastGameScore) {
        award = need;
        addedXP = need;
    }
    auto transaction = std::make_shared<Transactions::AddXpTransaction>(award);
    // The callback may come after this holder is gone, for example on a scene change. It therefore
    // keeps a handle rather than the bare pointer and does nothing when the handle is empty.
    const engine::Handle<AppData> self(this);
    transaction->finishedCallback = [self](bool success) {
        if (AppData* holder = self.get()) holder->OnXpTransactionDone(success);
    };
    if (Managers::TransactionManager* queue = GameManager::TransactionManager()) {
        queue->QueueTransaction(transaction);
    } else {
        // Without a queue nothing is granted, but the result screen must not wait for ever.
        engine::Debug::LogError("[AppData] no transaction queue: the run's experience is not granted");
        OnXpTransactionDone(false);
    }
}

void AppData::OnXpTransactionDone(bool /*success*/) {
    OnboardingManager* onboarding = OnboardingManager::Instance();
    const bool first = onboarding ? onboarding->isFirstTime() : false;
    Utils::LogError("xp transaction done");
    const int32_t level = PlayerData::CurrentPlayerLevel();
    // The level-up is read from the profile rather than from the success flag, so a run whose
    // award was not applied leaves the level, and this mark, unchanged.
    levelUp = startLevel < level;
    if (levelUp) {
        bool specific = false;
        Managers::GachaManager* gacha = Managers::GachaManager::Instance();
        if (!gacha) engine::Debug::LogError("[AppData] no chest manager: no level-up chest");
        // GetLevelUpChest also reports through specific whether the chest's reward is to be drawn
        // here. If so, the reward is kept in item; otherwise only the chest's type is passed on.
        const std::shared_ptr<DataSchema::ChestData> chest = gacha ? gacha->GetLevelUpChest(level, specific) : nullptr;
        if (specific && chest) {
            item = gacha->RewardSpecificChest(chest);
            chestType = chest->Type;
            if (chestType == ChestType::drone) droneId = item->RewardId;
        } else {
            // Drops the reward of an earlier level-up, so item holds a value only when this chest
            // was drawn here.
            item.reset();
            if (chest) chestType = chest->Type;
        }
    }
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    if (analytics) analytics->LogXPAdd(levelUp);
    // The profile clears the facade's revive mark on GameOver, before this runs; the run's own
    // mark keeps a revived run a "retry".
    const bool revived = revived_ || (analytics && analytics->isRevived);
    const std::string levelText = std::to_string(level);
    // The score is passed in full, while addedXP is limited to 32 bits for this event. The level
    // sent is the one after the award.
    GameAnalyticsEventTracker::LogRoundEnded(AnalyticsEvents::APP_NAME, levelText, "vs_bot",
                                             revived ? "retry" : "new", 1, 0, 0, first, "lost", lastGameScore,
                                             ToInt32(addedXP), 0, nullptr, 0, 0, 0, "", levelText, "");
    // recorded with the run's experience, in its write (the result screen reads no saved best)
    if (lastGameScore > PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::HighScore))
        PlayerData::SaveData(Vireo::MiscellaneousSchema::HighScore, lastGameScore, true);
    // Raised last: whoever waits on it may read levelUp, item and chestType at once.
    proceedWithUI = true;
}

void AppData::OnAvatarRevive(ReviveMethod /*method*/, int32_t /*cost*/) {
    revived_ = true;
}

void AppData::PlayerDataOutSync() {
    // Pauses first, so the run stands still while the notice is open.
    if (Game* game = Game::Instance()) game->SetPause(true);
    if (!Alert) {
        engine::Debug::LogError("[AppData] no alert popup for the newer-data notice");
        return;
    }
    // The game manager is looked up when the player answers, not when the dialog opens, and only a
    // confirmed answer reloads.
    Alert->ShowConfirmDialog("Newer Data Found", "Newer data found on server. Reloading Game.", "Ok", "",
                             [](bool confirmed) {
                                 if (!confirmed) return;
                                 if (GameManager* manager = GameManager::Instance()) manager->ReloadGame();
                             });
}

// ---------------------------------------------------------------------------------------------
// HUD targets and bounty cars

const std::vector<PlayerRanking>* AppData::GetHUDTargetList() {
    // The pointer leads into HUDTargetList itself, so it holds only as long as that list is not
    // replaced. A null result is not remembered: a run that starts offline tries again on later
    // score events.
    if (HUDTargetList) return &*HUDTargetList;
    const GameManager* manager = GameManager::Instance();
    if (!manager || !manager->IsInternetAvailable) return nullptr;
    const KestrelRankingManager* rankings = KestrelRankingManager::Instance();
    if (!rankings) return nullptr;
    const LeagueManager* leagues = LeagueManager::Instance();
    // The league board wins when both are unlocked; the friends list is the fallback.
    if (leagues && leagues->IsLeagueUnlocked())
        HUDTargetList = rankings->GetLeaderboardWithPlayer();
    else if (BountyManager::IsBountyUnlocked())
        HUDTargetList = rankings->GetFriendsWithPlayer();
    return HUDTargetList ? &*HUDTargetList : nullptr;
}

const PlayerRanking* AppData::GetNextHudTarget(const std::vector<PlayerRanking>* list, int64_t highest,
                                               int32_t& rank) const {
    rank = -1;
    if (!list || list->empty()) return nullptr;
    const std::string me = Utils::DeviceId();
    // Counts down with an unsigned index: the test comes before the decrement, so the loop ends
    // after index 0 without wrapping. It expects the best score first. With scores 900, 500, 200
    // and highest 300 it passes 200 and stops at 500, rank 2.
    for (size_t i = list->size(); i-- > 0;) {
        const PlayerRanking& e = (*list)[i];
        if (e.mirelId == me || e.score <= 0) continue;
        // An active bounty stays a target even below the player's saved best, because its car is
        // queued only once this run's score passes it.
        const bool bountyOpen = IsActiveBounty(e.mirelId) && queuedBounties.count(e.mirelId) == 0;
        if (e.score >= highest || bountyOpen) {
            rank = static_cast<int32_t>(i) + 1;
            return &e;
        }
    }
    return nullptr;
}

std::string AppData::OwnTargetLine() {
    return TargetLine(1, "YOU");
}

void AppData::UpdateTarget(int64_t score) {
    const std::vector<PlayerRanking>* list = GetHUDTargetList();
    const int64_t hs = PlayerData::GetSavedLongValue(Misc::HighScore);
    const int64_t best = std::max(score, hs);

    // While a bounty car is on the road its call replaces the score gap. The rank is looked up by
    // id, and stays 1 if the rival is not in the list.
    if (numActiveBountyCars > 0 && list && !list->empty() && lastQueuedBounty) {
        int64_t rank = 1;
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i].mirelId == lastQueuedBounty->mirelId) {
                rank = static_cast<int64_t>(i) + 1;
                break;
            }
        nameText = TargetLine(rank, lastQueuedBounty->firstName());
        scoreText = kBountyText;
        return;
    }

    const Game* game = Game::Instance();
    const int64_t run = game ? game->killScore + game->distanceScore : 0;
    // The bar for the next rival is the better of the saved best and the run so far, where the run
    // counts kills and distance without the level bonus.
    const int64_t c = run > hs ? run : hs;
    int32_t rank = -1;
    if (const PlayerRanking* target = GetNextHudTarget(list, c, rank)) {
        nameText = TargetLine(rank, target->firstName());
        scoreText = Utils::CommafyNumber(target->score - score);
        return;
    }
    nameText = OwnTargetLine();
    // With a saved best of 5000 and a score of 3200 the line shows the gap of 1800; from 5000 on,
    // best equals score and the line changes to the high score text.
    scoreText = best > score ? Utils::CommafyNumber(c - score) : kHighScoreText;
}

void AppData::QueueBountiesIfNeeded(int64_t score) {
    // One bounty car at a time: nothing more is queued until BountyVehicleRemoved brings the count
    // back to zero.
    if (numActiveBountyCars > 0) return;
    const std::vector<PlayerRanking>* list = GetHUDTargetList();
    if (!list) return;
    GameSpawner* spawner = GameSpawner::Instance();
    for (const PlayerRanking& e : *list) {
        // The rival must be strictly below the score, so a tie does not yet bring out the car, and
        // each id is queued once per run.
        if (e.score >= score || !IsActiveBounty(e.mirelId) || queuedBounties.count(e.mirelId) != 0) continue;
        if (!spawner || !spawner->QueueBounty(&e)) continue;  // offered again on a later score
        // The records change only after the spawner has accepted, so a refusal leaves the rival
        // available. lastQueuedBounty is a copy, whereas the spawner was handed a pointer into
        // HUDTargetList.
        lastQueuedBounty = e;
        numActiveBountyCars += 1;
        queuedBounties[e.mirelId] = true;
        return;
    }
}

void AppData::BountyVehicleRemoved(const std::string& /*id*/) {
    // The id is not needed, as at most one car is out. At zero the HUD returns to score targets
    // and the next bounty can be queued, so this must arrive once per queued car.
    numActiveBountyCars -= 1;
}
