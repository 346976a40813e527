/*
 * Turns launches, moves to the background and play into named events for GameAnalyticsManager.
 * StartTracking comes first: it registers the platform and the game there, makes sure a component
 * exists to hear pauses, remembers the product name and launches through Init. Launch, session and
 * run methods also write time stamps and counters through AnalyticsParameterTracking, and later
 * calls read them back to decide whether a visit was left open, a new session is due or an FTUE
 * step was reached. The product name is static, so one game at a time is tracked beside the
 * platform.
 */
#include "analytics/game_analytics_event_tracker.h"

#include "analytics/analytics_parameter_tracking.h"
#include "analytics/event_parameter_mapping.h"
#include "analytics/game_analytics_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "framework/hv_constants.h"
#include "framework/local_storage.h"
#include "framework/utils.h"

namespace {

using Tracking = AnalyticsParameterTracking;
using Tracker = GameAnalyticsEventTracker;
const std::string kPlatform = HVConstants::PlatformAppName;

int64_t Now() {
    return Utils::CurrentUTCTimestamp();
}
// An empty name means no product is being tracked, as OnApplicationPause passes it; then only the
// platform's part is done.
bool IsGameProduct(const std::string& p) {
    return !p.empty() && p != kPlatform;
}

void Log(const std::string& product, const std::string& event) {
    GameAnalyticsManager::LogEvent(product, event);
}
// Takes the dictionary by non-const reference and hands on that same object, so the pipeline can
// add to it; callers build a new one for each event.
void Log(const std::string& product, const std::string& event, AnalyticsParams& parameters) {
    GameAnalyticsManager::LogEvent(product, event, parameters);
}

// The counts, mode, start type, first-play flag and id that both run events begin with.
void SetRoundBasics(AnalyticsParams& p, const std::string& roundId, const std::string& roundMode,
                    const std::string& roundStartType, int32_t adults, int32_t underage, int32_t bots,
                    bool levelFirstPlay) {
    p[Tracker::round_adult_players_key] = adults;
    p[Tracker::round_underage_players_key] = underage;
    p[Tracker::round_bot_players_key] = bots;
    // Derived here, bots included: 3 adults, 1 underage player and 2 bots give 6.
    p[Tracker::round_total_players_key] = adults + underage + bots;
    p[Tracker::round_mode_key] = roundMode;
    p[Tracker::round_start_type_key] = roundStartType;
    p[Tracker::level_first_play_key] = levelFirstPlay;
    p[Tracker::round_id_key] = roundId;
}

// The spent amounts when above 0 and the texts when not empty.
void SetRoundExtras(AnalyticsParams& p, int32_t gold, int32_t gems, int32_t third,
                    const std::string& levelGrp, const std::string& roundEquip, const std::string& level) {
    if (gold > 0) p[Tracker::gc_key] = gold;
    if (gems > 0) p[Tracker::pc_key] = gems;
    if (third > 0) p[Tracker::sc_key] = third;
    if (!levelGrp.empty()) p[Tracker::level_grp_key] = levelGrp;
    if (!roundEquip.empty()) p[Tracker::round_equip_key] = roundEquip;
    if (!level.empty()) p[Tracker::level_key] = level;
}

}  // namespace

// ---- the component

GameAnalyticsEventTracker* GameAnalyticsEventTracker::Instance() {
    if (instance_) return instance_;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    if (auto* found = e->FindObjectOfType<GameAnalyticsEventTracker>()) return instance_ = found;
    // AddComponent has to run Awake before it returns, since Awake is what fills instance_ for the
    // return below.
    engine::GameObject::Create("GameAnalyticsEventTracker")->AddComponent<GameAnalyticsEventTracker>();
    return instance_;
}

void GameAnalyticsEventTracker::Awake() {
    if (!instance_) instance_ = this;
    engine::DontDestroyOnLoad(gameObject());
}

void GameAnalyticsEventTracker::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void GameAnalyticsEventTracker::OnApplicationPause(bool paused) {
    TriggerAppInForeground(ProductName.value_or(""), !paused);
}

// ---- start and launch

