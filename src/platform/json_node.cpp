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

JSONNode::JSONNode() : JSONNode(JsonValue::object()) {}
JSONNode::JSONNode(JsonValue value) : doc_(std::make_shared<JsonValue>(std::move(value))), at_(doc_.get()) {}
JSONNode JSONNode::Object() { return JSONNode(JsonValue::object()); }
JSONNode JSONNode::Array() { return JSONNode(JsonValue::array()); }

JSONNode JSONNode::Null() {
    // one shared null for every missing member; a write to it takes a copy like any shared node
    static const std::shared_ptr<JsonValue> null = std::make_shared<JsonValue>();
    return JSONNode(null, null.get());
}

JSONNode JSONNode::EmptyObject() {
    static const std::shared_ptr<JsonValue> empty = std::make_shared<JsonValue>(JsonValue::object());
    return JSONNode(empty, empty.get());
}

JsonValue& JSONNode::Own() {
    if (doc_.use_count() > 1) {
        doc_ = std::make_shared<JsonValue>(*at_);
        at_ = doc_.get();
    }
    return *at_;
}

JSONNode JSONNode::Parse(std::string_view text) { return JSONNode(ParseJson(text)); }

std::optional<JSONNode> JSONNode::TryParseObject(std::string_view text) {
    if (auto d = TryParseDictionary(text)) return JSONNode(std::move(*d));
    return std::nullopt;
}

