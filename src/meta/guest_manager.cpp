/*
 * Builds the week's simulated opponents and posts them to the league leaderboard. A menu load
 * restores the saved week through LoadGuestList and then runs InitGuestStats; a new cycle clears
 * picks and stats and runs InitGuestStats alone. That method generates a stat for each configured
 * guest without one, picks opponents if there are no picks, drops the stats of unpicked guests,
 * saves and posts. Picks are positions in _guestList while stats are matched by account id, so the
 * two lists are tied together through the configuration.
 */
#include "meta/guest_manager.h"

#include <algorithm>
#include <string>

#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/log.h"
#include "engine/random.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "platform/numbers.h"
#include "profile/bounty_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace {
// These bound the player's level plus the drawn offset; the score may then lift the result, but
// not past kLastLevelUp.
constexpr int32_t kMinGuestLevel = 2;
constexpr int32_t kMaxGuestLevel = 1000;
constexpr int32_t kLastLevelUp = 999;  // levels are raised by the score up to here

float Trunc(const float v) { return static_cast<float>(platform::TruncateToInt64(static_cast<double>(v))); }

// Row `row` (1-based) of a table; a row the table lacks is logged and the nearest one used.
std::pair<float, float> Row(const std::vector<std::pair<float, float>>& table, const int32_t row,
                            const std::string& id, const char* field) {
    // The table needs at least one row for the clamp to have a valid range. With 4 rows, row 0
    // reads row 1 and row 7 reads row 4.
    const int32_t used = std::clamp(row, 1, static_cast<int32_t>(table.size()));
    if (used != row)
        engine::Debug::LogError("[GuestManager] " + id + ": " + field + " " + std::to_string(row) +
                                " has no row; row " + std::to_string(used) + " used");
    return table[static_cast<size_t>(used - 1)];
}

// An integer pair [min, max); a malformed one is logged and reads [0, 0).
std::pair<int32_t, int32_t> Pair(const std::vector<int32_t>& range, const std::string& id, const char* field) {
    if (range.size() == 2) return {range[0], range[1]};
    engine::Debug::LogError("[GuestManager] " + id + ": " + field + " is not a pair; [0, 0] used");
    return {0, 0};
}
}  // namespace

void GuestManager::Awake() { _instance = this; }

void GuestManager::OnEnable() {
    ZVActionManager::Scene::MainMenuSceneLoaded.Add(this, &GuestManager::Init);
    ZVActionManager::LeaderBoard::PickNextCycle.Add(this, &GuestManager::ResetGuests);
}

void GuestManager::OnDisable() {
    ZVActionManager::Scene::MainMenuSceneLoaded.Remove(this, &GuestManager::Init);
    ZVActionManager::LeaderBoard::PickNextCycle.Remove(this, &GuestManager::ResetGuests);
}

void GuestManager::Start() { TakeGuestList(); }

// Called by Start, or by Init when the menu is announced first; the flag tells Init that the list
// has been taken.
void GuestManager::TakeGuestList() {
    if (const DataManager* data = DataManager::Instance()) _guestList = data->guests;
    _listTaken = true;
}

void GuestManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void GuestManager::Init() {
    // Announced before this manager started: without the list the saved week would be overwritten empty.
    if (!_listTaken) TakeGuestList();
    // Loading has to come first: InitGuestStats ends by writing the current state over the save.
    LoadGuestList();
    InitGuestStats();
}

// _guestListIndex is left alone, which is what lets the new pick carry on from the last one. With
// the stats emptied, every configured guest is drawn afresh.
void GuestManager::ResetGuests() {
    _guestPick.clear();
    _guestStats.clear();
    InitGuestStats();
}

void GuestManager::LoadGuestList() {
    const auto& saved = DataSchema::BountyData::guestSaveData;
    if (!saved) return;
    // A bounty save written before any guests were reads as an empty guest part: keep the start
    // state, so the first walk still starts at random.
    const bool noStats = !saved->guestStats || saved->guestStats->empty();
    const bool noPicks = !saved->guestPick || saved->guestPick->empty();
    // A saved index other than 0 is enough to restore the state, so the walk goes on even when the
    // save holds no guests.
    if (noStats && noPicks && saved->index == 0) return;
    _guestStats = saved->guestStats.value_or(std::vector<GuestStat>{});
    _guestListIndex = saved->index;
    _guestPick = saved->guestPick.value_or(std::vector<int32_t>{});
}

