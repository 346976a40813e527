#include "app/options.h"

#include <charconv>

namespace zvapp {
namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string Usage() {
    return "usage: zelvana [--headless] [--frames N] [--cache-dir DIR] [--seed N] [--screenshot FILE]\n"
           "               [--touches FILE] [--resources DIR] [--verbose] [--debug-screen NAME]...\n"
           "               [--boss-run]\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--boss-run") {
            o.bossRun = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            int64_t n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n) || n < 0) {
                error = "--frames needs a whole number of frames";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--seed") {
            uint32_t n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n)) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--cache-dir") {
            if (!value(v)) return std::nullopt;
            o.cacheDir = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--touches") {
            if (!value(v)) return std::nullopt;
            o.touches = v;
        } else if (a == "--resources") {
            if (!value(v)) return std::nullopt;
            o.resources = v;
        } else if (a == "--debug-screen") {
            if (!value(v)) return std::nullopt;
            o.debugScreens.push_back(v);
        } else {
            error = "unknown flag " + a;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace zvapp
