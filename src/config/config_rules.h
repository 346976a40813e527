// The rules configuration values keep, declared by each record reader beside the field it reads,
// and the report of the rules a text breaks. A broken rule never stops a load: the value is kept
// as read, and the rule is reported once, on one line naming the text, the record, the field and
// the rule. The data checker runs the same readers, so what it rejects is what the game would log.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json_node.h"

namespace ConfigRules {

// ---- rules on one value (checked after the record's own conversion of it)

// A number's bounds, and that it is finite: a 1e308 read as a float is infinite.
struct Number {
    double low = -HUGE_VAL;
    double high = HUGE_VAL;
    bool lowOpen = false;  // low itself breaks the rule
    bool highOpen = false;
    bool finite = true;         // false only for values the game never reads
    const char* why = nullptr;  // what the game does with the value, said with the rule

    bool Holds(double value) const {  // asked of every number read: kept inline
        if (!finite) return true;
        if (!std::isfinite(value)) return false;
        if (lowOpen ? !(value > low) : !(value >= low)) return false;
        if (highOpen ? !(value < high) : !(value <= high)) return false;
        return true;
    }
    std::string Text() const;  // "must be at least 0"
    constexpr Number Because(const char* reason) const {
        Number n = *this;
        n.why = reason;
        return n;
    }
};

namespace Num {
constexpr Number Any() {
    return {};
}  // any finite number
constexpr Number Unused() {  // read and kept; the game never reads it
    Number n;
    n.finite = false;
    return n;
}
constexpr Number AtLeast(double v) {
    Number n;
    n.low = v;
    return n;
}
constexpr Number Above(double v) {
    Number n;
    n.low = v;
    n.lowOpen = true;
    return n;
}
constexpr Number AtMost(double v) {
    Number n;
    n.high = v;
    return n;
}
constexpr Number Below(double v) {
    Number n;
    n.high = v;
    n.highOpen = true;
    return n;
}
constexpr Number Between(double low, double high) {  // both ends in
    Number n;
    n.low = low;
    n.high = high;
    return n;
}
constexpr Number Fraction() {
    return Between(0, 1);
}  // chances and colour channels
constexpr Number Lane() {
    return Between(1, 5);
}  // lanes as texts number them
constexpr Number PickupKey() {
    return Between(1, 11);
}
constexpr Number NotNegative() {
    return AtLeast(0);
}
constexpr Number Positive() {
    return Above(0);
}
}  // namespace Num

// What a named thing must be found among, once the tables that hold it are loaded.
enum class Ref : uint8_t {
    None,
    Text,           // a configuration text
    Sound,          // an id of the sound table
    PlayerVehicle,  // an id of "PLAYER_VEHICLE"
    PlayerDrone,    // an id of "PLAYER_DRONE"
    Chest,          // an id of "CHEST_DATA"
    EnemyKind,      // the "type" of an enemy the run spawns
    Barricade,      // a barricade set piece's text ("BARRICADE" in its name)
    Missile,        // a missile hazard's text ("MISSILE" in its name)
};

// Pictures and clips: resolved by the asset check of the data checker, not at load.
enum class Asset : uint8_t {
    None,
    Picture,       // a texture path, or a sprite name when it holds no "/"
    Sprite,        // a sprite of any atlas
    AvatarSprite,  // a sprite of the avatars' atlas
    Clip,          // an audio clip path
    Template,      // an object template the game instantiates by this path
};

struct TextRule {
    enum class Kind : uint8_t { Any, NotEmpty, OneOf, Whole };
    Kind kind = Kind::Any;
    bool emptyOk = true;
    std::span<const std::string_view> set;  // OneOf
    Ref ref = Ref::None;
    Asset asset = Asset::None;
    const char* why = nullptr;

