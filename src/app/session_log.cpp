#include "app/session_log.h"

#include <sys/stat.h>

#include "platform/files.h"

namespace zvapp {
namespace {
std::string LogName(int session) {
    return session == 0 ? "zelvana.log" : "zelvana." + std::to_string(session) + ".log";
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
}  // namespace

std::string RotateSessionLogs(const std::string& cacheDir, std::string& error, int kept) {
    using platform::Files;
    const std::string dir = Files::Join(cacheDir, "logs");
    // the cache folder itself is the game's, owner-only like the logs folder in it
    if (!Files::CreateDirectory(cacheDir, &error) || !Files::CreateDirectory(dir, &error)) return "";
    if (kept < 1) kept = 1;
    Files::Delete(Files::Join(dir, LogName(kept - 1)));
    for (int i = kept - 2; i >= 0; --i) {
        const std::string from = Files::Join(dir, LogName(i));
        const std::string to = Files::Join(dir, LogName(i + 1));
        if (IsLink(from)) Files::Delete(from);  // no log of the game's: the link goes, its target stays
        if (!Files::Exists(from)) continue;
        Files::Rename(from, to);
        Files::MakeOwnerOnly(to);  // one an older build wrote with the umask's mode
    }
    return Files::Join(dir, LogName(0));
}

}  // namespace zvapp
