// Text forms and hash codes of arbitrary values, as the framework's containers print and hash their
// elements: texts as they are, numbers in their shortest form, an absent value as "" (hash 0).
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/json_dict.h"
#include "platform/numbers.h"

namespace Kestrel {

// Checks only for a callable ToString() whose result converts to a string; no common base class is
// needed.
template <class T>
concept HasToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasGetHashCode = requires(const T& v) {
    { v.GetHashCode() } -> std::convertible_to<int32_t>;
};
// Accepts raw pointers and the standard smart pointers, which declare element_type, test as bool
// and can be dereferenced.
template <class T>
concept PointerLike = std::is_pointer_v<T> || requires(const T& p) {
    typename T::element_type;
    {static_cast<bool>(p)};
    *p;
};

// std::optional declares no element_type, so PointerLike does not cover it and it needs a test of
// its own.
template <class T>
struct IsOptionalValue : std::false_type {};
template <class T>
struct IsOptionalValue<std::optional<T>> : std::true_type {};

// The branches are tried in order and the order matters: bool is also an integral type and would
// print as 1 or 0, and a C string is also a pointer and would print its first character only.
template <class T>
std::string TextOf(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_convertible_v<const T&, const char*>) {
        // A null C string gives the empty text, like other absent values.
        return value ? std::string(value) : std::string();
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, float>) {
        return platform::FormatFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return platform::FormatDouble(value);
    } else if constexpr (std::is_integral_v<T>) {
        // Character types land here too, so the char 'a' gives "97".
        return std::to_string(value);
    } else if constexpr (std::is_same_v<T, platform::JsonValue>) {
        return platform::TextForm(value);
    } else if constexpr (IsOptionalValue<T>::value) {
        return value ? TextOf(*value) : std::string();
    } else if constexpr (PointerLike<T>) {
        // Recurses into the target, so a pointer to an optional int of 7 gives "7".
        return value ? TextOf(*value) : std::string();
    } else {
        static_assert(HasToString<T>, "a value needs a text form: give its type a ToString()");
        return value.ToString();
    }
}

// For types with their own GetHashCode that method decides. Other pointers hash by address, so two
// pointers to equal strings normally differ.
template <class T>
int32_t HashOf(const T& value) {
    if constexpr (IsOptionalValue<T>::value) {
        return value ? HashOf(*value) : 0;
    } else if constexpr (PointerLike<T>) {
        if (!value) return 0;
        if constexpr (HasGetHashCode<std::remove_cvref_t<decltype(*value)>>)
            return value->GetHashCode();
        else
            return static_cast<int32_t>(
                std::hash<const void*>{}(static_cast<const void*>(&*value)));  // identity
    } else if constexpr (HasGetHashCode<T>) {
        return value.GetHashCode();
    } else {
        // Cut to 32 bits. std::hash may differ between library implementations, so the result is
        // no value to store or send.
        return static_cast<int32_t>(std::hash<T>{}(value));
    }
}

}  // namespace Kestrel