    bool Holds(std::string_view value) const;
    std::string Text() const;
    constexpr TextRule Because(const char* reason) const {
        TextRule t = *this;
        t.why = reason;
        return t;
    }
    constexpr TextRule OrEmpty() const {
        TextRule t = *this;
        t.emptyOk = true;
        return t;
    }
};

namespace Txt {
constexpr TextRule Any() {
    return {};
}  // display texts and labels: any text
constexpr TextRule Unused() {
    return {};
}
constexpr TextRule NotEmpty() {
    TextRule t;
    t.kind = TextRule::Kind::NotEmpty;
    t.emptyOk = false;
    return t;
}
constexpr TextRule OneOf(std::span<const std::string_view> set) {
    TextRule t;
    t.kind = TextRule::Kind::OneOf;
    t.emptyOk = false;
    t.set = set;
    return t;
}
constexpr TextRule Whole() {  // a decimal whole number
    TextRule t;
    t.kind = TextRule::Kind::Whole;
    t.emptyOk = false;
    return t;
}
constexpr TextRule Refers(Ref ref) {  // not empty, and found
    TextRule t = NotEmpty();
    t.ref = ref;
    return t;
}
constexpr TextRule Names(Asset asset) {  // empty shows nothing
    TextRule t;
    t.asset = asset;
    return t;
}
constexpr TextRule Shows(Asset asset) {  // what the player must see: not empty
    TextRule t = NotEmpty();
    t.asset = asset;
    return t;
}
}  // namespace Txt

struct ListRule {
    enum class Order : uint8_t { None, Rising, NotFalling };
    size_t min = 0;
    size_t max = SIZE_MAX;
    bool orEmpty = false;  // empty passes as well
    Order order = Order::None;
    bool weights = false;  // the entries add up to more than 0
    const char* why = nullptr;

    std::string Text() const;  // "needs 2 entries"
    constexpr ListRule Because(const char* reason) const {
        ListRule l = *this;
        l.why = reason;
        return l;
    }
    constexpr ListRule Rising() const {
        ListRule l = *this;
        l.order = Order::Rising;
        return l;
    }
    constexpr ListRule NotFalling() const {
        ListRule l = *this;
        l.order = Order::NotFalling;
        return l;
    }
    constexpr ListRule Weights() const {
        ListRule l = *this;
        l.weights = true;
        return l;
    }
    constexpr ListRule OrEmpty() const {
        ListRule l = *this;
        l.orEmpty = true;
        return l;
    }
};

namespace Items {
constexpr ListRule Any() {
    return {};
}
constexpr ListRule Exactly(size_t n) {
    ListRule l;
    l.min = l.max = n;
    return l;
}
constexpr ListRule AtLeast(size_t n) {
    ListRule l;
    l.min = n;
    return l;
}
constexpr ListRule AtMost(size_t n) {
    ListRule l;
    l.max = n;
    return l;
}
constexpr ListRule Between(size_t low, size_t high) {
    ListRule l;
    l.min = low;
    l.max = high;
    return l;
}
constexpr ListRule Pair() {
    return Exactly(2);
}  // [x, y] or [easy, hard]
constexpr ListRule Colour() {
    return AtLeast(4);
}  // red, green, blue, alpha (more are ignored)
}  // namespace Items

// ---- where a value sits (a stack kept while the texts are read; main thread only)

// The text being converted: every rule broken inside the scope names it.
class TextScope {
  public:
    explicit TextScope(std::string name);
    ~TextScope();
    TextScope(const TextScope&) = delete;
    TextScope& operator=(const TextScope&) = delete;

