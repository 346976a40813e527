#include "app/session_log.h"

#include "platform/files.h"

namespace zvapp {
namespace {
std::string LogName(int session) {
    return session == 0 ? "zelvana.log" : "zelvana." + std::to_string(session) + ".log";
}
}  // namespace

std::string RotateSessionLogs(const std::string& cacheDir, std::string& error, int kept) {
    using platform::Files;
    const std::string dir = Files::Join(cacheDir, "logs");
    if (!Files::CreateDirectory(dir, &error)) return "";
    if (kept < 1) kept = 1;
    Files::Delete(Files::Join(dir, LogName(kept - 1)));
    for (int i = kept - 2; i >= 0; --i) {
        const std::string from = Files::Join(dir, LogName(i));
        if (Files::Exists(from)) Files::Rename(from, Files::Join(dir, LogName(i + 1)));
    }
    return Files::Join(dir, LogName(0));
}

}  // namespace zvapp
