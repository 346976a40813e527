/*
 * Finds or makes the two stored identifiers, hands URLs to an opener process and describes the
 * machine from system calls and locale variables. Both identifier getters go through LoadOrCreate,
 * which tries the member, then the cache file, then makes a new id. OpenURL records each started
 * process in children_, and ReapChildren collects the finished ones at the next OpenURL or on
 * destruction. mutex_ guards the cached ids and children_; it is not recursive, so ReapChildren
 * must be called without it held.
 */
#include "platform/desktop_device.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "platform/crypto.h"
#include "platform/files.h"

// Passed on to the opener, which thus runs with the game's own environment.
extern char** environ;

namespace platform {
namespace {

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Upper-case digits fail as well, so a stored id edited to upper case counts as unreadable and is
// replaced.
bool IsHex(const std::string& s, size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!IsLowerHex(c)) return false;
    return true;
}

bool IsGuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        // Groups of 8, 4, 4, 4 and 12 digits put the dashes at these indexes: 8, then 8+1+4 = 13,
        // 18 and 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !IsLowerHex(s[i])) return false;
    }
    return true;
}

// Drops trailing whitespace only, such as a final newline; a leading blank stays and makes the id
// check fail. The cast matters because isspace is undefined for negative char values.
std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

}  // namespace

DesktopDevice::DesktopDevice() = default;

// The reaping does not block, so an opener still running does not delay destruction.
DesktopDevice::~DesktopDevice() { ReapChildren(); }

std::string DesktopDevice::LoadOrCreate(const char* fileName, bool guid, std::string& cached) {
    // Held through reading and writing, so two threads asking at once cannot create different ids.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!cached.empty()) return cached;
    const std::string path = Files::Join(Files::CachePath(), fileName);
    if (const int stale = Files::RemoveStaleTemporaries(path); stale > 0)
        engine::Debug::LogWarning("[Device] Removed " + std::to_string(stale) + " temporary file(s) of " + fileName +
                                  " left by an interrupted write");
    if (auto text = Files::ReadAllText(path)) {
        std::string id = Trimmed(*text);
        if (guid ? IsGuid(id) : IsHex(id, 32)) return cached = id;
        engine::Debug::LogWarning(std::string("[Device] Replacing an unreadable ") + fileName + " file");
    }
    std::string id = guid ? NewGuid() : ToHex(RandomBytes(16));
    std::string error;
    // without a stored copy the id still holds for this run
    if (!Files::WriteAllTextAtomic(path, id, &error))
        engine::Debug::LogWarning("[Device] Cannot keep the identifier: " + error);
    return cached = id;
}

std::string DesktopDevice::DeviceUniqueIdentifier() { return LoadOrCreate(kDeviceIdFile, false, deviceId_); }

bool DesktopDevice::RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) {
    if (!callback) return false;
    const std::string id = LoadOrCreate(kAdvertisingIdFile, true, advertisingId_);
    // The lambda holds its own copy of the id and touches no member, so it does not depend on this
    // object when the queue runs it.
    engine::MainThreadQueue::Post([callback = std::move(callback), id]() { callback(id, true, std::string()); });
    return true;
}

bool DesktopDevice::OpenURL(const std::string& url) {
    ReapChildren();
    if (!IsOpenableURL(url)) {
        engine::Debug::LogWarning("[Device] Refusing to open a URL that is not http, https or mailto");
        return false;
    }
    // no shell: the URL is one argument of the opener
    std::string program = opener_;
    // argv takes pointers to mutable char, hence the local copies; they must live until the spawn
    // call returns.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine::Debug::LogWarning("[Device] Cannot start " + opener_);
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    children_.push_back(pid);
    return true;
}

void DesktopDevice::ReapChildren() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(children_, [](int pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // With WNOHANG, 0 means still running and keeps the entry; the pid means just reaped, and
        // -1 that there is nothing to wait for.
        return r != 0;  // gone, or not ours any more
    });
}

void DesktopDevice::StartActivityIndicator() {
    indicator_ = true;
    engine::Debug::Log("[Device] Activity indicator on");
}

void DesktopDevice::StopActivityIndicator() {
    indicator_ = false;
    engine::Debug::Log("[Device] Activity indicator off");
}

std::string DesktopDevice::DeviceModel() {
    utsname u{};
    if (::uname(&u) != 0) return "Desktop";
    return std::string(u.sysname) + " " + u.machine;
}

std::string DesktopDevice::DeviceName() {
    char host[256] = {};
    // One byte less than the zeroed buffer, so the name stays terminated even when it is cut.
    if (::gethostname(host, sizeof host - 1) != 0) return "Desktop";
    return host;
}

std::string DesktopDevice::DeviceLanguage() {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string code;
    for (const char* v : vars) {
        const char* value = std::getenv(v);
        // The first variable that is set and not empty wins; an empty LC_ALL falls through to
        // LC_MESSAGES.
        if (value && *value) {
            code = value;
            break;
        }
    }
    // "pt_BR.UTF-8" is cut at "_" to "pt", and "C.UTF-8" at "." to "C". Without a separator
    // find_first_of gives npos and the whole text stays.
    code = code.substr(0, code.find_first_of("_.@"));
    static const std::pair<const char*, const char*> kNames[] = {
        {"en", "English"}, {"fr", "French"},   {"de", "German"},     {"es", "Spanish"},
        {"it", "Italian"}, {"pt", "Portuguese"}, {"ru", "Russian"},  {"ja", "Japanese"},
        {"ko", "Korean"},  {"zh", "Chinese"},  {"nl", "Dutch"},      {"pl", "Polish"},
        {"tr", "Turkish"}, {"sv", "Swedish"},  {"ar", "Arabic"},     {"C", "English"},
    };
    for (const auto& [c, name] : kNames)
        if (code == c) return name;
    return "Unknown";
}

}  // namespace platform
