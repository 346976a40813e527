// The in-house framework's static helpers: time, JSON documents from a cached file or a built-in
// text, SHA-1, text, number and collection helpers. The game uses only a few of them (the store,
// the configuration base and the analytics pipeline); the rest are kept for the framework.
#pragma once

#include <algorithm>
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/application.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "framework/xml_serializer.h"
#include "platform/clock.h"
#include "platform/entropy.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/json_dict.h"

namespace engine {
class GameObject;
}

// ---- for the network, device and widget helpers
namespace engine {
class Sprite;
class UITexture;
struct Texture;
}  // namespace engine
namespace platform {
class WebRequest;
}

namespace Kestrel {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vector4&) const = default;
};

class Util {
public:
    using JsonValue = platform::JsonValue;
    using JsonDict = platform::JsonDict;
    using TextCodec = std::function<std::string(const std::string&)>;  // an encoder or decoder of file texts
    template <class V>
    using OrderedMap = nlohmann::ordered_map<std::string, V>;

    // static state
    static inline TextCodec JSON_ENCODER_DECODER = [](const std::string& s) { return s; };
    static inline bool _IsInternetReachable = true;
    static inline std::atomic<int32_t> _RequestNumber{0};
    static inline std::mt19937 _rdm{};  // default seed; read by nothing
    static std::mt19937& _Random();  // seeded on first use with the local millisecond (Entropy::ClockSeed)
    static inline const std::vector<std::string> STRING_FORMAT{"{0}", "{1}", "{2}", "{3}", "{4}"};
    static inline engine::RoutineHandle _IsCheckingForInternet;

    // ---- time
    static int64_t CurrentUTCTimestamp();
    static int64_t ToUnixTimestamp(platform::DateTime dateTime);  // truncated toward zero
    static platform::DateTime FromUnixTimestamp(int64_t seconds);
    static double GetTimeZone();  // local offset from UTC in hours, one decimal, halves away from zero
    static void GetTimeComponents(int32_t time, int32_t& days, int32_t& hours, int32_t& minutes, int32_t& seconds);
    // Sets days to the span's whole days when there is at least one; the others stay as passed.
    static void GetFormattedTime(double spanSeconds, int32_t& days, int32_t& hours, int32_t& minutes,
                                 int32_t& seconds);

    // ---- JSON documents and files
    // The cached file "<cache>/<resourceName>" when it holds a document, else the built-in text.
    static std::optional<JsonDict> DeSerializeJsonDocFromCacheOrResource(const std::string& resourceName);
    static std::optional<JsonDict> DeSerializeJsonDocFromCacheOrResource(const std::string& resourceName,
                                                                          const TextCodec& decodeMethod);
    static std::optional<JsonDict> DeSerializeEncodedJsonDocFromCacheOrResource(const std::string& resourceName);
    static std::optional<JsonDict> DeSerializeJsonDocFromFile(const std::string& filePath);
    static std::optional<JsonDict> DeSerializeJsonDocFromFile(const std::string& filePath,
                                                              const TextCodec& decodeMethod);
    static std::optional<JsonDict> DeSerializeJsonDocFromResource(const std::string& resourceName);
    static std::optional<JsonDict> DeSerializeJsonDocFromResource(const std::string& resourceName,
                                                                  const TextCodec& decodeMethod);
    static std::optional<JsonDict> DeSerializeJSON(std::string_view text);  // errors reach the caller
    static bool SerializeJsonDocToFile(const std::string& filePath, const JsonDict* jsonDoc);
    static bool SerializeJsonDocToFile(const std::string& filePath, const JsonDict* jsonDoc,
                                       const TextCodec& encodeMethod);
    static bool SerializeJsonDocToEncodedFile(const std::string& filePath, const JsonDict* jsonDoc);
    static std::optional<std::string> ReadTextFromResource(const std::string& resourceName);

