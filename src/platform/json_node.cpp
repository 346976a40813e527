#include "platform/json_node.h"

#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "platform/numbers.h"

namespace platform {

// A place on the parser's tape (its documented layout: a word per value, two for numbers, a
// container's first word giving the place after its end).
using Tape = simdjson::internal::tape_ref;
using TapeType = simdjson::internal::tape_type;
static_assert(simdjson::SIMDJSON_PADDING == kJsonReadPadding);

struct JSONNode::View {
    simdjson::dom::document document;
    // What each object's lookups know of it, by its place, learnt on its first lookup (most objects
    // of a text are looked up once, many never): unseen, kScanned (too small for a table, no key
    // repeated), kRepeats (a key repeats: a lookup reads its last), or where the object's table
    // starts in slots, slots[start - 1] being the table's size - 1 and each slot two words: the
    // place of a key (0: empty) and its hash, so that another key is passed without a comparison. Both kept between texts, like the document; documents are read on one thread.
    // An entry of index holds its text's number above what it knows: one of an earlier text reads
    // as unseen, so a new text clears nothing.
    mutable std::vector<uint64_t> index;
    mutable std::vector<uint32_t> slots;  // its size only grows: the words in use are the first slotsUsed
    mutable size_t slotsUsed = 0;
    uint64_t text = 0;  // this text's number, in the high word
    uint64_t number = 0;  // the document's number in the process (DocumentNumber)
};

// One value of either kind of document: a tree value, or a place on a read-in-place document.
struct JSONNode::Value {
    const JsonValue* tree = nullptr;
    const simdjson::dom::document* doc = nullptr;
    uint32_t index = 0;
    Tape tape() const { return Tape(doc, index); }
};

namespace {

using Value = JSONNode::Value;

// ---- documents read in place

// Documents keep their buffers between texts: a document whose last node is gone goes back here
// for the next text (two kept, enough for a text read while another is still held). A text takes
// the smallest kept document it fits in, else the largest, and the largest are the ones kept: a
// document that grows is made anew, and texts held for long (a drone's files) are small.
struct ViewPool {
    std::mutex mutex;
    std::vector<JSONNode::View*> free;
};
ViewPool& Pool() {
    static ViewPool* pool = new ViewPool;  // outlives every static node
    return *pool;
}

std::shared_ptr<JSONNode::View> NewView(size_t size) {
    JSONNode::View* view = nullptr;
    {
        ViewPool& pool = Pool();
        const std::lock_guard<std::mutex> lock(pool.mutex);
        size_t best = pool.free.size();
        for (size_t i = 0; i < pool.free.size(); ++i) {
            const size_t room = pool.free[i]->document.capacity();
            if (best == pool.free.size()) {
                best = i;
                continue;
            }
            const size_t bestRoom = pool.free[best]->document.capacity();
            const bool fits = room >= size, bestFits = bestRoom >= size;
            if (fits ? !bestFits || room < bestRoom : !bestFits && room > bestRoom) best = i;
        }
        if (best < pool.free.size()) {
            view = pool.free[best];
            pool.free.erase(pool.free.begin() + static_cast<std::ptrdiff_t>(best));
        }
    }
    if (!view) view = new JSONNode::View;
    return std::shared_ptr<JSONNode::View>(view, [](JSONNode::View* v) {
        ViewPool& pool = Pool();
        {
            const std::lock_guard<std::mutex> lock(pool.mutex);
            if (pool.free.size() < 2) {
                pool.free.push_back(v);
                return;
            }
            // full: the smallest goes
            auto smallest = std::min_element(pool.free.begin(), pool.free.end(), [](const auto* a, const auto* b) {
                return a->document.capacity() < b->document.capacity();
            });
            if ((*smallest)->document.capacity() < v->document.capacity()) std::swap(*smallest, v);
        }
        delete v;
    });
}

// The tape's own readers of a place, kept inline: every member read passes through them, and the
// library leaves them as calls.
[[gnu::always_inline]] inline size_t AfterValue(const simdjson::dom::document* doc, size_t i) {
    const uint64_t word = doc->tape[i];
    switch (static_cast<TapeType>(word >> 56)) {
        case TapeType::START_ARRAY:
        case TapeType::START_OBJECT: return static_cast<uint32_t>(word);
        case TapeType::UINT64:
        case TapeType::INT64:
        case TapeType::DOUBLE: return i + 2;
        default: return i + 1;
    }
}
[[gnu::always_inline]] inline std::string_view StringAt(const simdjson::dom::document* doc, size_t i) {
    const size_t at = static_cast<size_t>(doc->tape[i] & simdjson::internal::JSON_VALUE_MASK);
    uint32_t length = 0;
    std::memcpy(&length, &doc->string_buf[at], sizeof length);
    return std::string_view(reinterpret_cast<const char*>(&doc->string_buf[at + sizeof length]), length);
}

// Members of an object on the tape: calls f(key, value place) in order.
template <class F>
void EachField(const Tape& object, F&& f) {
    const size_t end = object.matching_brace_index() - 1;  // the closing brace
    for (size_t i = object.json_index + 1; i < end;) {
        const Tape key(object.doc, i);
        const Tape value(object.doc, i + 1);
        f(StringAt(object.doc, key.json_index), value);
        i = AfterValue(object.doc, i + 1);
    }
}

template <class F>
void EachTapeElement(const Tape& array, F&& f) {
    const size_t end = array.matching_brace_index() - 1;
    for (size_t i = array.json_index + 1; i < end;) {
        const Tape value(array.doc, i);
        f(value);
        i = AfterValue(array.doc, i);
    }
}

size_t ScopeCount(const Tape& t) {
    const size_t count = t.scope_count();
    if (count < simdjson::internal::JSON_COUNT_MASK) return count;
    size_t n = 0;  // the tape keeps counts up to 2^24 - 1
    if (t.tape_ref_type() == TapeType::START_ARRAY)
        EachTapeElement(t, [&](const Tape&) { ++n; });
    else
        EachField(t, [&](std::string_view, const Tape&) { ++n; });
    return n;
}

// The tree of a value on the tape, as the tree reader makes it: whole numbers int64 (beyond int64
// double); a repeated key keeps its first place and its last value.
JsonValue ToTree(const Tape& e);

JsonValue ToTree(const Tape& e) {
    switch (e.tape_ref_type()) {
        case TapeType::START_OBJECT: {
            JsonValue out = JsonValue::object();
            auto& object = *out.get_ptr<JsonValue::object_t*>();
            const size_t count = ScopeCount(e);
            object.reserve(count);
            // large objects check for repeated keys through a set instead of a scan
            std::unordered_set<std::string_view> seen;
            const bool big = count > 32;
            EachField(e, [&](std::string_view key, const Tape& value) {
                bool repeated = false;
                if (big) repeated = !seen.insert(key).second;
                AddJsonMember(object, key, ToTree(value), big ? repeated : true);
            });
            return out;
        }
        case TapeType::START_ARRAY: {
            JsonValue out = JsonValue::array();
            auto& array = *out.get_ptr<JsonValue::array_t*>();
            array.reserve(ScopeCount(e));
            EachTapeElement(e, [&](const Tape& element) { array.push_back(ToTree(element)); });
            return out;
        }
        case TapeType::STRING: return JsonValue(std::string(e.get_string_view()));
        case TapeType::INT64: return JsonValue(e.next_tape_value<int64_t>());
        case TapeType::UINT64: return JsonValue(static_cast<double>(e.next_tape_value<uint64_t>()));
        case TapeType::DOUBLE: return JsonValue(e.next_tape_value<double>());
        case TapeType::TRUE_VALUE: return JsonValue(true);
        case TapeType::FALSE_VALUE: return JsonValue(false);
        default: return JsonValue(nullptr);
    }
}

constexpr size_t kHashedObject = 4;  // objects with fewer members are scanned

constexpr uint32_t kScanned = 1, kRepeats = 2, kFirstTable = 3;  // 0: not yet seen

// The length and the first and last eight bytes, mixed by one multiplication: keys differ there,
// and two keys that do not only cost another probe.
[[gnu::always_inline]] inline uint32_t KeyHash(std::string_view key) {
    const size_t n = key.size();
    uint64_t a = 0, b = 0;
    if (n >= 8) {
        std::memcpy(&a, key.data(), 8);
        std::memcpy(&b, key.data() + n - 8, 8);
    } else if (n >= 4) {
        uint32_t x = 0, y = 0;
        std::memcpy(&x, key.data(), 4);
        std::memcpy(&y, key.data() + n - 4, 4);
        a = x;
        b = y;
    } else if (n > 0) {
        a = static_cast<unsigned char>(key[0]) | static_cast<unsigned char>(key[n / 2]) << 8 |
            static_cast<unsigned char>(key[n - 1]) << 16;
    }
    const uint64_t h = (a ^ ((b << 29) | (b >> 35)) ^ n) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> 32);
}

// The first and the last word of two texts of n bytes (n at least the word's size) are alike.
template <class Word>
[[gnu::always_inline]] inline bool SameEnds(const char* a, const char* b, size_t n) {
    Word a0, a1, b0, b1;
    std::memcpy(&a0, a, sizeof a0);
    std::memcpy(&a1, a + n - sizeof a1, sizeof a1);
    std::memcpy(&b0, b, sizeof b0);
    std::memcpy(&b1, b + n - sizeof b1, sizeof b1);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Whether two keys are alike: keys are short, and a call to memcmp costs more than the
// comparison itself; up to 16 bytes two overlapping words of each cover the whole key.
[[gnu::always_inline]] inline bool SameKey(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    if (n > 16) return std::memcmp(a.data(), b.data(), n) == 0;
    if (n >= 8) return SameEnds<uint64_t>(a.data(), b.data(), n);
    if (n >= 4) return SameEnds<uint32_t>(a.data(), b.data(), n);
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// What the object at place at is to its lookups (see View), its table made when it is large.
uint32_t Examine(const JSONNode::View& view, size_t at) {
    const simdjson::dom::document& doc = view.document;
    const Tape t(&doc, at);
    const size_t count = ScopeCount(t);
    if (count < kHashedObject) {
        std::string_view keys[kHashedObject];
        size_t n = 0;
        bool repeated = false;
        EachField(t, [&](std::string_view key, const Tape&) {
            for (size_t b = 0; b < n; ++b) repeated = repeated || SameKey(keys[b], key);
            keys[n++] = key;
        });
        return repeated ? kRepeats : kScanned;
    }
    size_t size = 8;  // at most half full: an absent key meets an empty slot soon
    while (size < 2 * count) size *= 2;
    std::vector<uint32_t>& slots = view.slots;
    const size_t before = view.slotsUsed;
    const size_t start = before + 1;
    const size_t need = start + 2 * size;
    if (slots.size() < need) slots.resize(std::max(need, 2 * slots.size()));
    slots[before] = static_cast<uint32_t>(size - 1);
    std::memset(&slots[start], 0, 2 * size * sizeof(uint32_t));
    view.slotsUsed = need;
    const size_t close = t.matching_brace_index() - 1;
    for (size_t k = at + 1; k < close; k = AfterValue(&doc, k + 1)) {
        const std::string_view key = StringAt(&doc, k);
        const uint32_t hash = KeyHash(key);
        for (size_t h = hash & (size - 1);; h = (h + 1) & (size - 1)) {
            uint32_t* slot = &slots[start + 2 * h];
            if (slot[0] == 0) {
                slot[0] = static_cast<uint32_t>(k);
                slot[1] = hash;
                break;
            }
            if (slot[1] == hash && SameKey(StringAt(&doc, slot[0]), key)) {
                view.slotsUsed = before;
                return kRepeats;
            }
        }
    }
    return static_cast<uint32_t>(start);
}

// What the object at place at is to its lookups, learnt now when it is its first.
[[gnu::always_inline]] inline uint32_t Known(const JSONNode::View& view, size_t at) {
    const uint64_t entry = view.index[at];
    if ((entry & ~uint64_t{0xFFFFFFFF}) != view.text) [[unlikely]] {
        const uint32_t known = Examine(view, at);
        view.index[at] = view.text | known;
        return known;
    }
    return static_cast<uint32_t>(entry);
}

// ---- one value, of either document

enum class Kind : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

[[gnu::always_inline]] inline Kind KindOf(const Value& v) {
    if (v.tree) [[unlikely]] {
        switch (v.tree->type()) {
            case JsonValue::value_t::boolean: return Kind::Bool;
            case JsonValue::value_t::number_integer: return Kind::Integer;
            case JsonValue::value_t::number_unsigned: return Kind::Unsigned;
            case JsonValue::value_t::number_float: return Kind::Float;
            case JsonValue::value_t::string: return Kind::String;
            case JsonValue::value_t::array: return Kind::Array;
            case JsonValue::value_t::object: return Kind::Object;
            default: return Kind::Null;
        }
    }
    switch (v.tape().tape_ref_type()) {
        case TapeType::TRUE_VALUE:
        case TapeType::FALSE_VALUE: return Kind::Bool;
        case TapeType::INT64: return Kind::Integer;
        case TapeType::UINT64: return Kind::Float;  // beyond int64: a double, as in the tree
        case TapeType::DOUBLE: return Kind::Float;
        case TapeType::STRING: return Kind::String;
        case TapeType::START_ARRAY: return Kind::Array;
        case TapeType::START_OBJECT: return Kind::Object;
        default: return Kind::Null;
    }
}

int64_t IntegerOf(const Value& v) { return v.tree ? v.tree->get<int64_t>() : v.tape().next_tape_value<int64_t>(); }
uint64_t UnsignedOf(const Value& v) { return v.tree->get<uint64_t>(); }  // trees only
double FloatOf(const Value& v) {
    if (v.tree) return v.tree->get<double>();
    const Tape t = v.tape();
    if (t.tape_ref_type() == TapeType::UINT64) return static_cast<double>(t.next_tape_value<uint64_t>());
    return t.next_tape_value<double>();
}
bool BoolOf(const Value& v) { return v.tree ? v.tree->get<bool>() : v.tape().is_true(); }
std::string_view StringOf(const Value& v) {
    return v.tree ? std::string_view(v.tree->get_ref<const std::string&>()) : StringAt(v.doc, v.index);
}
JsonValue TreeOf(const Value& v) { return v.tree ? *v.tree : ToTree(v.tape()); }

const char* TypeName(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Bool: return "boolean";
        case Kind::Integer:
        case Kind::Unsigned:
        case Kind::Float: return "number";
        case Kind::String: return "string";
        case Kind::Array: return "array";
        case Kind::Object: return "object";
    }
    return "null";
}

std::string KindName(const Value& v) {
    const Kind k = KindOf(v);
    if (k == Kind::Integer || k == Kind::Unsigned) return "integer";
    if (k == Kind::Float) return "number";
    return TypeName(k);
}

std::string WrongKindText(const Value& v, const char* wanted) {
    std::string shown = KindName(v);
    if (KindOf(v) == Kind::String) {
        const std::string_view text = StringOf(v);
        shown = "'" + (text.size() > 40 ? std::string(text.substr(0, 40)) + "..." : std::string(text)) + "'";
    }
    return "Cannot read " + shown + " as " + wanted;
}

[[noreturn]] void WrongKind(const Value& v, const char* wanted) { throw JsonError(WrongKindText(v, wanted)); }

// The number a value stands for: numbers themselves, numeric text; null reads as 0.
double NumberOf(const Value& v, const char* wanted) {
    switch (KindOf(v)) {
        case Kind::Null: return 0.0;
        case Kind::Integer: return static_cast<double>(IntegerOf(v));
        case Kind::Unsigned: return static_cast<double>(UnsignedOf(v));
        case Kind::Float: return FloatOf(v);
        case Kind::String:
            if (auto d = TryParseDouble(StringOf(v))) return *d;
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

bool IsInteger(Kind k) { return k == Kind::Integer || k == Kind::Unsigned; }

int32_t ToInt(const Value& v) {
    if (IsInteger(KindOf(v))) return CheckedInt32(IntegerOf(v));
    return RoundToInt32(NumberOf(v, "an integer"));
}

int64_t ToLong(const Value& v) {
    if (IsInteger(KindOf(v))) return IntegerOf(v);
    return RoundToInt64(NumberOf(v, "a long integer"));
}

float ToFloat(const Value& v) {
    if (KindOf(v) == Kind::String) {
        // parsed straight to float, so "0.1" is the float nearest 0.1
        try {
            return ParseFloat(StringOf(v));
        } catch (const FormatError&) {
            WrongKind(v, "a number");
        }
    }
    return static_cast<float>(NumberOf(v, "a number"));
}

// The same of an element read in place, for the kinds the texts hold, without the general
// conversion: lists convert element by element.
[[gnu::always_inline]] inline float FloatElement(const Value& e) {
    if (!e.tree) {
        const uint64_t* word = &e.doc->tape[e.index];
        const TapeType type = static_cast<TapeType>(word[0] >> 56);
        if (type == TapeType::DOUBLE) {
            double d = 0;
            std::memcpy(&d, word + 1, sizeof d);
            return static_cast<float>(d);
        }
        if (type == TapeType::INT64) {
            int64_t n = 0;
            std::memcpy(&n, word + 1, sizeof n);
            return static_cast<float>(static_cast<double>(n));
        }
    }
    return ToFloat(e);
}
[[gnu::always_inline]] inline int32_t IntElement(const Value& e) {
    if (!e.tree) {
        const uint64_t* word = &e.doc->tape[e.index];
        if (static_cast<TapeType>(word[0] >> 56) == TapeType::INT64) {
            int64_t n = 0;
            std::memcpy(&n, word + 1, sizeof n);
            if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
        }
    }
    return ToInt(e);
}
constexpr auto kFloats = [](const Value& e) { return FloatElement(e); };
constexpr auto kInts = [](const Value& e) { return IntElement(e); };

int32_t ToIntTruncated(const Value& v) {
    if (IsInteger(KindOf(v))) return CheckedInt32(IntegerOf(v));
    return TruncateToInt32(ToFloat(v));
}

bool ToBool(const Value& v) {
    switch (KindOf(v)) {
        case Kind::Bool: return BoolOf(v);
        case Kind::Null: return false;
        case Kind::String: {
            std::string s(StringOf(v));
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (s == "true") return true;
            if (s == "false") return false;
            break;
        }
        default: break;
    }
    WrongKind(v, "a truth value");
}

double ToDouble(const Value& v) { return NumberOf(v, "a number"); }

// TextForm of either document
std::string TextOf(const Value& v) {
    if (v.tree) return TextForm(*v.tree);
    switch (KindOf(v)) {
        case Kind::String: return std::string(StringOf(v));
        case Kind::Integer: return std::to_string(IntegerOf(v));
        case Kind::Float: return FormatDouble(FloatOf(v));
        case Kind::Bool: return BoolOf(v) ? "True" : "False";
        case Kind::Null: return "";
        default: return SerializeJSON(ToTree(v.tape()));
    }
}

constexpr auto kTexts = [](const Value& e) {
    if (!e.tree && static_cast<TapeType>(e.doc->tape[e.index] >> 56) == TapeType::STRING)
        return std::string(StringAt(e.doc, e.index));
    return TextOf(e);
};

std::string ToText(const Value& v) {
    const Kind k = KindOf(v);
    if (k == Kind::Object || k == Kind::Array) WrongKind(v, "a text");
    return TextOf(v);
}

// Calls f(Value) for each element of an array value, in order (nothing unless an array).
template <class F>
void EachElement(const Value& v, F&& f) {
    if (v.tree) {
        if (!v.tree->is_array()) return;
        for (const auto& e : *v.tree) f(Value{&e, nullptr, 0});
        return;
    }
    const Tape t = v.tape();
    if (t.tape_ref_type() != TapeType::START_ARRAY) return;
    EachTapeElement(t, [&](const Tape& e) { f(Value{nullptr, v.doc, static_cast<uint32_t>(e.json_index)}); });
}

size_t ElementCount(const Value& v) {
    if (v.tree) return v.tree->is_array() ? v.tree->size() : 0;
    const Tape t = v.tape();
    return t.tape_ref_type() == TapeType::START_ARRAY ? ScopeCount(t) : 0;
}

}  // namespace

// ---- construction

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

JSONNode::Value JSONNode::Self() const {
    if (!view_) return Value{at_, nullptr, 0};
    return Value{nullptr, &view_->document, index_};
}

JSONNode JSONNode::Child(const Value& v) const {
    if (v.tree) return Child(*v.tree);
    JSONNode out(nullptr, nullptr);
    out.view_ = view_;
    out.index_ = v.index;
    return out;
}

void JSONNode::Materialise() const {
    if (!view_) return;
    doc_ = std::make_shared<JsonValue>(ToTree(Self().tape()));
    at_ = doc_.get();
    view_.reset();
}

JsonValue& JSONNode::Own() {
    Materialise();
    if (doc_.use_count() > 1) {
        doc_ = std::make_shared<JsonValue>(*at_);
        at_ = doc_.get();
    }
    return *at_;
}

const JsonValue& JSONNode::raw() const {
    Materialise();
    return *at_;
}

bool JSONNode::operator==(const JSONNode& other) const {
    if (!view_ && !other.view_) return *at_ == *other.at_;
    return TreeOf(Self()) == TreeOf(other.Self());
}

// ---- parsing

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

std::optional<JSONNode> JSONNode::ReadObject(const std::string& text, std::string* error) {
    // one parser per thread: it keeps its buffers between texts
    thread_local simdjson::dom::parser parser;
    std::shared_ptr<View> view = NewView(text.size());
    if (parser.parse_into_document(view->document, text).error() != simdjson::SUCCESS)
        return TryParseObject(text, error);  // its reader has the last word, as for any text
    const Value root{nullptr, &view->document, 1};  // the root value's place
    if (KindOf(root) != Kind::Object) {
        if (error) *error = std::string("the text holds ") + TypeName(KindOf(root)) + ", not an object";
        return std::nullopt;
    }
    const size_t end = static_cast<size_t>(Tape(&view->document, 0).tape_value());  // the closing root word
    static std::atomic<uint64_t> documents{0};
    view->number = ++documents;
    view->text += uint64_t{1} << 32;
    if (view->text == 0) {  // numbers ran out: begin again from a cleared index
        view->index.assign(view->index.size(), 0);
        view->text = uint64_t{1} << 32;
    }
    if (view->index.size() < end) view->index.resize(end, 0);
    if (view->slots.size() < kFirstTable) view->slots.resize(kFirstTable);
    view->slotsUsed = kFirstTable;
    JSONNode out(nullptr, nullptr);
    out.view_ = std::move(view);
    out.index_ = root.index;
    return out;
}

// ---- content

uint64_t JSONNode::DocumentNumber() const { return view_ ? view_->number : 0; }

namespace {

[[gnu::always_inline]] inline uint64_t Mix(uint64_t h, uint64_t v) {
    return (h ^ v) * 0x9E3779B97F4A7C15ull + 0x7F4A7C15;
}

// A number's value lies in the word after its own.
[[gnu::always_inline]] inline bool TwoWords(TapeType type) {
    return type == TapeType::INT64 || type == TapeType::UINT64 || type == TapeType::DOUBLE;
}

}  // namespace

uint64_t JSONNode::ContentHash() const {
    if (!view_) return 0;
    const simdjson::dom::document* doc = &view_->document;
    const uint64_t* tape = doc->tape.get();
    const size_t end = AfterValue(doc, index_);
    uint64_t h = 0;
    for (size_t i = index_; i < end;) {
        const uint64_t word = tape[i];
        const auto type = static_cast<TapeType>(word >> 56);
        if (type == TapeType::STRING) {
            // the length only: alike values are compared whole anyway, and texts of one kind of
            // record mostly differ in their numbers
            uint32_t length = 0;
            std::memcpy(&length, &doc->string_buf[word & simdjson::internal::JSON_VALUE_MASK], sizeof length);
            h = Mix(h, uint64_t{length} << 8 | 0x22);
            ++i;
        } else if (TwoWords(type)) {
            h = Mix(h, tape[i + 1] ^ word);
            i += 2;
        } else {
            h = Mix(h, word >> 56);  // the rest of the word is where the value lies, or nothing
            ++i;
        }
    }
    return h;
}

bool JSONNode::SameContentAt(uint32_t place) const {
    if (!view_) return false;
    const simdjson::dom::document* doc = &view_->document;
    const uint64_t* tape = doc->tape.get();
    const size_t tapeEnd = static_cast<size_t>(Tape(doc, 0).tape_value());  // the closing root word
    if (place == 0 || place >= tapeEnd) return false;
    if (place == index_) return true;
    const size_t end = AfterValue(doc, index_);
    if (end - index_ != AfterValue(doc, place) - place) return false;
    for (size_t i = index_, j = place; i < end; ++i, ++j) {
        const uint64_t a = tape[i], b = tape[j];
        const auto type = static_cast<TapeType>(a >> 56);
        if (type != static_cast<TapeType>(b >> 56)) return false;
        if (type == TapeType::STRING) {
            if (!SameKey(StringAt(doc, i), StringAt(doc, j))) return false;
        } else if (TwoWords(type)) {
            if (tape[i + 1] != tape[j + 1]) return false;
            ++i, ++j;
        }
        // containers of the same kind at the same places so far: their words say where they lie
    }
    return true;
}

bool JSONNode::NoMembers() const {
    if (!view_) return !(at_->is_object() || at_->is_array()) || at_->empty();
    const uint64_t* tape = view_->document.tape.get();
    const auto type = static_cast<TapeType>(tape[index_] >> 56);
    if (type != TapeType::START_OBJECT && type != TapeType::START_ARRAY) return true;
    return static_cast<uint32_t>(tape[index_]) == index_ + 2;  // the closing word comes next
}

// ---- kind

bool JSONNode::IsObject() const { return KindOf(Self()) == Kind::Object; }
bool JSONNode::IsArray() const { return KindOf(Self()) == Kind::Array; }
bool JSONNode::IsString() const { return KindOf(Self()) == Kind::String; }
bool JSONNode::IsNumber() const {
    const Kind k = KindOf(Self());
    return k == Kind::Integer || k == Kind::Unsigned || k == Kind::Float;
}
bool JSONNode::IsBool() const { return KindOf(Self()) == Kind::Bool; }
bool JSONNode::IsNull() const { return KindOf(Self()) == Kind::Null; }

size_t JSONNode::Count() const {
    if (!view_) return at_->is_object() || at_->is_array() ? at_->size() : 0;
    const Value v = Self();
    switch (KindOf(v)) {
        case Kind::Array: return ElementCount(v);
        case Kind::Object:
            // a repeated key counts once, as in the tree
            if (known_ == 0) known_ = Known(*view_, v.index);  // the lookups that follow need it too
            return known_ != kRepeats ? ScopeCount(v.tape()) : Keys().size();
        default: return 0;
    }
}

// ---- this value

int32_t JSONNode::AsInt() const { return ToInt(Self()); }
int64_t JSONNode::AsLong() const { return ToLong(Self()); }
float JSONNode::AsFloat() const { return ToFloat(Self()); }
double JSONNode::AsDouble() const { return ToDouble(Self()); }
int32_t JSONNode::AsIntTruncated() const { return ToIntTruncated(Self()); }
bool JSONNode::AsBool() const { return ToBool(Self()); }
std::string JSONNode::AsString() const { return ToText(Self()); }

std::vector<JSONNode> JSONNode::AsArray() const {
    std::vector<JSONNode> out;
    const Value self = Self();
    out.reserve(ElementCount(self));
    EachElement(self, [&](const Value& e) { out.push_back(Child(e)); });
    return out;
}

void JSONNode::VisitElements(void (*visit)(void*, const JSONNode&), void* fn) const {
    const Value self = Self();
    if (self.tree) {
        if (!self.tree->is_array()) return;
        // one node moved along the elements: no count taken per element
        JSONNode cursor(doc_, nullptr);
        for (const auto& e : *self.tree) {
            cursor.at_ = const_cast<JsonValue*>(&e);
            visit(fn, cursor);
        }
        return;
    }
    const Tape t = self.tape();
    if (t.tape_ref_type() != TapeType::START_ARRAY) return;
    JSONNode cursor(nullptr, nullptr);
    EachTapeElement(t, [&](const Tape& e) {
        // a call that made a tree of the node (raw(), ToString()) left it out of the document
        if (!cursor.view_) {
            cursor.doc_.reset();
            cursor.at_ = nullptr;
            cursor.view_ = view_;
        }
        cursor.index_ = static_cast<uint32_t>(e.json_index);
        cursor.hint_ = 0;
        cursor.known_ = 0;
        visit(fn, cursor);
    });
}

// ---- members

JSONNode::LookupObserver JSONNode::lookupObserver_ = nullptr;

void JSONNode::ObserveLookups(LookupObserver observer) { lookupObserver_ = observer; }

JSONNode::LookupObserver JSONNode::LookupsObserved() { return lookupObserver_; }

namespace {

// A member of a tree object (trees are the writers' documents; the load reads in place).
[[gnu::noinline]] bool FindTreeMember(const JsonValue* at, std::string_view key, Value* out) {
    const auto* object = at->get_ptr<const JsonValue::object_t*>();
    if (!object) return false;
    for (const auto& member : *object)
        if (std::string_view(member.first) == key) {
            *out = Value{&member.second, nullptr, 0};
            return true;
        }
    return false;
}

// A key repeated in the object: its last value, as in the tree.
[[gnu::noinline]] bool FindRepeatedMember(const Tape& self, std::string_view key, Value* out) {
    bool found = false;
    EachField(self, [&](std::string_view k, const Tape& value) {
        if (k == key) {
            *out = Value{nullptr, self.doc, static_cast<uint32_t>(value.json_index)};
            found = true;
        }
    });
    return found;
}

}  // namespace

// Readers mostly ask in the text's order: the member after the last one found comes first, and
// it sits beside what was just read. A node that has found one knows its object already, so that
// asking it costs one comparison; the rest is out of line.
[[gnu::always_inline]] inline bool JSONNode::FindMember(std::string_view key, Value* out) const {
    if (hint_ != 0 && known_ != kRepeats && view_ && !lookupObserver_) [[likely]] {
        const simdjson::dom::document* doc = &view_->document;
        // the place after a member is the next key, or the object's closing brace
        if (static_cast<TapeType>(doc->tape[hint_] >> 56) == TapeType::STRING && SameKey(StringAt(doc, hint_), key)) {
            *out = Value{nullptr, doc, hint_ + 1};
            hint_ = static_cast<uint32_t>(AfterValue(doc, hint_ + 1));
            return true;
        }
        return FindMemberAnywhere(key, out, true);
    }
    return FindMemberAnywhere(key, out, false);
}

bool JSONNode::FindMemberAnywhere(std::string_view key, Value* out, bool hintAsked) const {
    if (lookupObserver_) [[unlikely]]
        lookupObserver_(*this, key);
    if (!view_) [[unlikely]]
        return FindTreeMember(at_, key, out);
    const auto* doc = &view_->document;
    const Tape self(doc, index_);
    if (self.tape_ref_type() != TapeType::START_OBJECT) return false;
    const size_t first = index_ + 1;
    const size_t end = self.matching_brace_index() - 1;
    // what the object is to its lookups, kept in the node: a record's reader asks one node many times
    if (known_ == 0) known_ = Known(*view_, index_);
    const uint32_t known = known_;
    if (known == kRepeats) [[unlikely]]
        return FindRepeatedMember(self, key, out);
    // Readers mostly ask in the text's order: the member after the last one found comes first,
    // and it sits beside what was just read.
    if (!hintAsked && hint_ > first && hint_ < end) {
        if (SameKey(StringAt(doc, hint_), key)) {
            *out = Value{nullptr, doc, hint_ + 1};
            hint_ = static_cast<uint32_t>(AfterValue(doc, hint_ + 1));
            return true;
        }
    }
    if (known >= kFirstTable) {
        const uint32_t table = known;
        const std::vector<uint32_t>& slots = view_->slots;
        const uint32_t mask = slots[table - 1];
        const uint32_t hash = KeyHash(key);
        for (uint32_t h = hash & mask;; h = (h + 1) & mask) {
            const uint32_t at = slots[table + 2 * h];
            if (at == 0) return false;
            if (slots[table + 2 * h + 1] == hash && SameKey(StringAt(doc, at), key)) {
                *out = Value{nullptr, doc, at + 1};
                hint_ = static_cast<uint32_t>(AfterValue(doc, at + 1));
                return true;
            }
        }
    }
    // a small object: from where the last member found ended, round to it again
    const size_t start = hint_ > first && hint_ < end ? hint_ : first;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t from = pass == 0 ? start : first;
        const size_t to = pass == 0 ? end : start;
        for (size_t i = from; i < to;) {
            const size_t next = AfterValue(doc, i + 1);
            if (SameKey(StringAt(doc, i), key)) {
                *out = Value{nullptr, doc, static_cast<uint32_t>(i + 1)};
                hint_ = static_cast<uint32_t>(next);
                return true;
            }
            i = next;
        }
    }
    return false;
}

bool JSONNode::HasKey(std::string_view key) const {
    Value v;
    return FindMember(key, &v);
}

bool JSONNode::HasValue(std::string_view key) const {
    Value v;
    return FindMember(key, &v) && KindOf(v) != Kind::Null;
}

std::vector<std::string> JSONNode::Keys() const {
    std::vector<std::string> out;
    if (!view_) {
        if (!at_->is_object()) return out;
        out.reserve(at_->size());
        for (const auto& [k, v] : at_->items()) out.push_back(k);
        return out;
    }
    const Tape self = Self().tape();
    if (self.tape_ref_type() != TapeType::START_OBJECT) return out;
    out.reserve(ScopeCount(self));
    std::unordered_set<std::string_view> seen;
    EachField(self, [&](std::string_view key, const Tape&) {
        if (seen.insert(key).second) out.emplace_back(key);
    });
    return out;
}

std::vector<std::pair<std::string, size_t>> JSONNode::RepeatedKeys() const {
    std::vector<std::pair<std::string, size_t>> out;
    if (!view_) return out;
    const Tape self = Self().tape();
    if (self.tape_ref_type() != TapeType::START_OBJECT || Known(*view_, self.json_index) != kRepeats)
        return out;
    std::vector<std::pair<std::string_view, size_t>> counts;
    EachField(self, [&](std::string_view key, const Tape&) {
        for (auto& [k, n] : counts)
            if (k == key) {
                ++n;
                return;
            }
        counts.emplace_back(key, 1);
    });
    for (const auto& [k, n] : counts)
        if (n > 1) out.emplace_back(std::string(k), n);
    return out;
}

JSONNode JSONNode::Get(std::string_view key) const {
    Value v;
    return FindMember(key, &v) ? Child(v) : Null();
}

JSONNode JSONNode::At(std::string_view key) const {
    Value v;
    if (!FindMember(key, &v)) throw JsonError("Required key '" + KeyText(key) + "' is missing");
    return Child(v);
}

int32_t JSONNode::GetInt(std::string_view key) const {
    Value v;
    if (!FindMember(key, &v)) return 0;
    if (!v.tree) {
        const Tape t = v.tape();
        if (t.tape_ref_type() == TapeType::INT64) {
            const int64_t n = t.next_tape_value<int64_t>();
            if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
        }
    }
    return ReadMember(key, [&v] { return ToInt(v); });
}

int64_t JSONNode::GetLong(std::string_view key) const {
    Value v;
    return FindMember(key, &v) ? ReadMember(key, [&v] { return ToLong(v); }) : 0;
}

float JSONNode::GetFloat(std::string_view key) const {
    Value v;
    if (!FindMember(key, &v)) return 0.0f;
    if (!v.tree) {
        // the kinds the texts hold, read without the general conversion
        const Tape t = v.tape();
        const TapeType type = t.tape_ref_type();
        if (type == TapeType::DOUBLE) return static_cast<float>(t.next_tape_value<double>());
        if (type == TapeType::INT64) return static_cast<float>(static_cast<double>(t.next_tape_value<int64_t>()));
    }
    return ReadMember(key, [&v] { return ToFloat(v); });
}

double JSONNode::GetDouble(std::string_view key) const {
    Value v;
    return FindMember(key, &v) ? ReadMember(key, [&v] { return ToDouble(v); }) : 0.0;
}

int32_t JSONNode::GetIntTruncated(std::string_view key) const {
    Value v;
    return FindMember(key, &v) ? ReadMember(key, [&v] { return ToIntTruncated(v); }) : 0;
}

bool JSONNode::GetBool(std::string_view key) const {
    Value v;
    if (!FindMember(key, &v)) return false;
    if (!v.tree) {
        const TapeType type = v.tape().tape_ref_type();
        if (type == TapeType::TRUE_VALUE) return true;
        if (type == TapeType::FALSE_VALUE) return false;
    }
    return ReadMember(key, [&v] { return ToBool(v); });
}

std::string JSONNode::GetString(std::string_view key) const {
    Value v;
    if (!FindMember(key, &v)) return std::string();
    if (!v.tree) {
        const Tape t = v.tape();
        if (t.tape_ref_type() == TapeType::STRING) return std::string(StringAt(v.doc, v.index));
    }
    return ReadMember(key, [&v] { return ToText(v); });
}

JSONNode JSONNode::GetObject(std::string_view key) const {
    Value v;
    if (!FindMember(key, &v)) return EmptyObject();
    const Kind k = KindOf(v);
    if (k == Kind::Null) return EmptyObject();
    if (k != Kind::Object) throw JsonError("Key '" + KeyText(key) + "': " + WrongKindText(v, "an object"));
    return Child(v);
}

std::vector<JSONNode> JSONNode::GetArray(std::string_view key) const {
    std::vector<JSONNode> out;
    Value v;
    if (!FindMember(key, &v)) return out;
    out.reserve(ElementCount(v));
    EachElement(v, [&](const Value& e) { out.push_back(Child(e)); });
    return out;
}

namespace {

template <class T, class F>
std::vector<T> ConvertArray(const Value* v, F convert) {
    std::vector<T> out;
    if (!v) return out;
    out.reserve(ElementCount(*v));
    EachElement(*v, [&](const Value& e) { out.push_back(convert(e)); });
    return out;
}

}  // namespace

#define ZV_MEMBER_ARRAY(Type, key, convert)                  \
    Value found;                                             \
    const Value* v = FindMember(key, &found) ? &found : nullptr; \
    return ReadMember(key, [&] { return ConvertArray<Type>(v, convert); })

std::vector<int32_t> JSONNode::GetIntArray(std::string_view key) const { ZV_MEMBER_ARRAY(int32_t, key, kInts); }
std::vector<int64_t> JSONNode::GetLongArray(std::string_view key) const { ZV_MEMBER_ARRAY(int64_t, key, ToLong); }
std::vector<float> JSONNode::GetFloatArray(std::string_view key) const { ZV_MEMBER_ARRAY(float, key, kFloats); }
std::vector<double> JSONNode::GetDoubleArray(std::string_view key) const { ZV_MEMBER_ARRAY(double, key, ToDouble); }
std::vector<bool> JSONNode::GetBoolArray(std::string_view key) const { ZV_MEMBER_ARRAY(bool, key, ToBool); }

std::vector<std::vector<int32_t>> JSONNode::GetIntArrays(std::string_view key) const {
    const auto row = [](const Value& r) { return ConvertArray<int32_t>(&r, kInts); };
    ZV_MEMBER_ARRAY(std::vector<int32_t>, key, row);
}

std::vector<std::vector<float>> JSONNode::GetFloatArrays(std::string_view key) const {
    const auto row = [](const Value& r) { return ConvertArray<float>(&r, kFloats); };
    ZV_MEMBER_ARRAY(std::vector<float>, key, row);
}

#undef ZV_MEMBER_ARRAY

std::vector<int32_t> JSONNode::AsIntArray() const {
    const Value self = Self();
    return ConvertArray<int32_t>(&self, kInts);
}
std::vector<int64_t> JSONNode::AsLongArray() const {
    const Value self = Self();
    return ConvertArray<int64_t>(&self, ToLong);
}
std::vector<float> JSONNode::AsFloatArray() const {
    const Value self = Self();
    return ConvertArray<float>(&self, kFloats);
}
std::vector<bool> JSONNode::AsBoolArray() const {
    const Value self = Self();
    return ConvertArray<bool>(&self, ToBool);
}
std::vector<std::string> JSONNode::AsStringArray() const {
    const Value self = Self();
    return ConvertArray<std::string>(&self, kTexts);
}
std::vector<std::vector<float>> JSONNode::AsFloatArrays() const {
    const Value self = Self();
    return ConvertArray<std::vector<float>>(&self, [](const Value& r) { return ConvertArray<float>(&r, kFloats); });
}

JSONNode::ListAt JSONNode::FindList(std::string_view key, Value* out) const {
    if (!FindMember(key, out)) return ListAt::Missing;
    const Kind k = KindOf(*out);
    return k == Kind::Null ? ListAt::Missing : k == Kind::Array ? ListAt::List : ListAt::NotList;
}

#define ZV_LIST_AT(Type, convert)                                                                  \
    Value v;                                                                                       \
    const ListAt at = FindList(key, &v);                                                           \
    if (at == ListAt::List) *out = ReadMember(key, [&] { return ConvertArray<Type>(&v, convert); }); \
    return at

JSONNode::ListAt JSONNode::IntsAt(std::string_view key, std::vector<int32_t>* out) const {
    ZV_LIST_AT(int32_t, kInts);
}
JSONNode::ListAt JSONNode::LongsAt(std::string_view key, std::vector<int64_t>* out) const {
    ZV_LIST_AT(int64_t, ToLong);
}
JSONNode::ListAt JSONNode::FloatsAt(std::string_view key, std::vector<float>* out) const {
    ZV_LIST_AT(float, kFloats);
}
JSONNode::ListAt JSONNode::BoolsAt(std::string_view key, std::vector<bool>* out) const {
    ZV_LIST_AT(bool, ToBool);
}
JSONNode::ListAt JSONNode::TextsAt(std::string_view key, std::vector<std::string>* out) const {
    ZV_LIST_AT(std::string, kTexts);
}
JSONNode::ListAt JSONNode::FloatRowsAt(std::string_view key, std::vector<std::vector<float>>* out) const {
    const auto row = [](const Value& r) { return ConvertArray<float>(&r, kFloats); };
    ZV_LIST_AT(std::vector<float>, row);
}

#undef ZV_LIST_AT

std::vector<std::string> JSONNode::GetStringArray(std::string_view key) const {
    // text arrays take any element as its text
    Value found;
    return ConvertArray<std::string>(FindMember(key, &found) ? &found : nullptr, kTexts);
}

JSONNode JSONNode::ElementAt(size_t index) const {
    const Value self = Self();
    if (KindOf(self) != Kind::Array) WrongKind(self, "an array");
    const size_t count = ElementCount(self);
    if (index >= count)
        throw JsonError("Index " + std::to_string(index) + " is outside an array of " + std::to_string(count));
    if (self.tree) return Child((*self.tree)[index]);
    size_t i = 0;
    Value found;
    EachElement(self, [&](const Value& e) {
        if (i++ == index) found = e;
    });
    return Child(found);
}

// ---- writing

JsonValue& JSONNode::ObjectForWrite() {
    Materialise();
    if (!at_->is_null() && !at_->is_object()) WrongKind(Value{at_, nullptr, 0}, "an object");
    JsonValue& v = Own();
    if (v.is_null()) v = JsonValue::object();
    return v;
}

JsonValue& JSONNode::ArrayForWrite() {
    Materialise();
    if (!at_->is_null() && !at_->is_array()) WrongKind(Value{at_, nullptr, 0}, "an array");
    JsonValue& v = Own();
    if (v.is_null()) v = JsonValue::array();
    return v;
}

namespace {

using Members = JsonValue::object_t::Container;

Members& MembersOf(JsonValue& object) { return static_cast<Members&>(object.get_ref<JsonValue::object_t&>()); }

// One pass over the members: a key already there gets the value, else it is appended.
JsonValue& Put(JsonValue& object, std::string_view key, JsonValue v) {
    Members& members = MembersOf(object);
    for (auto& [k, existing] : members)
        if (k == key) {
            existing = std::move(v);
            return existing;
        }
    members.emplace_back(std::string(key), std::move(v));
    return members.back().second;
}

// Put of a value that stays where it is: a member already there is written over in place.
void PutCopy(JsonValue& object, std::string_view key, const JsonValue& v) {
    Members& members = MembersOf(object);
    for (auto& [k, existing] : members)
        if (k == key) {
            CopyInto(existing, v);
            return;
        }
    members.emplace_back(std::string(key), v);
}

// The member a rewriting pass writes `key` to (`rewrite` is 1 + the places written so far): the
// next place when it holds the key; the key's own place when the pass wrote it already, as a new
// node keeps a key where it was first set; else the shape changed here, and what the last pass
// left from here on goes.
JsonValue& RewriteSlot(JsonValue& object, uint32_t& rewrite, std::string_view key) {
    Members& members = MembersOf(object);
    const size_t next = rewrite - 1;
    if (next < members.size() && members[next].first == key) {
        ++rewrite;
        return members[next].second;
    }
    for (size_t i = 0; i < next && i < members.size(); ++i)
        if (members[i].first == key) return members[i].second;
    while (members.size() > next) members.pop_back();
    members.emplace_back(std::string(key), JsonValue());
    ++rewrite;
    return members.back().second;
}

JsonValue& RewriteElement(JsonValue& array, uint32_t& rewrite) {
    auto& elements = array.get_ref<JsonValue::array_t&>();
    const size_t next = rewrite - 1;
    ++rewrite;
    if (next < elements.size()) return elements[next];
    elements.emplace_back();
    return elements.back();
}

void AssignText(JsonValue& slot, std::string_view text) {
    if (slot.is_string())
        slot.get_ref<std::string&>().assign(text);  // in the text's own capacity
    else
        slot = std::string(text);
}

}  // namespace

void AssignKeepingRoom(std::string& to, const std::string& from) {
    // A text that grew once grows again (a list of logged steps): room for a few more at least.
    if (to.capacity() < from.size()) to.reserve(from.size() + std::max<size_t>(from.size() / 4, kKeptTextRoom));
    to = from;
}

void CopyInto(JsonValue& target, const JsonValue& source) {
    if (&target == &source) return;
    switch (source.type()) {
        case JsonValue::value_t::string:
            if (!target.is_string()) break;
            AssignKeepingRoom(target.get_ref<std::string&>(), source.get_ref<const std::string&>());
            return;
        case JsonValue::value_t::object: {
            if (!target.is_object()) break;
            Members& to = MembersOf(target);
            size_t i = 0;
            for (const auto& [key, value] : source.get_ref<const JsonValue::object_t&>()) {
                if (i < to.size() && to[i].first == key) {
                    CopyInto(to[i].second, value);
                } else {
                    while (to.size() > i) to.pop_back();
                    to.emplace_back(key, value);
                }
                ++i;
            }
            while (to.size() > i) to.pop_back();
            return;
        }
        case JsonValue::value_t::array: {
            if (!target.is_array()) break;
            auto& to = target.get_ref<JsonValue::array_t&>();
            const auto& from = source.get_ref<const JsonValue::array_t&>();
            while (to.size() > from.size()) to.pop_back();
            for (size_t i = 0; i < from.size(); ++i) {
                if (i < to.size())
                    CopyInto(to[i], from[i]);
                else
                    to.push_back(from[i]);
            }
            return;
        }
        default: break;  // numbers, truth values and null copy without allocating
    }
    target = source;
}

JSONNode& JSONNode::Set(std::string_view key, int32_t value) { return SetValue(key, static_cast<int64_t>(value)); }
JSONNode& JSONNode::Set(std::string_view key, int64_t value) { return SetValue(key, value); }
JSONNode& JSONNode::Set(std::string_view key, bool value) { return SetValue(key, value); }
JSONNode& JSONNode::Set(std::string_view key, float value) { return SetValue(key, JsonFloat(value)); }
JSONNode& JSONNode::Set(std::string_view key, double value) { return SetValue(key, value); }

JSONNode& JSONNode::SetValue(std::string_view key, JsonValue value) {
    JsonValue& object = ObjectForWrite();
    if (rewrite_)
        RewriteSlot(object, rewrite_, key) = std::move(value);
    else
        Put(object, key, std::move(value));
    return *this;
}

JSONNode& JSONNode::Set(std::string_view key, const char* value) {
    JsonValue& object = ObjectForWrite();
    if (rewrite_)
        AssignText(RewriteSlot(object, rewrite_, key), value ? value : "");
    else
        Put(object, key, std::string(value ? value : ""));
    return *this;
}

JSONNode& JSONNode::Set(std::string_view key, std::string value) {
    JsonValue& object = ObjectForWrite();
    if (rewrite_)
        AssignText(RewriteSlot(object, rewrite_, key), value);
    else
        Put(object, key, std::move(value));
    return *this;
}

JSONNode& JSONNode::Set(std::string_view key, JSONNode value) {
    JsonValue& object = ObjectForWrite();  // first: a value sharing this document keeps the old one
    const JsonValue& source = std::as_const(value).raw();  // read only: no copy of a shared document
    if (rewrite_) {
        CopyInto(RewriteSlot(object, rewrite_, key), source);
    } else if (value.view_ || value.doc_.use_count() != 1) {
        // Taking the value over would copy its document first: it is written in place instead.
        PutCopy(object, key, source);
    } else {
        Put(object, key, std::move(value.Own()));
    }
    return *this;
}

JSONNode JSONNode::Rewrite(JsonValue& target) {
    // No owner: the node's writes go to the target itself, never to a copy of it.
    JSONNode node(std::shared_ptr<JsonValue>(std::shared_ptr<JsonValue>(), &target), &target);
    node.rewrite_ = 1;
    return node;
}

JSONNode JSONNode::WriteMember(std::string_view key, bool array) {
    JsonValue& object = ObjectForWrite();
    const JsonValue::value_t kind = array ? JsonValue::value_t::array : JsonValue::value_t::object;
    JsonValue& member = rewrite_ ? RewriteSlot(object, rewrite_, key) : Put(object, key, JsonValue(kind));
    if (member.type() != kind) member = JsonValue(kind);
    return Rewrite(member);
}

JSONNode JSONNode::WriteObject(std::string_view key) { return WriteMember(key, false); }
JSONNode JSONNode::WriteArray(std::string_view key) { return WriteMember(key, true); }

JSONNode JSONNode::AddObject() {
    JsonValue& array = ArrayForWrite();
    JsonValue* element;
    if (rewrite_) {
        element = &RewriteElement(array, rewrite_);
    } else {
        array.push_back(JsonValue::object());
        element = &array.back();
    }
    if (!element->is_object()) *element = JsonValue::object();
    return Rewrite(*element);
}

void JSONNode::EndWrite() {
    if (!rewrite_) return;
    const size_t written = rewrite_ - 1;
    if (at_->is_object()) {
        Members& members = MembersOf(*at_);
        while (members.size() > written) members.pop_back();
    } else if (at_->is_array()) {
        auto& elements = at_->get_ref<JsonValue::array_t&>();
        while (elements.size() > written) elements.pop_back();
    }
}

bool JSONNode::Written(std::string_view key) const {
    if (!rewrite_) return HasKey(key);
    if (!at_->is_object()) return false;
    const Members& members = MembersOf(*at_);
    for (size_t i = 0; i + 1 < rewrite_ && i < members.size(); ++i)
        if (members[i].first == key) return true;
    return false;
}

bool JSONNode::Remove(std::string_view key) {
    if (!IsObject() || !HasKey(key)) return false;
    Own().erase(std::string(key));
    return true;
}

JSONNode& JSONNode::Add(int32_t value) { return AddValue(static_cast<int64_t>(value)); }
JSONNode& JSONNode::Add(int64_t value) { return AddValue(value); }
JSONNode& JSONNode::Add(bool value) { return AddValue(value); }
JSONNode& JSONNode::Add(float value) { return AddValue(JsonFloat(value)); }
JSONNode& JSONNode::Add(double value) { return AddValue(value); }

JSONNode& JSONNode::AddValue(JsonValue value) {
    JsonValue& array = ArrayForWrite();
    if (rewrite_)
        RewriteElement(array, rewrite_) = std::move(value);
    else
        array.push_back(std::move(value));
    return *this;
}

JSONNode& JSONNode::Add(const char* value) {
    JsonValue& array = ArrayForWrite();
    if (rewrite_)
        AssignText(RewriteElement(array, rewrite_), value ? value : "");
    else
        array.push_back(std::string(value ? value : ""));
    return *this;
}

JSONNode& JSONNode::Add(std::string value) {
    JsonValue& array = ArrayForWrite();
    if (rewrite_)
        AssignText(RewriteElement(array, rewrite_), value);
    else
        array.push_back(std::move(value));
    return *this;
}

JSONNode& JSONNode::Add(JSONNode value) {
    JsonValue& array = ArrayForWrite();
    const JsonValue& source = std::as_const(value).raw();
    if (rewrite_)
        CopyInto(RewriteElement(array, rewrite_), source);
    else if (value.view_ || value.doc_.use_count() != 1)
        array.push_back(source);
    else
        array.push_back(std::move(value.Own()));
    return *this;
}

struct JsonTextBuffer::Writer {
    explicit Writer(std::string& text)
        : serializer(std::make_shared<nlohmann::detail::output_string_adapter<char, std::string>>(text), ' ',
                     nlohmann::json::error_handler_t::replace) {}
    nlohmann::detail::serializer<JsonValue> serializer;
};

JsonTextBuffer::JsonTextBuffer() : writer_(std::make_unique<Writer>(text_)) {}
JsonTextBuffer::~JsonTextBuffer() = default;

const std::string& JsonTextBuffer::Write(const JsonValue& value) {
    text_.clear();  // the capacity stays
    Append(value);
    return text_;
}

void JsonTextBuffer::Append(const JsonValue& value) {
    writer_->serializer.dump(value, false, false, 0);  // SerializeJSON's dump(-1, ' ', false, replace)
}

std::string JSONNode::ToString() const { return view_ ? SerializeJSON(TreeOf(Self())) : SerializeJSON(*at_); }
std::string JSONNode::ToString(int indent) const {
    return view_ ? SerializeJSON(TreeOf(Self()), indent) : SerializeJSON(*at_, indent);
}

}  // namespace platform
