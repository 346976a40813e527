// The game's log file: one per session in the cache folder's "logs" folder, the last few kept
// (zelvana.log is this session's, zelvana.1.log the one before, ...).
#pragma once

#include <string>

namespace zvapp {

constexpr int kKeptSessionLogs = 5;

// Moves the earlier sessions' logs one place up (the oldest beyond `kept` goes) and returns the
// path this session writes; empty, with the reason, when the folder cannot be made.
std::string RotateSessionLogs(const std::string& cacheDir, std::string& error, int kept = kKeptSessionLogs);

}  // namespace zvapp