// Draws one new guest around the player's standing: vehicle near vmax, score as a share of
// reference, level near playerLevel. It changes no member; the caller inserts the result and sets
// the league placement.
GuestStat GuestManager::Generate(const DataStructures::GuestInfoConfig& c, const int64_t now, const int32_t vmax,
                                 const int32_t vn, const float reference, const int32_t playerLevel) const {
    using engine::Random;
    const std::pair<float, float> r = Row(_guestInitScoreTbl, c.initScore, c.accountId, "initScore");
    const auto [vehcLo, vehcHi] = Pair(c.vehcRange, c.accountId, "vehcRange");
    const auto [armrLo, armrHi] = Pair(c.vehcArmrRng, c.accountId, "vehcArmrRng");

    GuestStat s;
    s.id = c.accountId;
    // The range is an offset from the player's highest vehicle. With vmax 5 and vn 6, a draw of 2
    // gives 7, which is clamped to V6.
    const int32_t drawn = Random::Range(vehcLo, vehcHi) + vmax;
    // without any configured vehicle the clamp has no range: the first vehicle
    s.vehicleID = "V" + std::to_string(vn >= 1 ? std::clamp(drawn, 1, vn) : 1);
    s.vehcPaint = 1;
    s.vehcArmor = Random::Range(armrLo, armrHi);
    s.updateTStamp = now;
    s.updateTDelta = Random::value();
    // single precision, truncated toward zero, as the tuning was worked out
    const float lo = Trunc(_initScoreK * (r.first * reference));
    // For a reference of 8719 and row (0.25, 0.75), with _initScoreK at 1, lo is 2179 and hi is
    // 6539; the score is then drawn between them.
    const float hi = Trunc(_initScoreK * (r.second * reference));
    s.score = platform::TruncateToInt64(lo + (hi - lo) * Random::value());
    // Both elements of _weeklyScoreCapK must be present. The cap multiplies the top of the score
    // range, not the drawn score: factors 2 and 5, a draw of 0.5 and hi 6539 give 22886.
    const float capLo = static_cast<float>(_weeklyScoreCapK[0]);
    const float capHi = static_cast<float>(_weeklyScoreCapK[1]);
    s.weeklyCap = platform::TruncateToInt64((capLo + (capHi - capLo) * Random::value()) * hi);
    s.prevScoreTStamp = now;
    // A separate draw from the same range, so it can be above the current score.
    s.prevScore = platform::TruncateToInt64(lo + (hi - lo) * Random::value());
    s.giftTStamp = now;
    s.levelTDelta = Random::value();

    const std::pair<float, float> g = Row(_guestLevelRngTbl, c.levelRange, c.accountId, "levelRange");
    // Truncation toward zero favours small offsets: in the range -2 to 2, all draws strictly
    // between -1 and 1 become 0.
    const auto offset = static_cast<int32_t>(platform::TruncateToInt64(Random::Range(g.first, g.second)));
    // A level 1 player with offset -3 gives -2, raised to 2. From there the loop below only goes
    // up, one level at a time while the score reaches the next requirement; without a level
    // configuration it does nothing.
    int32_t level = std::clamp(playerLevel + offset, kMinGuestLevel, kMaxGuestLevel);
    const DataManager* data = DataManager::Instance();
    const PlayerLevelConfig* levels = data ? data->playerLevelConfig.get() : nullptr;
    while (levels && level + 1 <= kLastLevelUp && s.score >= levels->GetExpRequired(level + 1)) ++level;
    s.level = level;
    return s;
}