std::optional<JSONNode> JSONNode::TryParseObject(std::string_view text, std::string* error) {
    try {
        JsonValue v = ParseJson(text);
        if (v.is_object()) return JSONNode(std::move(v));
        if (error) *error = std::string("the text holds ") + v.type_name() + ", not an object";
    } catch (const JsonParseError& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

// kind

bool JSONNode::IsObject() const { return at_->is_object(); }
bool JSONNode::IsArray() const { return at_->is_array(); }
bool JSONNode::IsString() const { return at_->is_string(); }
bool JSONNode::IsNumber() const { return at_->is_number(); }
bool JSONNode::IsBool() const { return at_->is_boolean(); }
bool JSONNode::IsNull() const { return at_->is_null(); }
size_t JSONNode::Count() const { return at_->is_object() || at_->is_array() ? at_->size() : 0; }

// this value

int32_t JSONNode::AsInt() const { return ToInt(*at_); }
int64_t JSONNode::AsLong() const { return ToLong(*at_); }
float JSONNode::AsFloat() const { return ToFloat(*at_); }
double JSONNode::AsDouble() const { return ToDouble(*at_); }
int32_t JSONNode::AsIntTruncated() const { return ToIntTruncated(*at_); }
bool JSONNode::AsBool() const { return ToBool(*at_); }
std::string JSONNode::AsString() const { return ToText(*at_); }

std::vector<JSONNode> JSONNode::AsArray() const {
    std::vector<JSONNode> out;
    if (!at_->is_array()) return out;
    out.reserve(at_->size());
    for (const auto& e : *at_) out.push_back(Child(e));
    return out;
}

// members

const JsonValue* JSONNode::FindMember(std::string_view key) const {
    const auto* object = at_->get_ptr<const JsonValue::object_t*>();
    if (!object) return nullptr;
    for (const auto& member : *object)
        if (std::string_view(member.first) == key) return &member.second;
    return nullptr;
}

bool JSONNode::HasKey(std::string_view key) const { return FindMember(key) != nullptr; }

bool JSONNode::HasValue(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    return v && !v->is_null();
}

std::vector<std::string> JSONNode::Keys() const {
    std::vector<std::string> out;
    if (!at_->is_object()) return out;
    out.reserve(at_->size());
    for (const auto& [k, v] : at_->items()) out.push_back(k);
    return out;
}

JSONNode JSONNode::Get(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    return v ? Child(*v) : Null();
}

JSONNode JSONNode::At(std::string_view key) const {
    const JsonValue* v = FindMember(key);
    if (!v) throw JsonError("Required key '" + KeyText(key) + "' is missing");
    return Child(*v);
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
    if (!v || v->is_null()) return EmptyObject();
    if (!v->is_object()) throw JsonError("Key '" + KeyText(key) + "': " + WrongKindText(*v, "an object"));
    return Child(*v);
}

std::vector<JSONNode> JSONNode::GetArray(std::string_view key) const {
    std::vector<JSONNode> out;
    const JsonValue* v = FindMember(key);
    if (!v || !v->is_array()) return out;
    out.reserve(v->size());
    for (const auto& e : *v) out.push_back(Child(e));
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
    if (!at_->is_array()) WrongKind(*at_, "an array");
    if (index >= at_->size())
        throw JsonError("Index " + std::to_string(index) + " is outside an array of " + std::to_string(at_->size()));
    return Child((*at_)[index]);
}

// writing

JsonValue& JSONNode::ObjectForWrite() {
    if (!at_->is_null() && !at_->is_object()) WrongKind(*at_, "an object");
    JsonValue& v = Own();
    if (v.is_null()) v = JsonValue::object();
    return v;
}

JsonValue& JSONNode::ArrayForWrite() {
    if (!at_->is_null() && !at_->is_array()) WrongKind(*at_, "an array");
    JsonValue& v = Own();
    if (v.is_null()) v = JsonValue::array();
    return v;
}

namespace {

// One pass over the members: a key already there gets the value, else it is appended.
void Put(JsonValue& object, std::string_view key, JsonValue v) {
    auto& members = object.get_ref<JsonValue::object_t&>();
    for (auto& [k, existing] : members)
        if (k == key) {
            existing = std::move(v);
            return;
        }
    members.JsonValue::object_t::Container::emplace_back(std::string(key), std::move(v));
}

}  // namespace

JSONNode& JSONNode::Set(std::string_view key, int32_t value) { Put(ObjectForWrite(), key, static_cast<int64_t>(value)); return *this; }
JSONNode& JSONNode::Set(std::string_view key, int64_t value) { Put(ObjectForWrite(), key, value); return *this; }
JSONNode& JSONNode::Set(std::string_view key, bool value) { Put(ObjectForWrite(), key, value); return *this; }
JSONNode& JSONNode::Set(std::string_view key, float value) { Put(ObjectForWrite(), key, JsonFloat(value)); return *this; }
JSONNode& JSONNode::Set(std::string_view key, double value) { Put(ObjectForWrite(), key, value); return *this; }
JSONNode& JSONNode::Set(std::string_view key, const char* value) { Put(ObjectForWrite(), key, std::string(value ? value : "")); return *this; }
JSONNode& JSONNode::Set(std::string_view key, std::string value) { Put(ObjectForWrite(), key, std::move(value)); return *this; }
JSONNode& JSONNode::Set(std::string_view key, JSONNode value) { Put(ObjectForWrite(), key, std::move(value.Own())); return *this; }

bool JSONNode::Remove(std::string_view key) {
    if (!at_->is_object() || !HasKey(key)) return false;
    Own().erase(std::string(key));
    return true;
}

JSONNode& JSONNode::Add(int32_t value) { ArrayForWrite().push_back(static_cast<int64_t>(value)); return *this; }
JSONNode& JSONNode::Add(int64_t value) { ArrayForWrite().push_back(value); return *this; }
JSONNode& JSONNode::Add(bool value) { ArrayForWrite().push_back(value); return *this; }
JSONNode& JSONNode::Add(float value) { ArrayForWrite().push_back(JsonFloat(value)); return *this; }
JSONNode& JSONNode::Add(double value) { ArrayForWrite().push_back(value); return *this; }
JSONNode& JSONNode::Add(const char* value) { ArrayForWrite().push_back(std::string(value ? value : "")); return *this; }
JSONNode& JSONNode::Add(std::string value) { ArrayForWrite().push_back(std::move(value)); return *this; }
JSONNode& JSONNode::Add(JSONNode value) { ArrayForWrite().push_back(std::move(value.Own())); return *this; }

std::string JSONNode::ToString() const { return SerializeJSON(*at_); }
std::string JSONNode::ToString(int indent) const { return SerializeJSON(*at_, indent); }

}  // namespace platform
