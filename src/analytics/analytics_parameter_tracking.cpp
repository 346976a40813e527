/*
 * Keeps counters and timestamps as named values in the local store of the product passed in, and
 * works out ages, totals and segments from them on each call, so a changed value shows in the next
 * read. A visit start has to go through setLastSessTimeStamp before IncrementSessionCount, because
 * the latter takes the visit's day from the stored start. The visit map it writes then feeds the
 * seven-day sum and the previous day that getSegBehavioural compares. The platform's forms run the
 * same code under the platform's own name. The visit's source is held in memory and not in a
 * store.
 */
#include "analytics/analytics_parameter_tracking.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "analytics/game_analytics_event_tracker.h"
#include "engine/log.h"
#include "framework/hv_constants.h"
#include "framework/local_storage.h"
#include "framework/utils.h"
#include "platform/numbers.h"

namespace {

using Tracking = AnalyticsParameterTracking;
constexpr double kSecondsPerDay = 86400.0;

// The product name the platform's own values are stored under; the forms without a product
// argument pass it on.
const std::string kPlatform = HVConstants::PlatformAppName;

LocalStorage& Store(const std::string& p) {
    return LocalStorage::GetLocalStorage(p);
}
int64_t Now() {
    return Utils::CurrentUTCTimestamp();
}

// A counter that cannot be read as a number reads as 0 (logged): counters never stop the game.
int64_t ReadLong(const std::string& p, const char* key) {
    // The store lookup sits inside the try as well, so a failure to obtain the store also ends in
    // 0 instead of reaching the caller.
    try {
        return Store(p).GetLong(key);
    } catch (const std::exception& e) {
        engine::Debug::LogError("[Analytics] counter " + std::string(key) + " of " + p +
                                " is unreadable: " + e.what());
        return 0;
    }
}
int32_t ReadInt(const std::string& p, const char* key) {
    try {
        return Store(p).GetInt(key);
    } catch (const std::exception& e) {
        engine::Debug::LogError("[Analytics] counter " + std::string(key) + " of " + p +
                                " is unreadable: " + e.what());
        return 0;
    }
}
float ReadFloat(const std::string& p, const char* key) {
    try {
        return Store(p).GetFloat(key);
    } catch (const std::exception& e) {
        engine::Debug::LogError("[Analytics] counter " + std::string(key) + " of " + p +
                                " is unreadable: " + e.what());
        return 0;
    }
}
// Read, add, write back: an unreadable counter counts as 0, so the stored result is then just amt.
// A negative amt lowers the counter. Only the read is guarded; an exception from the write reaches
// the caller.
void AddInt(const std::string& p, const char* key, int32_t amt) {
    Store(p).SetInt(key, ReadInt(p, key) + amt);
}

// Days from a to b as a fraction.
double DaysBetween(int64_t a, int64_t b) {
    // 43200 seconds give 0.5; the result is negative when b lies before a.
    return static_cast<double>(b - a) / kSecondsPerDay;
}

platform::DateTime Date(int64_t t) {
    return platform::DateTime::FromUnixTimestamp(t);
}

}  // namespace

// ---- per-product timestamps

int64_t Tracking::getFirstLaunchTimeStamp(const std::string& p) {
    return ReadLong(p, kFirstLaunch_Key);
}
void Tracking::setFirstLaunchTimeStamp(const std::string& p, int64_t t) {
    Store(p).SetLong(kFirstLaunch_Key, t);
}
platform::DateTime Tracking::getFirstLaunchDate(const std::string& p) {
    return Date(getFirstLaunchTimeStamp(p));
}

int64_t Tracking::getLastSessTimeStamp(const std::string& p) {
    return ReadLong(p, kLastSessStartDate_Key);
}
void Tracking::setLastSessTimeStamp(const std::string& p, int64_t t) {
    // The old start has to be copied before the next line overwrites it, or both keys would hold
    // the new time. Each call shifts the pair, so call it once per visit start.
    setPrevSessTimeStamp(p, getLastSessTimeStamp(p));
    Store(p).SetLong(kLastSessStartDate_Key, t);
}
platform::DateTime Tracking::getLastSessDate(const std::string& p) {
    return Date(getLastSessTimeStamp(p));
}

