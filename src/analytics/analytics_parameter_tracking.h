// Per-product analytics counters in each product's own local store: install and first launch,
// visits and the days they fall on, runs, time spent, purchases and ad views, and the player
// segments derived from them. Times are UTC Unix seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/json_dict.h"

class AnalyticsParameterTracking {
  public:
    // per-product keys
    static constexpr const char* kFirstLaunch_Key = "first_launch";
    static constexpr const char* kLastSessStartDate_Key = "last_sess_date";
    static constexpr const char* kPrevSessionDate_Key = "prev_sess_date";
    static constexpr const char* kGameStartDate_Key = "game_start_dt";
    static constexpr const char* kTotalSess_Key = "total_sess";
    static constexpr const char* kTotalRoundSess_Key = "rounds_in_session";
    static constexpr const char* kTotalRounds_Key = "total_rounds";
    static constexpr const char* kDaysPlayed_Key = "days_played";
    static constexpr const char* kTotalSess_l7_Key = "total_lk_7d_sess";
    static constexpr const char* kTotalTime_Key = "total_time";
    static constexpr const char* kIAPSales_Key = "iap_sales";
    static constexpr const char* kIAPLTV_Key = "iap_ltv";
    static constexpr const char* kInterAdViews_Key = "inter_ad_views";
    static constexpr const char* kIncentAdViews_Key = "inter_ad_views";  // one stored value for both
    static constexpr const char* kOfferDone_Key = "offer_dones";
    static constexpr const char* kTotalTimeDate_Key = "game_totaltime_dt";
    // platform-only keys
    static constexpr const char* kInstallDate_Key = "install_date";
    static constexpr const char* kBackgroundTimeStamp = "timestamp_app_in_bg";
    static constexpr const char* kGamesPlayed_Key = "games_played";

    static constexpr int64_t numSecondsForNewSess = 120;         // in the background this long: a new visit
    static constexpr size_t kMaxSessionMapEntries = 120;         // a read keeps the newest entries
    static inline std::optional<std::string> SessionSrc;         // how the current visit began; set by links
    static inline std::optional<std::string> SessionSrcNotifId;  // nothing sets it

    // One entry of the per-day visit map: a day's short date text and the visits started on it.
    using SessionDay = std::pair<std::string, int64_t>;

    // ---- per product (p is the product name)
    static int64_t getFirstLaunchTimeStamp(const std::string& p);
    static void setFirstLaunchTimeStamp(const std::string& p, int64_t t);
    static platform::DateTime getFirstLaunchDate(const std::string& p);
    static int64_t getLastSessTimeStamp(const std::string& p);
    static void setLastSessTimeStamp(const std::string& p,
                                     int64_t t);  // the old value moves to "prev_sess_date"
    static platform::DateTime getLastSessDate(const std::string& p);
    static int64_t getPrevSessTimeStamp(const std::string& p);
    static void setPrevSessTimeStamp(const std::string& p, int64_t t);
    static platform::DateTime getPrevSessDate(const std::string& p);
    static int64_t getGameStartTimeStamp(const std::string& p);
    static void setGameStartTimeStamp(const std::string& p, int64_t t);
    static int32_t getTotalSessions(const std::string& p);
    static void setTotalSessions(const std::string& p, int32_t n);
    static void updateTotalSess(const std::string& p, int32_t amt);
    static int32_t getTotalRoundsInSess(const std::string& p);
    static void setTotalRoundsInSess(const std::string& p, int32_t n);
    static void updateTotalRoundsInSess(const std::string& p, int32_t amt);
    static int32_t getTotalRounds(const std::string& p);
    static void setTotalRounds(const std::string& p, int32_t n);
    static void updateTotalRounds(const std::string& p, int32_t amt);
    static int32_t getDaysPlayed(const std::string& p);
    static void setDaysPlayed(const std::string& p, int32_t n);
    static void updateDaysPlayed(const std::string& p, int32_t amt);
    static int32_t getIAPSales(const std::string& p);
    static void setIAPSales(const std::string& p, int32_t n);
    static float getIAPLTV(const std::string& p);
    static void setIAPLTV(const std::string& p, float v);
    static int32_t getInterAdViews(const std::string& p);
    static void setInterAdViews(const std::string& p, int32_t n);
    static int32_t getIncentAdViews(const std::string& p);
    static void setIncentAdViews(const std::string& p, int32_t n);
    static int32_t getOffersDone(const std::string& p);
    static void setOffersDone(const std::string& p, int32_t n);
    static int64_t getTimeInSession(const std::string& p);     // seconds since the current visit started
    static int64_t getTotalTime(const std::string& p);         // stored total + the current visit
    static void setTotalTime(const std::string& p);            // stores getTotalTime
    static int32_t getPlayerAge(const std::string& p);         // days since the first launch, rounded, + 1
    static int32_t getTotal_lk_7d_sess(const std::string& p);  // visits on the newest seven visit days
    static std::string getSegmentAge(const std::string& p);
    static std::string getSegBehavioural(const std::string& p);
    static int64_t getGameTotalTimeStamp(const std::string& p);
    static void setGameTotalTimeStamp(const std::string& p, int64_t t);
    static int64_t getTotalTimeInSession(const std::string& p);  // now - "game_start_dt"; 0 without it

    // the per-day visit map
    static std::string getDateSessMappingStr(const std::string& p);  // the stored text
    static std::optional<std::vector<SessionDay>> getLastSessionMappingArr(const std::string& p);
    static void PurgeOldSessionMapping(std::vector<SessionDay>& map);
    static void IncrementSessionCount(const std::string& p);  // at every visit start
    static std::string getPrevDatePlayedString(const std::string& p);
    static platform::DateTime getPrevPlayedDate(const std::string& p);

    // The short date text of a UTC day ("M/d/yyyy") and back; the parse gives none for another text.
    static std::string ShortDateText(int64_t unixSeconds);
    static std::optional<platform::DateTime> ParseShortDate(const std::string& text);

    // ---- the platform's forms
    static int64_t FirstLaunchTimeStamp();
    static int64_t LastSessTimeStamp();
    static platform::DateTime LastSessDate();
    static int64_t PrevSessTimeStamp();
    static int64_t GameStartTimeStamp();
    static int32_t TotalSessions();
    static int32_t TotalRoundsInSess();
    static int32_t TotalRounds();
    static int32_t DaysPlayed();
    static int32_t IAPSales();
    static void SetIAPSales(int32_t n);
    static float IAPLTV();
    static int32_t InterAdViews();
    static void SetInterAdViews(int32_t n);
    static int32_t IncentAdViews();
    static int32_t OffersDone();
    static int64_t TotalTimeInZorvaSession();
    static int64_t TotalTime();
    static int32_t PlayerAge();
    static int32_t TotalSess_L_7();
    static std::string SegAge();
    static std::string SegBeh();

    // ---- platform only
    static int64_t InstallTimeStamp();
    static void SetInstallTimeStamp(int64_t t);
    static platform::DateTime InstalledDate();
    static int32_t DaysSinceInstall();  // rounded: 0 until half a day has passed
    static int64_t BackgroundTimeStamp();
    static void SetBackgroundTimeStamp(int64_t t);
    static std::string GamesPlayedJSON();
    static void SetGamesPlayedJSON(const std::string& text);
    static std::optional<std::vector<std::string>> GamesPlayedArr();
    static int32_t GamesPlayed();
    static void AddGame(const std::string& game);
    static std::string PayerStatus();
    static std::string SegMonet();
    static void SetSessionSrc(const std::string& src);

    static void ResetForTests();
};
