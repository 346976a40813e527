// One saved record of the profile read field by field, so that damage costs only what it touched.
//
// A field that does not read (a value of the wrong kind, a number its integer cannot hold) takes
// its fallback; one that reads outside what the game can use takes the nearest value it can. Either
// way one log line names the field's path in the profile ("v.a[1].m.q") and the value read. A
// missing field (or JSON null) takes its fallback without a word, as saves of older builds lack some.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json_node.h"

namespace DataSchema {

class SavedFields {
public:
    static constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
    static constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
    static constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();
    static constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();

    // path: where the value sits in the profile; a bare value reads as if it were the profile
    SavedFields(platform::JSONNode value, std::string path = {});

    const platform::JSONNode& node() const { return value_; }
    const std::string& path() const { return path_; }
    std::string PathOf(std::string_view key) const;
    bool IsObject() const { return value_.IsObject(); }
    bool Has(std::string_view key) const { return value_.HasValue(key); }  // present and not null
    std::vector<std::string> Keys() const { return value_.Keys(); }

    // numbers and numeric text, rounded half to even as the typed getters round them; a value that
    // reads is then kept within [lo, hi]
    int32_t Int(std::string_view key, int32_t fallback, int32_t lo = kIntMin, int32_t hi = kIntMax) const;
    int64_t Long(std::string_view key, int64_t fallback, int64_t lo = kLongMin, int64_t hi = kLongMax) const;
    // texts, and numbers as their text (ids saved by older writers); any other kind takes the fallback
    std::string Text(std::string_view key, const std::string& fallback = {}) const;

    // The value under key, whatever it holds, to be judged by its reader.
    SavedFields Member(std::string_view key) const;
    // The record under key: none when missing, and when it is not an object (logged).
    std::optional<SavedFields> FindObject(std::string_view key) const;
    // The same, an empty record in place of none: every field takes its fallback.
    SavedFields Object(std::string_view key) const;
    // The elements of the list under key, each with its path ("a[2]"); none when missing, and when
    // it is not a list (logged).
    std::vector<SavedFields> List(std::string_view key) const;

    // One line for this value, judged by its reader: "<path> holds <value>, <why>; <outcome>".
    void Report(std::string_view why, std::string_view outcome) const;
    // Fields reported so far in this record and every record read from it, its parent's included.
    int Damaged() const { return *damaged_; }

private:
    SavedFields(platform::JSONNode value, std::string path, std::shared_ptr<int> damaged);

    platform::JSONNode value_;
    std::string path_;
    std::shared_ptr<int> damaged_;  // shared by a record and everything read from it
};

}  // namespace DataSchema
