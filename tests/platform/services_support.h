// Shared by the service tests: reading back what the desktop services wrote.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/json_dict.h"
#include "platform/services/service_log.h"

namespace zvtest {

// The JSON lines of "<cache>/services/<file>", parsed; empty when the file is missing.
inline std::vector<platform::JsonValue> ServiceLines(const std::string& file) {
    std::vector<platform::JsonValue> out;
    const auto text =
        platform::Files::ReadAllText(platform::Files::Join(platform::ServiceLog::Folder(), file));
    if (!text) return out;
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        if (end > start) out.push_back(platform::ParseJson(text->substr(start, end - start)));
        start = end + 1;
    }
    return out;
}

inline std::vector<std::string> CallNames(const std::vector<platform::JsonValue>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.value("call", std::string()));
    return out;
}

inline std::string ServiceText(const std::string& file) {
    return platform::Files::ReadAllText(platform::Files::Join(platform::ServiceLog::Folder(), file))
        .value_or("");
}

}  // namespace zvtest