int64_t Tracking::getPrevSessTimeStamp(const std::string& p) {
    return ReadLong(p, kPrevSessionDate_Key);
}
void Tracking::setPrevSessTimeStamp(const std::string& p, int64_t t) {
    Store(p).SetLong(kPrevSessionDate_Key, t);
}
platform::DateTime Tracking::getPrevSessDate(const std::string& p) {
    return Date(getPrevSessTimeStamp(p));
}

int64_t Tracking::getGameStartTimeStamp(const std::string& p) {
    return ReadLong(p, kGameStartDate_Key);
}
void Tracking::setGameStartTimeStamp(const std::string& p, int64_t t) {
    Store(p).SetLong(kGameStartDate_Key, t);
}

int64_t Tracking::getGameTotalTimeStamp(const std::string& p) {
    return getGameStartTimeStamp(p);
}
void Tracking::setGameTotalTimeStamp(const std::string& p, int64_t t) {
    Store(p).SetLong(kTotalTimeDate_Key, t);
}
int64_t Tracking::getTotalTimeInSession(const std::string& p) {
    const int64_t start = getGameStartTimeStamp(p);
    // 0 stands for "no start stored"; without this test the result would be the whole time since
    // 1970.
    return start == 0 ? 0 : Now() - start;
}

// ---- per-product counts

int32_t Tracking::getTotalSessions(const std::string& p) {
    return ReadInt(p, kTotalSess_Key);
}
void Tracking::setTotalSessions(const std::string& p, int32_t n) {
    Store(p).SetInt(kTotalSess_Key, n);
}
// Changes the total alone. IncrementSessionCount is the one that also resets the visit's rounds
// and updates the visit map.
void Tracking::updateTotalSess(const std::string& p, int32_t amt) {
    AddInt(p, kTotalSess_Key, amt);
}
int32_t Tracking::getTotalRoundsInSess(const std::string& p) {
    return ReadInt(p, kTotalRoundSess_Key);
}
void Tracking::setTotalRoundsInSess(const std::string& p, int32_t n) {
    Store(p).SetInt(kTotalRoundSess_Key, n);
}
void Tracking::updateTotalRoundsInSess(const std::string& p, int32_t amt) {
    AddInt(p, kTotalRoundSess_Key, amt);
}
int32_t Tracking::getTotalRounds(const std::string& p) {
    return ReadInt(p, kTotalRounds_Key);
}
void Tracking::setTotalRounds(const std::string& p, int32_t n) {
    Store(p).SetInt(kTotalRounds_Key, n);
}
void Tracking::updateTotalRounds(const std::string& p, int32_t amt) {
    AddInt(p, kTotalRounds_Key, amt);
}
int32_t Tracking::getDaysPlayed(const std::string& p) {
    return ReadInt(p, kDaysPlayed_Key);
}
void Tracking::setDaysPlayed(const std::string& p, int32_t n) {
    Store(p).SetInt(kDaysPlayed_Key, n);
}
void Tracking::updateDaysPlayed(const std::string& p, int32_t amt) {
    AddInt(p, kDaysPlayed_Key, amt);
}
int32_t Tracking::getIAPSales(const std::string& p) {
    return ReadInt(p, kIAPSales_Key);
}
void Tracking::setIAPSales(const std::string& p, int32_t n) {
    Store(p).SetInt(kIAPSales_Key, n);
}
float Tracking::getIAPLTV(const std::string& p) {
    return ReadFloat(p, kIAPLTV_Key);
}
void Tracking::setIAPLTV(const std::string& p, float v) {
    Store(p).SetFloat(kIAPLTV_Key, v);
}
int32_t Tracking::getInterAdViews(const std::string& p) {
    return ReadInt(p, kInterAdViews_Key);
}
void Tracking::setInterAdViews(const std::string& p, int32_t n) {
    Store(p).SetInt(kInterAdViews_Key, n);
}
int32_t Tracking::getIncentAdViews(const std::string& p) {
    return ReadInt(p, kIncentAdViews_Key);
}
void Tracking::setIncentAdViews(const std::string& p, int32_t n) {
    Store(p).SetInt(kIncentAdViews_Key, n);
}
int32_t Tracking::getOffersDone(const std::string& p) {
    return ReadInt(p, kOfferDone_Key);
}
void Tracking::setOffersDone(const std::string& p, int32_t n) {
    Store(p).SetInt(kOfferDone_Key, n);
}

