#include "platform/json_node.h"

#include <cctype>

#include "platform/numbers.h"

namespace platform {
namespace {

std::string KindName(const JsonValue& v) {
    if (v.is_number_integer() || v.is_number_unsigned()) return "integer";
    if (v.is_number_float()) return "number";
    return v.type_name();
}

std::string WrongKindText(const JsonValue& v, const char* wanted) {
    std::string shown = KindName(v);
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        shown = "'" + (text.size() > 40 ? text.substr(0, 40) + "..." : text) + "'";
    }
    return "Cannot read " + shown + " as " + wanted;
}

[[noreturn]] void WrongKind(const JsonValue& v, const char* wanted) { throw JsonError(WrongKindText(v, wanted)); }

// The number a value stands for: numbers themselves, numeric text; null reads as 0.
double NumberOf(const JsonValue& v, const char* wanted) {
    switch (v.type()) {
        case JsonValue::value_t::null: return 0.0;
        case JsonValue::value_t::number_integer: return static_cast<double>(v.get<int64_t>());
        case JsonValue::value_t::number_unsigned: return static_cast<double>(v.get<uint64_t>());
        case JsonValue::value_t::number_float: return v.get<double>();
        case JsonValue::value_t::string:
            if (auto d = TryParseDouble(v.get_ref<const std::string&>())) return *d;
            break;
        default: break;
    }
    WrongKind(v, wanted);
}

std::string KeyText(std::string_view key) { return std::string(key); }

// Runs a member read, naming the key in its error so a failed record load says where.
template <class F>
auto ReadMember(std::string_view key, F read) {
    try {
        return read();
    } catch (const OverflowError& e) {
        throw OverflowError("Key '" + KeyText(key) + "': " + e.what());
    } catch (const JsonError& e) {
        throw JsonError("Key '" + KeyText(key) + "': " + e.what());
    }
}

int32_t ToInt(const JsonValue& v) {
    if (v.is_number_integer()) return CheckedInt32(v.get<int64_t>());
    return RoundToInt32(NumberOf(v, "an integer"));
}

int64_t ToLong(const JsonValue& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    return RoundToInt64(NumberOf(v, "a long integer"));
}

float ToFloat(const JsonValue& v) {
    if (v.is_string()) {
        // parsed straight to float, so "0.1" is the float nearest 0.1
        try {
            return ParseFloat(v.get_ref<const std::string&>());
        } catch (const FormatError&) {
            WrongKind(v, "a number");
        }
    }
    return static_cast<float>(NumberOf(v, "a number"));
}

int32_t ToIntTruncated(const JsonValue& v) {
    if (v.is_number_integer()) return CheckedInt32(v.get<int64_t>());
    return TruncateToInt32(ToFloat(v));
}

bool ToBool(const JsonValue& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_null()) return false;
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (s == "true") return true;
        if (s == "false") return false;
    }
    WrongKind(v, "a truth value");
}

double ToDouble(const JsonValue& v) { return NumberOf(v, "a number"); }

std::string ToText(const JsonValue& v) {
    if (v.is_object() || v.is_array()) WrongKind(v, "a text");
    return TextForm(v);
}

}  // namespace

JSONNode::JSONNode() : value_(JsonValue::object()) {}
JSONNode::JSONNode(JsonValue value) : value_(std::move(value)) {}
JSONNode JSONNode::Object() { return JSONNode(JsonValue::object()); }
JSONNode JSONNode::Array() { return JSONNode(JsonValue::array()); }

JSONNode JSONNode::Parse(std::string_view text) { return JSONNode(ParseJson(text)); }

std::optional<JSONNode> JSONNode::TryParseObject(std::string_view text) {
    if (auto d = TryParseDictionary(text)) return JSONNode(std::move(*d));
    return std::nullopt;
}

// kind

bool JSONNode::IsObject() const { return value_.is_object(); }
bool JSONNode::IsArray() const { return value_.is_array(); }
bool JSONNode::IsString() const { return value_.is_string(); }
bool JSONNode::IsNumber() const { return value_.is_number(); }
bool JSONNode::IsBool() const { return value_.is_boolean(); }
bool JSONNode::IsNull() const { return value_.is_null(); }
size_t JSONNode::Count() const { return value_.is_object() || value_.is_array() ? value_.size() : 0; }