void Tracker::StartTracking(const std::string& _productName, const std::string& appCode,
                            ParamConverter paramConverter) {
    // Forgets the previous product first, so that until the new name is set below a pause counts
    // for the platform alone.
    StopTracking();
    // The first use of the pipeline: it starts itself and its providers here.
    GameAnalyticsManager::InitGame(HVConstants::AppCode, kPlatform, &EventParameterMapping::GetParameterValue,
                                   nullptr);
    if (appCode != HVConstants::AppCode)
        GameAnalyticsManager::InitGame(appCode, _productName, std::move(paramConverter), nullptr);
    Instance();  // the component that hears the moves to the background
    ProductName = _productName;
    Init();
}

void Tracker::StopTracking() {
    // Logs no event: a visit still open is closed by the next launch of the same product, in
    // TriggerGameLaunch.
    ProductName.reset();
}

void Tracker::Init() {
    // The platform is launched once per process, ahead of the game. Tracking game A and then game
    // B gives one launch for the platform and one for each game.
    if (!_IsInitialized) {
        _IsInitialized = true;
        TriggerGameLaunch(kPlatform);
    }
    if (ProductName && *ProductName != kPlatform) TriggerGameLaunch(*ProductName);
}

// The order matters. The open visit is looked for before LogGameStarted writes a new start stamp,
// otherwise that stamp would itself look like an open visit and a first launch would log a
// session_end. The install stamp is set before the days since it are counted.
void Tracker::TriggerGameLaunch(const std::string& productName) {
    if (productName.empty()) return;
    const int64_t now = Now();
    if (Tracking::getFirstLaunchTimeStamp(productName) == 0)
        Tracking::setFirstLaunchTimeStamp(productName, now);
    // The previous process left its visit open: it ends now.
    if (Tracking::getGameStartTimeStamp(productName) > 0) LogApplicationQuit(productName);
    Tracking::setLastSessTimeStamp(productName, now);
    if (productName == kPlatform) {
        if (Tracking::InstallTimeStamp() == 0) {
            Tracking::SetInstallTimeStamp(now);
            // A first launch has no earlier session, so its own time is stored as the previous
            // one.
            Tracking::setPrevSessTimeStamp(kPlatform, now);
            LogFirstLaunch(kPlatform);
        }
        TriggerDaysSinceInstallUpdate(Tracking::DaysSinceInstall());
    }
    LogGameStarted(productName);
    LogSessionStarted(productName);
}

// Going to the background only notes times and saves; whether the session is over is decided on
// return, from how long the absence lasted.
void Tracker::TriggerAppInForeground(const std::string& productName, bool isInForeground) {
    const int64_t now = Now();
    if (!isInForeground) {
        Tracking::SetBackgroundTimeStamp(now);
        if (IsGameProduct(productName)) {
            // Called before the last-session stamp is overwritten, so anything setTotalTime reads
            // of it is still the old value.
            Tracking::setTotalTime(productName);
            Tracking::setLastSessTimeStamp(productName, now);
        }
        Tracking::setTotalTime(kPlatform);
        Tracking::setLastSessTimeStamp(kPlatform, now);
        LocalStorage::GetLocalStorage(kPlatform).SaveWithHash();
        return;
    }
    const int64_t background = Tracking::BackgroundTimeStamp();
    // A stamp of 0 means no move to the background is on record. An absence shorter than
    // numSecondsForNewSess continues the session; one of exactly that length already starts a new
    // one.
    if (background <= 0 || now - background < Tracking::numSecondsForNewSess) return;
    if (IsGameProduct(productName)) {
        LocalStorage::GetLocalStorage(productName).SaveWithHash();
        // The game's session lies inside the platform's: it ends first and starts last. The
        // visit's start stamp is not touched, since this is a new session and not a new launch.
        LogSessionEnded(productName);
    }
    LogSessionEnded(kPlatform);
    LogSessionStarted(kPlatform);
    if (IsGameProduct(productName)) LogSessionStarted(productName);
}

