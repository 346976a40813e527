/*
 * Picks rivals from a ranking, keeps their bounty states and turns collected bounty pickups into
 * queued rewards. A request through GetBountySelection picks a list when none fits;
 * PickBountSelection gives each rival a key, orders them by it and hands the best to SetSelection,
 * which saves. A pickup then moves its entry to ready and queues the transaction that pays. The
 * map is shared with the save, so states are edited in place and a settled week just drops the
 * pointer. The last part works out the look and health of a rival's car.
 */
#include "meta/bounty_manager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "config/data_manager.h"
#include "config/league_configs.h"
#include "config/pickup_configs.h"
#include "engine/random.h"
#include "entities/pickup.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/guest_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "platform/numbers.h"
#include "profile/player_data.h"
#include "profile/meta_transactions.h"
#include "profile/player_schema.h"
#include "profile/transaction_manager.h"
#include "race/app_data.h"

namespace {
bool LeaguesUnlocked() {
    const LeagueManager* leagues = LeagueManager::Instance();
    return leagues && leagues->IsLeagueUnlocked();
}

// Truncation toward zero of a single-precision product, as the ranking keys are worked out.
int64_t TruncF(const float v) {
    return platform::TruncateToInt64(static_cast<double>(v));
}
}  // namespace

void BountyManager::Awake() { _instance = this; }

void BountyManager::OnEnable() {
    ZVActionManager::LeaderBoard::PickNextCycle.Add(this, &BountyManager::OnReInit);
    ZVActionManager::Game::AvatarPickup.Add(this, &BountyManager::OnPickup);
}

void BountyManager::OnDisable() {
    ZVActionManager::LeaderBoard::PickNextCycle.Remove(this, &BountyManager::OnReInit);
    ZVActionManager::Game::AvatarPickup.Remove(this, &BountyManager::OnPickup);
}

void BountyManager::Start() {
    const auto& saved = DataSchema::BountyData::bountyListSavedData;
    if (!saved) return;
    // Shares the saved map instead of copying it; with no save the list stays unset and the first
    // request picks one.
    _bountyList = saved->list;
    reset = saved->reset;
    bountyListSize = saved->size;
}

void BountyManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

int32_t BountyManager::StateOf(const std::string& id) const {
    if (!_bountyList) return 0;
    const auto it = _bountyList->find(id);
    return it == _bountyList->end() ? 0 : it->second;
}

bool BountyManager::IsBountyUnlocked() {
    const DataManager* data = DataManager::Instance();
    if (!data || !data->playerLevelConfig) return false;
    return PlayerData::CurrentPlayerLevel() >= data->playerLevelConfig->BOUNTY_UNLOCK_LEVEL;
}

std::shared_ptr<DataSchema::BountyStateMap> BountyManager::GetBountySelection() {
    // The order matters: the first pick leaves a map, even if an empty one, so the next line can
    // dereference it. Each later check looks at the result of the one before.
    if (!_bountyList) PickBountSelection();
    if (_bountyList->empty()) PickBountSelection();
    if (!IsBountyListValid()) PickBountSelection();
    return _bountyList;
}

bool BountyManager::IsBountyListValid() const {
    const int32_t valid = LeaguesUnlocked() ? 5 : 3;
    return GetBountySelectionSize() == valid;
}

void BountyManager::InsertBountySelection(std::vector<BountRankSelection>& list, const std::string& entry,
                                          const int64_t score, const bool isGhost, const std::string& fName) {
    // Strictly greater, so equal keys keep the order of the ranking. The list must already be
    // sorted: with keys -2900 and -2300 in it, -2500 goes between them.
    const auto at =
        std::find_if(list.begin(), list.end(), [score](const BountRankSelection& c) { return c.score > score; });
    list.insert(at, BountRankSelection{entry, score, isGhost, fName});
}

void BountyManager::ForceSortGhost(std::vector<BountRankSelection>& list, int32_t /*ghostIndex*/) {
    if (LeaguesUnlocked()) {
        std::erase_if(list, [](const BountRankSelection& c) { return c.isGhost; });
        return;
    }
    const auto ghost =
        std::find_if(list.begin(), list.end(), [](const BountRankSelection& c) { return c.isGhost; });
    // Brings the ghost forward without disturbing the rest: A, B, ghost, C becomes ghost, A, B, C.
    // The list may then no longer be sorted by key, so no ordered insert may follow.
    if (ghost != list.end()) std::rotate(list.begin(), ghost, ghost + 1);
}

