// The desktop services' record: one JSON object per line in "<cache>/services/<file>".
#pragma once

#include <mutex>
#include <string>

#include "platform/json_dict.h"

namespace platform {

class ServiceLog {
  public:
    explicit ServiceLog(std::string fileName) : fileName_(std::move(fileName)) {}

    // Appends {"call": call, ...fields}; safe from any thread. Keys, tokens and receipts are
    // never passed in here: callers log only whether they were given.
    void Append(const std::string& call, JsonDict fields = JsonDict::object()) const;

    std::string path() const;     // the file, under the cache folder as it is now
    static std::string Folder();  // "<cache>/services", created owner-only on first write

  private:
    std::string fileName_;
    mutable std::mutex mutex_;
    mutable bool reported_ = false;  // a write failure is logged once
};

}  // namespace platform