// Safe to run on a fresh, restored or partly filled state, since it adds just what is absent. The
// inputs common to all guests are read once, before the loop.
void GuestManager::InitGuestStats() {
    const DataManager* data = DataManager::Instance();
    const int64_t now = Utils::CurrentUTCTimestamp();
    const int32_t vmax = data ? data->GetHighestPlayerVehicle() : -1;
    const int32_t vn = data ? data->GetPlayerVehicleCount() : 0;
    const int64_t high = PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::HighScore);
    // The floor gives a player with little or no high score rivals whose scores are not all near
    // zero.
    const float reference = static_cast<float>(high > MIN_TARGET_SCORE ? high : MIN_TARGET_SCORE);
    const int32_t level = PlayerData::CurrentPlayerLevel();
    Vector2Int placement{PlayerData::LeagueIndex(), PlayerData::DivisionIndex()};
    if (LeagueManager* leagues = LeagueManager::Instance()) placement = leagues->GetPlayerPlacement();

    for (size_t k = 0; k < _guestList.size(); ++k) {
        const auto& c = _guestList[k];
        // Empty entries are skipped but keep their position, because picks are indexes into this
        // list.
        if (!c) continue;
        auto it = std::find_if(_guestStats.begin(), _guestStats.end(),
                               [&c](const GuestStat& s) { return s.id == c->accountId; });
        if (it == _guestStats.end()) {
            // a save from another guest configuration may be shorter than this position
            const size_t at = std::min(k, _guestStats.size());
            // The iterator is taken from insert because inserting invalidates the earlier ones.
            it = _guestStats.insert(_guestStats.begin() + static_cast<std::ptrdiff_t>(at),
                                    Generate(*c, now, vmax, vn, reference, level));
        }
        // Set on restored guests too: GuestStat::ToJSON leaves the placement out, and the player
        // may have moved since.
        it->leagueIndex = placement.x;
        it->divIndex = placement.y;
    }

    // Restored picks are kept, which is how a restart in mid-week keeps its opponents.
    if (_guestPick.empty()) {
        CleanGuestPick();
        PickGuestOpponents(0, true);
    }

    // The week's guests by id: saved stats come in pick order, so positions no longer match the
    // configuration once it has changed since the save.
    const int32_t n = static_cast<int32_t>(_guestList.size());
    std::vector<GuestStat> picked;
    std::vector<int32_t> kept;
    for (const int32_t p : _guestPick) {
        // A dropped pick is not replaced here, so the remaining picks make up a shorter list.
        if (p < 0 || p >= n || !_guestList[static_cast<size_t>(p)]) {
            engine::Debug::LogError("[GuestManager] pick " + std::to_string(p) + " is past the " + std::to_string(n) +
                                    " configured guests; dropped");
            continue;
        }
        const std::string& id = _guestList[static_cast<size_t>(p)]->accountId;
        const auto it = std::find_if(_guestStats.begin(), _guestStats.end(),
                                     [&id](const GuestStat& s) { return s.id == id; });
        if (it == _guestStats.end()) continue;  // every configured guest has a stat by now
        picked.push_back(*it);
        kept.push_back(p);
    }
    // Replaced only after the loop, which still reads both old lists. Unpicked guests lose their
    // stats here, so a later run generates them again and drops them again.
    _guestStats = std::move(picked);
    _guestPick = std::move(kept);

    SaveGuestList();

    if (KestrelRankingManager* rankings = KestrelRankingManager::Instance())
        for (const GuestStat& s : _guestStats)
            rankings->AddRankingToGuestRankingList(KestrelRankingManager::CreatePlayerRanking(s.id, s.score, s.level));
}

void GuestManager::PickGuestOpponents(int32_t /*remCount*/, bool /*enableLeague*/) {
    const int32_t n = static_cast<int32_t>(_guestList.size());
    if (n == 0) return;
    int32_t countMax = _pickCount;
    const LeagueManager* leagues = LeagueManager::Instance();
    // The cohort includes the player: a cohort of 20 leaves 19 guests to pick.
    if (leagues && leagues->IsLeagueEnabled()) countMax = std::max(0, leagues->GetPlayerCohortSize() - 1);
    int32_t start = _guestListIndex;
    if (start < 0)
        start = engine::Random::Range(0, n - 1);  // the last guest never starts the first walk
    else if (start > n - 1)
        start = 0;
    start = std::clamp(start, 0, n - 1);
    // With 10 guests, start 8 and countMax 4, the picks are 8, 9, 0, 1 and the next start is 2.
    _guestListIndex = AddGuestPick(start, countMax);
}

// countMax limits the whole of _guestPick, including picks already there: with 3 present and a
// limit of 5, two are added. The visit count ends the walk after one round even if the limit is
// higher than the number of guests.
int32_t GuestManager::AddGuestPick(const int32_t initIndex, const int32_t countMax) {
    if (initIndex < 0 || countMax < 0) return _guestListIndex;
    const int32_t n = static_cast<int32_t>(_guestList.size());
    int32_t index = initIndex;
    for (int32_t visit = 0; visit < n; ++visit) {
        if (static_cast<int32_t>(_guestPick.size()) >= countMax) break;
        if (index >= n) index = 0;
        if (!IsGuestPickDupe(index)) _guestPick.push_back(index);
        ++index;
    }
    return index;
}

bool GuestManager::IsGuestPickDupe(const int32_t pick) const {
    return std::find(_guestPick.begin(), _guestPick.end(), pick) != _guestPick.end();
}

void GuestManager::SaveGuestList() {
    DataSchema::BountyData::UpdateGuestSaveData(_guestStats, _guestListIndex, _guestPick);
    DataSchema::BountyData::Save();
}

// The pointer leads into _guestStats, so do not keep it across Init, ResetGuests or another call
// that changes that list.
const GuestStat* GuestManager::GetGuestInfoById(const std::string& id) const {
    const auto it = std::find_if(_guestStats.begin(), _guestStats.end(), [&id](const GuestStat& s) { return s.id == id; });
    return it == _guestStats.end() ? nullptr : &*it;
}
