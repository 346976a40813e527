// Small writers shared by the records that turn themselves back into JSON: arrays of numbers,
// texts and arrays of arrays, written under the keys their readers read.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "config/shared_array.h"
#include "platform/json_node.h"

namespace ConfigWriting {

template <class T>
platform::JSONNode Array(const std::vector<T>& values) {
    platform::JSONNode array = platform::JSONNode::Array();
    for (const T& v : values) {
        if constexpr (std::is_same_v<T, std::string>)
            array.Add(v);
        else
            array.Add(static_cast<T>(v));
    }
    return array;
}

template <class T>
platform::JSONNode Array(const SharedArray<T>& values) {
    return Array(values.values());
}

template <class T>
platform::JSONNode Arrays(const std::vector<std::vector<T>>& rows) {
    platform::JSONNode array = platform::JSONNode::Array();
    for (const auto& row : rows) array.Add(Array(row));
    return array;
}

}  // namespace ConfigWriting