  private:
    std::string name_;
};

// Element index of the array under key; its "id" names the record when it has one.
class ElementScope {
  public:
    ElementScope(std::string_view key, size_t index, const platform::JSONNode* element);
    ~ElementScope();
    ElementScope(const ElementScope&) = delete;
    ElementScope& operator=(const ElementScope&) = delete;
};

// A nested object under a field of the record: its rules name "field.key".
class FieldScope {
  public:
    explicit FieldScope(std::string_view field);
    ~FieldScope();
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;
};

// A record being read; the outermost one of a text is the record the messages name.
class RecordScope {
  public:
    explicit RecordScope(std::string_view type);
    ~RecordScope();
    RecordScope(const RecordScope&) = delete;
    RecordScope& operator=(const RecordScope&) = delete;
};

// Conversions whose rules the load has checked already (a drone's files, converted again at every
// set-up from the copies the drone manager keeps): nothing inside is reported a second time.
class QuietScope {
  public:
    QuietScope();
    ~QuietScope();
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;
};

// ---- reporting

// The line of a broken rule: "\"text\": Record where: \"field\": rule" (no field: the record's rule).
std::string Message(std::string_view text, std::string_view record, std::string_view field,
                    std::string_view rule);
// A rule broken at the current place, for the given field of the current record.
void Break(std::string_view field, std::string_view rule);
// A line built elsewhere (the rules across records); reported once, logged once.
void Report(const std::string& line);
// Every distinct broken rule since the last reset, in the order met.
const std::vector<std::string>& Broken();
void ResetBroken();

// ---- references to other records

// An answer to "is id found among ref's records?": none when it is, else the rule it breaks.
using Resolver = std::function<std::optional<std::string>(Ref, const std::string& id)>;

// Noted at the current place; resolved at once when a resolver is set (the tables it needs are
// loaded), else kept until one is.
void Refer(Ref ref, std::string_view field, const std::string& id);
// Resolves every kept reference, and from now on every reference when it is noted.
void SetResolver(Resolver resolver);
// While no resolver is set: whether a reference surely resolves already (its tables loaded). One
// that does is not kept, as it would break no rule; an unsure one answers false and is kept.
using EarlyCheck = std::function<bool(Ref, const std::string& id)>;
void SetEarlyCheck(EarlyCheck check);
void ClearResolver();  // references are kept again until the next resolver

// Names of pictures and clips, kept (with the line prefix naming where) only while collecting.
struct AssetName {
    Asset asset;
    std::string name;
    std::string where;  // "\"text\": Record: \"field\""
};
void CollectAssetNames(bool on);
void ReferAsset(Asset asset, std::string_view field, const std::string& name);
const std::vector<AssetName>& AssetNames();

// Everything above back to its start-up state (also the place stack).
void ResetForTests();

// ---- the data checker's reading (off in the game)
//
// The game ignores the members it does not read and ends its load at a name that is no member of
// its enumeration. The data checker reads the same texts strictly: every record reports the
// members of its object it does not read (unless it says its object is open to more), every key
// given more than once in one object, and a name that is no member is reported like any broken
// rule and read as a stand-in, so that the load goes on to the texts after it.
void SetStrict(bool on);
// What the strict reading keeps of one object being read: the keys looked up in it.
struct StrictRecord;
// The document of the text being converted (ConfigText::ConvertDocument): its keys that nothing
// looks up and its repeated keys are reported at the text, unless a record that reads the whole
// document judges them itself.
class DocumentScope {
  public:
    explicit DocumentScope(const platform::JSONObject& doc);
    ~DocumentScope();
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;

