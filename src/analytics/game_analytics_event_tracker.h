// The platform's analytics tracker: registers both products with the pipeline, does their launch
// and retention bookkeeping, turns moves to and from the background into visits (a new one after
// 120 s or more away), reports runs with the platform's first-time funnel, and logs the "ftue" and
// "ui_open" events of the game's facade.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analytics/analytics_types.h"
#include "engine/behaviour.h"

// Holds the platform's event names, parameter keys and fixed values as shared text constants, and
// declares the static calls that report launches, visits, rounds, steps and screens. The engine
// drives the component through Awake, OnDestroy and OnApplicationPause, while game and platform
// code uses the static methods, which need no object in hand. ProductName, _IsInitialized and
// instance_ are static, so they belong to the process and are shared by whatever component exists.
// A call that takes a productName says whom the event is for; GameAnalyticsManager compares such a
// name with the platform's own to choose between the platform's configuration and the game's.
class GameAnalyticsEventTracker : public engine::Behaviour {
  public:
    // ---- the platform's analytics vocabulary
    // event names
    static constexpr const char* ftue_completed = "ftue_completed";
    // Retention has a name for days 1, 3, 7, 14 and 30, and for no day in between: day 2, for
    // example, has no constant here.
    static constexpr const char* d1_retained = "d1_retained";
    static constexpr const char* d3_retained = "d3_retained";
    static constexpr const char* d7_retained = "d7_retained";
    static constexpr const char* d14_retained = "d14_retained";
    static constexpr const char* d30_retained = "d30_retained";
    static constexpr const char* inter_ad_watched = "inter_ad_watched";
    static constexpr const char* incent_ad_watched = "incent_ad_watched";
    // The manager looks an event up in its configuration by exact text. If a text changes here but
    // not there, no record is found, and the event loses its token, revenue flag, configured
    // parameters and provider list.
    static constexpr const char* round_starting = "round_starting";
    // The constant's prefix is not part of the text: the name sent is "iap_buyer".
    static constexpr const char* fb_iap_buyer = "iap_buyer";
    static constexpr const char* iap_minnow = "iap_minnow";
    static constexpr const char* iap_dolphin = "iap_dolphin";
    static constexpr const char* iap_whale = "iap_whale";
    static constexpr const char* iap_super_whale = "iap_super_whale";
    // The text is "round_end", not "round_ending", and it equals that of the screen name round_end
    // further down. They stay two constants because one names an event and the other a screen, so
    // changing one must not change the other.
    static constexpr const char* round_ending = "round_end";
    static constexpr const char* social = "social";
    static constexpr const char* profile = "profile";
    static constexpr const char* ui_open = "ui_open";
    static constexpr const char* unlock_feature = "unlock_feature";
    static constexpr const char* get_card = "get_card";
    static constexpr const char* ftue = "ftue";
    static constexpr const char* ftue_skip = "ftue_skip";
    static constexpr const char* hlvn_gd_funnel = "hlvn_gd_funnel";
    static constexpr const char* hlvn_game_launch = "hlvn_game_launch";
    static constexpr const char* first_launch = "first_launch";
    static constexpr const char* exp_register_player = "exp_register_player";
    // A different event from round_starting; the two texts differ, so they cannot stand in for
    // each other.
    static constexpr const char* round_started = "round_started";
    static constexpr const char* game_played = "game_played";
    static constexpr const char* player_retained = "player_retained";
    static constexpr const char* iap_purchase = "iap_purchase";
    static constexpr const char* iap_monet_class = "iap_monet_class";
    static constexpr const char* iap_success = "iap_success";
    // parameter keys
    static constexpr const char* round_adult_players_key = "round_adult_players";
    static constexpr const char* round_underage_players_key = "round_underage_players";
    static constexpr const char* round_total_players_key = "round_total_players";
    // LogRoundStarted and LogRoundEnded take adult, underage and bot counts separately and have no
    // parameter for the total.
    static constexpr const char* round_bot_players_key = "round_bot_players";
    static constexpr const char* round_id_key = "round_id";
    static constexpr const char* round_start_type_key = "round_start_type";
    static constexpr const char* round_star_key = "round_star";
    static constexpr const char* round_result_key = "round_result";
    static constexpr const char* round_score_key = "round_score";
    static constexpr const char* round_mode_key = "round_mode";
    static constexpr const char* level_first_play_key = "level_first_play";
    static constexpr const char* xp_value_key = "xp_value";
    // The text spells out "level_group", so searching data for the constant's shorter name finds
    // nothing.
    static constexpr const char* level_grp_key = "level_group";
    static constexpr const char* level_key = "level";
    static constexpr const char* gc_key = "gc";
    static constexpr const char* pc_key = "pc";
    static constexpr const char* sc_key = "sc";
    static constexpr const char* round_equip_key = "round_equip";
    static constexpr const char* funnel_action_key = "funnel_action";
    static constexpr const char* ui_type_key = "ui_type";
    static constexpr const char* ui_name_key = "ui_name";
    static constexpr const char* target_game_code = "target_game_code";
    static constexpr const char* exp_name_key = "exp_name";
    static constexpr const char* var_name_key = "var_name";
    // the platform's download funnel
    static constexpr const char* hlvn_gd_02_download_start = "hlvn_gd_02_download_start";
    // The number inside the text gives the step's place, not the order of declaration: step 01
    // stands last in this group.
    static constexpr const char* hlvn_gd_03_download_complete = "hlvn_gd_03_download_complete";
    static constexpr const char* hlvn_gd_04_game_first_launch = "hlvn_gd_04_game_first_launch";
    static constexpr const char* hlvn_gd_01_game_tapped = "hlvn_gd_01_game_tapped";
    // screen names
    static constexpr const char* screen = "screen";
    static constexpr const char* popup = "popup";
    static constexpr const char* home = "home";
    static constexpr const char* play_mode_selection_screen = "play_mode_selection_screen";
    static constexpr const char* preaction_vs_player = "preaction_vs_player";
    static constexpr const char* preaction_vs_bot = "preaction_vs_bot";
    static constexpr const char* action_phase = "action_phase";
    static constexpr const char* round_end = "round_end";
    static constexpr const char* pause_screen = "pause_screen";
    // the platform's first-time funnel
    static constexpr const char* hlvn_ft_01_load_complete = "hlvn_ft_01_load_complete";
    // The numbers run from 01 to 16 with gaps: 05, 06, 07, 11 and 13 have no name here. The
    // numbers are part of the text, so closing the gaps would rename events.
    static constexpr const char* hlvn_ft_02_scr_best_played_with_a_friend_close =
        "hlvn_ft_02_scr_best_played_with_a_friend_close";
    static constexpr const char* hlvn_ft_03_scr_start_with_bot_close = "hlvn_ft_03_scr_start_with_bot_close";
    // Two names share number 04, one ending in "edited" and one in "default", so code that orders
    // steps by number must expect two texts for one place.
    static constexpr const char* hlvn_ft_04_scr_avatar_submitted_edited =
        "hlvn_ft_04_scr_avatar_submitted_edited";
    static constexpr const char* hlvn_ft_04_scr_avatar_submitted_default =
        "hlvn_ft_04_scr_avatar_submitted_default";
    // The text says "first_game_first_round" where the constant says just "first_round"; steps 09
    // and 10 are shortened in the same way, while 14 to 16 carry the game in both.
    static constexpr const char* hlvn_ft_08_first_round_start = "hlvn_ft_08_first_game_first_round_start";
    static constexpr const char* hlvn_ft_09_first_round_end_won = "hlvn_ft_09_first_game_first_round_end_won";
    static constexpr const char* hlvn_ft_10_first_round_end_lost =
        "hlvn_ft_10_first_game_first_round_end_lost";
    static constexpr const char* hlvn_ft_12_landed_at_home_screen = "hlvn_ft_12_landed_at_home_screen";
    static constexpr const char* hlvn_ft_14_second_game_first_round_start =
        "hlvn_ft_14_second_game_first_round_start";
    static constexpr const char* hlvn_ft_15_second_game_first_round_won =
        "hlvn_ft_15_second_game_first_round_won";
    static constexpr const char* hlvn_ft_16_second_game_first_round_lost =
        "hlvn_ft_16_second_game_first_round_lost";
    // values
    static constexpr const char* result_won = "won";
    // LogRoundEnded takes its result as a plain string, so the compiler does not hold callers to
    // these two values.
    static constexpr const char* result_lost = "lost";
    static constexpr const char* avatar = "avatar";
    static constexpr const char* feedback = "feedback";
    static constexpr const char* local_notif_src = "local_notif";
    static constexpr const char* push_notif_src = "push_notif";
    static constexpr const char* launcher_src = "launcher";
    static constexpr const char* referral_link_src = "referral_link";
    static constexpr const char* game_link_src = "game_link";