// this value

int32_t JSONNode::AsInt() const { return ToInt(value_); }
int64_t JSONNode::AsLong() const { return ToLong(value_); }
float JSONNode::AsFloat() const { return ToFloat(value_); }
double JSONNode::AsDouble() const { return ToDouble(value_); }
int32_t JSONNode::AsIntTruncated() const { return ToIntTruncated(value_); }
bool JSONNode::AsBool() const { return ToBool(value_); }
std::string JSONNode::AsString() const { return ToText(value_); }

std::vector<JSONNode> JSONNode::AsArray() const {
    std::vector<JSONNode> out;
    if (!value_.is_array()) return out;
    out.reserve(value_.size());
    for (const auto& e : value_) out.emplace_back(e);
    return out;
}

// members

const JsonValue* JSONNode::FindMember(std::string_view key) const {
    if (!value_.is_object()) return nullptr;
    for (const auto& [k, v] : value_.items())
        if (k == key) return &v;
    return nullptr;
}

bool JSONNode::HasKey(std::string_view key) const { return FindMember(key) != nullptr; }

std::vector<std::string> JSONNode::Keys() const {
    std::vector<std::string> out;
    if (!value_.is_object()) return out;
    out.reserve(value_.size());
    for (const auto& [k, v] : value_.items()) out.push_back(k);
    return out;
}

JSONNode JSONNode::Get(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    return v ? JSONNode(*v) : JSONNode(JsonValue());
}

JSONNode JSONNode::At(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    if (!v) throw JsonError("Required key '" + KeyText(key) + "' is missing");
    return JSONNode(*v);
}

int32_t JSONNode::GetInt(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    return v ? ReadMember(key, [v] { return ToInt(*v); }) : 0;
}

int64_t JSONNode::GetLong(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    return v ? ReadMember(key, [v] { return ToLong(*v); }) : 0;
}

float JSONNode::GetFloat(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    return v ? ReadMember(key, [v] { return ToFloat(*v); }) : 0.0f;
}

double JSONNode::GetDouble(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    return v ? ReadMember(key, [v] { return ToDouble(*v); }) : 0.0;
}

int32_t JSONNode::GetIntTruncated(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    return v ? ReadMember(key, [v] { return ToIntTruncated(*v); }) : 0;
}

bool JSONNode::GetBool(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    return v ? ReadMember(key, [v] { return ToBool(*v); }) : false;
}

std::string JSONNode::GetString(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    return v ? ReadMember(key, [v] { return ToText(*v); }) : std::string();
}

JSONNode JSONNode::GetObject(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    if (!v || v->is_null()) return Object();
    if (!v->is_object()) throw JsonError("Key '" + KeyText(key) + "': " + WrongKindText(*v, "an object"));
    return JSONNode(*v);
}

std::vector<JSONNode> JSONNode::GetArray(std::string_view key) const {
    std::vector<JSONNode> out;
    const JsonValue* v = FindMember(key);
    if (!v || !v->is_array()) return out;
    out.reserve(v->size());
    for (const auto& e : *v) out.emplace_back(e);
    return out;
}

namespace {

template <class T, class F>
std::vector<T> ConvertArray(const JsonValue* v, F convert) {
    std::vector<T> out;
    if (!v || !v->is_array()) return out;
    out.reserve(v->size());
    for (const auto& e : *v) out.push_back(convert(e));
    return out;
}

}  // namespace

std::vector<int32_t> JSONNode::GetIntArray(std::string_view key) const {
    return ReadMember(key, [&] { return ConvertArray<int32_t>(FindMember(key), ToInt); });
}

std::vector<int64_t> JSONNode::GetLongArray(std::string_view key) const {
    return ReadMember(key, [&] { return ConvertArray<int64_t>(FindMember(key), ToLong); });
}

std::vector<float> JSONNode::GetFloatArray(std::string_view key) const {
    return ReadMember(key, [&] { return ConvertArray<float>(FindMember(key), ToFloat); });
}

std::vector<double> JSONNode::GetDoubleArray(std::string_view key) const {
    return ReadMember(key, [&] { return ConvertArray<double>(FindMember(key), ToDouble); });
}

std::vector<bool> JSONNode::GetBoolArray(std::string_view key) const {
    return ReadMember(key, [&] { return ConvertArray<bool>(FindMember(key), ToBool); });
}

