/*
 * Implements the free functions of Utils and the colour helpers on plain values, with the little
 * state they share held in the header's inline variables. The device identifier takes the longest
 * path: DeviceId looks in memory, then in local storage, then asks DeviceUniqueIdentifier, which
 * starts a platform request if nothing is known yet. The answer arrives through a callback, is
 * normalised by SetDeviceUniqueIdentifier and serves later calls. The logging functions end in Log
 * or LogError, which check IsLogEnabled. The web routines must be started as engine routines and
 * report through their callbacks.
 */
#include "framework/utils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "analytics/analytics_events.h"
#include "engine/art_names.h"
#include "engine/log.h"
#include "engine/random.h"
#include "framework/html_color.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/util.h"
#include "platform/device.h"
#include "platform/errors.h"
#include "platform/json_node.h"
#include "platform/numbers.h"
#include "platform/web_request.h"
#include "zv_settings.h"

namespace Utils {

// ---- clock

platform::DateTime CurrentUTCTime() { return platform::Clock::UtcNow(); }

int64_t CurrentUTCTimestamp() { return ToUnixTimestamp(CurrentUTCTime()); }

int64_t ToUnixTimestamp(platform::DateTime dt) { return platform::Clock::ToUnixTimestamp(dt); }

platform::DateTime FromUnixTimestamp(int64_t timestamp) { return platform::Clock::FromUnixTimestamp(timestamp); }

// In 64 bits: the 32-bit product of the original stops at 2038-01-19.
int64_t UTCDayStartTimeStamp(int64_t timestamp) { return (timestamp / SECS_PER_DAY) * SECS_PER_DAY; }

// Gives midnight UTC of the current day. A clock at 200000 holds 200000 / 86400 = 2 whole days, so
// the result is 172800.
int64_t CurrentUTCDayStartTimeStamp() { return UTCDayStartTimeStamp(CurrentUTCTimestamp()); }

bool IsThisNextDay(int64_t oldDayTimestamp) { return IsThisNextDay(FromUnixTimestamp(oldDayTimestamp)); }

bool IsThisNextDay(platform::DateTime oldDay) {
    // One reading of the clock serves all three comparisons, so midnight cannot fall between them.
    // Calendar dates count, not 24 hours: a time at 23:59 is already the day before at 00:01.
    const platform::DateTime now = CurrentUTCTime();
    if (oldDay.Year() < now.Year()) return true;
    if (oldDay.Month() < now.Month()) return true;
    return oldDay.Day() < now.Day();
}

// ---- texts

std::string TimeStringShort(int64_t time) {
    const auto n = [](int64_t v) { return std::to_string(v); };
    // The bounds are strict, so an exact unit is written in the next smaller one: 86400 gives 24H,
    // 3600 gives 60M and 60 gives 60S.
    if (time > SECS_PER_DAY) {
        std::string s = n(time / SECS_PER_DAY) + "D";
        // From here on minutes and seconds are dropped, and an hour part of zero is left out:
        // 90061 gives 1D 1H, while 86460 gives 1D.
        const int64_t rest = time % SECS_PER_DAY;
        if (rest >= SECS_PER_HOUR) s += " " + n(rest / SECS_PER_HOUR) + "H";
        return s;
    }
    if (time > SECS_PER_HOUR) {
        std::string s = n(time / SECS_PER_HOUR) + "H";
        const int64_t rest = time % SECS_PER_HOUR;
        if (rest >= SECS_PER_MIN) s += " " + n(rest / SECS_PER_MIN) + "M";
        // An hour is a whole number of minutes, so the seconds can be taken from time itself. Zero
        // parts are skipped: 3601 gives 1H 1S.
        if (time % SECS_PER_MIN != 0) s += " " + n(time % SECS_PER_MIN) + "S";
        return s;
    }
    if (time > SECS_PER_MIN) {
        std::string s = n(time / SECS_PER_MIN) + "M";
        if (time % SECS_PER_MIN != 0) s += " " + n(time % SECS_PER_MIN) + "S";
        return s;
    }
    return n(time) + "S";
}

// With onlyOne set, just the largest unit is written: 3725 gives "1 HOUR" instead of "1 HOUR 2
// MINUTES 5 SECONDS". The strict bounds are those of TimeStringShort.
std::string TimeStringLong(int64_t time, bool onlyOne) {
    const auto part = [](int64_t count, const char* unit) {
        return std::to_string(count) + unit + (count > 1 ? "S" : "");
    };
    if (time > SECS_PER_DAY) {
        std::string s = part(time / SECS_PER_DAY, " DAY");
        const int64_t rest = time % SECS_PER_DAY;
        if (!onlyOne && rest >= SECS_PER_HOUR) s += " " + part(rest / SECS_PER_HOUR, " HOUR");
        return s;
    }
    if (time > SECS_PER_HOUR) {
        std::string s = part(time / SECS_PER_HOUR, " HOUR");
        if (onlyOne) return s;
        const int64_t rest = time % SECS_PER_HOUR;
        if (rest >= SECS_PER_MIN) s += " " + part(rest / SECS_PER_MIN, " MINUTE");
        if (time % SECS_PER_MIN != 0) s += " " + part(time % SECS_PER_MIN, " SECOND");
        return s;
    }
    if (time > SECS_PER_MIN) {
        std::string s = part(time / SECS_PER_MIN, " MINUTE");
        if (!onlyOne && time % SECS_PER_MIN != 0) s += " " + part(time % SECS_PER_MIN, " SECOND");
        return s;
    }
    // The part helper is not used here because zero can occur: it adds the S only above 1 and
    // would write "0 SECOND".
    return std::to_string(time) + (time == 1 ? " SECOND" : " SECONDS");
}

std::string CommafyNumber(int32_t number) { return platform::FormatThousands(number); }

std::string CommafyNumber(int64_t number) { return platform::FormatThousands(number); }

std::string StripExtensions(const std::string& file) { return Kestrel::Util::StripExtensions(file); }

// Removes the space character alone; tabs and line breaks stay.
std::string StripSpaces(const std::string& word) {
    std::string out;
    for (const char c : word)
        if (c != ' ') out += c;
    return out;
}

std::string GetLeagueIcon(LeagueType league) {
    // The switch works on the number behind the enum, and a value outside 0 to 3 gets the bronze
    // icon.
    switch (static_cast<int>(league)) {
        case 0: return ZV_UI("04_Trophy_Diamond");
        case 1: return ZV_UI("04_Trophy_Platinum");
        case 2: return ZV_UI("01_Trophy_Gold");
        case 3: return ZV_UI("03_Trophy_Silver");
        default: return ZV_UI("05_Trophy_Bronze");
    }
}

// ---- device and application

std::string DeviceId() {
    if (!__deviceId.empty()) return __deviceId;
    LocalStorage& store = LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
    std::string id;
    if (store.HasKey(LocalStoreKey::DeviceId)) id = store.GetString(LocalStoreKey::DeviceId).value_or("");
    // An empty saved id was written before the identifier was known: ask again rather than keep it.
    if (id.empty()) id = DeviceUniqueIdentifier().value_or("");
    // An empty id is cached and saved too, but neither check above accepts one, so the next call
    // asks again.
    __deviceId = id;
    store.SetString(LocalStoreKey::DeviceId, id);
    return id;
}

std::optional<std::string> DeviceUniqueIdentifier() {
    if (_DeviceUniqueIdentifier) return _DeviceUniqueIdentifier;
    // The request is made without a callback, and its answer is left in _DeviceUniqueIdentifier
    // for a later call. Until it arrives, each call here starts another request.
    FetchAdvertisingIdentifier();
    return std::nullopt;
}

// "AB-12_cd" becomes "ab12cd". An empty value is stored as well, and from then on the identifier
// counts as known.
void SetDeviceUniqueIdentifier(const std::string& value) {
    std::string out;
    for (const char c : value) {
        if (c == ' ' || c == '-' || c == '_') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    _DeviceUniqueIdentifier = out;
}

void FetchAdvertisingIdentifier(std::function<void(const std::string&)> callback) {
    // Answered already this launch: the answer is given at once, so whoever waits for it (the
    // splash) loses no frame to the platform's round trip.
    if (_DeviceUniqueIdentifier && callback) {
        callback(*_DeviceUniqueIdentifier);
        return;
    }
    const bool started = platform::Device::RequestAdvertisingIdentifierAsync(
        [callback](const std::string& advertisingId, bool /*trackingEnabled*/, const std::string& /*error*/) {
            // The value is normalised before the callback sees it, so a caller gets the same form
            // here as from the early return above.
            SetDeviceUniqueIdentifier(advertisingId);
            if (callback) callback(*_DeviceUniqueIdentifier);
        });
    // On this path _DeviceUniqueIdentifier stays unset, so a later call asks the platform again.
    if (!started) {
        // Whoever waits for the answer (the splash) must not wait forever.
        engine::Debug::LogError("[Utils] The advertising identifier request could not be started");
        if (callback) callback("");
    }
}

// Compares the id kept from earlier, possibly from a previous launch, with the one the platform
// has given in this launch. An identifier not yet known counts as a change.
bool DidDeviceIdChange() {
    const std::string id = DeviceId();
    const auto unique = DeviceUniqueIdentifier();
    return !unique || id != *unique;
}

std::string AppVersion() { return platform::Device::AppVersion(); }

float AppBuildNumber() { return platform::ParseFloat(platform::Device::AppBuildNumber); }

void GoToAppStore() { platform::Device::OpenURL(zv::settings::kStoreUrl); }

// ---- numbers and random choice

float mapClamped(float in1, float out1, float in2, float out2, float v) {
    const auto clamp01 = [](float t) { return std::clamp(t, 0.0f, 1.0f); };
    // Maps v from the in range to the out range and holds it at the ends: mapClamped(0, 10, 4, 20,
    // 1) has t = 0.25 and gives 12.5.
    if (in1 < in2) {
        const float t = clamp01((v - in1) / (in2 - in1));
        return out1 + (out2 - out1) * t;
    }
    // A descending input range is measured from its lower end, in2, so swapping the two pairs of
    // arguments leaves the result the same: mapClamped(4, 20, 0, 10, 1) is also 12.5.
    if (in1 > in2) {
        const float t = clamp01((v - in2) / (in1 - in2));
        return out2 + (out1 - out2) * t;
    }
    // Equal ends leave no range to divide by.
    return out1;
}

float RandomMapClamped(float min, float max) { return mapClamped(0, min, 1, max, engine::Random::value()); }

std::string PickWeightedRandom(const std::vector<std::string>& valueTable, const std::vector<float>& weightTable) {
    return PickWeightedRandomRef(valueTable, weightTable);
}

// The reference points into valueTable, so the table must outlive its use and stay unchanged
// meanwhile. Take PickWeightedRandom, which copies, when that is not certain.
const std::string& PickWeightedRandomRef(const std::vector<std::string>& valueTable,
                                         const std::vector<float>& weightTable) {
    if (valueTable.empty()) throw std::out_of_range("PickWeightedRandom: the value table is empty");
    if (weightTable.size() < valueTable.size())
        throw std::out_of_range("PickWeightedRandom: the weight table is shorter than the value table");
    // Entries with a weight of zero or less are passed over; if no weight is positive, the first
    // value is returned.
    size_t index = 0;
    float sum = 0;
    for (size_t i = 0; i < valueTable.size(); ++i) {
        const float w = weightTable[i];
        if (w <= 0) continue;
        sum += w;
        // One pass is enough because sum holds the weights so far. With weights 1 and 3 the first
        // entry is taken at once, then the second replaces it if 3 >= 4 * r, that is for r up to
        // 0.75.
        const float r = engine::Random::value();
        if (w >= sum * r) index = i;  // each later entry replaces the pick with probability w / sum
    }
    if (index >= valueTable.size()) {
        LogError("something went wrong " + std::to_string(valueTable.size()) + " " +
                 std::to_string(weightTable.size()) + " " + std::to_string(index));
    }
    return valueTable[index];
}

namespace {

// The loops below never end for an infinite angle and stall on huge ones.
float TameAngle(float a) { return std::fabs(a) > 1.0e6f ? std::fmod(a, 360.0f) : a; }

}  // namespace

float ClampAngle180(float a) {
    // Infinity and NaN come back unchanged, so a caller must be ready for a result outside the
    // range.
    if (!std::isfinite(a)) return a;
    // TameAngle keeps the number of turns below small. The upper bound is excluded: 190 becomes
    // -170 and 180 becomes -180.
    a = TameAngle(a);
    while (a >= 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

float ClampAngle360(float a) {
    if (!std::isfinite(a)) return a;
    // The same steps with the range moved: -90 becomes 270 and 360 becomes 0.
    a = TameAngle(a);
    while (a >= 360) a -= 360;
    while (a < 0) a += 360;
    return a;
}

bool IsCollidingRadius(float x, float y, float x2, float y2, float rad) {
    // Comparing squares saves the square root. The test is strict, so (0, 0) and (3, 4) with rad 5
    // do not collide: 25 < 25 is false.
    return (x - x2) * (x - x2) + (y - y2) * (y - y2) < rad * rad;
}

// ---- JSON and collections

std::vector<std::vector<float>> GetListOfArrayFromJSON(const platform::JSONNode& js, const std::string& key) {
    // The key is tested first, so Get runs only on one that exists. A wrong shape throws, here or
    // at a row, and no partial list is returned; rows may differ in length.
    if (!js.HasKey(key) || !js.Get(key).IsArray())
        throw platform::JsonError("'" + key + "' does not hold a list");
    std::vector<std::vector<float>> out;
    for (const auto& row : js.Get(key).AsArray()) {
        if (!row.IsArray()) throw platform::JsonCastError("An element of '" + key + "' is not a list");
        std::vector<float> numbers;
        for (const auto& n : row.AsArray()) numbers.push_back(n.AsFloat());
        out.push_back(std::move(numbers));
    }
    return out;
}

std::string GetStringFromDictionary(const platform::JsonDict& dictionary) { return platform::SerializeJSON(dictionary); }

std::optional<platform::JsonDict> GetDictionaryFromJSONString(const std::string& text) {
    return platform::TryParseDictionary(text);
}

// Builds the text by hand, calling itself for nested objects, and puts a comma after each entry,
// the last included. GetStringFromDictionary is the one that goes through the JSON serializer.
std::string DictionaryToString(const platform::JsonDict& dict) {
    std::string out = "{\n";
    for (const auto& [key, value] : dict.items()) {
        out += "\"" + key + "\":";
        if (value.is_object())
            out += DictionaryToString(value);
        else if (value.is_string())
            out += "\"" + value.get<std::string>() + "\"";
        else
            out += platform::TextForm(value);
        out += ",\n";
    }
    return out + "\n}";
}

// ---- logging

void Log(const std::string& message) {
    if (IsLogEnabled) engine::Debug::Log(message);
}

void LogError(const std::string& message) {
    if (IsLogEnabled) engine::Debug::LogError(message);
}

namespace {

std::vector<std::string> Texts(const platform::JsonValue& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(platform::TextForm(e));
    return out;
}

}  // namespace

void LogObject(const platform::JsonValue& obj) {
    // Log would drop the lines anyway; leaving here saves building the texts.
    if (!IsLogEnabled) return;
    if (obj.is_object())
        LogDictionary(obj);
    else if (obj.is_array())
        LogList(Texts(obj));
    else
        Log(platform::TextForm(obj));
}

void LogDictionary(const platform::JsonDict& obj) {
    if (!IsLogEnabled) return;
    Log("{");
    for (const auto& [key, value] : obj.items()) {
        if (value.is_object()) {
            Log(key + " : ");
            LogDictionary(value);
        } else if (value.is_array()) {
            // Only objects are followed down. An array's elements are each written on one line by
            // TextForm, even when they are lists or objects themselves.
            Log(key + " : ");
            LogList(Texts(value));
        } else {
            Log(key + " : " + platform::TextForm(value));
        }
    }
    Log("}");
}

void LogList(const std::vector<std::string>& obj) {
    if (!IsLogEnabled) return;
    Log("{");
    for (const auto& item : obj) Log(item);
    Log("}");
}

// ---- web routines

int32_t GetRequestNumber() { return ++_RequestNumber; }

bool IsInternetReachable() { return _IsInternetReachable; }

void SetIsInternetReachable(bool reachable) { _IsInternetReachable = reachable; }

engine::Routine ExecuteGetCommand(std::string url, RequestCallback callback) {
    // An offline GET ends here without using up a request number, and its callback must accept
    // nullptr.
    if (!IsInternetReachable()) {
        if (callback) callback(nullptr);
        co_return;
    }
    GetRequestNumber();
    auto request = platform::WebRequest::Create(url, "GET");
    co_await request->SendWebRequest();
    if (callback) callback(request);
}

engine::Routine ExecutePostCommand(std::string url, std::string data, RequestCallback callback) {
    return ExecutePostCommand("", std::move(url), std::move(data), std::move(callback));
}

engine::Routine ExecutePostCommand(std::string authToken, std::string url, std::string data,
                                   RequestCallback callback) {
    // The number is taken once and kept in a local, since other requests may raise the counter
    // before this one ends.
    const int32_t number = GetRequestNumber();
    auto request = platform::WebRequest::Create(url, "POST");
    request->SetBody(data);
    request->SetRequestHeader("Content-Type", "application/json");
    if (!authToken.empty()) request->SetRequestHeader("Authorization", "Bearer " + authToken);
    Log("[HTTP POST] Request " + std::to_string(number) + " " + url + " " + data);
    Log(" www " + request->method() + " " + request->url());  // never the headers: they hold the token
    co_await request->SendWebRequest();
    if (callback) callback(request);
}

// Resets memory only. An identifier saved in local storage survives, and DeviceId will read it
// back.
void ResetForTests() {
    IsLogEnabled = false;
    __deviceId.clear();
    _DeviceUniqueIdentifier.reset();
    _IsInternetReachable = true;
    _RequestNumber = 0;
    DeviceIdChanged = false;
}

}  // namespace Utils

// ---- ColorUtils

engine::Color ColorUtils::FromRGB(const std::string& color) {
    // A "#" found anywhere counts as present, not just one in front.
    const std::string text = color.find('#') == std::string::npos ? "#" + color : color;
    return ParseHtmlColor(text).value_or(engine::Color(0, 0, 0, 0));
}

// Tiers 3 and 2 have their own colours; any other number gets the last one.
engine::Color ColorUtils::GetTierFrameColor(int32_t tier) {
    return FromRGB(tier == 3 ? "#F0BE2A" : (tier == 2 ? "#D2CBDF" : "#506AE9"));
}

engine::Color ColorUtils::GetTierHeaderColor(int32_t tier) {
    return FromRGB(tier == 3 ? "#FFAC00" : (tier == 2 ? "#636DA7" : "#714ECF"));
}
