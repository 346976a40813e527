// Array-to-records conversion shared by the economy records: element by element, in array order,
// each element's broken rules naming it as "key[i]".
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "config/config_reading.h"
#include "platform/json_node.h"

namespace economy_lists {

// Nested records live inside their owner and are shared with it.
template <class T>
std::vector<T> Records(const std::vector<platform::JSONNode>& array, std::string_view key) {
    return ConfigReading::ReadRecords<T>(array, key);
}

// Table entries are shared by pointer: every reader gets the same record.
template <class T>
std::vector<std::shared_ptr<T>> SharedRecords(const std::vector<platform::JSONNode>& array,
                                              std::string_view key) {
    return ConfigReading::SharedRecords<T>(array, key);
}

}  // namespace economy_lists
