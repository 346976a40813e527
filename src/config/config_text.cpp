#include "config/config_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "framework/game_manager.h"

namespace {

const std::vector<std::string>& TextExtensions() {
    static const std::vector<std::string> extensions = {".bytes", ".json", ".txt"};
    return extensions;
}

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const std::u16string& ConfigKey() {
    // The key is a build setting and never changes while the game runs.
    static const std::u16string key = engine::Utf8ToUtf16(GameManager::ZV_CONFIG_TEST());
    return key;
}

void PutCodePoint(std::string& out, uint32_t cp) {
    if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The first file of the resource, by TextExtensions(), that is a regular file, read whole. A text
// is one open, one size and one read: the look-up is the open itself. None when there is no such
// file (error empty) or when it cannot be read (error says why).
std::optional<std::string> ReadResource(const std::string& path, std::string* file, std::string* error) {
    // resource paths are relative names; anything that climbs out of the root is no resource
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) return std::nullopt;
    for (const auto& ext : TextExtensions()) {
        *file = (std::filesystem::path(engine::Resources::root()) / (path + ext)).string();
        const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT || errno == ENOTDIR) continue;
            *error = "Cannot open " + *file + ": " + std::generic_category().message(errno);
            return std::nullopt;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // a folder of that name is no text
            ::close(fd);
            continue;
        }
        std::string out;
        // room for the JSON reader past the end, for the texts that are read as they are
        out.reserve(static_cast<size_t>(st.st_size) + platform::kJsonReadPadding);
        out.resize(static_cast<size_t>(st.st_size));
        size_t have = 0;
        while (have < out.size()) {  // the size it had when opened
            const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
            if (n < 0) {
                if (errno == EINTR) continue;
                *error = "Cannot read " + *file + ": " + std::generic_category().message(errno);
                ::close(fd);
                return std::nullopt;
            }
            if (n == 0) break;
            have += static_cast<size_t>(n);
        }
        ::close(fd);
        out.resize(have);
        return out;
    }
    return std::nullopt;
}

}  // namespace

std::string ConfigText::DescrambleUtf16Le(std::string_view bytes, std::u16string_view key) {
    const size_t units = bytes.size() / 2;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t keyLength = key.empty() ? 1 : key.size();
    const auto unitAt = [&](size_t i) {
        const auto u = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
        return key.empty() ? u : static_cast<char16_t>(u ^ key[i % keyLength]);
    };
    std::string out;
    // room for the JSON reader to read past the end without copying the text first
    out.reserve(units + platform::kJsonReadPadding);
    out.resize(units);  // one byte per unit for ASCII text, the usual case
    char* o = out.data();
    size_t written = 0;
    size_t i = 0;
    // ASCII text a whole key length at a time: a loop the compiler turns into vector code
    if (!key.empty())
        for (; i + keyLength <= units; i += keyLength) {
            uint32_t high = 0;
            for (size_t j = 0; j < keyLength; ++j) {
                const uint32_t u = (b[2 * (i + j)] | (b[2 * (i + j) + 1] << 8)) ^ key[j];
                high |= u;
                o[i + j] = static_cast<char>(u);
            }
            if (high >= 0x80) break;  // this block again, unit by unit
        }
    written = i;
    size_t k = 0;  // i % keyLength, kept without a division per unit
    for (; i < units; ++i) {
        const char16_t u = static_cast<char16_t>((b[2 * i] | (b[2 * i + 1] << 8)) ^ (key.empty() ? 0 : key[k]));
        if (u >= 0x80) break;
        o[written++] = static_cast<char>(u);
        if (++k == keyLength) k = 0;
    }
    out.resize(written);
    for (; i < units; ++i) {
        uint32_t cp = unitAt(i);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units) {
            const char16_t next = unitAt(i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                PutCodePoint(out, 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00u));
                ++i;
                continue;
            }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        PutCodePoint(out, cp);
    }
    return out;
}

std::optional<std::string> ConfigText::ReadTextFromResource(const std::string& resourceName) {
    lastReadText_ = resourceName;
    if (readObserver) readObserver(resourceName);
    if (memoryTexts_) {
        const auto it = memoryTexts_->find(resourceName);
        if (it == memoryTexts_->end()) return std::nullopt;
        return it->second;
    }
    std::string file, error;
    const std::optional<std::string> bytes = ReadResource("Configs/" + resourceName, &file, &error);
    if (!bytes) {
        if (!error.empty()) engine::Debug::LogError("Configuration text \"" + resourceName + "\" cannot be read: " + error);
        return std::nullopt;
    }
    // ".bytes" hold the scrambled UTF-16 units as they are; other texts are UTF-8
    if (EndsWith(file, ".bytes")) return DescrambleUtf16Le(*bytes, ConfigKey());
    return engine::Utf16ToUtf8(XOR(ConfigKey(), engine::Utf8ToUtf16(*bytes)));
}

bool ConfigText::Exists(const std::string& resourceName) {
    if (memoryTexts_) return memoryTexts_->count(resourceName) != 0;
    return engine::Resources::Locate("Configs/" + resourceName, TextExtensions()).has_value();
}

std::u16string ConfigText::XOR(std::u16string_view key, std::u16string_view input) {
    std::u16string out(input);
    if (key.empty()) return out;  // the key is a build setting; an empty one must not divide by zero
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(out[i] ^ key[i % key.size()]);
    return out;
}

void ConfigText::NoteFailedText(const std::string& name, const std::string& why) {
    failedTexts_.push_back(name);
    engine::Debug::LogError("Configuration text \"" + name + "\" " + why + "; it reads as empty");
}

platform::JSONObject ConfigText::ReadConfigDocument(const std::string& name) {
    const std::optional<std::string> text = ReadTextFromResource(name);
    if (!text) {
        NoteFailedText(name, "is missing or cannot be read");
        return platform::JSONObject::Object();
    }
    std::string error;
    // read in place: the records are converted straight from the parser's document
    if (auto doc = platform::JSONNode::ReadObject(*text, &error)) return std::move(*doc);
    NoteFailedText(name, "is not a JSON object (" + error + ")");
    return platform::JSONObject::Object();
}
