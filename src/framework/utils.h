// The game's static helpers: UTC clock and day starts, duration and number texts, the device
// identifier, weighted random choice, clamped mapping, angle wrapping, JSON helpers and logging
// that stays silent unless IsLogEnabled is set.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "platform/clock.h"
#include "platform/json_dict.h"

namespace platform {
class JSONNode;
class WebRequest;
}  // namespace platform

enum class LeagueType;

namespace Utils {

// ---- state
inline bool IsLogEnabled = false;  // gates Log and LogError; the developer switch turns it on
inline std::string __deviceId;     // cached device identifier
inline std::optional<std::string> _DeviceUniqueIdentifier;  // normalised advertising identifier
inline bool _IsInternetReachable = true;
inline std::atomic<int32_t> _RequestNumber{0};
inline bool DeviceIdChanged = false;  // read by nothing

inline constexpr int64_t SECS_PER_MIN = 60;
inline constexpr int64_t SECS_PER_HOUR = 3600;
inline constexpr int64_t SECS_PER_DAY = 86400;

// ---- clock (UTC)
platform::DateTime CurrentUTCTime();
int64_t CurrentUTCTimestamp();  // the clock of every timer, cooldown and upload record
int64_t ToUnixTimestamp(platform::DateTime dt);
platform::DateTime FromUnixTimestamp(int64_t timestamp);
int64_t UTCDayStartTimeStamp(int64_t timestamp);  // whole days, truncated toward zero
int64_t CurrentUTCDayStartTimeStamp();
bool IsThisNextDay(int64_t oldDayTimestamp);
bool IsThisNextDay(platform::DateTime oldDay);  // a year, month or day before today's

// ---- texts
std::string TimeStringShort(int64_t time);  // 0S, 1M 1S, 1H 1M 1S, 1D 1H
std::string TimeStringLong(int64_t time, bool onlyOne);
std::string CommafyNumber(int32_t number);  // 1,234,567
std::string CommafyNumber(int64_t number);
std::string StripExtensions(const std::string& file);
std::string StripSpaces(const std::string& word);
std::string GetLeagueIcon(LeagueType league);

// ---- device and application
std::string DeviceId();  // empty until the advertising identifier is known
std::optional<std::string> DeviceUniqueIdentifier();  // none until known; asks for it then
void SetDeviceUniqueIdentifier(const std::string& value);  // without " ", "-", "_", in lower case
// Asks the platform, or answers at once (inside the call) when it has answered already.
void FetchAdvertisingIdentifier(std::function<void(const std::string&)> callback = nullptr);
bool DidDeviceIdChange();
std::string AppVersion();
float AppBuildNumber();
void GoToAppStore();

// ---- numbers and random choice
float mapClamped(float in1, float out1, float in2, float out2, float v);
float RandomMapClamped(float min, float max);
std::string PickWeightedRandom(const std::vector<std::string>& valueTable, const std::vector<float>& weightTable);
// The same pick, the table's own entry (no copy).
const std::string& PickWeightedRandomRef(const std::vector<std::string>& valueTable,
                                         const std::vector<float>& weightTable);
float ClampAngle180(float a);  // into [-180, 180)
float ClampAngle360(float a);  // into [0, 360)
bool IsCollidingRadius(float x, float y, float x2, float y2, float rad);

// ---- JSON and collections
std::vector<std::vector<float>> GetListOfArrayFromJSON(const platform::JSONNode& js, const std::string& key);
std::string GetStringFromDictionary(const platform::JsonDict& dictionary);
std::optional<platform::JsonDict> GetDictionaryFromJSONString(const std::string& text);
std::string DictionaryToString(const platform::JsonDict& dict);

template <class T, class P>
std::vector<T> FilterList(const std::vector<T>* list, P comparator) {
    std::vector<T> out;
    if (!list) return out;
    for (const auto& item : *list)
        if (comparator(item)) out.push_back(item);
    return out;
}
template <class T, class F>
std::function<int(const T&, const T&)> GetComparisonAscending(F fieldSelector) {
    return [fieldSelector](const T& a, const T& b) {
        const auto x = fieldSelector(a);
        const auto y = fieldSelector(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    };
}
template <class T, class F>
std::function<int(const T&, const T&)> GetComparisonDescending(F fieldSelector) {
    return [fieldSelector](const T& a, const T& b) {
        const auto x = fieldSelector(b);
        const auto y = fieldSelector(a);
        return x < y ? -1 : (y < x ? 1 : 0);
    };
}

// ---- logging (gated)
void Log(const std::string& message);
void LogError(const std::string& message);
void LogObject(const platform::JsonValue& obj);
void LogDictionary(const platform::JsonDict& obj);
void LogList(const std::vector<std::string>& obj);

// ---- web routines (nothing calls them); start them with a behaviour's StartRoutine
using RequestCallback = std::function<void(std::shared_ptr<platform::WebRequest>)>;
int32_t GetRequestNumber();
bool IsInternetReachable();
void SetIsInternetReachable(bool reachable);
engine::Routine ExecuteGetCommand(std::string url, RequestCallback callback);  // callback(none) when offline
engine::Routine ExecutePostCommand(std::string url, std::string data, RequestCallback callback);
engine::Routine ExecutePostCommand(std::string authToken, std::string url, std::string data, RequestCallback callback);

void ResetForTests();

}  // namespace Utils

// Colour texts and the card tier colours.
class ColorUtils {
public:
    static constexpr engine::Color Transparent{1, 1, 1, 0};

    static engine::Color FromRGB(const std::string& color);  // "#" added when missing; zero colour when unparsable
    static engine::Color GetTierFrameColor(int32_t tier);
    static engine::Color GetTierHeaderColor(int32_t tier);
};

// An editor attribute keeping the limits of a min-max slider; no effect at run time.
struct MinMaxRangeAttribute {
    MinMaxRangeAttribute(float minLimit, float maxLimit) : minLimit(minLimit), maxLimit(maxLimit) {}
    float minLimit;
    float maxLimit;
};

// A component whose operations do nothing.
class TestLogging : public engine::Behaviour {
public:
    void Start() override {}
    void Init() {}
    void OnStartGameButtonTap() {}
    void OnFTUECompleteTap() {}
};
