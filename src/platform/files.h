// Files under the application's cache folder: owner-only folders, whole-file reads, and atomic
// replacement (a crash leaves the old file or the new one, never half a file).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Files {
public:
    // folders: the levels created here are 0700, and so is the folder asked for when it existed
    // with another mode (the levels above it keep theirs)
    static std::string CachePath();                          // engine::Application::temporaryCachePath()
    static std::string ProductPath(std::string_view product);  // the cache folder / product ("Zelvana")
    static std::string Join(std::string_view a, std::string_view b);
    static bool CreateDirectory(const std::string& path, std::string* error = nullptr);  // with parents

    // queries
    static bool Exists(const std::string& path);           // a regular file
    static bool DirectoryExists(const std::string& path);
    static std::vector<std::string> List(const std::string& folder);  // entry names, sorted

    // Every file is opened without following a symbolic link in its place and must be a regular
    // file; what the game writes is 0600 whatever the umask.
    // reading: none when the file is missing or cannot be read (error set in the second case)
    static std::optional<std::string> ReadAllText(const std::string& path, std::string* error = nullptr);

    // writing (files 0600). A failure reports false with the reason and leaves the old file intact.
    static bool WriteAllTextAtomic(const std::string& path, std::string_view contents,
                                   std::string* error = nullptr);
    // A symbolic link planted where an appended file belongs is replaced by a file (its target untouched).
    static bool Append(const std::string& path, std::string_view contents, std::string* error = nullptr);
    // Append, then flushed to the disk (the file's data, and the folder when the file is new).
    static bool AppendSynced(const std::string& path, std::string_view contents, std::string* error = nullptr);
    // Makes `backup` hold the file's present generation, on disk before this returns, so that a
    // replacement made after it keeps the previous one. `held` is what the file is known to hold;
    // when the file holds something else, `held` itself is written as the backup.
    static bool KeepPrevious(const std::string& path, const std::string& backup, std::string_view held,
                             std::string* error = nullptr);
    // An existing file of the game's own made owner-only (one an older build left wider); false
    // when it is missing, not a regular file or a link.
    static bool MakeOwnerOnly(const std::string& path);
    static bool Delete(const std::string& path, std::string* error = nullptr);  // true when gone
    static bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);
    // Temporaries an interrupted atomic write of path left behind (".<name>.tmp-XXXXXX"); the count removed.
    static int RemoveStaleTemporaries(const std::string& path);
    static bool IsTemporaryOf(const std::string& name, const std::string& fileName);

    // test seam: the next n atomic writes fail after the temporary file is written, before the rename
    static void FailNextWritesForTests(int n);
    // test seam: the folder flush of the next n atomic writes fails (after the rename)
    static void FailNextFolderSyncsForTests(int n);
    // test seam: the next n calls of Rename fail
    static void FailNextRenamesForTests(int n);
    // test seam: told of every file an atomic write replaced, with the bytes it now holds
    using ReplaceObserver = std::function<void(const std::string& path, std::string_view contents)>;
    static void SetReplaceObserverForTests(ReplaceObserver observer);
    static void ResetForTests();
};

}  // namespace platform