// ---- derived times

int64_t Tracking::getTimeInSession(const std::string& p) {
    // Measured from the stored visit start, so setLastSessTimeStamp has to have run for the
    // current visit; a start of 0 would yield the full Unix time.
    return Now() - getLastSessTimeStamp(p);
}
int64_t Tracking::getTotalTime(const std::string& p) {
    return ReadLong(p, kTotalTime_Key) + getTimeInSession(p);
}
// Folds the running visit into the stored total: with 100 stored and 40 seconds elapsed it writes
// 140. The visit start is not moved here, so getTotalTime goes on adding the elapsed seconds until
// setLastSessTimeStamp stores a new start.
void Tracking::setTotalTime(const std::string& p) {
    Store(p).SetLong(kTotalTime_Key, getTotalTime(p));
}

int32_t Tracking::getPlayerAge(const std::string& p) {
    // The first day counts as 1: 0.4 days after the launch round to 0 and give 1, while 0.6 days
    // round to 1 and give 2. The step therefore comes half a day after the launch hour, not at
    // midnight.
    return platform::RoundToInt32(DaysBetween(getFirstLaunchTimeStamp(p), Now())) + 1;
}

// ---- the per-day visit map

std::string Tracking::ShortDateText(int64_t unixSeconds) {
    const platform::DateTime d = Date(unixSeconds);
    // Month and day carry no leading zeros, as in "3/5/2024". IncrementSessionCount compares these
    // texts for equality, so a change of form would make a stored day look like a different one.
    return std::to_string(d.Month()) + "/" + std::to_string(d.Day()) + "/" + std::to_string(d.Year());
}

std::optional<platform::DateTime> Tracking::ParseShortDate(const std::string& text) {
    int month = 0, day = 0, year = 0;
    char tail = 0;
    // The extra %c catches trailing text: "3/5/2024x" fills four fields, and anything other than
    // exactly three is refused.
    if (std::sscanf(text.c_str(), "%d/%d/%d%c", &month, &day, &year, &tail) != 3) return std::nullopt;
    // The day is checked only against 31 here, so 4/31/2024 gets through and is left to the month
    // comparison below.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1970 || year > 9999) return std::nullopt;
    const platform::DateTime d = platform::DateTime::FromParts(year, month, day);
    if (d.Month() != month) return std::nullopt;  // a day past the month's end
    return d;
}

std::string Tracking::getDateSessMappingStr(const std::string& p) {
    try {
        // A missing text and an unreadable one both become "", which the caller takes as no map at
        // all.
        return Store(p).GetString(kTotalSess_l7_Key).value_or("");
    } catch (const std::exception&) {
        return "";
    }
}