  private:
    StrictRecord* members_ = nullptr;  // only while reading strictly
};

// What conversions so far left that depends on where they read (also while quiet, what they
// would have left): rules broken, references kept unresolved, asset names collected. A
// conversion that left none gives the same record, and leaves the same, wherever it reads.
uint64_t Traces();
bool Quiet();

// A copy of a record with sub-records of its own, where the record says how (OwnSubRecords): a
// copy otherwise shares them, and a game that changes one record's sub-record (a drone's beam
// setting its shot's hit marker) would change every record copied from the same defaults.
template <class T>
T OwnCopy(const T& record) {
    T out = record;
    if constexpr (requires(T& t) { t.OwnSubRecords(); }) out.OwnSubRecords();
    return out;
}

// T::FromJSON of the object. A record whose FromJSON of an empty object depends on nothing but
// the object (it says so with kAlikeWhenEmpty) is read from an empty object once, and later empty
// ones are copies of it: where nothing is reported (quiet), always; elsewhere when that first
// conversion left no trace. Most nested records are missing from their texts, and a shot's
// defaults alone are some sixty fields.
//
// A record whose FromJSON depends on nothing but the object, and whose copies are as good as
// records read anew (it says so with kAlikeWhenSame), is read once per content in a document: an
// object alike to one read before in the same document (the same members in the same order) is a
// copy of that record when that reading left no trace. Texts repeat a shot's explosion and hit
// marker in every level.
bool ReadsEveryLookup();  // the data checker's reading, or lookups observed: every object is read

inline constexpr size_t kReadBeforeMax = 64;  // contents remembered per record type and document

template <class T>
struct ReadBefore {
    struct Entry {
        uint64_t hash;
        uint32_t place;
        bool traced;              // its reading left a trace: alike ones are read anew
        std::optional<T> record;  // kept once the content is met again: most are met once
    };
    uint64_t document = 0;
    std::vector<Entry> entries;
};

template <class T>
T ReadRecord(const platform::JSONObject& object) {
    if constexpr (requires { T::kAlikeWhenSame; }) {
        const uint64_t document = object.DocumentNumber();
        if (document != 0 && !object.NoMembers() && !ReadsEveryLookup()) {
            static ReadBefore<T> before;  // main thread only, as the place stack
            if (before.document != document) {
                before.document = document;
                before.entries.clear();
            }
            const uint64_t hash = object.ContentHash();
            size_t met = 0;  // the entry alike, or the entries' count when none is
            while (met < before.entries.size() &&
                   !(before.entries[met].hash == hash && object.SameContentAt(before.entries[met].place)))
                ++met;
            const bool seen = met < before.entries.size();
            if (seen && before.entries[met].traced) return T::FromJSON(object);
            if (seen && before.entries[met].record) return OwnCopy(*before.entries[met].record);
            const uint64_t traces = Traces();
            T made = T::FromJSON(object);  // by index: a record read inside may add entries
            const bool traced = Traces() != traces;
            if (seen) {
                before.entries[met].traced = traced;
                if (!traced) before.entries[met].record = OwnCopy(made);
            } else if (before.entries.size() < kReadBeforeMax) {
                before.entries.push_back({hash, object.Place(), traced, std::nullopt});
            }
            return made;
        }
    }
    if constexpr (requires { T::kAlikeWhenEmpty; }) {
        if (object.NoMembers()) {
            // main thread only, as the place stack; the value never depends on what is reported
            static std::optional<T> alike;
            static bool tried = false;      // converted once where rules are reported
            static bool traceless = false;  // and it reported nothing
            const bool quiet = Quiet();
            if (alike && (quiet || traceless)) return OwnCopy(*alike);
            if (quiet || !tried) {
                const uint64_t before = Traces();
                T made = T::FromJSON(object);  // a throw leaves it as it was
                if (!quiet) {
                    tried = true;
                    traceless = Traces() == before;
                }
                if (!alike) alike = OwnCopy(made);
                return made;
            }
        }
    }
    return T::FromJSON(object);
}

// ---- the reader the records declare their rules through

// Reads the fields of one record from its object and checks each value against the rule given
// beside it. The getters' own conversions and errors stay as they are: a value of the wrong kind
// still fails the record; a missing key still reads as its default, which the rule then checks.
class Reader {
  public:
    Reader(const platform::JSONObject& js, std::string_view record);
    ~Reader() {
        if (members_) [[unlikely]]
            EndMembers();
    }

    const platform::JSONObject& json() const { return js_; }
    bool Has(std::string_view key) const { return js_.HasValue(key); }
    // The object may hold members that are no fields of this record (read elsewhere): the strict
    // reading does not report them here; a text's document is then judged by the text.
    void OpenMembers() const;

    // numbers
    int32_t Int(std::string_view key, const Number& rule) const {
        const int32_t v = js_.GetInt(key);
        CheckNumber(key, v, rule);
        return v;
    }
    int32_t IntTruncated(std::string_view key, const Number& rule) const;
    int64_t Long(std::string_view key, const Number& rule) const;
    float Float(std::string_view key, const Number& rule) const {
        const float v = js_.GetFloat(key);
        CheckNumber(key, v, rule);
        return v;
    }
    double Double(std::string_view key, const Number& rule) const;
    // The record's own conversion first, then the rule on what it made of the value.
    template <class Convert>
    float Float(std::string_view key, const Number& rule, Convert convert) const {
        const float v = convert(js_.GetFloat(key));
        CheckNumber(key, v, rule);
        return v;
    }

    // a truth value: its kind is its rule
    bool Flag(std::string_view key) const { return js_.GetBool(key); }

    // texts and names
    std::string Text(std::string_view key, const TextRule& rule) const;
    // one member of a name table (an unknown name fails the record, as the getter does), then
    // one of the members the game can use
    template <class E>
    E Enum(std::string_view key, const platform::EnumTable<E>& table,
           std::initializer_list<E> allowed = {}) const {
        const E v =
            members_ ? StrictMember(key, js_.GetString(key), table, static_cast<const E*>(nullptr), allowed)
                     : js_.GetEnum(key, table);
        CheckMember(key, v, table, allowed);
        return v;
    }
    template <class E>
    E Enum(std::string_view key, const platform::EnumTable<E>& table, E whenEmpty,
           std::initializer_list<E> allowed = {}) const {
        const E v = members_ ? StrictMember(key, js_.GetString(key), table, &whenEmpty, allowed)
                             : js_.GetEnum(key, table, whenEmpty);
        CheckMember(key, v, table, allowed);
        return v;
    }
    // the same of entry index of a list under key the record has read itself
    template <class E>
    E EnumAt(std::string_view key, size_t index, const platform::JSONNode& value,
             const platform::EnumTable<E>& table) const {
        if (!members_) [[likely]]
            return value.AsEnum(table);
        return StrictMember(std::string(key) + "[" + std::to_string(index) + "]", value.AsString(), table,
                            static_cast<const E*>(nullptr), {});
    }