// Tested from the longest span down, so at most one milestone is logged: day 10 gives d7_retained,
// even if the player was away on days 3 to 6. It is repeated at each platform launch within the
// span, and day 0 logs player_retained alone.
void Tracker::TriggerDaysSinceInstallUpdate(int32_t daySinceInstall) {
    const char* milestone = nullptr;
    if (daySinceInstall >= 30)
        milestone = d30_retained;
    else if (daySinceInstall >= 14)
        milestone = d14_retained;
    else if (daySinceInstall >= 7)
        milestone = d7_retained;
    else if (daySinceInstall >= 3)
        milestone = d3_retained;
    else if (daySinceInstall >= 1)
        milestone = d1_retained;
    if (milestone) Log(kPlatform, milestone);
    Log(kPlatform, player_retained);
}

void Tracker::LogGameStarted(const std::string& productName) {
    Tracking::setGameStartTimeStamp(productName, Now());
    if (productName != kPlatform) Tracking::AddGame(productName);
}

// Stamp and count are moved before the event goes out, so that a parameter converter reading them
// for it sees the new session.
void Tracker::LogSessionStarted(const std::string& productName) {
    Tracking::setLastSessTimeStamp(productName, Now());
    Tracking::IncrementSessionCount(productName);
    Log(productName, "session_start");
}

void Tracker::LogSessionEnded(const std::string& productName) {
    Log(productName, "session_end");
}

// Runs at the next launch, not at the quit itself. The background stamp is cleared so that a
// return to the foreground is not measured against an absence noted during the earlier visit.
void Tracker::LogApplicationQuit(const std::string& productName) {
    Tracking::SetBackgroundTimeStamp(0);
    LocalStorage::GetLocalStorage(productName).SaveWithHash();
    LogSessionEnded(productName);
}

void Tracker::LogFirstLaunch(const std::string& productName) {
    Log(productName, first_launch);
}

// ---- runs, steps and screens

void Tracker::LogRoundStarted(const std::string& productName, const std::string& roundId,
                              const std::string& roundMode, const std::string& roundStartType,
                              int32_t round_adult_players, int32_t round_underage_players,
                              int32_t round_bot_players, bool level_first_play, int32_t basicCurrSpentAmt,
                              int32_t premCurrSpentAmt, int32_t zorvaCurrSpentAmt,
                              const std::string& levelGrp, const std::string& level,
                              const std::string& roundEquip) {
    AnalyticsParams p = AnalyticsParams::object();
    SetRoundBasics(p, roundId, roundMode, roundStartType, round_adult_players, round_underage_players,
                   round_bot_players, level_first_play);
    SetRoundExtras(p, basicCurrSpentAmt, premCurrSpentAmt, zorvaCurrSpentAmt, levelGrp, roundEquip, level);
    // Two events per run: round_starting carries the parameters, round_started goes out without
    // them. Both are logged before the counters below are raised, so a counter read during these
    // calls does not include this run.
    Log(productName, round_starting, p);
    Log(productName, round_started);
    // A run in a game counts for the game and for the platform. With an empty product name only
    // the platform's counters go up.
    for (const std::string& counted : {productName, kPlatform}) {
        if (counted.empty()) continue;
        Tracking::setTotalRounds(counted, Tracking::getTotalRounds(counted) + 1);
        Tracking::setTotalRoundsInSess(counted, Tracking::getTotalRoundsInSess(counted) + 1);
        if (counted == kPlatform) break;  // a run of the platform itself counts once
    }
    const int32_t games = Tracking::GamesPlayed();
    const int32_t rounds = Tracking::TotalRounds();
    // Both numbers are read after the counting. 1 game with at most 1 run gives step 8, and 2
    // games with exactly 2 runs give step 14; 2 games with 3 runs match neither.
    if (games == 1 && rounds <= 1) {
        LogFTUE(kPlatform, 8, hlvn_ft_08_first_round_start, HVConstants::ftue_version);
        Log(kPlatform, game_played);
    } else if (games == 2 && rounds == 2) {
        LogFTUE(kPlatform, 14, hlvn_ft_14_second_game_first_round_start, HVConstants::ftue_version);
    }
}