    // Elements as T in order; none for an absent array. T = std::optional<U> keeps null elements absent.
    template <class T>
    static std::optional<std::vector<T>> ConvertToListFromJsonArray(const JsonValue* array);
    template <class Map>
    static JsonDict ConvertToGenericDictionary(const Map& dictionary);  // keys by text form; the last wins
    static OrderedMap<int32_t> ConvertStringObjectDictionaryToStringInt(const JsonDict& dictionary);
    static OrderedMap<std::string> ConvertStringObjectDictionaryToStringString(const JsonDict* dictionary);
    static std::string ConvertToString(const OrderedMap<std::string>& dictionary);  // "k:v,k2:v2"
    static JsonValue NormalizeJSONValue(const JsonValue& value);  // object keys by lower-case form, deep
    static std::optional<std::string> SortAndGenerateHash(const JsonValue& value);  // none for null

    // XML form of plain objects (see xml_serializer.h for what a type provides)
    template <class T>
    static void SerializeToXML(const T& object, const std::string& path);  // replaces the file
    template <class T>
    static std::optional<T> DeSerializeFromFile(const std::string& path);  // none when missing
    template <class T>
    static std::optional<T> DeSerializeFromResource(const std::string& resourceName);
    template <class T>
    static std::optional<T> DeSerializeGameResourceObject(const std::string& resourceName);  // cache, else resource

    static std::string GetFilePath(const std::string& resourceName);
    static std::string FileUpdateLocation();
    static std::string PersistentDataPath();  // the desktop keeps it in the cache folder

    // ---- digests and texts
    static std::string SHA1Encode(std::string_view text);  // 40 lower-case hex digits of the ASCII bytes
    static std::string ROT47Str(std::string_view text);    // printable ASCII rotated; its own inverse
    static std::optional<std::string> ToTitleCase(const std::optional<std::string>& word);
    static std::string StripExtensions(const std::string& file);
    static bool ContainsTerm(const std::string& text, const std::string& term);  // regex, any case
    static bool IsEmailValid(const std::string& text);
    static bool IsNameValid(const std::string& text);
    static bool IsPlayerNameValid(const std::string& text);
    static bool IsMobileNumberValid(const std::string& text);
    static bool IsNumberValid(const std::string& text);
    static std::string GetFormattedLocalisedString(std::string text, const std::vector<std::string>& values);
    static std::string GetFormattedLocalisedString(std::string text, const std::string& value);
    static std::string PinGenerator(int32_t digits);
    static std::string RandomNickname(const JsonDict& document);
    static std::string GetFBAvatarURL(const std::string& id);

    // ---- numbers, colours and randomness
    static int32_t Median(std::vector<int32_t>& numbers);  // sorts the caller's array
    static bool IsNumber(const std::any& value);
    static bool IsPrime(int64_t number);
    static float GetRandomNumber(float min, float max);        // [min, max)
    static int32_t GetRandomNumber(int32_t min, int32_t max);  // [min, max)
    static int32_t GetRequestNumber();                         // 1 on the first call
    static float AngleOfProjectile(float vx, float vy);        // radians
    static engine::Vector2 GetTrajectoryCoordinate(float x, float vx, float vy, float g);
    static int32_t GetNumCoins(float vx);
    static int32_t GetIntervalLength(float vx, float vy, float g);
    static engine::Color GetColorByCode(const std::string& code);
    static engine::Color GetColor(const std::string& hex);
    static engine::Vector3 UpdateVector3(engine::Vector3 v, float x, float y, float z);
    static Vector4 UpdateVector4(Vector4 v, float x, float y, float z, float w);

