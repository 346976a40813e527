/*
 * Builds the store's convenience operations on the few typed reads and writes a provider
 * implements. Arrays travel as one joined string, booleans as the ints 1 and 0, and counters as a
 * read followed by a write. Bulk loading turns each value into text and lets that text choose the
 * setter, so the kind a value had before does not decide how it is stored.
 */
#include "framework/i_local_store.h"

#include <climits>

#include "platform/numbers.h"

namespace Kestrel {

std::string StoreValueText(const StoreValue& value) {
    struct Text {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int32_t n) const { return std::to_string(n); }
        std::string operator()(int64_t n) const { return std::to_string(n); }
        std::string operator()(float f) const { return platform::FormatFloat(f); }
        std::string operator()(double d) const { return platform::FormatDouble(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const platform::JsonValue& j) const { return platform::TextForm(j); }
    };
    // std::visit picks the overload of the kind held, so a bool true gives "True" while an int 1
    // gives "1".
    return std::visit(Text{}, value);
}

// ---- reads

std::optional<std::vector<std::string>> ILocalStore::GetStringArray(const std::string& key) {
    const auto text = GetString(key);
    if (!text || text->empty()) return std::nullopt;
    // Starting with one empty part keeps back() valid and preserves empty items: "a,,b" gives "a",
    // "" and "b".
    std::vector<std::string> parts(1);
    for (const char c : *text) {
        if (c == SEPARATOR())
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool ILocalStore::GetBool(const std::string& key) {
    return GetInt(key) == 1;
}

int32_t ILocalStore::GetIntOrDefault(const std::string& key) {
    // HasKey is asked first, so the default does not depend on what a provider's GetInt does for a
    // missing key; an exception from GetInt still reaches the caller.
    return HasKey(key) ? GetInt(key) : DEFAULT_INT;
}

int64_t ILocalStore::GetLongOrDefault(const std::string& key) {
    return HasKey(key) ? GetLong(key) : DEFAULT_LONG;
}

float ILocalStore::GetFloatOrDefault(const std::string& key) {
    return HasKey(key) ? GetFloat(key) : DEFAULT_FLOAT;
}

std::string ILocalStore::GetStringOrDefault(const std::string& key) {
    if (!HasKey(key)) return DEFAULT_STRING;
    return GetString(key).value_or(DEFAULT_STRING);
}

bool ILocalStore::GetBoolOrDefault(const std::string& key) {
    return HasKey(key) && GetBool(key);
}

// ---- writes

void ILocalStore::SetStringArray(const std::string& key, const std::vector<std::string>& values) {
    // Nothing is escaped, so a value must not contain the separator, or it reads back as several.
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) joined += SEPARATOR();
        joined += values[i];
    }
    SetString(key, joined);
}

void ILocalStore::SetBool(const std::string& key, bool value) {
    SetInt(key, value ? 1 : 0);
}

// Counters wrap like the 32-bit arithmetic they were written for.
void ILocalStore::Increment(const std::string& key) {
    // A missing key counts from 0 and becomes 1. Unsigned addition avoids signed overflow:
    // 2147483647 becomes -2147483648.
    SetInt(key, static_cast<int32_t>(static_cast<uint32_t>(GetIntOrDefault(key)) + 1u));
}

void ILocalStore::Decrement(const std::string& key) {
    SetInt(key, static_cast<int32_t>(static_cast<uint32_t>(GetIntOrDefault(key)) - 1u));
}

bool ILocalStore::DeserializeData(const StoreDictionary& dictionary) {
    // Keys absent from the dictionary keep their values, and entries already set stay set if a
    // later one throws.
    for (const auto& [key, value] : dictionary) {
        const std::string text = StoreValueText(value);
        const auto whole = platform::TryParseInt64(text);
        // A whole number outside 32 bits, such as 2147483648, goes on to the float attempt; a text
        // "7" is stored as the int 7.
        if (whole && *whole >= INT32_MIN && *whole <= INT32_MAX) {
            SetInt(key, static_cast<int32_t>(*whole));
            continue;
        }
        try {
            SetFloat(key, platform::ParseFloat(text));
            continue;
        } catch (const platform::FormatError&) {
        }
        if (const auto wide = platform::TryParseDouble(text)) {
            SetFloat(key, static_cast<float>(*wide));  // beyond float's range: an infinity
        } else {
            SetString(key, text);
        }
    }
    return true;
}

// ---- debug text

std::string ILocalStore::GetSerializedDataJSON() {
    return GetSerializedDataJSON(GetSerializedData());
}

std::string ILocalStore::GetSerializedDataJSON(const StoreDictionary& dictionary) {
    std::string out = "{ ";
    bool first = true;
    for (const auto& [key, value] : dictionary) {
        if (!first) out += ", ";
        first = false;
        // Only int32 and float values go unquoted; an int64 5 comes out as "5" in quotes, as do
        // bools and doubles.
        const bool bare = std::holds_alternative<int32_t>(value) || std::holds_alternative<float>(value);
        const std::string text = StoreValueText(value);
        out += "\"" + key + "\":" + (bare ? text : "\"" + text + "\"");
    }
    return out + " }";
}

}  // namespace Kestrel
