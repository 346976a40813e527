// Array-to-records conversion shared by the economy records: element by element, in array order.
#pragma once

#include <memory>
#include <vector>

#include "platform/json_node.h"

namespace economy_lists {

// An element that is not an object is the wrong kind for a record, as for a nested object.
inline void RequireObject(const platform::JSONNode& element) {
    if (!element.IsObject()) throw platform::JsonError("An element of a record array is not an object");
}

// Nested records live inside their owner and are shared with it.
template <class T>
std::vector<T> Records(const std::vector<platform::JSONNode>& array) {
    std::vector<T> out;
    out.reserve(array.size());
    for (const auto& element : array) {
        RequireObject(element);
        out.push_back(T::FromJSON(element));
    }
    return out;
}

// Table entries are shared by pointer: every reader gets the same record.
template <class T>
std::vector<std::shared_ptr<T>> SharedRecords(const std::vector<platform::JSONNode>& array) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(array.size());
    for (const auto& element : array) {
        RequireObject(element);
        out.push_back(std::make_shared<T>(T::FromJSON(element)));
    }
    return out;
}

}  // namespace economy_lists
