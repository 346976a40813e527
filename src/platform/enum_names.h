// Name tables of enumerations stored by member name in configuration texts and saves.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// One (member, name) pair per member, e.g. {{ResourceType::gold, "gold"}, ...}.
template <class E>
using EnumTable = std::vector<std::pair<E, std::string_view>>;

// Case-sensitive; none for an empty name or one that is no member.
template <class E>
std::optional<E> EnumFromName(std::string_view name, const EnumTable<E>& table) {
    if (name.empty()) return std::nullopt;
    for (const auto& [value, n] : table)
        if (n == name) return value;
    return std::nullopt;
}

// The member's name; empty for a value missing from the table.
template <class E>
std::string_view EnumToName(E value, const EnumTable<E>& table) {
    for (const auto& [v, n] : table)
        if (v == value) return n;
    return {};
}

}  // namespace platform