std::optional<std::vector<Tracking::SessionDay>> Tracking::getLastSessionMappingArr(const std::string& p) {
    const std::string text = getDateSessMappingStr(p);
    if (text.empty()) return std::nullopt;
    const std::optional<platform::JsonDict> doc = platform::TryParseDictionary(text);
    if (!doc) {
        engine::Debug::LogError("[Analytics] the visit map of " + p + " is not JSON; a new one starts");
        return std::nullopt;
    }
    // The expected form is {"sess_map":[{"3/5/2024":2},{"3/6/2024":1}]}, oldest day first. No
    // value is returned when the list itself is missing; a list without usable entries comes back
    // as an empty vector, so callers test for both.
    const auto it = doc->find("sess_map");
    if (it == doc->end() || !it->is_array()) return std::nullopt;
    std::vector<SessionDay> map;
    for (const auto& entry : *it) {
        // Each entry is one pair: a day and its count; anything else is skipped.
        if (!entry.is_object() || entry.empty()) continue;
        const auto first = entry.begin();
        // Only the first member of an entry is read, and a count that is not a whole number drops
        // the entry.
        if (!first->is_number_integer()) continue;
        map.emplace_back(first.key(), first->get<int64_t>());
    }
    PurgeOldSessionMapping(map);
    return map;
}

void Tracking::PurgeOldSessionMapping(std::vector<SessionDay>& map) {
    // New days are appended at the back, so the oldest are at the front: of 123 entries the first
    // 3 go. The test also keeps the unsigned subtraction from wrapping on a shorter map.
    if (map.size() > kMaxSessionMapEntries)
        map.erase(map.begin(), map.begin() + static_cast<std::ptrdiff_t>(map.size() - kMaxSessionMapEntries));
}

void Tracking::IncrementSessionCount(const std::string& p) {
    setTotalSessions(p, getTotalSessions(p) + 1);
    // Rounds are counted per visit, so a new visit starts them at 0.
    setTotalRoundsInSess(p, 0);
    std::optional<std::vector<SessionDay>> map = getLastSessionMappingArr(p);
    // The day comes from the stored visit start and not from the clock, which is why
    // setLastSessTimeStamp has to run first.
    const std::string today = ShortDateText(getLastSessTimeStamp(p));
    // Only the newest entry is compared. A second visit on 3/5/2024 turns its count from 1 to 2;
    // the first visit on 3/6/2024 appends a new entry and also raises the days played.
    if (map && !map->empty() && map->back().first == today) {
        map->back().second += 1;
    } else {
        // Without a readable map the optional is empty and has to be given a vector before
        // anything can be appended.
        if (!map) map.emplace();
        map->emplace_back(today, 1);
        setDaysPlayed(p, getDaysPlayed(p) + 1);
    }
    platform::JsonValue list = platform::JsonValue::array();
    for (const auto& [day, count] : *map) list.push_back(platform::JsonDict{{day, count}});
    // The list was trimmed when read, before today's entry was added, so up to 121 entries can be
    // stored; the next read cuts them to 120 again.
    Store(p).SetString(kTotalSess_l7_Key, platform::SerializeJSON(platform::JsonDict{{"sess_map", list}}));
}

int32_t Tracking::getTotal_lk_7d_sess(const std::string& p) {
    const auto map = getLastSessionMappingArr(p);
    // With no map recorded, the current visit alone is counted.
    if (!map || map->empty()) return 1;
    int64_t sum = 0;
    // Counts entries, not calendar days: of 10 entries those at index 3 to 9 are summed, however
    // far apart their dates lie. Days without a visit have no entry.
    const size_t from = map->size() > 7 ? map->size() - 7 : 0;
    for (size_t i = from; i < map->size(); ++i) sum += (*map)[i].second;
    return static_cast<int32_t>(sum);
}

std::string Tracking::getPrevDatePlayedString(const std::string& p) {
    const auto map = getLastSessionMappingArr(p);
    if (!map || map->empty()) return ShortDateText(getLastSessTimeStamp(p));
    // The newest entry is the current visit's day once IncrementSessionCount has run, so the one
    // before it is the previous day played. With a single entry that same day is returned.
    return map->size() >= 2 ? (*map)[map->size() - 2].first : map->front().first;
}

