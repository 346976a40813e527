#include "platform/services/service_log.h"

#include "engine/log.h"
#include "platform/files.h"

namespace platform {

std::string ServiceLog::Folder() {
    return Files::Join(Files::CachePath(), "services");
}

std::string ServiceLog::path() const {
    return Files::Join(Folder(), fileName_);
}

void ServiceLog::Append(const std::string& call, JsonDict fields) const {
    JsonDict line = JsonDict::object();
    line["call"] = call;
    if (fields.is_object())
        for (auto& [key, value] : fields.items()) line[key] = value;
    const std::string text = SerializeJSON(line) + "\n";

    std::lock_guard<std::mutex> lock(mutex_);
    std::string error;
    const bool ok = Files::CreateDirectory(Folder(), &error) && Files::Append(path(), text, &error);
    if (!ok && !reported_) {
        reported_ = true;
        engine::Debug::LogError("[Services] cannot write " + path() + ": " + error);
    }
}

}  // namespace platform
