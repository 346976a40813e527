/*
 * Mirrors a static dictionary of typed values in a JSON file and rewrites the whole file after a
 * change. Construction reads the file into DATA; getters look a value up with Get and convert
 * whatever kind is stored; setters change DATA and then call Save, which serialises everything.
 * DATA belongs to the class, so instances see each other's changes, and one that reads the file
 * replaces the dictionary for all of them. While DATA is none, reads find nothing and changes are
 * dropped.
 */
#include "framework/json_local_store.h"

#include <cstdio>
#include <limits>

#include "engine/log.h"
#include "framework/util.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace Kestrel::LocalStorage::Providers {

using platform::Files;
using platform::JsonValue;

namespace {

// ---- stored values to and from JSON

JsonValue ToJson(const StoreValue& value) {
    // std::visit needs a fitting overload for every kind a StoreValue can hold. An int32_t is
    // widened, so the file does not keep its width.
    struct Json {
        JsonValue operator()(std::monostate) const { return nullptr; }
        JsonValue operator()(bool b) const { return b; }
        JsonValue operator()(int32_t n) const { return static_cast<int64_t>(n); }
        JsonValue operator()(int64_t n) const { return n; }
        JsonValue operator()(float f) const { return platform::JsonFloat(f); }
        JsonValue operator()(double d) const { return d; }
        JsonValue operator()(const std::string& s) const { return s; }
        JsonValue operator()(const JsonValue& j) const { return j; }
    };
    return std::visit(Json{}, value);
}

// Numbers come back in their widest kinds: an int32_t 5 is an int64_t 5 after a reread, and a
// float is a double. The conversions below therefore accept each width, whichever setter stored
// the value.
StoreValue FromJson(const JsonValue& j) {
    switch (j.type()) {
        case JsonValue::value_t::null:
            return std::monostate{};
        case JsonValue::value_t::boolean:
            return j.get<bool>();
        case JsonValue::value_t::number_integer:
            return j.get<int64_t>();
        case JsonValue::value_t::number_unsigned: {
            const auto u = j.get<uint64_t>();
            // 9223372036854775807 still fits an int64_t; 9223372036854775808 does not, so it
            // becomes a double instead of turning negative in a cast.
            if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return static_cast<int64_t>(u);
            return static_cast<double>(u);
        }
        case JsonValue::value_t::number_float:
            return j.get<double>();
        case JsonValue::value_t::string:
            return j.get<std::string>();
        default:
            return j;  // lists and objects
    }
}

// ---- conversions of a stored value to the kind asked for

[[noreturn]] void NotANumber() {
    throw InvalidCastError("A stored list or object is no number");
}

int64_t ToInt64(const StoreValue& v) {
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (const auto* n = std::get_if<int32_t>(&v)) return *n;
    if (const auto* n = std::get_if<int64_t>(&v)) return *n;
    if (const auto* f = std::get_if<float>(&v)) return platform::RoundToInt64(*f);
    if (const auto* d = std::get_if<double>(&v)) return platform::RoundToInt64(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return platform::ParseInt64(*s);
    if (std::holds_alternative<std::monostate>(v)) return 0;
    // Only a JSON list or object gets this far. NotANumber throws and is marked noreturn, so no
    // return value is needed.
    NotANumber();
}

// Fractions and texts go straight to the 32-bit helpers. The rest passes through ToInt64 and is
// narrowed by CheckedInt32, not by a bare cast, since a stored 3000000000 does not fit.
int32_t ToInt32(const StoreValue& v) {
    if (const auto* f = std::get_if<float>(&v)) return platform::RoundToInt32(*f);
    if (const auto* d = std::get_if<double>(&v)) return platform::RoundToInt32(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return platform::ParseInt32(*s);
    return platform::CheckedInt32(ToInt64(v));
}

float ToFloat(const StoreValue& v) {
    if (const auto* f = std::get_if<float>(&v)) return *f;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<float>(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return platform::ParseFloat(*s);
    // Large whole numbers can lose their last digits: 16777217 becomes 16777216.
    return static_cast<float>(ToInt64(v));
}

}  // namespace

std::string JSONLocalStore::FILE_PATH() {
    return Files::Join(Util::PersistentDataPath(), "AdsProvider.json");
}

JSONLocalStore::JSONLocalStore() {
    // A virtual call in a constructor runs this class's version, not a subclass's override, which
    // is why the DeferInitialize constructor exists.
    Initialize();
}

// ---- reads

const StoreValue* JSONLocalStore::Get(const std::string& key) const {
    if (!DATA) return nullptr;
    const auto it = DATA->find(key);
    // A stored null counts as absent here, so getters give their defaults, although HasKey still
    // finds the key.
    if (it == DATA->end() || std::holds_alternative<std::monostate>(it->second)) return nullptr;
    return &it->second;
}

int32_t JSONLocalStore::GetInt(const std::string& key) {
    const StoreValue* v = Get(key);
    return v ? ToInt32(*v) : DEFAULT_INT;
}

int64_t JSONLocalStore::GetLong(const std::string& key) {
    const StoreValue* v = Get(key);
    return v ? ToInt64(*v) : DEFAULT_LONG;
}

float JSONLocalStore::GetFloat(const std::string& key) {
    const StoreValue* v = Get(key);
    return v ? ToFloat(*v) : DEFAULT_FLOAT;
}

std::optional<std::string> JSONLocalStore::GetString(const std::string& key) {
    const StoreValue* v = Get(key);
    if (!v) return std::nullopt;
    return StoreValueText(*v);
}

bool JSONLocalStore::HasKey(const std::string& key) {
    return DATA && DATA->find(key) != DATA->end();
}

StoreDictionary JSONLocalStore::GetSerializedData() {
    return DATA ? *DATA : StoreDictionary{};
}

// ---- writes

void JSONLocalStore::SetInt(const std::string& key, int32_t value) {
    if (!DATA) return;
    (*DATA)[key] = value;
    Save();
}

void JSONLocalStore::SetLong(const std::string& key, int64_t value) {
    if (!DATA) return;
    (*DATA)[key] = value;
    Save();
}

void JSONLocalStore::SetFloat(const std::string& key, float value) {
    if (!DATA) return;
    (*DATA)[key] = value;
    Save();
}

void JSONLocalStore::SetString(const std::string& key, const std::string& value) {
    if (!DATA) return;
    (*DATA)[key] = value;
    Save();
}

void JSONLocalStore::DeleteKey(const std::string& key) {
    // This also covers a DATA of none, so the dereference below is valid.
    if (!HasKey(key)) return;
    DATA->erase(key);
    Save();
}

void JSONLocalStore::DeleteAll() {
    if (!DATA) return;
    DATA->clear();
    Save();
}

void JSONLocalStore::Save() {
    WriteDataToFile();
}

// ---- file

void JSONLocalStore::Initialize() {
    ReadDataFromFile();
    // DATA is none after content that did not parse; an empty dictionary lets the setters work
    // again.
    if (!DATA) DATA = StoreDictionary{};
}

void JSONLocalStore::ReadDataFromFile() {
    const std::string path = FILE_PATH();
    if (const int stale = Files::RemoveStaleTemporaries(path); stale > 0)
        engine::Debug::LogWarning("[JSONLocalStore] Removed " + std::to_string(stale) +
                                  " temporary file(s) left by an interrupted save");
    std::optional<std::string> text;
    if (Files::Exists(path)) text = Files::ReadAllText(path);  // a read error gives no text
    Deserialize(text);
    // Picks out content that was read but did not parse. A missing or empty file has nothing worth
    // keeping.
    if (!DATA && text && !text->empty()) KeepAside(path);
}

void JSONLocalStore::Deserialize(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        DATA = StoreDictionary{};
        return;
    }
    const auto parsed = platform::TryParseDictionary(*text);
    if (!parsed) {
        DATA.reset();
        return;
    }
    // Filled apart and moved in last, so an exception during conversion leaves the previous DATA
    // whole.
    StoreDictionary data;
    for (const auto& [key, value] : parsed->items()) data[key] = FromJson(value);
    DATA = std::move(data);
}

std::optional<std::string> JSONLocalStore::Serialize(const std::optional<StoreDictionary>& data) {
    if (!data) return std::nullopt;
    JsonValue json = JsonValue::object();
    for (const auto& [key, value] : *data) json[key] = ToJson(value);
    return platform::SerializeJSON(json);
}

void JSONLocalStore::WriteDataToFile() {
    std::string error;
    try {
        const auto text = Serialize(DATA);
        // No text means DATA is none, which counts as done and leaves the file as it is. A failed
        // write falls through to the log line, as a caught exception does.
        if (!text || Files::WriteAllTextAtomic(FILE_PATH(), *text, &error)) return;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The change stays in memory and goes out with the next successful save.
    engine::Debug::LogError("[JSONLocalStore] Error in WriteDataToFile - " + error);
}

void JSONLocalStore::KeepAside(const std::string& path) {
    const std::string stem = path + ".unreadable-" + std::to_string(platform::Clock::UtcNowSeconds());
    std::string aside = stem;
    // std::rename can replace an existing target, so a free name is sought first: if a stem ending
    // in 100 is taken, 100-1 and then 100-2 are tried.
    for (int n = 1; Files::Exists(aside); ++n) aside = stem + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        engine::Debug::LogWarning("[JSONLocalStore] A store file that is not a JSON object was kept as " +
                                  aside);
    else
        engine::Debug::LogError("[JSONLocalStore] Could not keep the unreadable store file aside: " + path);
}

void JSONLocalStore::ResetForTests() {
    DATA.reset();
}

}  // namespace Kestrel::LocalStorage::Providers