    // ---- collections
    template <class Seq, class Pred>
    static auto FirstOrDefault(const Seq& sequence, Pred predicate) -> typename Seq::value_type;
    template <class Seq>
    static auto FirstOrDefault(const Seq& sequence) -> typename Seq::value_type;
    template <class Seq, class T>
    static bool Contains(const Seq* sequence, const T& value);  // false for an absent sequence
    template <class Seq, class T>
    static bool Contains(const Seq& sequence, const T& value) {
        return Contains(&sequence, value);
    }
    template <class T, class F>
    static auto Select(const std::vector<T>& sequence, F selector);
    template <class T, class F>
    static auto SelectMany(const std::vector<T>& sequence, F selector);
    template <class T, class P>
    static std::vector<T> FilterList(const std::vector<T>* sequence, P predicate);
    template <class T, class P>
    static int32_t Count(const std::vector<T>* sequence, P predicate);
    template <class T, class P>
    static int32_t IndexOf(const std::vector<T>* list, P predicate);
    template <class T, class P>
    static bool Any(const std::vector<T>* sequence, P predicate);
    template <class T, class P>
    static bool All(const std::vector<T>* sequence, P predicate);
    template <class T>
    static std::vector<T> UniqueList(const std::vector<T>& list);
    template <class T>
    static void AddElementToArray(std::vector<T>& array, T item);
    template <class T>
    static std::vector<T> Shuffle(const std::vector<T>& list);
    template <class T, class F>
    static void ForEach(const std::vector<T>& sequence, F action);
    template <class T, class F>
    static T MaxBy(const std::vector<T>* sequence, F selector);
    template <class T, class F, class C>
    static T MaxBy(const std::vector<T>* sequence, F selector, C comparer);  // comparer: a less-than
    template <class T, class F>
    static std::function<int(const T&, const T&)> GetComparisonAscending(F selector);
    template <class T, class F>
    static std::function<int(const T&, const T&)> GetComparisonDescending(F selector);

    // ---- other
    // Bounded retry: method(attemptsLeft, done) runs again after done(false), at most count times.
    using ApiAttempt = std::function<void(int32_t attemptsLeft, std::function<void(bool)> done)>;
    static void TryApiCall(int32_t count, ApiAttempt method);

    // the engine's log, always
    static void Log(const std::string& message);
    static void Log(const std::string& message, const engine::GameObject* context);
    static void LogError(const std::string& message);

    static void ResetForTests();

    // ==== network, device and widget helpers (util_network.cpp); nothing in the game calls them ====

    // requests: each returns a routine for the caller to start; it ends after its callback
    using RequestCallback = std::function<void(std::shared_ptr<platform::WebRequest> request)>;
    using PingCallback = std::function<void(float elapsed)>;
    using TextureCallback = std::function<void(bool arrived)>;
    static bool IsInternetReachable() { return _IsInternetReachable; }  // set only by the reachability check
    static engine::Routine ExecuteGetCommand(std::string url, RequestCallback callback);  // none when offline
    static engine::Routine ExecutePostCommand(std::string url, std::string data, RequestCallback callback);
    static engine::Routine ExecutePostCommandWithBasicAuth(std::string url, std::string username,
                                                           std::string password, std::string data,
                                                           RequestCallback callback);
    // Polls a ping every 0.1 s until it answers or the time-out is reached; the callback gets the
    // elapsed time as a float sum of 0.1 steps (a ping without answer reports at least the time-out).
    static engine::Routine ExecutePingCommand(std::string address, float timeOut, PingCallback callback);
    static void StartInternetReachabilityCheck();  // nothing while a check runs
    static engine::Routine TestInternetConnection();  // endless: ping, then wait 20 s (answered) or 5 s

    // device
    static std::string DeviceId();
    static std::string DeviceModel();
    static std::string DeviceName();
    static std::string DeviceLanguage();  // "English", ...
    static bool IsAppInstalled(const std::string& bundleID);  // the desktop has no other apps' intents: false
    static bool IsIPhoneX() { return false; }
    static bool IsIpad() { return false; }

    // screen and widgets, in a 720-unit-high layout
    static float uiScreenWidth();
    static float uiScreenHeight() { return 720; }
    static int32_t GetActualPanelWidth(float width);  // uiScreenWidth - width, toward zero
    static engine::Vector2 GetScale(float panelWidth);
    static void SetSpriteWithScale(engine::Sprite* sprite, const std::string& iconName, float scale);
    static void SetSpriteWithHeight(engine::Sprite* sprite, const std::string& iconName, float height);
    static void SetObjectBySize(int32_t size, engine::GameObject* object);        // the longer side = size
    static void SetObjectBySizeHeight(int32_t size, engine::GameObject* object);  // the height = size