    // lists: the value under key must be a list when present; then the list's rule and each entry's
    std::vector<int32_t> Ints(std::string_view key, const ListRule& list,
                              const Number& each = Num::Any()) const;
    std::vector<int64_t> Longs(std::string_view key, const ListRule& list,
                               const Number& each = Num::Any()) const;
    std::vector<float> Floats(std::string_view key, const ListRule& list,
                              const Number& each = Num::Any()) const;
    std::vector<bool> Flags(std::string_view key, const ListRule& list) const;
    std::vector<std::string> Texts(std::string_view key, const ListRule& list, const TextRule& each) const;
    // a list of number lists, each row under its own rule
    std::vector<std::vector<float>> FloatRows(std::string_view key, const ListRule& list, const ListRule& row,
                                              const Number& each = Num::Any()) const;

    // nested records: each converted by its own reader, its rules naming "key." fields; a record
    // the game uses only in some cases (its owner says when) is read unchecked in the others
    template <class T>
    T Record(std::string_view key, bool used = true) const {
        const FieldScope field(key);
        if (!used) {
            const QuietScope unused;
            return ReadRecord<T>(js_.GetObject(key));
        }
        return ReadRecord<T>(js_.GetObject(key));
    }
    template <class T>
    std::vector<T> Records(std::string_view key, const ListRule& list) const;
    template <class T>
    std::vector<std::shared_ptr<T>> SharedRecords(std::string_view key, const ListRule& list) const;

    // Rules on values the record has converted or combined (checked once its fields are read);
    // a rule's text that is built from values is made only when the rule breaks.
    void Check(std::string_view field, bool holds, std::string_view rule) const;
    template <class Rule, class = std::enable_if_t<std::is_invocable_v<Rule>>>
    void Check(std::string_view field, bool holds, Rule&& rule) const {
        if (!holds) Check(field, false, std::string_view(std::string(rule())));
    }
    void CheckNumber(std::string_view field, double value, const Number& rule) const {
        if (!rule.Holds(value)) NumberBroken(field, value, rule);  // asked of every number: inline
    }
    template <class T>
    void CheckList(std::string_view field, const std::vector<T>& values, const ListRule& list,
                   const Number& each = Num::Any()) const {
        // the common case, a sound list, costs no copy
        bool holds =
            (list.orEmpty && values.empty()) || (values.size() >= list.min && values.size() <= list.max);
        for (const T& v : values) holds = holds && each.Holds(static_cast<double>(v));
        if (holds && list.order == ListRule::Order::None && !list.weights) return;
        std::vector<double> v(values.begin(), values.end());
        CheckValues(field, v, list, each);
    }
    void CheckText(std::string_view field, const std::string& value, const TextRule& rule) const;
    void CheckSize(std::string_view field, size_t size, const ListRule& list) const;

  private:
    void EndMembers();
    // A name of the table, or the rule it breaks reported and a stand-in read: the default for
    // empty when there is one, else the first member the game can use.
    template <class E>
    E StrictMember(std::string_view field, const std::string& name, const platform::EnumTable<E>& table,
                   const E* whenEmpty, std::initializer_list<E> allowed) const {
        if (name.empty() && whenEmpty) return *whenEmpty;
        if (const auto v = platform::EnumFromName(name, table)) return *v;
        std::string names;
        for (const auto& [member, n] : table)
            names += std::string(names.empty() ? "" : ", ") + "\"" + std::string(n) + "\"";
        Break(field, "must be one of " + names + " (any other name ends the game's load at this text), not " +
                         (name.empty() ? std::string("empty") : "\"" + name + "\""));
        if (whenEmpty) return *whenEmpty;
        return allowed.size() != 0 ? *allowed.begin() : table.front().first;
    }
    void NumberBroken(std::string_view field, double value, const Number& rule) const;
    void CheckValues(std::string_view field, const std::vector<double>& values, const ListRule& list,
                     const Number& each) const;
    bool IsList(std::string_view key, const platform::JSONNode& value) const;  // false (and reported) for a present non-list
    template <class E>
    void CheckMember(std::string_view key, E v, const platform::EnumTable<E>& table,
                     std::initializer_list<E> allowed) const {
        if (allowed.size() == 0) return;
        for (const E a : allowed)
            if (a == v) return;
        std::string names;
        for (const E a : allowed)
            names += std::string(names.empty() ? "" : ", ") + "\"" +
                     std::string(platform::EnumToName(a, table)) + "\"";
        Break(key,
              "must be one of " + names + ", not \"" + std::string(platform::EnumToName(v, table)) + "\"");
    }

