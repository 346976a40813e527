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
#include "engine/log.h"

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

// The game's folders are owner-only (they hold the saves and the token), also one that existed
// before with a wider mode.
std::string OwnerOnlyFolder(const std::string& path) {
    std::string error;
    Files::CreateDirectory(path, &error);
    return path;
}

// Opens an existing or new file of the game's own: never through a symbolic link in its place
// (O_NOFOLLOW), never a fifo or a device (O_NONBLOCK keeps a fifo from blocking the open), and
// owner-only whatever the umask or the mode an older build left. -1 with errno on failure.
int OpenOwnFile(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (writing && (st.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
    return fd;
}

std::string OpenErrorText(const std::string& path, int err) {
    if (err == ELOOP) return "Cannot open " + path + ": it is a symbolic link";
    if (err == EINVAL || err == ENXIO)
        return "Cannot open " + path + ": not a regular file";  // ENXIO: a fifo
    return ErrnoText("Cannot open " + path, err);
}

// For a file the game writes: a symbolic link planted in its place is removed (not what it points
// to) and a file of the game's own is made there.
int OpenOwnFileForWriting(const std::string& path, int flags) {
    int fd = OpenOwnFile(path, flags);
    if (fd >= 0 || errno != ELOOP) return fd;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        errno = ELOOP;
        return -1;
    }
    engine::Debug::LogWarning("[Files] A symbolic link in the place of " + path + " was replaced by a file");
    fd = OpenOwnFile(path, flags | O_CREAT | O_EXCL);
    return fd;
}

bool SyncFolder(const std::string& folder, std::string* error) {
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
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetError(error, "Not a folder: " + path);
        return false;
    }
    // A folder the game uses that another build or the user left open is narrowed too; only the
    // levels above it (the user's own cache folder, say) are left as they are. One the user does
    // not own stays as it is and is used all the same.
    if ((st.st_mode & 07777) != 0700) ::chmod(path.c_str(), 0700);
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
    const int fd = OpenOwnFile(path, O_RDONLY);
    if (fd < 0) {
        SetError(error, errno == ENOENT ? std::string() : OpenErrorText(path, errno));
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
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        SetError(error, ErrnoText("Cannot create a temporary file in " + folder, errno));
        return false;
    }
    ::fchmod(fd, 0600);  // exactly, whatever the umask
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

bool Files::KeepPrevious(const std::string& path, const std::string& backup, std::string_view held,
                         std::string* error) {
    // The file as it stands becomes the backup by a second name (a hard link: no bytes copied), when
    // it still holds what the caller knows it to hold; otherwise, or where the file system has no
    // hard links, the known bytes are written as the backup.
    const std::optional<std::string> current = ReadAllText(path);
    if (current && *current == held) {
        const std::string folder = ParentOf(path);
        // Already the same file (a replacement that never came after the last backup): a rename
        // between two names of one file would do nothing and leave the new name behind.
        struct stat file {}, kept {};
        if (::lstat(path.c_str(), &file) == 0 && ::lstat(backup.c_str(), &kept) == 0 &&
            file.st_dev == kept.st_dev && file.st_ino == kept.st_ino)
            return true;
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string link = Join(folder, "." + BaseName(backup) + ".tmp-XXXXXX");
            const int fd = ::mkstemp(link.data());  // a free name, then the link takes it
            if (fd < 0) break;
            ::close(fd);
            ::unlink(link.c_str());
            if (::link(path.c_str(), link.c_str()) != 0) {
                if (errno == EEXIST) continue;
                break;
            }
            if (::rename(link.c_str(), backup.c_str()) != 0) {
                const int err = errno;
                ::unlink(link.c_str());
                SetError(error, ErrnoText("Cannot replace " + backup, err));
                return false;
            }
            return SyncFolder(folder, error);
        }
    }
    return WriteAllTextAtomic(backup, held, error);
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
    const int fd = OpenOwnFileForWriting(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) {
        SetError(error, OpenErrorText(path, errno));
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
    const int fd = OpenOwnFileForWriting(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) {
        SetError(error, OpenErrorText(path, errno));
        return false;
    }
    struct stat st {};
    const bool created = ::fstat(fd, &st) != 0 || st.st_size == 0;  // new, or as good as new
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
    return SyncFolder(ParentOf(path), error);
}

bool Files::MakeOwnerOnly(const std::string& path) {
    const int fd = OpenOwnFile(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && ((st.st_mode & 07777) == 0600 || ::fchmod(fd, 0600) == 0);
    ::close(fd);
    return ok;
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
