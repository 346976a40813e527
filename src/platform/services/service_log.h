// The desktop services' record: one JSON object per line in "<cache>/services/<file>".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/json_dict.h"

namespace platform {

class ServiceLog {
  public:
    // One member of a line, borrowed for the call: a value, a text or a truth value.
    struct Field {
        Field(std::string_view k, const JsonValue& v) : key(k), json(&v) {}
        Field(std::string_view k, std::string_view v) : key(k), text(v), kind(Kind::Text) {}
        Field(std::string_view k, const std::string& v) : key(k), text(v), kind(Kind::Text) {}
        Field(std::string_view k, const char* v) : key(k), text(v), kind(Kind::Text) {}
        Field(std::string_view k, bool v) : key(k), truth(v), kind(Kind::Truth) {}

        enum class Kind { Json, Text, Truth };
        std::string_view key;
        const JsonValue* json = nullptr;
        std::string_view text;
        bool truth = false;
        Kind kind = Kind::Json;
    };

    explicit ServiceLog(std::string fileName);
    ~ServiceLog();

    // Appends {"call": call, ...fields}; safe from any thread. Keys, tokens and receipts are
    // never passed in here: callers log only whether they were given.
    void Append(const std::string& call, JsonDict fields = JsonDict::object()) const;
    // The same line from borrowed members, written through kept buffers: once the buffers hold a
    // line of the size, writing another allocates nothing.
    void Write(std::string_view call, std::initializer_list<Field> fields = {}) const;

    std::string path() const;     // the file, under the cache folder as it is now
    static std::string Folder();  // "<cache>/services", created owner-only on first write

  private:
    struct Writer;
    void WriteLocked() const;  // the formatted line to the file, under mutex_

    std::string fileName_;
    mutable std::mutex mutex_;
    mutable std::unique_ptr<Writer> writer_;  // made on the first line
    mutable bool reported_ = false;           // a write failure is logged once
};

}  // namespace platform
