/*
 * Reads JSON text into insertion-ordered trees, writes trees back as text and gives typed reads of
 * one object. ParseJson tries simdjson first and copies its document into a tree with Convert;
 * text it refuses goes to the nlohmann reader, where NormaliseNumber brings whole numbers to the
 * kinds Convert gives. DictReader borrows a document: its getters look the key up with Find, and
 * the numeric ones turn the value into text with TextForm and parse that, so a number and a text
 * holding it read alike.
 */
#include "platform/json_dict.h"

#include <simdjson.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace platform {
namespace {

// nlohmann reads non-negative whole numbers as unsigned; the game's documents hold int64.
bool NormaliseNumber(int /*depth*/, JsonValue::parse_event_t event, JsonValue& parsed) {
    if (event == JsonValue::parse_event_t::value && parsed.is_number_unsigned()) {
        const uint64_t u = parsed.get<uint64_t>();
        // 9223372036854775807 stays whole, while 9223372036854775808 becomes a double; Convert
        // draws the line at the same place.
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            parsed = static_cast<int64_t>(u);
        else
            parsed = static_cast<double>(u);
    }
    return true;
}

std::string KindName(const JsonValue& v) {
    if (v.is_number_integer()) return "integer";
    if (v.is_number_float()) return "number";
    return v.type_name();
}

// simdjson finds the structure; the tree is built from its document in one walk. Duplicate keys
// keep the first key's place and the last value, as the nlohmann reader does.
JsonValue Convert(simdjson::dom::element e, int depth);

JsonValue Convert(simdjson::dom::element e, int depth) {
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::OBJECT: {
            const simdjson::dom::object members = e.get_object().value_unsafe();
            JsonValue out = JsonValue::object();
            auto& object = *out.get_ptr<JsonValue::object_t*>();
            const size_t count = members.size();
            object.reserve(count);
            // large objects check for repeated keys through a set instead of a scan
            std::unordered_set<std::string_view> seen;
            const bool big = count > 32;
            for (const auto field : members) {
                bool repeated = false;
                if (big) repeated = !seen.insert(field.key).second;
                // {"a":1,"b":2,"a":3} becomes {"a":3,"b":2}. Up to 32 members, each add scans the
                // object; from 33 on the set has already told whether the key was seen, so just a
                // repeated key pays for a scan.
                AddJsonMember(object, field.key, Convert(field.value, depth + 1), big ? repeated : true);
            }
            return out;
        }
        case element_type::ARRAY: {
            const simdjson::dom::array elements = e.get_array().value_unsafe();
            JsonValue out = JsonValue::array();
            auto& array = *out.get_ptr<JsonValue::array_t*>();
            array.reserve(elements.size());
            for (const auto element : elements) array.push_back(Convert(element, depth + 1));
            return out;
        }
        // Copied out of the parser's buffer, which the next text read on this thread overwrites.
        case element_type::STRING: return JsonValue(std::string(e.get_string().value_unsafe()));
        case element_type::INT64: return JsonValue(e.get_int64().value_unsafe());
        case element_type::UINT64: {
            // whole numbers beyond int64 become double, as in the game's documents
            return JsonValue(static_cast<double>(e.get_uint64().value_unsafe()));
        }
        case element_type::DOUBLE: return JsonValue(e.get_double().value_unsafe());
        case element_type::BOOL: return JsonValue(e.get_bool().value_unsafe());
        case element_type::NULL_VALUE: return JsonValue(nullptr);
    }
    return JsonValue(nullptr);
}

}  // namespace

JsonValue ParseJson(std::string_view text) {
    // one parser per thread: it keeps its buffers between texts
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    // The last argument lets simdjson copy the text into a padded buffer, because it reads past
    // the end; the caller's text needs no padding of its own.
    const simdjson::error_code error = parser.parse(text.data(), text.size(), true).get(root);
    if (error != simdjson::SUCCESS) {
        // The nlohmann reader has the last word: it takes what simdjson declines (integers past
        // 64 bits, very deep nesting) and words the position of a real fault.
        try {
            return JsonValue::parse(text.begin(), text.end(), NormaliseNumber);
        } catch (const nlohmann::json::exception& e) {  // parse errors, and numbers beyond a double
            throw JsonParseError(e.what());
        }
    }
    return Convert(root, 0);
}

std::optional<JsonDict> DeSerializeJSON(std::string_view text) {
    JsonValue v = ParseJson(text);
    if (v.is_null()) return std::nullopt;
    if (!v.is_object()) throw JsonCastError("JSON text holds " + KindName(v) + ", not an object");
    return v;
}

std::optional<JsonDict> TryParseDictionary(std::string_view text) {
    // ParseJson would reach the same answer for an empty text by way of a throw and a catch.
    if (text.empty()) return std::nullopt;
    try {
        JsonValue v = ParseJson(text);
        if (!v.is_object()) return std::nullopt;
        return v;
    } catch (const JsonParseError&) {
        return std::nullopt;
    }
}