    const platform::JSONObject& js_;
    RecordScope record_;
    StrictRecord* members_ = nullptr;  // only while reading strictly
};

// The elements of an array under key, each converted by T::FromJSON (an element that is not an
// object fails the record), each element's rules naming "key[i]".
template <class T>
std::vector<T> ReadElements(const std::vector<platform::JSONNode>& elements, std::string_view key);

// The same, walking the array value in place (nothing unless an array).
template <class T>
std::vector<T> ReadElements(const platform::JSONNode& array, std::string_view key);

template <class T>
std::vector<T> Reader::Records(std::string_view key, const ListRule& list) const {
    const platform::JSONNode v = js_.Get(key);  // looked up once; null when missing
    if (!IsList(key, v)) return {};
    std::vector<T> out = ReadElements<T>(v, key);
    CheckSize(key, out.size(), list);
    return out;
}

// The same, each record made in the block that shares it (a record is not moved twice).
template <class T>
std::vector<std::shared_ptr<T>> ReadSharedElements(const std::vector<platform::JSONNode>& elements,
                                                   std::string_view key);
template <class T>
std::vector<std::shared_ptr<T>> ReadSharedElements(const platform::JSONNode& array, std::string_view key);

template <class T>
std::vector<std::shared_ptr<T>> Reader::SharedRecords(std::string_view key, const ListRule& list) const {
    const platform::JSONNode v = js_.Get(key);  // looked up once; null when missing
    if (!IsList(key, v)) return {};
    std::vector<std::shared_ptr<T>> out = ReadSharedElements<T>(v, key);
    CheckSize(key, out.size(), list);
    return out;
}

void RequireElementObject(const platform::JSONNode& element, std::string_view key);

// The array under a text's root key (the text holds a list of records), under the list's rule.
std::vector<platform::JSONNode> RootList(const platform::JSONObject& doc, std::string_view key,
                                         const ListRule& rule);

template <class T>
std::vector<T> ReadElements(const std::vector<platform::JSONNode>& elements, std::string_view key) {
    std::vector<T> out;
    out.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        RequireElementObject(elements[i], key);
        const ElementScope element(key, i, &elements[i]);
        out.push_back(T::FromJSON(elements[i]));
    }
    return out;
}

template <class T>
std::vector<T> ReadElements(const platform::JSONNode& array, std::string_view key) {
    std::vector<T> out;
    out.reserve(array.Count());
    size_t i = 0;
    array.ForEachElement([&](const platform::JSONNode& e) {
        RequireElementObject(e, key);
        const ElementScope element(key, i++, &e);
        out.push_back(T::FromJSON(e));
    });
    return out;
}

template <class T>
std::vector<std::shared_ptr<T>> ReadSharedElements(const std::vector<platform::JSONNode>& elements,
                                                   std::string_view key) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        RequireElementObject(elements[i], key);
        const ElementScope element(key, i, &elements[i]);
        out.push_back(std::make_shared<T>(T::FromJSON(elements[i])));
    }
    return out;
}

template <class T>
std::vector<std::shared_ptr<T>> ReadSharedElements(const platform::JSONNode& array, std::string_view key) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(array.Count());
    size_t i = 0;
    array.ForEachElement([&](const platform::JSONNode& e) {
        RequireElementObject(e, key);
        const ElementScope element(key, i++, &e);
        out.push_back(std::make_shared<T>(T::FromJSON(e)));
    });
    return out;
}

}  // namespace ConfigRules