platform::DateTime Tracking::getPrevPlayedDate(const std::string& p) {
    const std::string text = getPrevDatePlayedString(p);
    // The day text comes from the store and may not be a date, so a failed parse is logged and the
    // last visit's time stands in; callers always get a date.
    if (const auto d = ParseShortDate(text)) return *d;
    engine::Debug::LogError("[Analytics] visit day \"" + text + "\" of " + p +
                            " is unreadable; the last visit is used");
    return Date(getLastSessTimeStamp(p));
}

// ---- segments

std::string Tracking::getSegmentAge(const std::string& p) {
    const int32_t age = getPlayerAge(p);
    // Ages 1 to 7 are new, 8 to 30 fall through to the middle segment, and 31 upwards are elder.
    if (age <= 7) return "new_player";
    if (age > 30) return "elder_player";
    return "mid_age_player";
}

std::string Tracking::getSegBehavioural(const std::string& p) {
    // The age test comes first, so the gap between visits matters only from an age of 8 on.
    if (getPlayerAge(p) <= 7) return "nu";
    const int64_t previousDay = platform::Clock::ToUnixTimestamp(getPrevPlayedDate(p));
    // The previous day is stored without a time of day, so the hours of the current visit's day
    // count too: from the start of 3/1 to noon on 3/15 is 14.5 days, which gives "ru", while noon
    // on 3/14 gives "cu".
    return DaysBetween(previousDay, getLastSessTimeStamp(p)) <= 14 ? "cu" : "ru";
}

// ---- the platform's forms

int64_t Tracking::FirstLaunchTimeStamp() {
    return getFirstLaunchTimeStamp(kPlatform);
}
int64_t Tracking::LastSessTimeStamp() {
    return getLastSessTimeStamp(kPlatform);
}
platform::DateTime Tracking::LastSessDate() {
    return getLastSessDate(kPlatform);
}
int64_t Tracking::PrevSessTimeStamp() {
    return getPrevSessTimeStamp(kPlatform);
}
int64_t Tracking::GameStartTimeStamp() {
    return getGameStartTimeStamp(kPlatform);
}
int32_t Tracking::TotalSessions() {
    return getTotalSessions(kPlatform);
}
int32_t Tracking::TotalRoundsInSess() {
    return getTotalRoundsInSess(kPlatform);
}
int32_t Tracking::TotalRounds() {
    return getTotalRounds(kPlatform);
}
int32_t Tracking::DaysPlayed() {
    return getDaysPlayed(kPlatform);
}
int32_t Tracking::IAPSales() {
    return getIAPSales(kPlatform);
}
void Tracking::SetIAPSales(int32_t n) {
    setIAPSales(kPlatform, n);
}
float Tracking::IAPLTV() {
    return getIAPLTV(kPlatform);
}
int32_t Tracking::InterAdViews() {
    return getInterAdViews(kPlatform);
}
void Tracking::SetInterAdViews(int32_t n) {
    setInterAdViews(kPlatform, n);
}
int32_t Tracking::IncentAdViews() {
    return getIncentAdViews(kPlatform);
}
int32_t Tracking::OffersDone() {
    return getOffersDone(kPlatform);
}
// Counts from the platform's last visit start through getTimeInSession, not from the game start
// that getTotalTimeInSession uses.
int64_t Tracking::TotalTimeInZorvaSession() {
    return getTimeInSession(kPlatform);
}
int64_t Tracking::TotalTime() {
    return getTotalTime(kPlatform);
}
int32_t Tracking::PlayerAge() {
    return getPlayerAge(kPlatform);
}
int32_t Tracking::TotalSess_L_7() {
    return getTotal_lk_7d_sess(kPlatform);
}
std::string Tracking::SegAge() {
    return getSegmentAge(kPlatform);
}
std::string Tracking::SegBeh() {
    return getSegBehavioural(kPlatform);
}

// ---- platform only