    // textures: a built-in one named by the URL without its extension, else a download
    static std::shared_ptr<engine::Texture> GetTexture(const std::string& path);
    static void SetOrDownloadTexture(const std::string& url, engine::UITexture* contentTexture,
                                     engine::GameObject* loadingIcon, TextureCallback callback);
    static engine::RoutineHandle DownloadTexture(const std::string& url, engine::UITexture* contentTexture,
                                                 engine::GameObject* loadingIcon, TextureCallback callback);

private:
    template <class K>
    static std::string KeyText(const K& key);
    template <class F>
    static bool IsAbsent(const F& f);
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStdFunction : std::false_type {};
template <class R, class... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

// ---- template definitions

template <class T>
std::optional<std::vector<T>> Util::ConvertToListFromJsonArray(const JsonValue* array) {
    if (!array || array->is_null()) return std::nullopt;
    if (!array->is_array()) throw platform::JsonCastError("Value is not an array");
    std::vector<T> out;
    out.reserve(array->size());
    for (const auto& e : *array) {
        try {
            if constexpr (IsOptional<T>::value) {
                out.push_back(e.is_null() ? T{} : T{e.template get<typename T::value_type>()});
            } else {
                out.push_back(e.template get<T>());
            }
        } catch (const nlohmann::json::exception& ex) {
            throw platform::JsonCastError(ex.what());
        }
    }
    return out;
}

template <class T>
void Util::SerializeToXML(const T& object, const std::string& path) {
    XmlElement root{T::XmlRoot, {}, {}, {}};
    T copy = object;
    XmlOut out(root);
    copy.Xml(out);
    std::string error;
    if (!platform::Files::WriteAllTextAtomic(path, WriteXml(root), &error)) throw platform::Error(error);
}

template <class T>
std::optional<T> Util::DeSerializeFromFile(const std::string& path) {
    if (!platform::Files::Exists(path)) return std::nullopt;
    std::string error;
    const auto text = platform::Files::ReadAllText(path, &error);
    if (!text) throw platform::Error(error);
    T object{};
    const XmlElement root = ParseXml(*text);
    XmlIn in(root);
    object.Xml(in);
    return object;
}

template <class T>
std::optional<T> Util::DeSerializeFromResource(const std::string& resourceName) {
    const auto text = ReadTextFromResource(resourceName);
    if (!text) return std::nullopt;
    T object{};
    const XmlElement root = ParseXml(*text);
    XmlIn in(root);
    object.Xml(in);
    return object;
}

template <class T>
std::optional<T> Util::DeSerializeGameResourceObject(const std::string& resourceName) {
    const std::string cached = engine::Application::temporaryCachePath() + resourceName;  // plain concatenation
    if (platform::Files::Exists(cached)) return DeSerializeFromFile<T>(cached);
    return DeSerializeFromResource<T>(resourceName);
}

template <class K>
std::string Util::KeyText(const K& key) {
    if constexpr (std::is_same_v<K, bool>) {
        return key ? "True" : "False";
    } else if constexpr (std::is_integral_v<K>) {
        return std::to_string(key);
    } else if constexpr (std::is_floating_point_v<K>) {
        return platform::FormatDouble(static_cast<double>(key));
    } else {
        return std::string(key);
    }
}

template <class F>
bool Util::IsAbsent(const F& f) {
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>)
        return f == nullptr;
    else if constexpr (IsStdFunction<F>::value)
        return !f;
    else
        return false;
}

template <class Map>
Util::JsonDict Util::ConvertToGenericDictionary(const Map& dictionary) {
    JsonDict out = JsonDict::object();
    for (const auto& [key, value] : dictionary) out[KeyText(key)] = value;
    return out;
}

template <class Seq, class Pred>
auto Util::FirstOrDefault(const Seq& sequence, Pred predicate) -> typename Seq::value_type {
    for (const auto& item : sequence)
        if (predicate(item)) return item;
    return typename Seq::value_type{};
}

template <class Seq>
auto Util::FirstOrDefault(const Seq& sequence) -> typename Seq::value_type {
    for (const auto& item : sequence) return item;
    return typename Seq::value_type{};
}

template <class Seq, class T>
bool Util::Contains(const Seq* sequence, const T& value) {
    if (!sequence) return false;
    for (const auto& item : *sequence)
        if (item == value) return true;
    return false;
}

