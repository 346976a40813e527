// The per-product counters: the per-day visit map, the derived times and segments, the products
// played, and the platform's converter.
#include <gtest/gtest.h>

#include "analytics/analytics_events.h"
#include "analytics/analytics_parameter_tracking.h"
#include "analytics/event_parameter_mapping.h"
#include "analytics/game_analytics_event_tracker.h"
#include "analytics_fixture.h"
#include "framework/hv_constants.h"
#include "framework/local_storage.h"
#include "framework/utils.h"

namespace zvtest {
namespace {

using platform::JsonValue;
using Tracking = AnalyticsParameterTracking;
const std::string kGame = AnalyticsEvents::APP_NAME;
const std::string kPlatform = HVConstants::PlatformAppName;
// Seconds in a day, held in 64 bits so that products such as 200 * kDay are computed in that width
// too.
constexpr int64_t kDay = 86400;

class Counters : public AnalyticsFixture {
  protected:
    // This is the fixed start time and does not follow Clock::Advance, unlike the timestamp that
    // Visit takes.
    static int64_t Now() { return static_cast<int64_t>(kFixedNow); }
    // A visit starting now, as the tracker starts one.
    static void Visit(const std::string& p) {
        Tracking::setLastSessTimeStamp(p, Utils::CurrentUTCTimestamp());
        Tracking::IncrementSessionCount(p);
    }
    // Writes the stored form directly, oldest day first: {"sess_map": [{"date": 1}, {"date": 2},
    // ...]}. The counts rise from 1 to days, so a count tells which entry it came from. Going
    // around IncrementSessionCount lets a test store more days than the map keeps.
    static void StoreMap(const std::string& p, int days, int64_t firstDay) {
        JsonValue list = JsonValue::array();
        for (int i = 0; i < days; ++i) {
            JsonValue entry = JsonValue::object();
            entry[Tracking::ShortDateText(firstDay + i * kDay)] = i + 1;
            list.push_back(entry);
        }
        LocalStorage::GetLocalStorage(p).SetString(Tracking::kTotalSess_l7_Key,
                                                   platform::SerializeJSON(JsonValue{{"sess_map", list}}));
    }
};

TEST_F(Counters, VisitsOfOneDayShareAnEntryAndANewDayAddsOne) {
    Visit(kGame);
    Visit(kGame);
    // Two visits on 11/14/2023 make two sessions but one played day, held as a single entry with
    // the count 2.
    EXPECT_EQ(Tracking::getTotalSessions(kGame), 2);
    EXPECT_EQ(Tracking::getDaysPlayed(kGame), 1);
    EXPECT_EQ(*Tracking::getLastSessionMappingArr(kGame),
              (std::vector<Tracking::SessionDay>{{"11/14/2023", 2}}));
    // A full day later the date text changes to 11/15/2023, so the next visit appends an entry
    // instead of raising the last one.
    platform::Clock::Advance(kDay);
    Visit(kGame);
    EXPECT_EQ(Tracking::getDaysPlayed(kGame), 2);
    EXPECT_EQ(Tracking::getLastSessionMappingArr(kGame)->back(), (Tracking::SessionDay{"11/15/2023", 1}));
    EXPECT_EQ(Tracking::getTotalRoundsInSess(kGame), 0);
    EXPECT_EQ(Tracking::TotalSessions(), 0);  // the platform keeps its own copy
}

TEST_F(Counters, TheMapKeepsItsNewest120DaysAndSumsTheNewestSeven) {
    EXPECT_EQ(Tracking::getTotal_lk_7d_sess(kGame), 1);  // no map
    // Ten days with the counts 1 to 10, the newest of them 11 days old. The sum is still 4 + ... +
    // 10 = 49, so the newest seven entries are taken by position and not by their distance from
    // today.
    StoreMap(kGame, 10, Now() - 20 * kDay);
    EXPECT_EQ(Tracking::getTotal_lk_7d_sess(kGame), 4 + 5 + 6 + 7 + 8 + 9 + 10);
    // One entry more than the limit: the day with the count 1 is dropped, so the front shows 2. No
    // visit is needed for this; reading the map is enough.
    StoreMap(kGame, 121, Now() - 200 * kDay);
    const auto map = Tracking::getLastSessionMappingArr(kGame);
    ASSERT_EQ(map->size(), 120u);
    EXPECT_EQ(map->front().second, 2);  // the oldest went
    // Today is not among the stored days, so this visit adds an entry, and the size stays at 120
    // because the oldest one makes room.
    Visit(kGame);
    EXPECT_EQ(Tracking::getLastSessionMappingArr(kGame)->size(), 120u);
    EXPECT_EQ(Tracking::getLastSessionMappingArr(kGame)->back(), (Tracking::SessionDay{"11/14/2023", 1}));
    // an unreadable map starts again
    LocalStorage::GetLocalStorage(kGame).SetString(Tracking::kTotalSess_l7_Key, "{broken");
    // The visit is not lost when the stored text cannot be parsed: an error is logged and the map
    // then holds just this day.
    Visit(kGame);
    EXPECT_EQ(Tracking::getLastSessionMappingArr(kGame)->size(), 1u);
    EXPECT_TRUE(log_->ContainsError("visit map of Zelvana is not JSON"));
}

TEST_F(Counters, AgeAndBehaviourSegments) {
    struct Case {
        int64_t firstLaunchDaysAgo;
        int32_t age;
        std::string segment;
    };
    // The age counts the launch day as day 1, so it is the elapsed days plus one. The rows sit on
    // both sides of each border: age 7 is still new and 8 is mid age, 30 is still mid age and 31
    // is elder.
    const std::vector<Case> cases = {
        {0, 1, "new_player"},       {6, 7, "new_player"},     {7, 8, "mid_age_player"},
        {29, 30, "mid_age_player"}, {30, 31, "elder_player"},
    };
    for (const auto& c : cases) {
        Tracking::setFirstLaunchTimeStamp(kGame, Now() - c.firstLaunchDaysAgo * kDay);
        EXPECT_EQ(Tracking::getPlayerAge(kGame), c.age) << c.firstLaunchDaysAgo;
        EXPECT_EQ(Tracking::getSegmentAge(kGame), c.segment) << c.firstLaunchDaysAgo;
    }
    // Three hours after the first launch there is no visit map yet, and the answer is "nu" all the
    // same.
    Tracking::setFirstLaunchTimeStamp(kGame, Now() - 3 * 3600);
    EXPECT_EQ(Tracking::getSegBehavioural(kGame), "nu");
    // older than a week: the previous visit day decides (Thursday vs the Monday before: 3 days)
    Tracking::setFirstLaunchTimeStamp(kGame, Now() - 60 * kDay);
    // Tuesday 11/14/2023 plus two days is Thursday 11/16; three days before that is Monday 11/13,
    // the date expected below.
    const int64_t thursday = Now() + 2 * kDay;  // the fixed now is a Tuesday
    JsonValue days = JsonValue::array();
    for (const int64_t day : {thursday - 3 * kDay, thursday}) {
        JsonValue entry = JsonValue::object();
        entry[Tracking::ShortDateText(day)] = 1;
        days.push_back(entry);
    }
    LocalStorage::GetLocalStorage(kGame).SetString(Tracking::kTotalSess_l7_Key,
                                                   platform::SerializeJSON(JsonValue{{"sess_map", days}}));
    // The last session is put on the newest day of the map, so the day before it in the map,
    // 11/13, counts as the previous one.
    Tracking::setLastSessTimeStamp(kGame, thursday);
    EXPECT_EQ(Tracking::getPrevDatePlayedString(kGame), "11/13/2023");
    EXPECT_EQ(Tracking::getSegBehavioural(kGame), "cu");
    // The stored days stay as they are and just the session stamp moves on, to 11/28. That is 12
    // days past the newest stored visit, and the longer gap turns "cu" into "ru".
    Tracking::setLastSessTimeStamp(kGame, thursday + 12 * kDay);
    EXPECT_EQ(Tracking::getSegBehavioural(kGame), "ru");
    EXPECT_EQ(Tracking::PayerStatus(), "non-payer");
    EXPECT_EQ(Tracking::SegMonet(), "non-payer");
}

TEST_F(Counters, TheDaysSinceInstallRoundAtHalfADay) {
    // 43199 seconds have passed, one short of half a day, so the result rounds down to 0.
    Tracking::SetInstallTimeStamp(Now() - kDay / 2 + 1);
    EXPECT_EQ(Tracking::DaysSinceInstall(), 0);
    Tracking::SetInstallTimeStamp(Now() - kDay / 2 * 3);  // 1.5 days: halves go to the even number
    EXPECT_EQ(Tracking::DaysSinceInstall(), 2);
    // 2.5 days also give 2. Rounding halves upwards would give 3 here, while the 1.5 days above
    // would give 2 either way, so this case tells the two rules apart.
    Tracking::SetInstallTimeStamp(Now() - kDay / 2 * 5);
    EXPECT_EQ(Tracking::DaysSinceInstall(), 2);
}

TEST_F(Counters, ProductsPlayedAreKeptOnceEach) {
    EXPECT_EQ(Tracking::GamesPlayed(), 0);
    Tracking::AddGame(kGame);
    // Adding a name that is already kept changes neither the count nor the stored list.
    Tracking::AddGame(kGame);
    EXPECT_EQ(Tracking::GamesPlayed(), 1);
    EXPECT_EQ(Tracking::GamesPlayedJSON(), R"({"games_played":["Zelvana"]})");
}

TEST_F(Counters, ThePlatformConverterReadsTheNamedProductOrThePlatform) {
    // The two products get different values, 3 and 5, so each answer below shows whose counter was
    // read.
    Tracking::setTotalRoundsInSess(kGame, 3);
    Tracking::setTotalRoundsInSess(kPlatform, 5);
    Tracking::setInterAdViews(kGame, 4);
    // The fixed time is 22:13:20 UTC, so 90 seconds earlier is 22:11:50; the session length and
    // the session date below both come from this stamp.
    Tracking::setLastSessTimeStamp(kPlatform, Now() - 90);
    const auto value = [](const std::string& p, const std::string& n) {
        return EventParameterMapping::GetParameterValue(p, n);
    };
    EXPECT_EQ(value(kGame, "rounds_in_session "), JsonValue(3));  // the name ends with a blank
    EXPECT_EQ(value(kGame, "rounds_in_session"), std::nullopt);
    // Names starting with zorva_ read the platform's counter whichever product is passed in, hence
    // 5 and not the game's 3.
    EXPECT_EQ(value(kGame, "zorva_session_total_rounds"), JsonValue(5));
    // Both names answer with one stored count, the 4 set above through setInterAdViews.
    EXPECT_EQ(value(kGame, "incent_ad_views"), value(kGame, "inter_ad_views"));
    EXPECT_EQ(value(kGame, "offer_dones"), JsonValue(0));
    EXPECT_EQ(value(kGame, "time_in_zorva_session"), JsonValue(90));
    EXPECT_EQ(value(kGame, "zorva_last_session_date"), JsonValue("2023-11-14T22:11:50"));
    EXPECT_EQ(value(kGame, "zorva_seg_monet"), JsonValue("non-payer"));
    // These names have no value at this point, which is different from a counter that answers 0,
    // such as offer_dones.
    for (const std::string none : {"last_level", "wallet_gc", "zorva_user_ad_id", "sess_src"})
        EXPECT_EQ(value(kGame, none), std::nullopt) << none;
    // The name sess_src has no value until a source has been set, so this call has to follow the
    // loop above, which expects none.
    Tracking::SetSessionSrc("");
    EXPECT_EQ(value(kGame, "sess_src"), JsonValue("launcher"));
}

}  // namespace
}  // namespace zvtest