int64_t Tracking::InstallTimeStamp() {
    return ReadLong(kPlatform, kInstallDate_Key);
}
void Tracking::SetInstallTimeStamp(int64_t t) {
    Store(kPlatform).SetLong(kInstallDate_Key, t);
}
platform::DateTime Tracking::InstalledDate() {
    return Date(InstallTimeStamp());
}
int32_t Tracking::DaysSinceInstall() {
    // Unlike PlayerAge this adds no 1 and starts from the separately stored install time: 0.6 days
    // after the install it gives 1.
    return platform::RoundToInt32(DaysBetween(InstallTimeStamp(), Now()));
}
int64_t Tracking::BackgroundTimeStamp() {
    return ReadLong(kPlatform, kBackgroundTimeStamp);
}
void Tracking::SetBackgroundTimeStamp(int64_t t) {
    Store(kPlatform).SetLong(kBackgroundTimeStamp, t);
}

std::string Tracking::GamesPlayedJSON() {
    try {
        return Store(kPlatform).GetString(kGamesPlayed_Key).value_or("");
    } catch (const std::exception&) {
        return "";
    }
}
// The text is stored as given, without a check; GamesPlayedArr is where a malformed one is
// noticed, and it then reports no list.
void Tracking::SetGamesPlayedJSON(const std::string& text) {
    Store(kPlatform).SetString(kGamesPlayed_Key, text);
}

std::optional<std::vector<std::string>> Tracking::GamesPlayedArr() {
    const std::string text = GamesPlayedJSON();
    if (text.empty()) return std::nullopt;
    const auto doc = platform::TryParseDictionary(text);
    if (!doc) return std::nullopt;
    // The same key names the stored value and the list inside it, as in
    // {"games_played":["a","b"]}. AddGame writes this form, so the two have to change together.
    const auto it = doc->find(kGamesPlayed_Key);
    if (it == doc->end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> games;
    for (const auto& g : *it)
        if (g.is_string()) games.push_back(g.get<std::string>());
    return games;
}

int32_t Tracking::GamesPlayed() {
    const auto games = GamesPlayedArr();
    return games ? static_cast<int32_t>(games->size()) : 0;
}

void Tracking::AddGame(const std::string& game) {
    // A missing or malformed list starts again as an empty one, and the write below then replaces
    // the stored text.
    std::vector<std::string> games = GamesPlayedArr().value_or(std::vector<std::string>{});
    // Each name is kept once, in order of first addition, so the list's size serves as the number
    // of different games. A known name leaves the list as it was, though it is written again.
    if (std::find(games.begin(), games.end(), game) == games.end()) games.push_back(game);
    SetGamesPlayedJSON(platform::SerializeJSON(platform::JsonDict{{kGamesPlayed_Key, games}}));
}

std::string Tracking::PayerStatus() {
    // An unreadable value reads as 0 and so gives "non-payer". SegMonet draws the same line at 0,
    // which keeps the two in agreement.
    return IAPLTV() > 0 ? "payer" : "non-payer";
}

std::string Tracking::SegMonet() {
    const float ltv = IAPLTV();
    // Upper bounds belong to the lower segment: exactly 5 is "minnow" and exactly 100 is
    // "dolphin". Zero and negative values pass all three tests and end as "non-payer".
    if (ltv > 0 && ltv <= 5) return "minnow";
    if (ltv > 5 && ltv <= 100) return "dolphin";
    if (ltv > 100) return "whale";
    return "non-payer";
}

void Tracking::SetSessionSrc(const std::string& src) {
    // A given source always replaces the current one. An empty one keeps a source set earlier, for
    // instance by a link, and falls back to the launcher only when there is none.
    if (!src.empty()) {
        SessionSrc = src;
    } else if (!SessionSrc || SessionSrc->empty()) {
        SessionSrc = GameAnalyticsEventTracker::launcher_src;
    }
}

// Clears only the values held in memory; counters already written to the local stores stay.
void Tracking::ResetForTests() {
    SessionSrc.reset();
    SessionSrcNotifId.reset();
}