    // ---- the component
    // Found among the scene's components, else created on a kept object "GameAnalyticsEventTracker";
    // none without an engine.
    static GameAnalyticsEventTracker* Instance();
    // The game's product while tracking; none after StopTracking. Kept for the process.
    static inline std::optional<std::string> ProductName;
    // Being static, it outlives any one component: a component created later finds the value the
    // earlier one left.
    static inline bool _IsInitialized = false;  // the platform's launch bookkeeping ran this process

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;  // to the background and back

    // ---- start and launch
    static void StartTracking(const std::string& _productName, const std::string& appCode,
                              ParamConverter paramConverter);
    // Code that reads ProductName has to allow for the empty optional this leaves, because
    // dereferencing it is undefined.
    static void StopTracking();
    static void Init();
    static void TriggerGameLaunch(const std::string& productName);
    // One call serves both directions. The flag has the opposite sense to OnApplicationPause:
    // paused == true means isInForeground == false.
    static void TriggerAppInForeground(const std::string& productName, bool isInForeground);
    // Takes no product name, so a caller cannot direct the day count at one product.
    static void TriggerDaysSinceInstallUpdate(int32_t daySinceInstall);
    static void LogGameStarted(const std::string& productName);
    static void LogSessionStarted(const std::string& productName);
    static void LogSessionEnded(const std::string& productName);
    static void LogApplicationQuit(const std::string& productName);
    static void LogFirstLaunch(const std::string& productName);