std::vector<std::string> JSONNode::GetStringArray(std::string_view key) const {
    // text arrays take any element as its text
    return ConvertArray<std::string>(FindMember(key), TextForm);
}

std::vector<std::vector<int32_t>> JSONNode::GetIntArrays(std::string_view key) const {
    const auto row = [](const JsonValue& r) { return ConvertArray<int32_t>(&r, ToInt); };
    return ReadMember(key, [&] { return ConvertArray<std::vector<int32_t>>(FindMember(key), row); });
}

std::vector<std::vector<float>> JSONNode::GetFloatArrays(std::string_view key) const {
    const auto row = [](const JsonValue& r) { return ConvertArray<float>(&r, ToFloat); };
    return ReadMember(key, [&] { return ConvertArray<std::vector<float>>(FindMember(key), row); });
}

JSONNode JSONNode::ElementAt(size_t index) const {
    if (!value_.is_array()) WrongKind(value_, "an array");
    if (index >= value_.size())
        throw JsonError("Index " + std::to_string(index) + " is outside an array of " + std::to_string(value_.size()));
    return JSONNode(value_[index]);
}

// writing

JsonValue& JSONNode::ObjectForWrite() {
    if (value_.is_null()) value_ = JsonValue::object();
    if (!value_.is_object()) WrongKind(value_, "an object");
    return value_;
}

JsonValue& JSONNode::ArrayForWrite() {
    if (value_.is_null()) value_ = JsonValue::array();
    if (!value_.is_array()) WrongKind(value_, "an array");
    return value_;
}

namespace {

void Put(JsonValue& object, std::string_view key, JsonValue v) {
    for (auto& [k, existing] : object.items())
        if (k == key) {
            existing = std::move(v);
            return;
        }
    object.emplace(std::string(key), std::move(v));
}

}  // namespace

JSONNode& JSONNode::Set(std::string_view key, int32_t value) { Put(ObjectForWrite(), key, static_cast<int64_t>(value)); return *this; }
JSONNode& JSONNode::Set(std::string_view key, int64_t value) { Put(ObjectForWrite(), key, value); return *this; }
JSONNode& JSONNode::Set(std::string_view key, bool value) { Put(ObjectForWrite(), key, value); return *this; }
JSONNode& JSONNode::Set(std::string_view key, float value) { Put(ObjectForWrite(), key, JsonFloat(value)); return *this; }
JSONNode& JSONNode::Set(std::string_view key, double value) { Put(ObjectForWrite(), key, value); return *this; }
JSONNode& JSONNode::Set(std::string_view key, const char* value) { Put(ObjectForWrite(), key, std::string(value ? value : "")); return *this; }
JSONNode& JSONNode::Set(std::string_view key, std::string value) { Put(ObjectForWrite(), key, std::move(value)); return *this; }
JSONNode& JSONNode::Set(std::string_view key, JSONNode value) { Put(ObjectForWrite(), key, std::move(value.value_)); return *this; }

bool JSONNode::Remove(std::string_view key) {
    if (!value_.is_object() || !HasKey(key)) return false;
    value_.erase(std::string(key));
    return true;
}

JSONNode& JSONNode::Add(int32_t value) { ArrayForWrite().push_back(static_cast<int64_t>(value)); return *this; }
JSONNode& JSONNode::Add(int64_t value) { ArrayForWrite().push_back(value); return *this; }
JSONNode& JSONNode::Add(bool value) { ArrayForWrite().push_back(value); return *this; }
JSONNode& JSONNode::Add(float value) { ArrayForWrite().push_back(JsonFloat(value)); return *this; }
JSONNode& JSONNode::Add(double value) { ArrayForWrite().push_back(value); return *this; }
JSONNode& JSONNode::Add(const char* value) { ArrayForWrite().push_back(std::string(value ? value : "")); return *this; }
JSONNode& JSONNode::Add(std::string value) { ArrayForWrite().push_back(std::move(value)); return *this; }
JSONNode& JSONNode::Add(JSONNode value) { ArrayForWrite().push_back(std::move(value.value_)); return *this; }

std::string JSONNode::ToString() const { return SerializeJSON(value_); }
std::string JSONNode::ToString(int indent) const { return SerializeJSON(value_, indent); }

}  // namespace platform