void BountyManager::PickBountSelection() {
    const std::string me = KestrelRankingManager::GetPlayerId();
    const bool league = LeaguesUnlocked();
    std::vector<DataSchema::PlayerRanking> source;
    if (const KestrelRankingManager* rankings = KestrelRankingManager::Instance())
        source = league ? rankings->LeaderboardRanking : rankings->FriendsRanking;

    // A negative saved score counts as 0, so the base below is never above 0. A high score of 1000
    // gives -2000, then -2500.
    const int64_t P =
        std::max<int64_t>(0, PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::HighScore));
    const int32_t collected = PlayerData::GetBountyRewardCount();
    const int64_t base = TruncF(1.25f * static_cast<float>(TruncF(-2.0f * static_cast<float>(P))));

    std::vector<BountRankSelection> candidates;
    for (const DataSchema::PlayerRanking& e : source) {
        if (e.mirelId == me) continue;
        const int64_t S = e.score;
        // rivals already behind the player weigh double
        const int64_t rating = GetBountyScoreRating(P, S, 2.0f);
        // With P at 1000 and base at -2500, a rival at 1200 rates 200 and gets -2300, one at 800
        // rates -400 and gets -2900, so the one behind comes first.
        const int64_t r = rating + base;
        int64_t key;
        if (e.isGhost()) {
            // Scaling a negative r moves a ghost forward, as -2300 becomes -2875; a positive r,
            // from scores above about 3.5 times the player's, moves it back.
            key = TruncF(1.25f * static_cast<float>(r));
        } else {
            key = r;
            if (e.prevScore == 0) key += 100000000;  // rivals without a score go last
            // The two additions stack: a rival with both fields at 0 gets 1100000000 on top of its
            // key.
            if (e.score == 0) key += 1000000000;
        }
        InsertBountySelection(candidates, e.mirelId, key, e.isGhost(), e.firstName());
    }
    ForceSortGhost(candidates, 1);

    const size_t n = std::min<size_t>(kMaxBounties, candidates.size());
    // What is left of the week's cap goes to the front of the list: with 2 collected, the first
    // three entries become active and the rest inactive. A count above 5 makes this negative, and
    // none is active.
    int32_t active = kMaxBounties - collected;
    DataSchema::BountyStateMap list;
    for (size_t i = 0; i < n; ++i) {
        list[candidates[i].mirelId] = active > 0 ? STATE_ACTIVE : STATE_INACTIVE;
        if (active > 0) --active;
    }
    SetSelection(std::move(list));
}

int32_t BountyManager::GetBountySelectionSize() const {
    return _bountyList ? static_cast<int32_t>(_bountyList->size()) : 0;
}

bool BountyManager::IsBountyEntryValid(const std::string& id) const { return StateOf(id) != 0; }

bool BountyManager::IsBountyEntryActive(const std::string& id) const { return StateOf(id) == STATE_ACTIVE; }

bool BountyManager::IsBountyEntryCollectReady(const std::string& id) const { return StateOf(id) == STATE_READY; }

bool BountyManager::SetState(const std::string& id, const int32_t state) {
    if (!_bountyList) return false;
    const auto it = _bountyList->find(id);
    if (it == _bountyList->end()) return false;
    it->second = state;
    SaveBountyList();
    return true;
}

void BountyManager::SetBountyEntryStateReady(const std::string& id) { SetState(id, STATE_READY); }

void BountyManager::SetBountyEntryStateCollected(const std::string& id) { SetState(id, STATE_INACTIVE); }

void BountyManager::SetBountyEntryCollectedState(const std::string& id, const int32_t state) {
    if (_bountyList)
        if (const auto it = _bountyList->find(id); it != _bountyList->end()) it->second = state;
    SaveBountyList();
}

void BountyManager::SetSelection(DataSchema::BountyStateMap list) {
    // A fresh map, not an edit: holders of the earlier list keep it as it was. The size is set
    // before saving because SaveBountyList writes it.
    _bountyList = std::make_shared<DataSchema::BountyStateMap>(std::move(list));
    bountyListSize = static_cast<int32_t>(_bountyList->size());
    SaveBountyList();
}

void BountyManager::OnReInit() {
    // Lets go of the map instead of clearing it, since the save shares it and would be emptied
    // too.
    _bountyList.reset();
    bountyListSize = 0;
}

int64_t BountyManager::GetBountyScoreRating(const int64_t playerScore, const int64_t targetScore,
                                            const float behindPenalty) {
    // With a penalty of 2 and a player at 1000, a rival at 1300 gives 300 and one at 700 gives
    // -600; equal scores give 0.
    if (playerScore < targetScore) return targetScore - playerScore;
    return TruncF(static_cast<float>(targetScore - playerScore) * behindPenalty);
}