std::string SerializeJSON(const JsonValue& value) {
    // -1 gives one line without spaces, and false leaves non-ASCII characters as UTF-8 instead of
    // escaping them.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string SerializeJSON(const JsonValue& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

JsonValue JsonFloat(float value) {
    // Infinity and NaN have no JSON form: they skip the text round trip, and nlohmann's dump
    // writes them as null.
    if (!std::isfinite(value)) return JsonValue(static_cast<double>(value));
    // Widened directly, 0.33f would become the double 0.33000001311302185 and be written that way.
    return JsonValue(ParseDouble(FormatFloat(value)));
}

std::string TextForm(const JsonValue& value) {
    switch (value.type()) {
        case JsonValue::value_t::string: return value.get_ref<const std::string&>();
        case JsonValue::value_t::number_integer: return std::to_string(value.get<int64_t>());
        case JsonValue::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
        // std::to_string would fix six decimals and turn 0.0000001 into "0.000000".
        case JsonValue::value_t::number_float: return FormatDouble(value.get<double>());
        case JsonValue::value_t::boolean: return value.get<bool>() ? "True" : "False";
        case JsonValue::value_t::null:
        case JsonValue::value_t::discarded: return "";
        default: return SerializeJSON(value);
    }
}

// DictReader

const JsonValue* DictReader::Find(std::string_view key) const {
    // A scan from the front, so the cost grows with the number of members. The result points into
    // the document and holds while that lives unchanged.
    if (!doc_ || !doc_->is_object()) return nullptr;
    for (const auto& [k, v] : doc_->items())
        if (k == key) return &v;
    return nullptr;
}

bool DictReader::HasKey(std::string_view key) const { return Find(key) != nullptr; }

namespace {
// A stored null would have the empty text as its text form; treating it as missing gives the
// getters their zero or false instead.
const JsonValue* Present(const JsonValue* v) { return v && !v->is_null() ? v : nullptr; }
}  // namespace

int32_t DictReader::GetInt(std::string_view key) const {
    const JsonValue* v = Present(Find(key));
    // By way of the text form, 12 and "12" both give 12, while 2.5 is refused rather than rounded.
    return v ? ParseInt32(TextForm(*v)) : 0;
}

int64_t DictReader::GetLong(std::string_view key) const {
    const JsonValue* v = Present(Find(key));
    return v ? ParseInt64(TextForm(*v)) : 0;
}

uint32_t DictReader::GetUInt(std::string_view key) const {
    const JsonValue* v = Present(Find(key));
    // Parsed as int64 first, so -1 and 4294967296 are read whole and then refused by the range
    // check.
    return v ? CheckedUInt32(ParseInt64(TextForm(*v))) : 0;
}

float DictReader::GetFloat(std::string_view key) const {
    const JsonValue* v = Present(Find(key));
    return v ? ParseFloat(TextForm(*v)) : 0.0f;
}

double DictReader::GetDouble(std::string_view key) const {
    const JsonValue* v = Present(Find(key));
    return v ? ParseDouble(TextForm(*v)) : 0.0;
}

bool DictReader::GetBool(std::string_view key) const {
    const JsonValue* v = Present(Find(key));
    if (!v) return false;
    // Nothing is converted here: 1 and the text "true" both throw.
    if (!v->is_boolean())
        throw JsonCastError("Value of '" + std::string(key) + "' is " + KindName(*v) + ", not a truth value");
    return v->get<bool>();
}

std::optional<std::string> DictReader::GetString(std::string_view key) const {
    const JsonValue* v = Find(key);
    // A stored 3 gives none here but "3" from GetAsString.
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::string DictReader::GetAsString(std::string_view key) const {
    const JsonValue* v = Find(key);
    return v ? TextForm(*v) : std::string();
}

std::vector<std::string> DictReader::GetStringList(std::string_view key) const {
    std::vector<std::string> out;
    const JsonValue* v = Find(key);
    if (!v || !v->is_array()) return out;
    // ["a", 1, "b"] gives a and b: other elements are dropped without an error, so positions can
    // shift.
    for (const auto& e : *v)
        if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

const JsonDict* DictReader::GetDictionary(std::string_view key) const {
    const JsonValue* v = Find(key);
    return v && v->is_object() ? v : nullptr;
}

const JsonValue* DictReader::GetList(std::string_view key) const {
    const JsonValue* v = Find(key);
    return v && v->is_array() ? v : nullptr;
}

void AddJsonMember(JsonValue::object_t& object, std::string_view key, JsonValue value, bool checkDuplicates) {
    // Without the check the caller must know the key is new: a repeated one would leave two
    // members of the same name, of which Find returns the first.
    if (checkDuplicates)
        for (auto& member : object)
            if (std::string_view(member.first) == key) {
                member.second = std::move(value);
                return;
            }
    // emplace_back belongs to the vector under ordered_map; the map's own emplace would scan for
    // the key again.
    object.emplace_back(std::string(key), std::move(value));
}

}  // namespace platform
