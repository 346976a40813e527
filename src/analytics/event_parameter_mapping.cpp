/*
 * Turns a parameter name from the configuration into its current value, using two tables of small
 * reader functions, one for a product's counters and one for the platform's. GetParameterValue is
 * the central lookup; WriteParameterValue puts its result into a kept value, and GetParameterDict
 * collects a whole list of names. Nothing is cached here apart from the tables, so each request
 * calls its reader again.
 */
#include "analytics/event_parameter_mapping.h"

#include <cstdio>
#include <functional>
#include <unordered_map>

#include "analytics/analytics_parameter_tracking.h"
#include "analytics/game_analytics_manager.h"
#include "framework/hv_constants.h"

namespace {

using Tracking = AnalyticsParameterTracking;
using Value = std::optional<platform::JsonValue>;
using Reader = std::function<Value(const std::string& product)>;

const std::string kPlatform = HVConstants::PlatformAppName;

// Keeps an absent text absent, so the parameter counts as having no value instead of carrying an
// empty text.
Value Text(const std::optional<std::string>& s) {
    return s ? Value(*s) : std::nullopt;
}

// Names read from the named product's counters.
const std::unordered_map<std::string, Reader>& ProductReaders() {
    // Built on the first call and shared afterwards. The readers capture nothing and run only on
    // lookup. Names match exactly, so "rounds_in_session" without its closing blank is found in
    // neither table and gives none.
    static const std::unordered_map<std::string, Reader> table = {
        {"age", [](const std::string& p) -> Value { return Tracking::getPlayerAge(p); }},
        {"iap_ltv",
         [](const std::string& p) -> Value { return platform::JsonFloat(Tracking::getIAPLTV(p)); }},
        {"iap_sales", [](const std::string& p) -> Value { return Tracking::getIAPSales(p); }},
        {"inter_ad_views", [](const std::string& p) -> Value { return Tracking::getInterAdViews(p); }},
        {"incent_ad_views", [](const std::string& p) -> Value { return Tracking::getIncentAdViews(p); }},
        {"offer_dones", [](const std::string& p) -> Value { return Tracking::getOffersDone(p); }},
        {"days_played", [](const std::string& p) -> Value { return Tracking::getDaysPlayed(p); }},
        {"total_sess", [](const std::string& p) -> Value { return Tracking::getTotalSessions(p); }},
        {"total_rounds", [](const std::string& p) -> Value { return Tracking::getTotalRounds(p); }},
        // the configuration's name ends with a blank
        {"rounds_in_session ",
         [](const std::string& p) -> Value { return Tracking::getTotalRoundsInSess(p); }},
        {"total_lk_7d_sess", [](const std::string& p) -> Value { return Tracking::getTotal_lk_7d_sess(p); }},
        {"time_in_session",
         [](const std::string& p) -> Value { return static_cast<int32_t>(Tracking::getTimeInSession(p)); }},
        {"total_time", [](const std::string& p) -> Value { return Tracking::getTotalTime(p); }},
        {"last_session_date",
         [](const std::string& p) -> Value {
             return EventParameterMapping::GetDateAsString(Tracking::getLastSessDate(p));
         }},
        {"app_code", [](const std::string& p) -> Value { return GameAnalyticsEventListener::getAppCode(p); }},
        {"sess_src", [](const std::string&) -> Value { return Text(Tracking::SessionSrc); }},
        {"sess_src_notif_id", [](const std::string&) -> Value { return Text(Tracking::SessionSrcNotifId); }},
    };
    return table;
}

// Names read from the platform's counters.
const std::unordered_map<std::string, std::function<Value()>>& PlatformReaders() {
    // These readers take no product, so they also answer when the product name is empty.
    static const std::unordered_map<std::string, std::function<Value()>> table = {
        {"zorva_age", []() -> Value { return Tracking::PlayerAge(); }},
        {"zorva_iap_ltv", []() -> Value { return platform::JsonFloat(Tracking::IAPLTV()); }},
        {"zorva_iap_sales", []() -> Value { return Tracking::IAPSales(); }},
        {"zorva_inter_ad_views", []() -> Value { return Tracking::InterAdViews(); }},
        {"zorva_incent_ad_views", []() -> Value { return Tracking::IncentAdViews(); }},
        {"zorva_offer_dones", []() -> Value { return Tracking::OffersDone(); }},
        {"zorva_days_played", []() -> Value { return Tracking::DaysPlayed(); }},
        {"zorva_total_sess", []() -> Value { return Tracking::TotalSessions(); }},
        {"zorva_total_rounds", []() -> Value { return Tracking::TotalRounds(); }},
        {"zorva_session_total_rounds", []() -> Value { return Tracking::TotalRoundsInSess(); }},
        {"zorva_total_lk_7d_sess", []() -> Value { return Tracking::TotalSess_L_7(); }},
        {"time_in_zorva_session", []() -> Value { return Tracking::TotalTimeInZorvaSession(); }},
        {"zorva_total_time", []() -> Value { return Tracking::TotalTime(); }},
        {"zorva_last_session_date",
         []() -> Value { return EventParameterMapping::GetDateAsString(Tracking::LastSessDate()); }},
        {"zorva_games_played", []() -> Value { return Tracking::GamesPlayed(); }},
        {"zorva_seg_payer_status", []() -> Value { return Tracking::PayerStatus(); }},
        {"zorva_seg_monet", []() -> Value { return Tracking::SegMonet(); }},
        {"zorva_lk_seg_age", []() -> Value { return Tracking::SegAge(); }},
        {"zorva_lk_seg_beh", []() -> Value { return Tracking::SegBeh(); }},
    };
    return table;
}

}  // namespace