    // ---- runs, steps and screens
    static void LogRoundStarted(const std::string& productName, const std::string& roundId,
                                const std::string& roundMode, const std::string& roundStartType,
                                int32_t round_adult_players, int32_t round_underage_players,
                                int32_t round_bot_players, bool level_first_play, int32_t basicCurrSpentAmt,
                                int32_t premCurrSpentAmt, int32_t zorvaCurrSpentAmt,
                                const std::string& levelGrp, const std::string& level,
                                const std::string& roundEquip);
    // The caller passes the round's id, mode, start type and player counts again, as nothing in
    // the signature refers back to the start call. Several neighbouring arguments share the type
    // int32_t or std::string, so two swapped values still compile; check the order at each call.
    // The additional parameters come as a pointer to const, which the call may read but neither
    // owns nor alters.
    static void LogRoundEnded(const std::string& productName, const std::string& roundId,
                              const std::string& roundMode, const std::string& roundStartType,
                              int32_t round_adult_players, int32_t round_underage_players,
                              int32_t round_bot_players, bool level_first_play,
                              const std::string& round_result, int64_t roundScore, int32_t roundStar,
                              int32_t xpValueAdded, const AnalyticsParams* additionalParams,
                              int32_t basicCurrSpentAmt, int32_t premCurrSpentAmt, int32_t zorvaCurrSpentAmt,
                              const std::string& levelGrp, const std::string& level,
                              const std::string& roundEquip);
    // The version is a float, and most decimals have no exact float: 1.1 widened to double becomes
    // about 1.10000002, so an equality test against the double 1.1 fails.
    static void LogFTUE(const std::string& productName, int32_t ftueStepNumber,
                        const std::string& ftueStepName, float ftueVersion);
    // The type comes before the name here and in LogProfile.
    static void LogUIOpen(const std::string& productName, const std::string& uiType,
                          const std::string& uiName);

    // ---- kept for the platform; nothing in the game calls them
    static void LogSocial(const std::string& productName, const std::string& socialAction,
                          const std::string& socialChannel);
    static void LogProfile(const std::string& productName, const std::string& uiType,
                           const std::string& uiName, const std::string& profileAction);
    static void LogUnlockFeature(const std::string& productName, const std::string& featureName);
    static void LogGetCard(const std::string& productName, const std::string& cardName);
    // Takes the same four arguments as LogFTUE, in the same order, so one step can be described
    // alike whether it was done or skipped.
    static void LogFTUESkip(const std::string& productName, int32_t ftueStepNumber,
                            const std::string& ftueStepName, float ftueVersion);
    static void LogFTUECompleted(const std::string& productName);
    // Here and in LogGameLaunch the name comes before the type, the reverse of LogUIOpen. Both are
    // strings, so a swap compiles and shows up only in the data.
    static void LogGameDownloadFunnel(const std::string& uiName, const std::string& uiType,
                                      const std::string& funnelAction, const std::string& gameCode);
    static void LogGameLaunch(const std::string& uiName, const std::string& uiType,
                              const std::string& gameCode);
    static void LogABTest(const std::string& expName, const std::string& varName);
    // The price is a bare double: no currency travels with it, and an amount such as 0.99 is held
    // as the nearest binary value.
    static void LogRevenue(const std::string& productId, double price, const std::string& transactionId);
    static void LogPlayerAttribution(const std::string& productName);
    static void HandleAttributionLoaded(const AnalyticsParams& attrDict);
    static void TriggerInterWatched();
    static void TriggerIncentAdWatched();
    static void SetUserId(const std::string& userId);

    // Static state survives from one test to the next in the same process, so tests need a way to
    // start afresh.
    static void ResetForTests();

  private:
    // A raw pointer: it does not own the component, and it does not turn null by itself when the
    // component is destroyed.
    static inline GameAnalyticsEventTracker* instance_ = nullptr;
};
