#include "platform/services/service_log.h"

#include "engine/application.h"
#include "engine/log.h"
#include "platform/files.h"
#include "platform/json_node.h"

namespace platform {

// Everything a line is made in, kept from one line to the next: the line in a kept text buffer
// (its values byte for byte what SerializeJSON writes), a text value for the keys and texts it
// escapes, and the file's path as the cache folder was when it was made.
struct ServiceLog::Writer {
    JsonTextBuffer buffer;
    std::string& line = buffer.text();
    JsonValue text = JsonValue(std::string());
    std::string path;
    uint64_t pathMadeAt = 0;
    bool pathMade = false;

    void Value(const JsonValue& value) { buffer.Append(value); }
    void Text(std::string_view s) {
        text.get_ref<std::string&>().assign(s.data(), s.size());
        Value(text);
    }
};

ServiceLog::ServiceLog(std::string fileName) : fileName_(std::move(fileName)) {}
ServiceLog::~ServiceLog() = default;

std::string ServiceLog::Folder() {
    return Files::Join(Files::CachePath(), "services");
}

std::string ServiceLog::path() const {
    return Files::Join(Folder(), fileName_);
}

void ServiceLog::Append(const std::string& call, JsonDict fields) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!writer_) writer_ = std::make_unique<Writer>();
    Writer& w = *writer_;
    // A member named "call" takes the call's place, as a dictionary's repeated key would.
    const JsonValue* callValue = nullptr;
    if (fields.is_object())
        if (const auto it = fields.find("call"); it != fields.end()) callValue = &*it;
    w.line.assign("{\"call\":");
    if (callValue)
        w.Value(*callValue);
    else
        w.Text(call);
    if (fields.is_object())
        for (const auto& [key, value] : fields.items()) {
            if (key == "call") continue;
            w.line.push_back(',');
            w.Text(key);
            w.line.push_back(':');
            w.Value(value);
        }
    w.line.append("}\n");
    WriteLocked();
}

void ServiceLog::Write(std::string_view call, std::initializer_list<Field> fields) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!writer_) writer_ = std::make_unique<Writer>();
    Writer& w = *writer_;
    w.line.assign("{\"call\":");
    w.Text(call);
    for (const Field& f : fields) {
        w.line.push_back(',');
        w.Text(f.key);
        w.line.push_back(':');
        switch (f.kind) {
            case Field::Kind::Json:
                w.Value(*f.json);
                break;
            case Field::Kind::Text:
                w.Text(f.text);
                break;
            case Field::Kind::Truth:
                w.line.append(f.truth ? "true" : "false");
                break;
        }
    }
    w.line.append("}\n");
    WriteLocked();
}

void ServiceLog::WriteLocked() const {
    Writer& w = *writer_;
    const uint64_t changes = engine::Application::cachePathChanges();
    std::string error;
    // The kept path is tried first; a folder that is new, moved or gone is made (again) and the
    // line tried once more, so every line still lands where the cache folder is now.
    if (w.pathMade && w.pathMadeAt == changes && Files::Append(w.path, w.line, &error)) return;
    error.clear();
    w.path = path();
    w.pathMadeAt = changes;
    w.pathMade = true;
    const bool ok = Files::CreateDirectory(Folder(), &error) && Files::Append(w.path, w.line, &error);
    if (!ok && !reported_) {
        reported_ = true;
        engine::Debug::LogError("[Services] cannot write " + w.path + ": " + error);
    }
}

}  // namespace platform
