// Dictionary JSON: parse and write documents as insertion-ordered maps (whole numbers int64, other
// numbers double, null kept), and the typed readers of a keyed document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/enum_names.h"
#include "platform/errors.h"
#include "platform/numbers.h"

namespace platform {

using JsonValue = nlohmann::ordered_json;
using JsonDict = nlohmann::ordered_json;  // a JsonValue that is an object

// reading
// Any JSON value; JsonParseError for text that is not JSON (the empty text included). Whole numbers
// without fraction or exponent become int64 (beyond int64 they become double).
JsonValue ParseJson(std::string_view text);
// An object gives its dictionary, the literal null gives none; another top-level value is a
// JsonCastError and text that is not JSON a JsonParseError.
std::optional<JsonDict> DeSerializeJSON(std::string_view text);
// None for an empty text, text that is not JSON and any top-level value but an object.
std::optional<JsonDict> TryParseDictionary(std::string_view text);
// A parsed member added to an object as the tree reader adds it: a repeated key keeps its first
// place and takes the last value (checked only when the caller may meet one).
void AddJsonMember(JsonValue::object_t& object, std::string_view key, JsonValue value, bool checkDuplicates);

// writing
// Compact text in insertion order; doubles in their shortest round-trip form; invalid UTF-8 in
// texts is replaced rather than failing the whole write.
std::string SerializeJSON(const JsonValue& value);
std::string SerializeJSON(const JsonValue& value, int indent);
// A float kept as the double of its shortest text, so 0.33f writes "0.33" and reads back as 0.33f.
JsonValue JsonFloat(float value);

// The value's text form: texts as they are, whole numbers in decimal, doubles as FormatDouble,
// "True"/"False", "" for null, objects and arrays as their JSON text.
std::string TextForm(const JsonValue& value);

// Typed reads of a keyed document. A reader without a document (null) answers every key as missing.
// A key holding null also reads as missing, except for HasKey.
class DictReader {
public:
    explicit DictReader(const JsonDict* doc) : doc_(doc) {}

    bool HasKey(std::string_view key) const;   // true also when the value is null
    const JsonValue* Find(std::string_view key) const;  // the stored value, null when missing

    // numbers parse the value's text form: 3 -> 3; 2.5 or true -> FormatError; out of range -> OverflowError
    int32_t GetInt(std::string_view key) const;     // 0 when missing
    int64_t GetLong(std::string_view key) const;    // 0 when missing
    uint32_t GetUInt(std::string_view key) const;   // 0 when missing; negative -> OverflowError
    float GetFloat(std::string_view key) const;     // 0 when missing
    double GetDouble(std::string_view key) const;   // 0 when missing

    bool GetBool(std::string_view key) const;  // false when missing; JsonCastError unless a truth value
    std::optional<std::string> GetString(std::string_view key) const;  // none unless a text
    std::string GetAsString(std::string_view key) const;               // TextForm; "" when missing
    std::vector<std::string> GetStringList(std::string_view key) const;  // the text elements only

    // typed lookups: the value when of that kind, else null
    const JsonDict* GetDictionary(std::string_view key) const;
    const JsonValue* GetList(std::string_view key) const;

    // a member name (case-sensitive) or a number; JsonError for a missing key, a name that is no
    // member, or a value that is not a text
    template <class E>
    E GetEnum(std::string_view key, const EnumTable<E>& table) const {
        const std::optional<std::string> text = GetString(key);
        if (!text) throw JsonError("Value of '" + std::string(key) + "' is not an enumeration name");
        if (auto v = EnumFromName(*text, table)) return *v;
        if (auto n = TryParseInt64(*text)) return static_cast<E>(*n);
        throw JsonError("'" + *text + "' is not a member name");
    }

private:
    const JsonDict* doc_;
};

}  // namespace platform
