/*
 * Static helpers for time, JSON documents, texts, numbers and retries. Documents are read as text,
 * decoded by an optional codec and then parsed, and writing runs the same steps backwards; the
 * cache variants try a file first and a built-in resource second. The members shared between calls
 * are the default codec, the request counter, the random generator and the reachability flags that
 * ResetForTests sets.
 */
#include "framework/util.h"

#include <cctype>
#include <cmath>
#include <regex>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "framework/html_color.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "zv_settings.h"

namespace Kestrel {

using platform::Files;

// ---- time

int64_t Util::CurrentUTCTimestamp() { return ToUnixTimestamp(platform::Clock::UtcNow()); }

int64_t Util::ToUnixTimestamp(platform::DateTime dateTime) { return platform::Clock::ToUnixTimestamp(dateTime); }

platform::DateTime Util::FromUnixTimestamp(int64_t seconds) { return platform::Clock::FromUnixTimestamp(seconds); }

// Rounds to one decimal: an offset of 5.5 hours stays 5.5, while 5.75 becomes 57.5, then 58, and
// returns 5.8.
double Util::GetTimeZone() { return std::round(platform::Clock::LocalUtcOffsetHours() * 10.0) / 10.0; }

// Splits step by step. 90061 gives 1 second and 1501 minutes, then 25 hours and 1 minute, then 1
// day and 1 hour. A negative time leaves the larger parts at 0 and puts the negative remainder
// into seconds.
void Util::GetTimeComponents(int32_t time, int32_t& days, int32_t& hours, int32_t& minutes, int32_t& seconds) {
    days = hours = minutes = 0;
    seconds = time % 60;
    if (time >= 60) minutes = time / 60;
    if (minutes >= 60) {
        hours = minutes / 60;
        minutes %= 60;
    }
    if (hours > 23) {
        days = hours / 24;
        hours %= 24;
    }
}

// Writes days only, and only from one whole day on, so the caller must set the outputs beforehand.
// 200000 seconds give 2 days.
void Util::GetFormattedTime(double spanSeconds, int32_t& days, int32_t& /*hours*/, int32_t& /*minutes*/,
                            int32_t& /*seconds*/) {
    const double whole = std::trunc(spanSeconds / 86400.0);
    if (whole >= 1) days = static_cast<int32_t>(whole);
}

// ---- JSON documents and files

std::optional<Util::JsonDict> Util::DeSerializeJSON(std::string_view text) { return platform::DeSerializeJSON(text); }

std::optional<Util::JsonDict> Util::DeSerializeJsonDocFromFile(const std::string& filePath) {
    return DeSerializeJsonDocFromFile(filePath, JSON_ENCODER_DECODER);
}

// A missing file and an empty text, before or after decoding, read as none. A file that exists but
// cannot be read throws.
std::optional<Util::JsonDict> Util::DeSerializeJsonDocFromFile(const std::string& filePath,
                                                               const TextCodec& decodeMethod) {
    if (!Files::Exists(filePath)) return std::nullopt;
    std::string error;
    auto text = Files::ReadAllText(filePath, &error);
    if (!text) throw platform::Error(error);
    if (decodeMethod && !text->empty()) text = decodeMethod(*text);
    if (text->empty()) return std::nullopt;
    return platform::DeSerializeJSON(*text);  // bad text and a non-object reach the caller
}

std::optional<Util::JsonDict> Util::DeSerializeJsonDocFromResource(const std::string& resourceName) {
    // The null codec means the text is taken as it is; JSON_ENCODER_DECODER applies only to the
    // file methods without a codec argument.
    return DeSerializeJsonDocFromResource(resourceName, nullptr);
}

std::optional<Util::JsonDict> Util::DeSerializeJsonDocFromResource(const std::string& resourceName,
                                                                   const TextCodec& decodeMethod) {
    auto text = ReadTextFromResource(resourceName);
    if (!text || text->empty()) return std::nullopt;
    if (decodeMethod) text = decodeMethod(*text);
    JsonValue value;
    try {
        value = platform::ParseJson(*text);
    } catch (const platform::JsonParseError&) {
        return std::nullopt;  // a broken built-in text reads as none
    }
    if (value.is_null()) return std::nullopt;
    // Unlike broken syntax, valid JSON of another kind, such as a list, is an error that the
    // caller sees.
    if (!value.is_object()) throw platform::JsonCastError("Document '" + resourceName + "' is not an object");
    return value;
}

std::optional<Util::JsonDict> Util::DeSerializeJsonDocFromCacheOrResource(const std::string& resourceName) {
    return DeSerializeJsonDocFromCacheOrResource(resourceName, nullptr);
}

// The resource is used only when the cached file yields no document. An exception from a cached
// file goes to the caller, and the resource is not tried.
std::optional<Util::JsonDict> Util::DeSerializeJsonDocFromCacheOrResource(const std::string& resourceName,
                                                                          const TextCodec& decodeMethod) {
    const std::string path = Files::Join(engine::Application::temporaryCachePath(), resourceName);
    if (auto doc = DeSerializeJsonDocFromFile(path, decodeMethod)) return doc;
    return DeSerializeJsonDocFromResource(resourceName, decodeMethod);
}

// One codec serves both sources, so the built-in resource must be stored in ROT47 form as well as
// the cached file.
std::optional<Util::JsonDict> Util::DeSerializeEncodedJsonDocFromCacheOrResource(const std::string& resourceName) {
    return DeSerializeJsonDocFromCacheOrResource(resourceName, [](const std::string& s) { return ROT47Str(s); });
}

bool Util::SerializeJsonDocToFile(const std::string& filePath, const JsonDict* jsonDoc) {
    return SerializeJsonDocToFile(filePath, jsonDoc, JSON_ENCODER_DECODER);
}

// Reports failure by its result alone: a null document, an empty text and an exception from
// serializing, encoding or writing all give false.
bool Util::SerializeJsonDocToFile(const std::string& filePath, const JsonDict* jsonDoc,
                                  const TextCodec& encodeMethod) {
    if (!jsonDoc) return false;
    try {
        std::string text = platform::SerializeJSON(*jsonDoc);
        if (encodeMethod) text = encodeMethod(text);
        if (text.empty()) return false;
        return Files::WriteAllTextAtomic(filePath, text);
    } catch (const std::exception&) {
        return false;
    }
}

// The result can be read back with ROT47Str as the decoder, since the rotation is its own inverse.
bool Util::SerializeJsonDocToEncodedFile(const std::string& filePath, const JsonDict* jsonDoc) {
    return SerializeJsonDocToFile(filePath, jsonDoc, [](const std::string& s) { return ROT47Str(s); });
}

std::optional<std::string> Util::ReadTextFromResource(const std::string& resourceName) {
    return engine::Resources::LoadTextUtf8(resourceName);
}

Util::OrderedMap<int32_t> Util::ConvertStringObjectDictionaryToStringInt(const JsonDict& dictionary) {
    OrderedMap<int32_t> out;
    // Goes through the text form, so numbers and digits stored as text take the same path.
    for (const auto& [key, value] : dictionary.items()) out[key] = platform::ParseInt32(platform::TextForm(value));
    return out;
}

Util::OrderedMap<std::string> Util::ConvertStringObjectDictionaryToStringString(const JsonDict* dictionary) {
    OrderedMap<std::string> out;
    if (!dictionary) return out;
    for (const auto& [key, value] : dictionary->items()) out[key] = platform::TextForm(value);
    return out;
}

// The entries a=1 and b=2 give "a:1,b:2". Nothing is escaped, and the final loop strips all commas
// at the end, including those that belong to the last value.
std::string Util::ConvertToString(const OrderedMap<std::string>& dictionary) {
    std::string out;
    for (const auto& [key, value] : dictionary) out += key + ":" + value + ",";
    while (!out.empty() && out.back() == ',') out.pop_back();
    return out;
}

// Brings equal content into one form: objects are ordered by key without regard to case, at each
// depth, while lists keep their order because it carries meaning.
Util::JsonValue Util::NormalizeJSONValue(const JsonValue& value) {
    if (value.is_array()) {
        JsonValue out = JsonValue::array();
        for (const auto& e : value) out.push_back(NormalizeJSONValue(e));
        return out;
    }
    if (!value.is_object()) return value;
    auto lower = [](std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::vector<std::pair<std::string, const JsonValue*>> entries;
    for (const auto& [key, v] : value.items()) entries.emplace_back(key, &v);
    // Keys that differ only in case compare as equal; the stable sort keeps them in their incoming
    // order.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const auto& a, const auto& b) { return lower(a.first) < lower(b.first); });
    JsonValue out = JsonValue::object();
    for (const auto& [key, v] : entries) out[key] = NormalizeJSONValue(*v);
    return out;
}

// Two documents that differ only in the order of distinct keys get the same hash, unless keys
// differ by case alone. A null value has no hash.
std::optional<std::string> Util::SortAndGenerateHash(const JsonValue& value) {
    if (value.is_null()) return std::nullopt;
    return SHA1Encode(platform::SerializeJSON(NormalizeJSONValue(value)));
}

std::string Util::PersistentDataPath() { return engine::Application::temporaryCachePath(); }

std::string Util::GetFilePath(const std::string& resourceName) {
    const std::string cached = engine::Application::temporaryCachePath() + resourceName;
    if (Files::Exists(cached)) return cached;
    return PersistentDataPath() + resourceName;
}

std::string Util::FileUpdateLocation() { return engine::Application::temporaryCachePath() + "/njfu"; }

// ---- digests and texts

std::string Util::SHA1Encode(std::string_view text) { return platform::SHA1Encode(text); }

std::string Util::ROT47Str(std::string_view text) {
    // On UTF-8 bytes this equals the rotation of 16-bit units: every byte of a longer character is >= 0x80.
    std::string out(text);
    for (auto& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        // The range 33 to 126 holds 94 characters and the shift is half of that, so applying it
        // twice restores the text. 'A' is 65: 79 % 94 + 33 is 112, 'p'; and 'p' gives 126 % 94 +
        // 33, which is 65 again. Spaces and line breaks stay.
        if (c >= 33 && c <= 126) ch = static_cast<char>(33 + (c + 14) % 94);
    }
    return out;
}

std::optional<std::string> Util::ToTitleCase(const std::optional<std::string>& word) {
    if (!word) return std::nullopt;
    std::string out = *word;
    auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    // Length is counted in UTF-16 units, so a two-byte letter counts as one. The empty text takes
    // this branch too, which keeps out[0] below away from it. Only the first byte changes in
    // longer words: "heLLo" becomes "HeLLo".
    if (engine::Utf8ToUtf16(out).size() < 2) {
        for (auto& c : out) c = upper(c);
    } else {
        out[0] = upper(out[0]);
    }
    return out;
}

// Despite the plural only the last extension goes: "a.tar.gz" becomes "a.tar".
std::string Util::StripExtensions(const std::string& file) {
    const auto dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// The term is a regular expression, not literal text: "a.c" also finds "abc", and a malformed term
// throws std::regex_error.
bool Util::ContainsTerm(const std::string& text, const std::string& term) {
    return std::regex_search(text, std::regex(term, std::regex::ECMAScript | std::regex::icase));
}

bool Util::IsEmailValid(const std::string& text) {
    static const std::regex pattern(
        "[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*@"
        "(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?\\.)+[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?");
    return std::regex_search(text, pattern);
}

// Only unaccented letters and the apostrophe pass; an empty text, a space or a hyphen fails.
bool Util::IsNameValid(const std::string& text) {
    static const std::regex pattern("^[a-zA-Z']+$");
    return std::regex_search(text, pattern);
}

bool Util::IsPlayerNameValid(const std::string& text) {
    static const std::regex pattern("^[a-zA-Z0-9']+$");
    return std::regex_search(text, pattern);
}

// Exactly ten digits, with no room for a country prefix, spaces or a plus sign.
bool Util::IsMobileNumberValid(const std::string& text) {
    static const std::regex pattern("^[0-9]{10}$");
    return std::regex_search(text, pattern);
}

// Digits only, without sign or decimal point. The length is not limited, so a text that passes may
// still be too large for an integer type.
bool Util::IsNumberValid(const std::string& text) {
    static const std::regex pattern("^[0-9]+$");
    return std::regex_search(text, pattern);
}

namespace {

// The search goes on behind the inserted text, so a replacement that contains the searched text
// cannot loop forever. The searched text must not be empty, since it would match at every
// position.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

}  // namespace

std::string Util::GetFormattedLocalisedString(std::string text, const std::vector<std::string>& values) {
    if (values.size() > STRING_FORMAT.size()) throw std::out_of_range("at most 5 values can be formatted");
    // Placeholders are filled one after another, so a value inserted early is searched again for
    // the later placeholders.
    for (size_t i = 0; i < values.size(); ++i) ReplaceAll(text, STRING_FORMAT[i], values[i]);
    return text;
}

std::string Util::GetFormattedLocalisedString(std::string text, const std::string& value) {
    ReplaceAll(text, STRING_FORMAT[0], value);
    return text;
}

// The characters are the hexadecimal digits of a new GUID without its hyphens, so letters a to f
// can occur. A GUID has 32 of them, hence the upper limit.
std::string Util::PinGenerator(int32_t digits) {
    if (digits < 2) return "";
    if (digits > 32) throw std::out_of_range("at most 32 digits");
    std::string hex;
    for (const char c : platform::NewGuid())
        if (c != '-') hex += c;
    return hex.substr(0, static_cast<size_t>(digits));
}

std::string Util::RandomNickname(const JsonDict& document) {
    // For a document that is not an object, end() stands for "not found", so one test below covers
    // both cases.
    const auto it = document.is_object() ? document.find("Names") : document.end();
    if (it == document.end() || !it->is_array() || it->empty())
        throw platform::JsonError("RandomNickname needs a non-empty list under \"Names\"");
    std::mt19937 rng(platform::Entropy::ClockSeed());
    // Both bounds are inclusive. The check above guarantees at least one name, without which
    // size() - 1 would wrap around.
    const auto& name = (*it)[std::uniform_int_distribution<size_t>(0, it->size() - 1)(rng)];
    const int number = std::uniform_int_distribution<int>(0, 997)(rng);
    return platform::TextForm(name) + std::to_string(number);
}

std::string Util::GetFBAvatarURL(const std::string& id) {
    if (id.empty()) return "";
    // The id goes into the path: escape everything but the unreserved characters.
    static const char* hex = "0123456789ABCDEF";
    std::string escaped;
    for (const char ch : id) {
        // With a signed char, bytes from 0x80 up would be negative and the shift below would index
        // outside the table.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += ch;
        } else {
            escaped += '%';
            // High half first, then low half: a space is 0x20 and becomes "%20", and a slash
            // becomes "%2F".
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return std::string("https://") + zv::settings::kFbGraphHost + "/" + escaped +
           "/picture?type=square&width=100&height=100";
}

// ---- numbers, colours and randomness

int32_t Util::Median(std::vector<int32_t>& numbers) {
    if (numbers.empty()) throw std::out_of_range("Median of an empty array");
    // Sorts the caller's own vector, which stays sorted after the call.
    std::sort(numbers.begin(), numbers.end());
    const size_t mid = numbers.size() / 2;
    if (numbers.size() % 2 == 1) return numbers[mid];
    // The sum is formed in 64 bits so that two large values cannot overflow. The division cuts
    // toward zero: 1, 2, 3, 4 gives (2 + 3) / 2 = 2.
    return static_cast<int32_t>((static_cast<int64_t>(numbers[mid - 1]) + numbers[mid]) / 2);
}

// Compares exact types, without conversion, so bool and plain char do not count as numbers. long
// long is listed beside int64_t because the two can be distinct types.
bool Util::IsNumber(const std::any& value) {
    const auto& t = value.type();
    return t == typeid(int8_t) || t == typeid(uint8_t) || t == typeid(int16_t) || t == typeid(uint16_t) ||
           t == typeid(int32_t) || t == typeid(uint32_t) || t == typeid(int64_t) || t == typeid(uint64_t) ||
           t == typeid(long long) || t == typeid(unsigned long long) || t == typeid(float) ||
           t == typeid(double) || t == typeid(long double);
}

bool Util::IsPrime(int64_t number) {
    if (number < 2) return false;
    if (number < 4) return true;  // 2 and 3
    if (number % 2 == 0 || number % 3 == 0) return false;
    // Even divisors are already excluded, so steps of 2 suffice. Comparing d with number / d
    // avoids the overflow that d * d could cause, and still tests the root itself: for 49, d = 7
    // meets 49 / 7 = 7.
    for (int64_t d = 5; d <= number / d; d += 2)
        if (number % d == 0) return false;
    return true;
}

// Seeded once on first use and then shared by both GetRandomNumber overloads. The generator does
// not synchronize, so calls from several threads need a lock outside.
std::mt19937& Util::_Random() {
    static std::mt19937 random(platform::Entropy::ClockSeed());
    return random;
}

// Computed in double and then narrowed, so rounding to float can yield max itself although next
// stays below 1.
float Util::GetRandomNumber(float min, float max) {
    const double next = std::uniform_real_distribution<double>(0.0, 1.0)(_Random());
    return static_cast<float>(min + (max - min) * next);
}

// max is exclusive: (0, 3) gives 0, 1 or 2. Equal bounds return early because the distribution
// needs min <= max - 1.
int32_t Util::GetRandomNumber(int32_t min, int32_t max) {
    if (max < min) throw std::invalid_argument("GetRandomNumber: max is below min");
    if (max == min) return min;
    return std::uniform_int_distribution<int32_t>(min, max - 1)(_Random());
}

int32_t Util::GetRequestNumber() { return ++_RequestNumber; }

// In radians, between -pi/2 and pi/2. A vx of 0 gives an infinite quotient and so plus or minus
// pi/2, but vx and vy both 0 give NaN.
float Util::AngleOfProjectile(float vx, float vy) { return std::atan(vy / vx); }

engine::Vector2 Util::GetTrajectoryCoordinate(float x, float vx, float vy, float g) {
    // Height at distance x, from the time t = x / vx put into vy * t - g * t * t / 2. With x = 10,
    // vx = 5, vy = 10 and g = 10 this is 20 - 20 = 0, the landing point. vx must not be 0.
    return {x, x * vy / vx - g * x * x / (2 * vx * vx)};
}

// The speed bands are the same as in GetIntervalLength, so the two must be changed together.
int32_t Util::GetNumCoins(float vx) {
    if (vx >= 24 && vx < 26) return 11;
    if (vx >= 26) return 13;
    return 9;
}

int32_t Util::GetIntervalLength(float vx, float vy, float g) {
    // Despite its name a distance, not a time: the horizontal reach of the throw.
    const float flight = 2 * vx * vy / g;
    // One less than the coin count of the same band, because 11 coins have 10 gaps. With vx = 24,
    // vy = 10 and g = 10 the reach is 48, and 48 / 10 rounds down to 4.
    const float divisor = (vx >= 24 && vx < 26) ? 10.0f : (vx >= 26 ? 12.0f : 8.0f);
    return static_cast<int32_t>(std::floor(flight / divisor));
}

engine::Color Util::GetColorByCode(const std::string& code) {
    if (code.empty()) return engine::Color::white();
    auto channel = [&](size_t at) {
        if (code.size() < at + 2) throw platform::FormatError("Colour code '" + code + "' is too short");
        const std::string pair = code.substr(at, 2);
        // Both characters are checked because std::stoi alone would accept a leading space or
        // sign, or stop quietly after one digit.
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            throw platform::FormatError("Colour code '" + code + "' is not hexadecimal");
        return static_cast<float>(std::stoi(pair, nullptr, 16)) / 255.0f;
    };
    // Reads three pairs and ignores what follows. "FF8000" gives 255, 128 and 0, so about 1, 0.502
    // and 0, with full opacity.
    return {channel(0), channel(2), channel(4), 1.0f};
}

// Expects the code without its hash sign. Unlike GetColorByCode, a code that cannot be parsed
// gives white and does not throw.
engine::Color Util::GetColor(const std::string& hex) {
    return ParseHtmlColor("#" + hex).value_or(engine::Color::white());
}

engine::Vector3 Util::UpdateVector3(engine::Vector3 /*v*/, float x, float y, float z) { return {x, y, z}; }

Vector4 Util::UpdateVector4(Vector4 /*v*/, float x, float y, float z, float w) { return {x, y, z, w}; }

// ---- other

void Util::TryApiCall(int32_t count, ApiAttempt method) {
    // Stops the chain once the attempts are used up. With count 3 the method is called with 2, 1
    // and 0 as the attempts left, as long as it reports false; at 0 it knows that no retry
    // follows.
    if (count <= 0 || !method) return;
    // Captured by value, because the method may keep the callback and call it long after this
    // function has returned.
    method(count - 1, [count, method](bool done) {
        if (!done) TryApiCall(count - 1, method);
    });
}

void Util::Log(const std::string& message) { engine::Debug::Log(message); }

void Util::Log(const std::string& message, const engine::GameObject* /*context*/) { engine::Debug::Log(message); }

void Util::LogError(const std::string& message) { engine::Debug::LogError(message); }

// The random generator is not reset, so its sequence runs on across tests.
void Util::ResetForTests() {
    // The identity codec, so files read or written with the default codec are plain JSON.
    JSON_ENCODER_DECODER = [](const std::string& s) { return s; };
    _IsInternetReachable = true;
    // GetRequestNumber increments before it returns, so the next number is 1.
    _RequestNumber = 0;
    _IsCheckingForInternet = {};
}

}  // namespace Kestrel
