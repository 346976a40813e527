/*
 * Reads fields of a saved profile so that one damaged value costs that field and not the whole
 * load. Each SavedFields holds a JSON node and its path, and the children it hands out share its
 * damage counter. A key that is not there gives the fallback silently; a value that does not fit
 * is counted, logged with its path and replaced.
 */
#include "profile/saved_fields.h"

#include <utility>

#include "engine/log.h"
#include "platform/errors.h"

namespace DataSchema {

namespace {

constexpr size_t kShownValue = 60;  // a long value is shown cut, enough to tell it

// A text of 100 bytes comes out as its first 60 followed by three dots.
std::string Shown(const platform::JSONNode& value) {
    std::string text = value.ToString();
    if (text.size() > kShownValue) text = text.substr(0, kShownValue) + "...";
    return text;
}

template <class I>
std::string Used(I value) {
    return std::to_string(value) + " is used";
}

// A number read by `read`; the fallback when it does not read, with the reason told.
template <class I, class Read>
I ReadNumber(const SavedFields& field, I fallback, I lo, I hi, const char* bits, Read read) {
    I value = fallback;
    try {
        value = read(field.node());
    } catch (const platform::OverflowError&) {
        // A number too large for the type gives the fallback, not hi: 3000000000 read as 32 bits
        // cannot be clamped, because no value was obtained.
        field.Report(std::string("out of range for a ") + bits + " integer", Used(fallback));
        return fallback;
    } catch (const platform::Error&) {
        field.Report("not a number", Used(fallback));
        return fallback;
    }
    // A readable value outside the range moves to the nearest bound: with 0 to 100, 250 is
    // reported and becomes 100. The fallback itself is never checked against the range.
    if (value < lo) {
        field.Report("below " + std::to_string(lo), Used(lo));
        return lo;
    }
    if (value > hi) {
        field.Report("above " + std::to_string(hi), Used(hi));
        return hi;
    }
    return value;
}

}  // namespace

// Starts a new count at zero for a root; the other constructor joins an existing count.
SavedFields::SavedFields(platform::JSONNode value, std::string path)
    : SavedFields(std::move(value), std::move(path), std::make_shared<int>(0)) {}

SavedFields::SavedFields(platform::JSONNode value, std::string path, std::shared_ptr<int> damaged)
    : value_(std::move(value)), path_(std::move(path)), damaged_(std::move(damaged)) {}

// Under the path "a" the key "b" gives "a.b"; at a root with no path it gives just "b".
std::string SavedFields::PathOf(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

int32_t SavedFields::Int(std::string_view key, int32_t fallback, int32_t lo, int32_t hi) const {
    if (!Has(key)) return fallback;
    return ReadNumber<int32_t>(Member(key), fallback, lo, hi, "32-bit",
                               [](const platform::JSONNode& v) { return v.AsInt(); });
}

int64_t SavedFields::Long(std::string_view key, int64_t fallback, int64_t lo, int64_t hi) const {
    if (!Has(key)) return fallback;
    return ReadNumber<int64_t>(Member(key), fallback, lo, hi, "64-bit",
                               [](const platform::JSONNode& v) { return v.AsLong(); });
}

std::string SavedFields::Text(std::string_view key, const std::string& fallback) const {
    if (!Has(key)) return fallback;
    const SavedFields field = Member(key);
    // A number is accepted as text and is not counted as damage.
    if (field.node().IsString() || field.node().IsNumber()) return field.node().AsString();
    field.Report("not a text", fallback.empty() ? "it is read as empty" : "\"" + fallback + "\" is used");
    return fallback;
}

SavedFields SavedFields::Member(std::string_view key) const {
    return SavedFields(value_.Get(key), PathOf(key), damaged_);
}

// Both a missing key and a wrong type give nullopt, but only the wrong type is reported.
std::optional<SavedFields> SavedFields::FindObject(std::string_view key) const {
    if (!Has(key)) return std::nullopt;
    SavedFields field = Member(key);
    if (field.IsObject()) return field;
    field.Report("not an object", "its fields take their defaults");
    return std::nullopt;
}

SavedFields SavedFields::Object(std::string_view key) const {
    if (auto found = FindObject(key)) return std::move(*found);
    // An empty object stands in under the same path, so callers can read on without a check and
    // get their fallbacks.
    return SavedFields(platform::JSONNode::Object(), PathOf(key), damaged_);
}

std::vector<SavedFields> SavedFields::List(std::string_view key) const {
    std::vector<SavedFields> out;
    if (!Has(key)) return out;
    const SavedFields field = Member(key);
    if (!field.node().IsArray()) {
        field.Report("not a list", "it is read as empty");
        return out;
    }
    const std::string at = PathOf(key);
    size_t i = 0;
    field.node().ForEachElement([&](const platform::JSONNode& element) {
        // Elements are passed on whatever their type, with paths such as "a[0]" and "a[1]", so a
        // bad one can be found in the log.
        out.push_back(SavedFields(element, at + "[" + std::to_string(i++) + "]", damaged_));
    });
    return out;
}

void SavedFields::Report(std::string_view why, std::string_view outcome) const {
    // The counter sits behind a shared pointer, so this const method can raise it for the whole
    // tree.
    ++*damaged_;
    engine::Debug::LogError("PlayerData: the saved field \"" + path_ + "\" holds " + Shown(value_) + ", " +
                            std::string(why) + "; " + std::string(outcome));
}

}  // namespace DataSchema
