#include "config/config_rules.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <thread>
#include <unordered_set>

#include "engine/log.h"
#include "platform/errors.h"
#include "platform/numbers.h"

namespace ConfigRules {
namespace {

struct Frame {
    enum class Kind : uint8_t { Text, Record, Element, Field };
    Kind kind;
    std::string_view name;
    size_t index = 0;
    const platform::JSONNode* element = nullptr;
};

struct Pending {
    Ref ref;
    std::string id;
    size_t where = 0;  // its place's text in State::pendingWhere
    size_t whereSize = 0;
};

struct State {
    std::vector<Frame> frames;
    // the start of the place's text up to its record, kept while the record's frame lives: the
    // references noted inside one record name its text, record and element alike
    std::string head;
    size_t headRecord = SIZE_MAX;  // the record's frame; SIZE_MAX: none kept
    size_t headStart = 0;          // the frame after the text's
    bool headNamed = false;
    std::vector<std::string> broken;
    std::unordered_set<std::string> seen;
    std::vector<Pending> pending;
    // the places of the pending references, one after another: most resolve, and a text each
    // would cost a block per reference (both keep their room from one load to the next)
    std::string pendingWhere;
    Resolver resolver;
    EarlyCheck early;
    bool collectAssets = false;
    std::vector<AssetName> assets;
    int quiet = 0;
    uint64_t traces = 0;
    bool strict = false;
    std::thread::id strictThread;  // the thread that reads strictly; lookups elsewhere are not its
};

// Never destroyed: a manager torn down at exit still clears its resolver here.
[[gnu::always_inline]] inline State& S() {
    static State* state = new State;
    return *state;
}

std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Entries(size_t n) {
    return Count(n, "entry", "entries");
}

std::string FormatNumber(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[40];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

std::string Reason(const char* why) {
    return why ? std::string(" (") + why + ")" : std::string();
}

std::string KindOf(const platform::JSONNode& v) {
    if (v.IsObject()) return "an object";
    if (v.IsString()) return "a text";
    if (v.IsNumber()) return "a number";
    if (v.IsBool()) return "a truth value";
    return "null";
}

// The array element's own name: its "id" (or "accountId") when it has one.
void AppendElementLabel(std::string& out, const Frame& f) {
    out += f.name;
    out += '[';
    out += std::to_string(f.index);
    out += ']';
    // naming a record reads none of its members
    const auto lookups = platform::JSONNode::LookupsObserved();
    platform::JSONNode::ObserveLookups(nullptr);
    if (f.element && f.element->IsObject())
        for (const char* key : {"id", "Id", "accountId"}) {
            const platform::JSONNode v = f.element->Get(key);
            if (v.IsString() || v.IsNumber()) {
                out += " \"";
                out += v.AsString();
                out += '"';
                break;
            }
        }
    platform::JSONNode::ObserveLookups(lookups);
}

// "\"text\": Record where: \"path.field\"" for the current place, after what out holds: unresolved
// references make it for every place they are noted at.
void AppendWhere(std::string& out, std::string_view field) {
    const std::vector<Frame>& frames = S().frames;
    size_t start = 0;
    std::string_view text = "(no text)";
    for (size_t i = frames.size(); i-- > 0;)
        if (frames[i].kind == Frame::Kind::Text) {
            start = i + 1;
            text = frames[i].name;
            break;
        }
    // the outermost record names the place, with the element it was read from
    size_t record = frames.size();
    const Frame* element = nullptr;
    for (size_t i = start; i < frames.size(); ++i) {
        if (frames[i].kind == Frame::Kind::Element) element = &frames[i];
        if (frames[i].kind == Frame::Kind::Record) {
            record = i;
            break;
        }
    }
    State& s = S();
    const bool kept = record < frames.size() && s.headRecord == record && s.headStart == start;
    if (!kept) {
        std::string& head = s.head;
        head.clear();
        head += '"';
        head += text;
        head += "\": ";
        const size_t recordStart = head.size();
        if (record < frames.size()) {
            head += frames[record].name;
            if (element) head += ' ';
        }
        if (element) AppendElementLabel(head, *element);
        s.headNamed = head.size() > recordStart;
        s.headRecord = record < frames.size() ? record : SIZE_MAX;
        s.headStart = start;
    }
    const bool named = s.headNamed;
    out += s.head;
    // the fields on the way, and the elements inside the record
    static std::string path;  // main thread only, as the place stack
    path.clear();
    const auto extend = [](std::string_view part, const size_t* index) {
        if (!path.empty()) path += '.';
        path += part;
        if (index) {
            path += '[';
            path += std::to_string(*index);
            path += ']';
        }
    };
    for (size_t i = start; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (f.kind == Frame::Kind::Field) extend(f.name, nullptr);
        if (f.kind == Frame::Kind::Element && record < frames.size() && i > record) extend(f.name, &f.index);
    }
    if (!field.empty()) extend(field, nullptr);
    if (!path.empty()) {
        if (named) out += ": ";
        out += '"';
        out += path;
        out += '"';
    }
}

std::string Where(std::string_view field) {
    std::string out;
    out.reserve(S().head.size() + 64);
    AppendWhere(out, field);
    return out;
}

// The frame is built in place: one made on the stack and copied in stalls on its own stores, and
// every record read pushes one.
[[gnu::always_inline]] inline void Push(Frame::Kind kind, std::string_view name, size_t index = 0,
                                        const platform::JSONNode* element = nullptr) {
    Frame& f = S().frames.emplace_back();
    f.kind = kind;
    f.name = name;
    f.index = index;
    f.element = element;
}
[[gnu::always_inline]] inline void Pop() {
    State& s = S();
    if (s.frames.empty()) return;
    s.frames.pop_back();
    if (s.frames.size() <= s.headRecord) s.headRecord = SIZE_MAX;
}

}  // namespace

// ---- rules

std::string Number::Text() const {
    const bool hasLow = low != -HUGE_VAL;
    const bool hasHigh = high != HUGE_VAL;
    std::string t;
    if (hasLow && hasHigh && !lowOpen && !highOpen) {
        t = "must be from " + FormatNumber(low) + " to " + FormatNumber(high);
    } else if (hasLow || hasHigh) {
        if (hasLow) t = std::string(lowOpen ? "must be above " : "must be at least ") + FormatNumber(low);
        if (hasHigh)
            t += std::string(hasLow ? " and " : "must be ") + (highOpen ? "below " : "at most ") +
                 FormatNumber(high);
    } else {
        t = "must be a finite number";
    }
    return t + Reason(why);
}

bool TextRule::Holds(std::string_view value) const {
    if (value.empty()) return emptyOk;
    switch (kind) {
        case Kind::Any:
        case Kind::NotEmpty:
            return true;
        case Kind::OneOf:
            for (const std::string_view s : set)
                if (s == value) return true;
            return false;
        case Kind::Whole:
            return platform::TryParseInt64(std::string(value)).has_value();
    }
    return true;
}

std::string TextRule::Text() const {
    std::string t;
    switch (kind) {
        case Kind::Any:
            t = "may be any text";
            break;
        case Kind::NotEmpty:
            t = "must not be empty";
            break;
        case Kind::OneOf:
            t = "must be one of ";
            for (size_t i = 0; i < set.size(); ++i) t += (i ? ", \"" : "\"") + std::string(set[i]) + "\"";
            break;
        case Kind::Whole:
            t = "must be a whole number";
            break;
    }
    if (emptyOk && kind != Kind::Any && kind != Kind::NotEmpty) t += " or empty";
    return t + Reason(why);
}

std::string ListRule::Text() const {
    std::string t;
    if (min == max)
        t = "needs " + Entries(min);
    else if (max == SIZE_MAX)
        t = "needs at least " + Entries(min);
    else if (min == 0)
        t = "needs at most " + Entries(max);
    else
        t = "needs " + std::to_string(min) + " to " + Entries(max);
    if (orEmpty) t += " or none";
    return t + Reason(why);
}

// ---- places

TextScope::TextScope(std::string name) : name_(std::move(name)) {
    Push(Frame::Kind::Text, name_);
}
TextScope::~TextScope() {
    Pop();
}

ElementScope::ElementScope(std::string_view key, size_t index, const platform::JSONNode* element) {
    Push(Frame::Kind::Element, key, index, element);
}
ElementScope::~ElementScope() {
    Pop();
}

FieldScope::FieldScope(std::string_view field) {
    Push(Frame::Kind::Field, field);
}
FieldScope::~FieldScope() {
    Pop();
}

RecordScope::RecordScope(std::string_view type) {
    Push(Frame::Kind::Record, type);
}
RecordScope::~RecordScope() {
    Pop();
}

QuietScope::QuietScope() {
    ++S().quiet;
}
QuietScope::~QuietScope() {
    --S().quiet;
}

// ---- reporting

std::string Message(std::string_view text, std::string_view record, std::string_view field,
                    std::string_view rule) {
    std::string out = "\"" + std::string(text) + "\": ";
    if (!record.empty()) out += std::string(record) + ": ";
    if (!field.empty()) out += "\"" + std::string(field) + "\": ";
    return out + std::string(rule);
}

uint64_t Traces() {
    return S().traces;
}

bool Quiet() {
    return S().quiet > 0;
}

void Break(std::string_view field, std::string_view rule) {
    ++S().traces;
    if (S().quiet > 0) return;  // the line would not be reported: it is not made
    Report(Where(field) + ": " + std::string(rule));
}

void Report(const std::string& line) {
    State& s = S();
    ++s.traces;
    if (s.quiet > 0 || !s.seen.insert(line).second) return;
    s.broken.push_back(line);
    engine::Debug::LogError("Broken configuration rule: " + line);
}

const std::vector<std::string>& Broken() {
    return S().broken;
}

void ResetBroken() {
    S().broken.clear();
    S().seen.clear();
}

// ---- references

namespace {

// A reference that would break no rule now nor be kept: its place need not be named.
bool Settled(Ref ref, const std::string& id) {
    const State& s = S();
    if (s.quiet > 0) return true;
    if (s.resolver) return !s.resolver(ref, id);
    return s.early && s.early(ref, id);
}

}  // namespace

void Refer(Ref ref, std::string_view field, const std::string& id) {
    State& s = S();
    if (s.quiet > 0) {
        ++s.traces;  // read elsewhere, it would be noted
        return;
    }
    if (s.resolver) {
        if (const auto broken = s.resolver(ref, id)) Break(field, *broken);
        return;
    }
    // the place's text is made only for a reference that may break its rule
    if (s.early && s.early(ref, id)) return;
    ++s.traces;
    const size_t at = s.pendingWhere.size();
    AppendWhere(s.pendingWhere, field);
    s.pending.push_back({ref, id, at, s.pendingWhere.size() - at});
}

void SetResolver(Resolver resolver) {
    State& s = S();
    s.resolver = std::move(resolver);
    std::vector<Pending> pending;
    std::string where;
    pending.swap(s.pending);
    where.swap(s.pendingWhere);
    for (const Pending& p : pending)
        if (const auto broken = s.resolver(p.ref, p.id))
            Report(where.substr(p.where, p.whereSize) + ": " + *broken);
    // the room goes back for the next load's references
    pending.clear();
    where.clear();
    if (s.pending.empty()) pending.swap(s.pending);
    if (s.pendingWhere.empty()) where.swap(s.pendingWhere);
}

void SetEarlyCheck(EarlyCheck check) {
    S().early = std::move(check);
}

void ClearResolver() {
    S().resolver = nullptr;
}

void CollectAssetNames(bool on) {
    S().collectAssets = on;
}

void ReferAsset(Asset asset, std::string_view field, const std::string& name) {
    State& s = S();
    if (!s.collectAssets || name.empty()) return;
    ++s.traces;  // also while quiet: read elsewhere, it would be collected
    if (s.quiet > 0) return;
    s.assets.push_back({asset, name, Where(field)});
}

const std::vector<AssetName>& AssetNames() {
    return S().assets;
}

void ResetForTests() {
    State& s = S();
    s.frames.clear();
    s.headRecord = SIZE_MAX;
    ResetBroken();
    s.pending.clear();
    s.pendingWhere.clear();
    s.resolver = nullptr;
    s.early = nullptr;
    s.collectAssets = false;
    s.assets.clear();
    s.quiet = 0;
    s.strict = false;
}

// ---- the strict reading

struct StrictRecord {
    const platform::JSONObject* object;
    std::string_view record;        // empty: a text's document
    std::vector<std::string> read;  // the keys looked up, in order
    bool open = false;              // its members are not judged
    int exceptions = 0;             // in flight when it began: a record a throw cut short is not judged
};

namespace {

// The objects being read strictly, the innermost last.
std::vector<StrictRecord*>& Strictly() {
    static auto* open = new std::vector<StrictRecord*>;
    return *open;
}

// Whoever looks a key up in an object being read (its record, or a helper the record hands the
// object to) reads that member.
void LookedUp(const platform::JSONNode& object, std::string_view key) {
    if (std::this_thread::get_id() != S().strictThread) return;
    for (StrictRecord* m : Strictly())
        if (object.SamePlace(*m->object) && std::find(m->read.begin(), m->read.end(), key) == m->read.end())
            m->read.emplace_back(key);
}

StrictRecord* BeginStrict(const platform::JSONObject& object, std::string_view record) {
    auto* m = new StrictRecord{&object, record, {}, false, std::uncaught_exceptions()};
    Strictly().push_back(m);
    platform::JSONNode::ObserveLookups(&LookedUp);
    return m;
}

// Each key the object gives more than once, at the current place.
void ReportRepeats(const platform::JSONObject& object) {
    for (const auto& [key, times] : object.RepeatedKeys())
        Break(key,
              "is given " + std::to_string(times) + " times in one object (the game reads only the last)");
}

// The object's members nothing looked up, each reported at the current place; with its repeats
// when asked (a record reports them when it begins).
void EndStrict(StrictRecord* record, bool repeats) {
    const std::unique_ptr<StrictRecord> m(record);
    std::vector<StrictRecord*>& open = Strictly();
    open.erase(std::find(open.begin(), open.end(), m.get()));
    if (open.empty()) platform::JSONNode::ObserveLookups(nullptr);
    if (m->open || std::uncaught_exceptions() > m->exceptions || Quiet()) return;
    if (repeats) ReportRepeats(*m->object);
    std::string fields;  // what it reads, when few enough to name
    for (const std::string& k : m->read) fields += std::string(fields.empty() ? "" : ", ") + "\"" + k + "\"";
    const std::string reads =
        !m->read.empty() && m->read.size() <= 6 ? "reads only " + fields + " and " : std::string();
    const std::string rule = m->record.empty() ? "is no key of this text (the game " + reads + "ignores it)"
                                               : "is no field of " + std::string(m->record) + " (the game " +
                                                     reads + "ignores it)";
    for (const std::string& key : m->object->Keys())
        if (std::find(m->read.begin(), m->read.end(), key) == m->read.end()) Break(key, rule);
}

}  // namespace

bool ReadsEveryLookup() {
    return S().strict || platform::JSONNode::LookupsObserved() != nullptr;
}

void SetStrict(bool on) {
    S().strict = on;
    S().strictThread = std::this_thread::get_id();
}

DocumentScope::DocumentScope(const platform::JSONObject& doc) {
    if (S().strict) [[unlikely]]
        members_ = BeginStrict(doc, "");
}

DocumentScope::~DocumentScope() {
    if (members_) [[unlikely]]
        EndStrict(members_, true);
}

// ---- the reader

Reader::Reader(const platform::JSONObject& js, std::string_view record) : js_(js), record_(record) {
    if (!S().strict) [[likely]]
        return;
    // a record that reads a text's document judges its members itself
    for (StrictRecord* m : Strictly())
        if (m->record.empty() && js.SamePlace(*m->object)) m->open = true;
    members_ = BeginStrict(js, record);
    ReportRepeats(js);
}

void Reader::OpenMembers() const {
    if (!members_) return;
    members_->open = true;
    // a text's document this record reads a part of is judged by the text again
    for (StrictRecord* m : Strictly())
        if (m->record.empty() && m->object->SamePlace(js_)) m->open = false;
}

void Reader::EndMembers() {
    EndStrict(members_, false);
    members_ = nullptr;
}

int32_t Reader::IntTruncated(std::string_view key, const Number& rule) const {
    const int32_t v = js_.GetIntTruncated(key);
    CheckNumber(key, v, rule);
    return v;
}

int64_t Reader::Long(std::string_view key, const Number& rule) const {
    const int64_t v = js_.GetLong(key);
    CheckNumber(key, static_cast<double>(v), rule);
    return v;
}

double Reader::Double(std::string_view key, const Number& rule) const {
    const double v = js_.GetDouble(key);
    CheckNumber(key, v, rule);
    return v;
}

std::string Reader::Text(std::string_view key, const TextRule& rule) const {
    std::string v = js_.GetString(key);
    CheckText(key, v, rule);
    return v;
}

bool Reader::IsList(std::string_view key, const platform::JSONNode& value) const {
    if (value.IsNull() || value.IsArray()) return true;  // null: missing
    Break(key, "must be a list, not " + KindOf(value));
    return false;
}

namespace {

// The list under key, looked up once and converted in place (errors name the key, as the getters
// of lists under a key name them): none when present but no list, the rule then reported.
template <class T>
std::optional<std::vector<T>> ListOf(const platform::JSONObject& js, std::string_view key,
                                     platform::JSONNode::ListAt (platform::JSONNode::*at)(std::string_view,
                                                                                         std::vector<T>*) const) {
    std::vector<T> out;
    if ((js.*at)(key, &out) == platform::JSONNode::ListAt::NotList) {
        Break(key, "must be a list, not " + KindOf(js.Get(key)));  // looked up again only to name it
        return std::nullopt;
    }
    return out;  // missing: an empty list
}

}  // namespace

std::vector<int32_t> Reader::Ints(std::string_view key, const ListRule& list, const Number& each) const {
    auto v = ListOf(js_, key, &platform::JSONNode::IntsAt);
    if (!v) return {};
    CheckList(key, *v, list, each);
    return std::move(*v);
}

std::vector<int64_t> Reader::Longs(std::string_view key, const ListRule& list, const Number& each) const {
    auto v = ListOf(js_, key, &platform::JSONNode::LongsAt);
    if (!v) return {};
    CheckList(key, *v, list, each);
    return std::move(*v);
}

std::vector<float> Reader::Floats(std::string_view key, const ListRule& list, const Number& each) const {
    auto v = ListOf(js_, key, &platform::JSONNode::FloatsAt);
    if (!v) return {};
    CheckList(key, *v, list, each);
    return std::move(*v);
}

std::vector<bool> Reader::Flags(std::string_view key, const ListRule& list) const {
    auto v = ListOf(js_, key, &platform::JSONNode::BoolsAt);
    if (!v) return {};
    CheckSize(key, v->size(), list);
    return std::move(*v);
}

std::vector<std::string> Reader::Texts(std::string_view key, const ListRule& list,
                                       const TextRule& each) const {
    auto found = ListOf(js_, key, &platform::JSONNode::TextsAt);
    if (!found) return {};
    std::vector<std::string> v = std::move(*found);
    CheckSize(key, v.size(), list);
    // the entry's field is named only where a rule breaks or a reference is kept
    const bool assets = each.asset != Asset::None && S().collectAssets;
    for (size_t i = 0; i < v.size(); ++i) {
        if (each.Holds(v[i]) && !assets && (each.ref == Ref::None || v[i].empty() || Settled(each.ref, v[i])))
            continue;
        CheckText(std::string(key) + "[" + std::to_string(i) + "]", v[i], each);
    }
    return v;
}

std::vector<std::vector<float>> Reader::FloatRows(std::string_view key, const ListRule& list,
                                                  const ListRule& row, const Number& each) const {
    auto found = ListOf(js_, key, &platform::JSONNode::FloatRowsAt);
    if (!found) return {};
    std::vector<std::vector<float>> rows = std::move(*found);
    CheckSize(key, rows.size(), list);
    for (size_t i = 0; i < rows.size(); ++i) {
        bool holds =
            (row.orEmpty && rows[i].empty()) || (rows[i].size() >= row.min && rows[i].size() <= row.max);
        for (const float v : rows[i]) holds = holds && each.Holds(v);
        if (!holds || row.order != ListRule::Order::None || row.weights)
            CheckList(std::string(key) + "[" + std::to_string(i) + "]", rows[i], row, each);
    }
    return rows;
}

void Reader::Check(std::string_view field, bool holds, std::string_view rule) const {
    if (!holds) Break(field, rule);
}

void Reader::NumberBroken(std::string_view field, double value, const Number& rule) const {
    if (S().quiet > 0) return;
    std::string text = rule.Text();
    // an infinity breaks the bounds as well as finiteness: say which
    if (!std::isfinite(value) && text.rfind("must be ", 0) == 0 && text.rfind("must be a finite", 0) != 0)
        text = "must be finite and " + text.substr(8);
    Break(field, text + ", not " + FormatNumber(value));
}

void Reader::CheckText(std::string_view field, const std::string& value, const TextRule& rule) const {
    if (!rule.Holds(value)) {
        if (S().quiet > 0) return;
        Break(field, rule.Text() + (value.empty() ? "" : ", not \"" + value + "\""));
        return;
    }
    if (value.empty()) return;
    if (rule.ref != Ref::None) Refer(rule.ref, field, value);
    if (rule.asset != Asset::None) ReferAsset(rule.asset, field, value);
}

void Reader::CheckSize(std::string_view field, size_t size, const ListRule& list) const {
    if ((list.orEmpty && size == 0) || S().quiet > 0) return;
    if (size < list.min || size > list.max) Break(field, list.Text() + ", not " + std::to_string(size));
}

void Reader::CheckValues(std::string_view field, const std::vector<double>& values, const ListRule& list,
                         const Number& each) const {
    if (S().quiet > 0) return;  // nothing it finds would be reported
    CheckSize(field, values.size(), list);
    for (size_t i = 0; i < values.size(); ++i)
        if (!each.Holds(values[i]))
            CheckNumber(std::string(field) + "[" + std::to_string(i) + "]", values[i], each);
    if (list.order != ListRule::Order::None)
        for (size_t i = 1; i < values.size(); ++i) {
            const bool ok = list.order == ListRule::Order::Rising ? values[i] > values[i - 1]
                                                                  : values[i] >= values[i - 1];
            if (ok) continue;
            Break(field,
                  std::string("entry ") + std::to_string(i) +
                      (list.order == ListRule::Order::Rising ? " must be above" : " must be at least") +
                      " entry " + std::to_string(i - 1) +
                      Reason(list.why ? list.why
                                      : (list.order == ListRule::Order::Rising ? "the list rises"
                                                                               : "the list never falls")) +
                      ", not " + FormatNumber(values[i]) + " after " + FormatNumber(values[i - 1]));
            break;
        }
    if (list.weights && !values.empty()) {
        double sum = 0;
        for (const double v : values)
            if (std::isfinite(v) && v > 0) sum += v;
        if (!(sum > 0))
            Break(field,
                  std::string("the weights must add up to more than 0") +
                      Reason(list.why ? list.why : "a draw over weights of 0 would always pick the last") +
                      ", not 0");
    }
}

void RequireElementObject(const platform::JSONNode& element, std::string_view key) {
    if (!element.IsObject())
        throw platform::JsonError("An element of '" + std::string(key) + "' is not an object");
}

std::vector<platform::JSONNode> RootList(const platform::JSONObject& doc, std::string_view key,
                                         const ListRule& rule) {
    const platform::JSONNode v = doc.Get(key);  // looked up once; null when missing
    if (!v.IsNull() && !v.IsArray()) Break(key, "must be a list, not " + KindOf(v));
    std::vector<platform::JSONNode> elements = v.AsArray();
    if (!(rule.orEmpty && elements.empty()) && (elements.size() < rule.min || elements.size() > rule.max))
        Break(key, rule.Text() + ", not " + std::to_string(elements.size()));
    return elements;
}

}  // namespace ConfigRules
