#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

#include "engine/application.h"

namespace platform {
namespace {

std::atomic<int> gFailNextWrites{0};
std::atomic<int> gFailNextFolderSyncs{0};
std::atomic<int> gFailNextRenames{0};
Files::ReplaceObserver gReplaceObserver;  // tests only; set and read on the main thread

std::string ErrnoText(const std::string& what, int err) {
    return what + ": " + std::generic_category().message(err);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteFully(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The folders the game creates are owner-only (they hold the saves and the token). A folder that
// already exists keeps its mode: it may be shared, and narrowing it would lock others out.
std::string OwnerOnlyFolder(const std::string& path) {
    std::string error;
    Files::CreateDirectory(path, &error);
    return path;
}

}  // namespace

std::string Files::Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    std::string out(a);
    if (out.back() != '/') out.push_back('/');
    out.append(b);
    return out;
}

bool Files::CreateDirectory(const std::string& path, std::string* error) {
    if (path.empty()) {
        SetError(error, "empty folder name");
        return false;
    }
    // each missing level, 0700
    size_t pos = 0;
    while (true) {
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (!part.empty()) {
            if (::mkdir(part.c_str(), 0700) == 0) {
                ::chmod(part.c_str(), 0700);  // exactly, whatever the umask
            } else if (errno != EEXIST && !DirectoryExists(part)) {
                SetError(error, ErrnoText("Cannot create folder " + part, errno));
                return false;
            }
        }
        if (pos == std::string::npos) break;
    }
    if (!DirectoryExists(path)) {
        SetError(error, "Not a folder: " + path);
        return false;
    }
    return true;
}

std::string Files::CachePath() { return OwnerOnlyFolder(engine::Application::temporaryCachePath()); }

std::string Files::ProductPath(std::string_view product) {
    return OwnerOnlyFolder(Join(CachePath(), product));
}

bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> Files::List(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> Files::ReadAllText(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, errno == ENOENT ? std::string() : ErrnoText("Cannot open " + path, errno));
        return std::nullopt;
    }
    std::string out;
    char buf[16384];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, ErrnoText("Cannot read " + path, errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool Files::WriteAllTextAtomic(const std::string& path, std::string_view contents, std::string* error) {
    const std::string folder = ParentOf(path);
    std::string tmp = Join(folder, "." + BaseName(path) + ".tmp-XXXXXX");
    const int fd = ::mkstemp(tmp.data());  // 0600
    if (fd < 0) {
        SetError(error, ErrnoText("Cannot create a temporary file in " + folder, errno));
        return false;
    }
    const auto fail = [&](std::string text) {
        ::unlink(tmp.c_str());
        SetError(error, std::move(text));
        return false;
    };
    if (!WriteFully(fd, contents)) {
        const int err = errno;
        ::close(fd);
        return fail(ErrnoText("Cannot write " + path, err));
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(ErrnoText("Cannot flush " + path, err));
    }
    if (::close(fd) != 0) return fail(ErrnoText("Cannot close " + path, errno));
    int pending = gFailNextWrites.load();
    while (pending > 0 && !gFailNextWrites.compare_exchange_weak(pending, pending - 1)) {
    }
    if (pending > 0) return fail("Cannot write " + path + ": simulated failure");
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(ErrnoText("Cannot replace " + path, errno));
    if (gReplaceObserver) gReplaceObserver(path, contents);
    // The rename itself reaches the disk with the folder; until it does, a power cut may bring the
    // old file back, so a failure here is reported (the new file is in place all the same).
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        SetError(error, ErrnoText("Cannot open folder " + folder + " to flush it", errno));
        return false;
    }
    int syncFailure = 0;
    pending = gFailNextFolderSyncs.load();
    while (pending > 0 && !gFailNextFolderSyncs.compare_exchange_weak(pending, pending - 1)) {
    }
    if (pending > 0) syncFailure = EIO;
    else if (::fsync(dfd) != 0) syncFailure = errno;
    ::close(dfd);
    if (syncFailure != 0) {
        SetError(error, ErrnoText("Cannot flush folder " + folder, syncFailure));
        return false;
    }
    return true;
}

bool Files::Rename(const std::string& from, const std::string& to, std::string* error) {
    int pending = gFailNextRenames.load();
    while (pending > 0 && !gFailNextRenames.compare_exchange_weak(pending, pending - 1)) {
    }
    if (pending > 0) {
        SetError(error, "Cannot rename " + from + ": simulated failure");
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        SetError(error, ErrnoText("Cannot rename " + from, errno));
        return false;
    }
    return true;
}

bool Files::IsTemporaryOf(const std::string& name, const std::string& fileName) {
    const std::string prefix = "." + fileName + ".tmp-";
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

int Files::RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = ParentOf(path);
    const std::string base = BaseName(path);
    int removed = 0;
    for (const std::string& name : List(folder)) {
        if (!IsTemporaryOf(name, base)) continue;
        if (::unlink(Join(folder, name).c_str()) == 0) ++removed;
    }
    return removed;
}

bool Files::Append(const std::string& path, std::string_view contents, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, ErrnoText("Cannot open " + path, errno));
        return false;
    }
    const bool ok = WriteFully(fd, contents);
    const int err = errno;
    if (::close(fd) != 0 && ok) {
        SetError(error, ErrnoText("Cannot close " + path, errno));
        return false;
    }
    if (!ok) SetError(error, ErrnoText("Cannot write " + path, err));
    return ok;
}

bool Files::AppendSynced(const std::string& path, std::string_view contents, std::string* error) {
    const bool created = !Exists(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, ErrnoText("Cannot open " + path, errno));
        return false;
    }
    if (!WriteFully(fd, contents)) {
        const int err = errno;
        ::close(fd);
        SetError(error, ErrnoText("Cannot write " + path, err));
        return false;
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        SetError(error, ErrnoText("Cannot flush " + path, err));
        return false;
    }
    if (::close(fd) != 0) {
        SetError(error, ErrnoText("Cannot close " + path, errno));
        return false;
    }
    if (!created) return true;
    // a new file's name reaches the disk with its folder
    const std::string folder = ParentOf(path);
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        SetError(error, ErrnoText("Cannot open folder " + folder + " to flush it", errno));
        return false;
    }
    const bool synced = ::fsync(dfd) == 0;
    const int err = errno;
    ::close(dfd);
    if (!synced) SetError(error, ErrnoText("Cannot flush folder " + folder, err));
    return synced;
}

bool Files::Delete(const std::string& path, std::string* error) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    SetError(error, ErrnoText("Cannot delete " + path, errno));
    return false;
}

void Files::FailNextWritesForTests(int n) { gFailNextWrites.store(n); }
void Files::FailNextFolderSyncsForTests(int n) { gFailNextFolderSyncs.store(n); }
void Files::FailNextRenamesForTests(int n) { gFailNextRenames.store(n); }
void Files::SetReplaceObserverForTests(ReplaceObserver observer) { gReplaceObserver = std::move(observer); }
void Files::ResetForTests() {
    gReplaceObserver = nullptr;
    gFailNextWrites.store(0);
    gFailNextFolderSyncs.store(0);
    gFailNextRenames.store(0);
}

}  // namespace platform
