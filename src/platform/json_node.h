// The typed JSON value of configuration records and saves: case-sensitive keys, a default for every
// missing key (0, false, "", an empty array, a new empty object), integers rounded half to even.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/enum_names.h"
#include "platform/errors.h"
#include "platform/json_dict.h"

namespace platform {

// Bytes the in-place reader may read past the end of a text; a std::string with this much spare
// capacity is read without a copy.
inline constexpr size_t kJsonReadPadding = 64;

// Behaves as if it held its value (a copy never sees later changes of the original), but copies
// and member lookups share one parsed document: a node is the document plus a place in it, and a
// write first takes a private copy when the document is shared (copy on write). Readers throw
// JsonError for a value of the wrong kind: text that is not a number where a number is expected,
// a non-object where an object is expected. JSON null reads like a missing key.
//
// A document is either a tree (what Parse and the writers make) or, from ReadObject, the parser's
// own document read in place: no tree is built, which is what makes the configuration load cheap.
// Both read alike; a write, raw() or ToString() of a read-in-place value works on a tree copied
// out of it.
class JSONNode {
public:
    JSONNode();                         // an empty object
    explicit JSONNode(JsonValue value);
    static JSONNode Object();
    static JSONNode Array();

    // parsing
    static JSONNode Parse(std::string_view text);  // any value; JsonParseError when not JSON
    static std::optional<JSONNode> TryParseObject(std::string_view text);  // none unless an object
    static std::optional<JSONNode> TryParseObject(std::string_view text, std::string* error);  // and why not
    // TryParseObject's answer and error, read in place (see above). Texts the fast parser declines
    // (integers past 64 bits, very deep nesting, faults) go to TryParseObject's reader, so the
    // answer and the error are the same as its own.
    static std::optional<JSONNode> ReadObject(const std::string& text, std::string* error);

    // kind
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const;
    bool IsBool() const;
    bool IsNull() const;
    size_t Count() const;  // members of an object, elements of an array, else 0
    bool NoMembers() const;  // Count() == 0, at less cost

    // this value, converted
    int32_t AsInt() const;          // numbers and numeric text, rounded half to even
    int64_t AsLong() const;
    float AsFloat() const;
    double AsDouble() const;
    int32_t AsIntTruncated() const;  // a float field read as an integer: toward zero
    bool AsBool() const;            // a truth value, or the text "true"/"false" (any case)
    std::string AsString() const;   // texts; numbers and truth values as their text form
    std::vector<JSONNode> AsArray() const;  // the elements; empty unless an array
    // the elements converted, as the getters of arrays under a key convert them (empty unless an array)
    std::vector<int32_t> AsIntArray() const;
    std::vector<int64_t> AsLongArray() const;
    std::vector<float> AsFloatArray() const;
    std::vector<bool> AsBoolArray() const;
    std::vector<std::string> AsStringArray() const;  // any element as its text
    std::vector<std::vector<float>> AsFloatArrays() const;
    template <class E>
    E AsEnum(const EnumTable<E>& table) const {
        const std::string name = AsString();
        if (auto v = EnumFromName(name, table)) return *v;
        throw JsonError("'" + name + "' is not a member name");
    }