// The product table is searched first, so a name added to both tables would be read from the
// product. An empty product name gives none for every name in that table, even for "sess_src",
// whose reader ignores the product. A name in neither table also gives none.
std::optional<platform::JsonValue> EventParameterMapping::GetParameterValue(
    const std::string& productName, const std::string& parameterName) {
    if (const auto it = ProductReaders().find(parameterName); it != ProductReaders().end())
        return productName.empty() ? std::nullopt : it->second(productName);
    if (const auto it = PlatformReaders().find(parameterName); it != PlatformReaders().end())
        return it->second();
    return std::nullopt;
}

bool EventParameterMapping::WriteParameterValue(const std::string& productName,
                                                const std::string& parameterName, platform::JsonValue& out) {
    // The product's code goes with every event: written in place. The others are numbers or rare.
    if (parameterName == "app_code") {
        // Repeats the empty-name rule of GetParameterValue, which this shortcut bypasses; the two
        // must stay in step.
        if (productName.empty()) return false;
        // Reuses the text storage already in out, so a dictionary refilled for event after event
        // need not build a new value each time.
        SetKeptText(out, GameAnalyticsEventListener::AppCodeOf(productName));
        return true;
    }
    std::optional<platform::JsonValue> value = GetParameterValue(productName, parameterName);
    // Leaves out untouched, so a value from an earlier fill is still in it; the caller must go by
    // the false result.
    if (!value) return false;
    out = std::move(*value);
    return true;
}

// Fixed-width fields padded with zeros, with no zone mark: 5 March 2024, 7:08:09 gives
// "2024-03-05T07:08:09". That is 19 characters and the closing zero, well within the 32 of the
// buffer.
std::string EventParameterMapping::GetDateAsString(platform::DateTime date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.Year(), date.Month(), date.Day(),
                  date.Hour(), date.Minute(), date.Second());
    return text;
}

AnalyticsParams EventParameterMapping::GetParameterDict(const std::string& productName,
                                                        const std::vector<std::string>& paramlist) {
    AnalyticsParams out = AnalyticsParams::object();
    // Every requested name gets a key, with null where there is no value, so a reader of the
    // result can tell "asked for but unknown" from "not asked for". A name listed twice is read
    // twice but fills one key.
    for (const auto& name : paramlist)
        out[name] = GetParameterValue(productName, name).value_or(platform::JsonValue());
    return out;
}
