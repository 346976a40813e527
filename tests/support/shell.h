// Running a command line from a test, and the small file helpers that go with it.
#pragma once

#include <filesystem>
#include <string>

namespace zvtest {

struct ShellOutcome {
    int status = -1;  // the exit status, or -1 when the command did not exit normally
    std::string out;  // standard output and error together
};

ShellOutcome Shell(const std::string& command);

// A path quoted for the shell (test paths hold no quote).
std::string Quoted(const std::filesystem::path& p);

std::string ReadFile(const std::filesystem::path& p);

}  // namespace zvtest