void Tracker::LogRoundEnded(const std::string& productName, const std::string& roundId,
                            const std::string& roundMode, const std::string& roundStartType,
                            int32_t round_adult_players, int32_t round_underage_players,
                            int32_t round_bot_players, bool level_first_play, const std::string& round_result,
                            int64_t roundScore, int32_t roundStar, int32_t xpValueAdded,
                            const AnalyticsParams* additionalParams, int32_t basicCurrSpentAmt,
                            int32_t premCurrSpentAmt, int32_t zorvaCurrSpentAmt, const std::string& levelGrp,
                            const std::string& level, const std::string& roundEquip) {
    // The caller's extra parameters are copied first and the fixed ones written over them, so on
    // an equal key the run's own value wins. An extra under one of the SetRoundExtras keys
    // survives when that amount is 0 or that text is empty. Null or a non-object counts as no
    // extras.
    AnalyticsParams p =
        additionalParams && additionalParams->is_object() ? *additionalParams : AnalyticsParams::object();
    SetRoundBasics(p, roundId, roundMode, roundStartType, round_adult_players, round_underage_players,
                   round_bot_players, level_first_play);
    p[round_result_key] = round_result;
    p[round_score_key] = roundScore;
    p[round_star_key] = roundStar;
    p[xp_value_key] = xpValueAdded;
    SetRoundExtras(p, basicCurrSpentAmt, premCurrSpentAmt, zorvaCurrSpentAmt, levelGrp, roundEquip, level);
    Log(productName, round_ending, p);
    // Nothing is counted at the end of a run, so the same conditions as at its start apply: steps
    // 9 and 10 follow step 8, steps 15 and 16 follow step 14.
    const int32_t games = Tracking::GamesPlayed();
    const int32_t rounds = Tracking::TotalRounds();
    // Any result other than result_won, an empty one included, is logged as the lost step.
    const bool won = round_result == result_won;
    if (games > 2 || rounds > 2) return;
    if (games == 2 && rounds == 2) {
        if (won)
            LogFTUE(kPlatform, 15, hlvn_ft_15_second_game_first_round_won, HVConstants::ftue_version);
        else
            LogFTUE(kPlatform, 16, hlvn_ft_16_second_game_first_round_lost, HVConstants::ftue_version);
    } else if (games == 1 && rounds <= 1) {
        if (won)
            LogFTUE(kPlatform, 9, hlvn_ft_09_first_round_end_won, HVConstants::ftue_version);
        else
            LogFTUE(kPlatform, 10, hlvn_ft_10_first_round_end_lost, HVConstants::ftue_version);
    }
}

// Steps and screens come during play: their dictionaries are kept and refilled (main thread), one
// per product, as each product's configuration adds its own members.
namespace {
// Slot 0 is the platform's and slot 1 serves every other name, so games refill the same dictionary
// in turn.
KeptAnalyticsParams& KeptFor(const std::string& productName, KeptAnalyticsParams (&kept)[2]) {
    return kept[productName == kPlatform ? 0 : 1];
}
}  // namespace

// The dictionary is static, so Begin has to come before the first Set, and a call for the same
// slot from inside LogEvent would refill it while it is in use.
void Tracker::LogFTUE(const std::string& productName, int32_t ftueStepNumber, const std::string& ftueStepName,
                      float ftueVersion) {
    static KeptAnalyticsParams kept[2];
    KeptAnalyticsParams& p = KeptFor(productName, kept);
    p.Begin();
    p.Set("ftue_step_no", ftueStepNumber);
    p.Set("ftue_step_name", ftueStepName);
    p.Set("ftue_version", platform::JsonFloat(ftueVersion));
    static const std::string event = ftue;
    GameAnalyticsManager::LogEvent(productName, event, p);
}

// Has a static pair of its own, so its members do not mix with those of LogFTUE.
void Tracker::LogUIOpen(const std::string& productName, const std::string& uiType,
                        const std::string& uiName) {
    static KeptAnalyticsParams kept[2];
    KeptAnalyticsParams& p = KeptFor(productName, kept);
    p.Begin();
    p.Set(ui_type_key, uiType);
    p.Set(ui_name_key, uiName);
    static const std::string event = ui_open;
    GameAnalyticsManager::LogEvent(productName, event, p);
}