void BountyManager::OnPickup(Entities::Pickup* pickup) {
    if (!pickup || !pickup->config || pickup->config->type != "bounty") return;
    // a copy: the pickup goes back to its pool while the pickup event is still being raised
    const std::string id = pickup->config->mirelId;
    if (id.empty()) return;
    // Ready comes before the queueing, because the reward transaction pays only for a ready entry.
    SetBountyEntryStateReady(id);
    if (auto& e = ZVActionManager::Game::BountyPickup) e.Invoke(id);
    AddBountyReward(id);
}

void BountyManager::AddBountyReward(const std::string& id) {
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    if (!queue) {
        Utils::LogError("[BountyManager] no transaction queue; the bounty is not paid");
        return;
    }
    queue->QueueTransaction(std::make_shared<Transactions::UpdateBountyRewardTransaction>(id));
}

void BountyManager::SaveBountyList() {
    // the save shares the map, so later state changes reach it before the next write
    DataSchema::BountyData::UpdateBountyListSaveData(reset, bountyListSize, _bountyList);
    DataSchema::BountyData::Save();
}

void BountyManager::OnWeeklyReset() {
    _bountyReset = true;
    AutoCollectBounty();
}

void BountyManager::AutoCollectBounty() {
    Utils::LogError("[BountyManager] AutoCollectBounty is not implemented; nothing is collected");
}

// ---------------------------------------------------------------------------------------------
// bounty cars

namespace {
// The rival's vehicle id and armour level, from the ghost table, this week's guests or, without a
// guest manager, the saved guests.
std::pair<std::string, int32_t> BountyLookOf(const DataManager& data, const std::string& id) {
    if (const auto ghost = data.GetGhostDataById(id)) return {ghost->vehc, ghost->vehcArmor};
    if (const GuestManager* guestManager = GuestManager::Instance()) {
        if (const GuestStat* g = guestManager->GetGuestInfoById(id)) return {g->vehicleID, g->vehcArmor};
        // A present guest manager has the last word: an id it does not know gets the default look,
        // and the saved guests are not searched.
        return {BountyManager::kDefaultBountyVehicle, BountyManager::kDefaultBountyArmor};
    }
    const auto& guests = DataSchema::BountyData::guestSaveData;
    if (guests && guests->guestStats)
        for (const GuestStat& g : *guests->guestStats)
            if (g.id == id) return {g.vehicleID, g.vehcArmor};
    return {BountyManager::kDefaultBountyVehicle, BountyManager::kDefaultBountyArmor};
}

BountySpawnInfo BountyLook(const DataManager& data, const std::string& vehicle, int32_t armor) {
    return {data.GetPlayerVehicleById(vehicle), data.GetVehiclePaintJob(vehicle, 1),
            data.GetVehicleArmorConfig(vehicle, armor)};
}
}  // namespace

std::optional<BountySpawnInfo> BountyManager::GetBountyVehicleTemplate(const DataSchema::PlayerRanking* entry) {
    const DataManager* data = DataManager::Instance();
    if (!entry || !data) return std::nullopt;
    const auto [vehicle, armor] = BountyLookOf(*data, entry->mirelId);
    try {
        return BountyLook(*data, vehicle, armor);
    } catch (const std::out_of_range& e) {
        // a saved guest or a ghost naming a vehicle or armour level that is not configured
        Utils::LogError(std::string("[BountyManager] bounty car of ") + entry->mirelId + ": " + e.what() +
                        "; it drives the default vehicle");
        // This lookup runs inside the handler, so an exception from it leaves the method: the
        // default vehicle and its armour level have to stay configured.
        return BountyLook(*data, kDefaultBountyVehicle, kDefaultBountyArmor);
    }
}

std::shared_ptr<PickupConfig> BountyManager::SetBountyPickup(std::shared_ptr<PickupConfig> config,
                                                            const std::string& mirelId,
                                                            const std::string& playerPic) {
    if (!config) return config;
    if (config->type == "bounty" && !mirelId.empty() && !playerPic.empty()) {
        config->element1.texture = playerPic;
        config->mirelId = mirelId;
    } else {
        // The template is edited in place and may still carry a rival's id from an earlier drop;
        // clearing it makes OnPickup ignore this one.
        config->mirelId.clear();
    }
    return config;
}

int32_t BountyManager::GetBountyVehicleHealth() {
    // Worth 1.2 to 2 seconds of the player's fire: 100 damage per second gives 120 to 200. Each
    // call draws anew.
    const float dps = AppData::CalcCurrentPlayerDps(1, 0.3f, 1, 0);
    return static_cast<int32_t>(std::floor(dps * engine::Random::Range(1.2f, 2.0f)));
}