    // members of an object; a missing key (or null) gives the default of the kind
    bool HasKey(std::string_view key) const;    // true also when the value is null
    bool HasValue(std::string_view key) const;  // present and not null: where a default rides on presence
    std::vector<std::string> Keys() const;           // in document order
    // Keys given more than once in this object, each once with the times it is given, in the
    // order of their first place (lookups read the last). Always none in a tree, which keeps one.
    std::vector<std::pair<std::string, size_t>> RepeatedKeys() const;
    JSONNode Get(std::string_view key) const;        // null node when missing
    JSONNode At(std::string_view key) const;         // required: JsonError when missing
    int32_t GetInt(std::string_view key) const;
    int64_t GetLong(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    double GetDouble(std::string_view key) const;
    int32_t GetIntTruncated(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    JSONNode GetObject(std::string_view key) const;  // a new empty object when missing
    std::vector<JSONNode> GetArray(std::string_view key) const;  // empty when missing or not an array
    template <class E>
    E GetEnum(std::string_view key, const EnumTable<E>& table) const {
        // missing reads as "", which is no member; the error names the key
        try {
            return Get(key).AsEnum(table);
        } catch (const JsonError& e) {
            throw JsonError("Key '" + std::string(key) + "': " + e.what());
        }
    }
    // for records that map an empty name to a default member
    template <class E>
    E GetEnum(std::string_view key, const EnumTable<E>& table, E whenEmpty) const {
        try {
            const JSONNode v = Get(key);
            if (v.AsString().empty()) return whenEmpty;
            return v.AsEnum(table);
        } catch (const JsonError& e) {
            throw JsonError("Key '" + std::string(key) + "': " + e.what());
        }
    }

    // arrays under a key, converted element by element (empty when missing or not an array)
    std::vector<int32_t> GetIntArray(std::string_view key) const;
    std::vector<int64_t> GetLongArray(std::string_view key) const;
    std::vector<float> GetFloatArray(std::string_view key) const;
    std::vector<double> GetDoubleArray(std::string_view key) const;
    std::vector<bool> GetBoolArray(std::string_view key) const;
    std::vector<std::string> GetStringArray(std::string_view key) const;  // any element as its text
    std::vector<std::vector<int32_t>> GetIntArrays(std::string_view key) const;
    std::vector<std::vector<float>> GetFloatArrays(std::string_view key) const;

    // Lists under a key for readers that tell a missing list from a value that is none: the key
    // looked up once, no node made. Missing (also null) and NotList leave out as it was. The
    // elements convert as the As...Array getters convert them, a failure naming the key.
    enum class ListAt : uint8_t { Missing, List, NotList };
    ListAt IntsAt(std::string_view key, std::vector<int32_t>* out) const;
    ListAt LongsAt(std::string_view key, std::vector<int64_t>* out) const;
    ListAt FloatsAt(std::string_view key, std::vector<float>* out) const;
    ListAt BoolsAt(std::string_view key, std::vector<bool>* out) const;
    ListAt TextsAt(std::string_view key, std::vector<std::string>* out) const;
    ListAt FloatRowsAt(std::string_view key, std::vector<std::vector<float>>* out) const;

    // elements of an array
    JSONNode ElementAt(size_t index) const;  // JsonError when out of range or not an array
    // Calls f(const JSONNode&) for each element in order (nothing unless an array), without a list
    // of nodes: the node passed is valid only during its call (a copy of it stays valid).
    template <class F>
    void ForEachElement(F&& f) const {
        VisitElements([](void* fn, const JSONNode& e) { (*static_cast<std::remove_reference_t<F>*>(fn))(e); }, &f);
    }

    // writing (a null node becomes an object or array on first write; JsonError for other kinds)
    JSONNode& Set(std::string_view key, int32_t value);
    JSONNode& Set(std::string_view key, int64_t value);
    JSONNode& Set(std::string_view key, bool value);
    JSONNode& Set(std::string_view key, float value);  // written in its shortest form (0.33)
    JSONNode& Set(std::string_view key, double value);
    JSONNode& Set(std::string_view key, const char* value);
    JSONNode& Set(std::string_view key, std::string value);
    JSONNode& Set(std::string_view key, JSONNode value);
    template <class E>
    JSONNode& SetEnum(std::string_view key, E value, const EnumTable<E>& table) {
        return Set(key, std::string(EnumToName(value, table)));
    }
    bool Remove(std::string_view key);

    // Writing a tree again in place, for saves made often. A node from Rewrite writes into
    // `target`, which may hold what an earlier pass wrote: each Set, Add, WriteObject, WriteArray
    // and AddObject takes the next place in order and reuses the value there when its key (or its
    // index) is the one written, and EndWrite drops whatever the pass did not reach. The result is
    // what the same writes make in a new node, but a pass whose shape is the last one's allocates
    // nothing (numbers, and texts no longer than those they replace). Such a node refers into
    // `target` without owning it: it and its copies are valid while `target` lives and is written
    // only through them, and a child must be ended before its parent is written again.
    static JSONNode Rewrite(JsonValue& target);
    // The member (a new object or array where it was none) as a node rewriting it; on a node that
    // is no rewriting one, the member starts empty, as a new node set under the key would.
    JSONNode WriteObject(std::string_view key);
    JSONNode WriteArray(std::string_view key);
    JSONNode AddObject();  // the next element, an object rewritten in place
    void EndWrite();       // the places after the last one written go; a no-op on other nodes
    // Whether this pass has written the key already (HasKey on a node that is no rewriting one).
    bool Written(std::string_view key) const;

    JSONNode& Add(int32_t value);
    JSONNode& Add(int64_t value);
    JSONNode& Add(bool value);
    JSONNode& Add(float value);
    JSONNode& Add(double value);
    JSONNode& Add(const char* value);
    JSONNode& Add(std::string value);
    JSONNode& Add(JSONNode value);

    // text
    std::string ToString() const;            // compact, in document order
    std::string ToString(int indent) const;  // pretty

    // the underlying value (the writable one is this node's own)
    const JsonValue& raw() const;
    JsonValue& raw() { return Own(); }

    bool operator==(const JSONNode& other) const;
    // Told of every member looked up in any object while set (null: none, the usual case): the
    // object and the key. The data checker learns from it which members its records read.
    using LookupObserver = void (*)(const JSONNode& object, std::string_view key);
    static void ObserveLookups(LookupObserver observer);
    static LookupObserver LookupsObserved();

    // Whether both are the same value of the same document (not a copy of it, nor an equal one).
    bool SamePlace(const JSONNode& other) const {
        return view_ ? view_ == other.view_ && index_ == other.index_ : !other.view_ && at_ == other.at_;
    }

    // A read-in-place value's document (a number no other document read in this process has; 0 for
    // a tree value) and its place in it: what a reader keeps to know a value it met before without
    // keeping the document.
    uint64_t DocumentNumber() const;
    uint32_t Place() const { return view_ ? index_ : 0; }
    // A hash of the value's content (its members, elements and values, not where it lies; of texts
    // only their lengths), and whether the value at `place` of the same document has the same
    // content: alike members in the same order. Both answer for read-in-place values only (0 and
    // false for trees).
    uint64_t ContentHash() const;
    bool SameContentAt(uint32_t place) const;

    // json_node.cpp's own: a document read in place, and a value of either kind of document
    struct View;
    struct Value;

private:
    JSONNode(std::shared_ptr<JsonValue> doc, JsonValue* at) : doc_(std::move(doc)), at_(at) {}
    JSONNode Child(const JsonValue& v) const { return JSONNode(doc_, const_cast<JsonValue*>(&v)); }
    JSONNode Child(const Value& v) const;
    Value Self() const;
    void VisitElements(void (*visit)(void*, const JSONNode&), void* fn) const;
    bool FindMember(std::string_view key, Value* out) const;
    bool FindMemberAnywhere(std::string_view key, Value* out, bool hintAsked) const;
    ListAt FindList(std::string_view key, Value* out) const;
    static JSONNode Null();
    static JSONNode EmptyObject();  // shared, like Null
    JsonValue& Own();  // this node's value, copied out of a shared document first
    void Materialise() const;  // a read-in-place value becomes a tree of its own
    JsonValue& ObjectForWrite();
    JsonValue& ArrayForWrite();
    JSONNode WriteMember(std::string_view key, bool array);
    JSONNode& SetValue(std::string_view key, JsonValue value);  // a number or truth value
    JSONNode& AddValue(JsonValue value);

    static LookupObserver lookupObserver_;

    // A tree: the document the node lives in (never changed while shared) and the node's value in it.
    mutable std::shared_ptr<JsonValue> doc_;
    mutable JsonValue* at_ = nullptr;
    // Read in place: the document kept alive, the node's place in it, and where the last member
    // found ended (readers mostly read the members in their order). Set only while doc_ is not.
    mutable std::shared_ptr<const View> view_;
    mutable uint32_t index_ = 0;
    mutable uint32_t hint_ = 0;
    mutable uint32_t known_ = 0;  // what the object at index_ is to its lookups, once asked (0: not yet)
    // A node from Rewrite: 1 + the places of its value written so far by the pass (0: none such).
    uint32_t rewrite_ = 0;
};

// Copies a text into one kept for the next: a text that has to grow gets room to grow more, so a
// text growing a little at a time is not reallocated at every copy.
inline constexpr size_t kKeptTextRoom = 256;  // the least room a grown text is given
void AssignKeepingRoom(std::string& to, const std::string& from);

// Writes `source` into `target` in place, reusing the target's texts, members and elements where
// the shapes match: a copy that allocates only where the target has no room for the source.
void CopyInto(JsonValue& target, const JsonValue& source);

// The compact text of a value, exactly SerializeJSON's, written into a buffer kept between texts:
// once the buffer has grown to the size of the texts written, a text costs no allocation.
class JsonTextBuffer {
  public:
    JsonTextBuffer();
    ~JsonTextBuffer();
    JsonTextBuffer(const JsonTextBuffer&) = delete;
    JsonTextBuffer& operator=(const JsonTextBuffer&) = delete;

    const std::string& Write(const JsonValue& value);  // valid until the next Write
    // The value's text after what the buffer holds, for a writer that puts its own punctuation
    // around values in text() (a line of several members).
    void Append(const JsonValue& value);
    const std::string& text() const { return text_; }
    std::string& text() { return text_; }

  private:
    struct Writer;
    std::string text_;
    std::unique_ptr<Writer> writer_;
};

using JSONObject = JSONNode;
using JSONArray = JSONNode;

}  // namespace platform