// ---- kept for the platform

void Tracker::LogSocial(const std::string& productName, const std::string& socialAction,
                        const std::string& socialChannel) {
    AnalyticsParams p = {{"social_action", socialAction}, {"social_channel", socialChannel}};
    Log(productName, social, p);
}

void Tracker::LogProfile(const std::string& productName, const std::string& uiType, const std::string& uiName,
                         const std::string& profileAction) {
    AnalyticsParams p = {{ui_type_key, uiType}, {ui_name_key, uiName}, {"profile_action", profileAction}};
    Log(productName, profile, p);
}

void Tracker::LogUnlockFeature(const std::string& productName, const std::string& featureName) {
    AnalyticsParams p = {{"feature_name", featureName}};
    Log(productName, unlock_feature, p);
}

void Tracker::LogGetCard(const std::string& productName, const std::string& cardName) {
    AnalyticsParams p = {{"card_id", cardName}};
    Log(productName, get_card, p);
}

void Tracker::LogFTUESkip(const std::string& productName, int32_t ftueStepNumber,
                          const std::string& ftueStepName, float ftueVersion) {
    AnalyticsParams p = {{"ftue_step_no", ftueStepNumber},
                         {"ftue_step_name", ftueStepName},
                         {"ftue_version", platform::JsonFloat(ftueVersion)}};
    Log(productName, ftue_skip, p);
}

void Tracker::LogFTUECompleted(const std::string& productName) {
    Log(productName, ftue_completed);
}

// Logged for the platform, with the game named only in target_game_code. uiName comes before
// uiType here, the reverse of LogUIOpen and LogProfile; both are strings, so a swapped call still
// compiles.
void Tracker::LogGameDownloadFunnel(const std::string& uiName, const std::string& uiType,
                                    const std::string& funnelAction, const std::string& gameCode) {
    AnalyticsParams p = {{ui_type_key, uiType},
                         {ui_name_key, uiName},
                         {funnel_action_key, funnelAction},
                         {target_game_code, gameCode}};
    Log(kPlatform, hlvn_gd_funnel, p);
}

// Argument order and product are those of LogGameDownloadFunnel: uiName first, and the event goes
// to the platform.
void Tracker::LogGameLaunch(const std::string& uiName, const std::string& uiType,
                            const std::string& gameCode) {
    AnalyticsParams p = {{ui_type_key, uiType}, {ui_name_key, uiName}, {target_game_code, gameCode}};
    Log(kPlatform, hlvn_game_launch, p);
}

void Tracker::LogABTest(const std::string& expName, const std::string& varName) {
    AnalyticsParams p = {{exp_name_key, expName}, {var_name_key, varName}};
    Log(kPlatform, exp_register_player, p);
}

// productId goes out as a parameter; unlike productName elsewhere, it does not choose whose event
// this is.
void Tracker::LogRevenue(const std::string& productId, double price, const std::string& transactionId) {
    AnalyticsParams p = {{"transactionId", transactionId}, {"price", price}, {"prodId", productId}};
    Log(kPlatform, iap_success, p);
}

void Tracker::LogPlayerAttribution(const std::string& productName) {
    Log(productName, "player_attr");
}

// The attribution data is not used; the call alone triggers the event, for the platform.
void Tracker::HandleAttributionLoaded(const AnalyticsParams&) {
    LogPlayerAttribution(kPlatform);
}

void Tracker::TriggerInterWatched() {
    Log(kPlatform, inter_ad_watched);
}
void Tracker::TriggerIncentAdWatched() {
    Log(kPlatform, incent_ad_watched);
}
void Tracker::SetUserId(const std::string& userId) {
    GameAnalyticsManager::SetUserId(userId);
}

// Stored stamps and counters stay, as do the kept dictionaries. The next StartTracking launches
// the platform again, and Instance can pick up a component that is still there.
void Tracker::ResetForTests() {
    instance_ = nullptr;
    ProductName.reset();
    _IsInitialized = false;
}