template <class T, class F>
auto Util::Select(const std::vector<T>& sequence, F selector) {
    std::vector<std::decay_t<std::invoke_result_t<F, const T&>>> out;
    out.reserve(sequence.size());
    for (const auto& item : sequence) out.push_back(selector(item));
    return out;
}

template <class T, class F>
auto Util::SelectMany(const std::vector<T>& sequence, F selector) {
    using Inner = std::decay_t<std::invoke_result_t<F, const T&>>;
    std::vector<typename Inner::value_type> out;
    for (const auto& item : sequence)
        for (const auto& inner : selector(item)) out.push_back(inner);
    return out;
}

template <class T, class P>
std::vector<T> Util::FilterList(const std::vector<T>* sequence, P predicate) {
    std::vector<T> out;
    if (!sequence) return out;
    for (const auto& item : *sequence)
        if (predicate(item)) out.push_back(item);
    return out;
}

template <class T, class P>
int32_t Util::Count(const std::vector<T>* sequence, P predicate) {
    return static_cast<int32_t>(FilterList(sequence, predicate).size());
}

template <class T, class P>
int32_t Util::IndexOf(const std::vector<T>* list, P predicate) {
    if (!list) return -1;
    for (size_t i = 0; i < list->size(); ++i)
        if (predicate((*list)[i])) return static_cast<int32_t>(i);
    return -1;
}

template <class T, class P>
bool Util::Any(const std::vector<T>* sequence, P predicate) {
    if (!sequence) return false;
    return std::any_of(sequence->begin(), sequence->end(), predicate);
}

template <class T, class P>
bool Util::All(const std::vector<T>* sequence, P predicate) {
    if (!sequence) return true;
    return std::all_of(sequence->begin(), sequence->end(), predicate);
}

template <class T>
std::vector<T> Util::UniqueList(const std::vector<T>& list) {
    std::vector<T> out;
    for (const auto& item : list)
        if (std::find(out.begin(), out.end(), item) == out.end()) out.push_back(item);
    return out;
}

template <class T>
void Util::AddElementToArray(std::vector<T>& array, T item) {
    std::vector<T> longer(array);
    longer.push_back(std::move(item));
    array = std::move(longer);
}

template <class T>
std::vector<T> Util::Shuffle(const std::vector<T>& list) {
    std::mt19937 rng(platform::Entropy::ClockSeed());
    std::vector<T> copy(list);
    size_t n = copy.size();
    while (n > 1) {
        const size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
        --n;
        std::swap(copy[k], copy[n]);
    }
    return copy;
}

template <class T, class F>
void Util::ForEach(const std::vector<T>& sequence, F action) {
    for (const auto& item : sequence) action(item);
}

template <class T, class F>
T Util::MaxBy(const std::vector<T>* sequence, F selector) {
    return MaxBy(sequence, selector, std::less<>());
}

template <class T, class F, class C>
T Util::MaxBy(const std::vector<T>* sequence, F selector, C comparer) {
    if (!sequence) throw std::invalid_argument("source");
    if (IsAbsent(selector)) throw std::invalid_argument("selector");
    if (IsAbsent(comparer)) throw std::invalid_argument("comparer");
    if (sequence->empty()) throw std::out_of_range("Sequence contains no elements");
    size_t best = 0;
    auto bestKey = selector((*sequence)[0]);
    for (size_t i = 1; i < sequence->size(); ++i) {
        auto key = selector((*sequence)[i]);
        if (comparer(bestKey, key)) {  // strictly greater only: the first of equal maxima wins
            best = i;
            bestKey = std::move(key);
        }
    }
    return (*sequence)[best];
}

template <class T, class F>
std::function<int(const T&, const T&)> Util::GetComparisonAscending(F selector) {
    return [selector](const T& a, const T& b) {
        const auto x = selector(a);
        const auto y = selector(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    };
}

template <class T, class F>
std::function<int(const T&, const T&)> Util::GetComparisonDescending(F selector) {
    return [selector](const T& a, const T& b) {
        const auto x = selector(b);
        const auto y = selector(a);
        return x < y ? -1 : (y < x ? 1 : 0);
    };
}

}  // namespace Kestrel
