#include "config/config_text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cerrno>
#include <cstring>
#include <iterator>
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

// The first file of the resource, by TextExtensions(), that is a regular file, read whole into
// out (its capacity kept for the next text). A text is one open, one size and one read: the
// look-up is the open itself. False when there is no such file (error empty) or when it cannot be
// read (error says why).
// folder: the resources' "Configs" folder opened, or -1; a path under it is then opened from it.
bool ReadResource(const std::string& path, std::string& out, std::string* file, std::string* error,
                  int folder = -1) {
    // resource paths are relative names; anything that climbs out of the root is no resource
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) return false;
    const std::string& root = engine::Resources::root();
    constexpr std::string_view kConfigs = "Configs/";
    const bool inFolder = folder >= 0 && path.compare(0, kConfigs.size(), kConfigs) == 0;
    for (const auto& ext : TextExtensions()) {
        // the root joined as std::filesystem would, without its path objects
        file->assign(root);
        if (!file->empty() && file->back() != '/') file->push_back('/');
        const size_t below = file->size() + kConfigs.size();  // the part under the folder
        file->append(path).append(ext);
        const int fd = inFolder ? ::openat(folder, file->c_str() + below, O_RDONLY | O_CLOEXEC)
                                : ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT || errno == ENOTDIR) continue;
            *error = "Cannot open " + *file + ": " + std::generic_category().message(errno);
            return false;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // a folder of that name is no text
            ::close(fd);
            continue;
        }
        out.resize(static_cast<size_t>(st.st_size));
        size_t have = 0;
        while (have < out.size()) {  // the size it had when opened
            const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
            if (n < 0) {
                if (errno == EINTR) continue;
                *error = "Cannot read " + *file + ": " + std::generic_category().message(errno);
                ::close(fd);
                return false;
            }
            if (n == 0) break;
            have += static_cast<size_t>(n);
        }
        ::close(fd);
        out.resize(have);
        return true;
    }
    return false;
}

// The ASCII head of a scrambled text: units [0, n) descrambled into o while every one is ASCII, a
// block of 64 at a time. Returns the units done, a multiple of 64 short of the first block holding
// a unit outside ASCII.
size_t DescrambleAsciiBlocks(const unsigned char* b, size_t units, std::u16string_view key, char* o) {
    constexpr size_t kBlock = 64;
    const size_t keyLength = key.size();
    if (keyLength == 0 || units < kBlock) return 0;
    // the key repeated far enough that a block read from any phase stays inside it
    uint16_t small[128];
    std::vector<uint16_t> large;
    uint16_t* k = small;
    if (keyLength + kBlock > std::size(small)) {
        large.resize(keyLength + kBlock);
        k = large.data();
    }
    for (size_t j = 0; j < keyLength + kBlock; ++j) k[j] = key[j % keyLength];
    size_t phase = 0, i = 0;
    for (; i + kBlock <= units; i += kBlock) {
        const uint16_t* kp = k + phase;
#if defined(__SSE2__)
        // sixteen units a step: XORed, checked for ASCII and narrowed to bytes
        const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
        __m128i high = _mm_setzero_si128();
        __m128i narrowed[kBlock / 16];
        for (size_t j = 0; j < kBlock; j += 16) {
            const __m128i lo = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * (i + j))),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(kp + j)));
            const __m128i hi =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * (i + j) + 16)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(kp + j + 8)));
            high = _mm_or_si128(high, _mm_and_si128(_mm_or_si128(lo, hi), notAscii));
            narrowed[j / 16] = _mm_packus_epi16(lo, hi);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) != 0xFFFF) break;
        for (size_t j = 0; j < kBlock / 16; ++j)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 16 * j), narrowed[j]);
#else
        uint16_t w[kBlock];
        std::memcpy(w, b + 2 * i, sizeof w);
        if constexpr (std::endian::native == std::endian::big)
            for (uint16_t& u : w) u = static_cast<uint16_t>((u >> 8) | (u << 8));
        uint16_t high = 0;
        for (size_t j = 0; j < kBlock; ++j) {
            const uint16_t u = static_cast<uint16_t>(w[j] ^ kp[j]);
            high = static_cast<uint16_t>(high | u);
            o[i + j] = static_cast<char>(u);
        }
        if (high >= 0x80) break;  // this block again, unit by unit
#endif
        phase = (phase + kBlock) % keyLength;
    }
    return i;
}

void DescrambleInto(std::string_view bytes, std::u16string_view key, std::string& out) {
    const size_t units = bytes.size() / 2;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t keyLength = key.empty() ? 1 : key.size();
    const auto unitAt = [&](size_t i) {
        const auto u = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
        return key.empty() ? u : static_cast<char16_t>(u ^ key[i % keyLength]);
    };
    // room for the JSON reader to read past the end without copying the text first
    out.reserve(units + platform::kJsonReadPadding);
    out.resize(units);  // one byte per unit for ASCII text, the usual case
    char* o = out.data();
    size_t i = DescrambleAsciiBlocks(b, units, key, o);
    size_t written = i;
    size_t k = i % keyLength;  // kept without a division per unit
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
}

// While texts are known (nothing writes them), their folder is opened once and every text is
// opened from it: the walk down the root's path is not made again for each text.
struct KnownFolderState {
    int fd = -1;
    bool tried = false;
    std::string root;  // the root it was opened under
};
KnownFolderState& Folder() {
    static KnownFolderState state;
    return state;
}

void CloseKnownFolder() {
    KnownFolderState& f = Folder();
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    f.tried = false;
}

// The texts' folder, opened while texts are known; -1 when it cannot be.
int KnownFolder() {
    KnownFolderState& f = Folder();
    const std::string& root = engine::Resources::root();
    if (f.tried && f.root == root) return f.fd;
    CloseKnownFolder();
    f.tried = true;
    f.root = root;
    std::string dir = root;
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    dir += "Configs";
    // a folder that cannot be opened leaves every text to its full path
    f.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return f.fd;
}

// The build packs every text in one file beside the folder: one open instead of one per text.
// Texts it lacks are the loose files.
engine::PackedFolder& Pack() {
    static engine::PackedFolder pack("Configs");
    return pack;
}

}  // namespace

std::string ConfigText::DescrambleUtf16Le(std::string_view bytes, std::u16string_view key) {
    std::string out;
    DescrambleInto(bytes, key, out);
    return out;
}

bool ConfigText::ReadTextAside(const std::string& resourceName, std::string& text) {
    const std::string last = lastReadText_;
    const bool read = ReadTextInto(resourceName, text);
    lastReadText_ = last;
    return read;
}

std::optional<std::string> ConfigText::ReadTextFromResource(const std::string& resourceName) {
    std::string text;
    if (!ReadTextInto(resourceName, text)) return std::nullopt;
    return text;
}

bool ConfigText::ReadTextInto(const std::string& resourceName, std::string& text) {
    lastReadText_ = resourceName;
    if (readObserver) readObserver(resourceName);
    if (memoryTexts_) {
        const auto it = memoryTexts_->find(resourceName);
        if (it == memoryTexts_->end()) return false;
        text.reserve(it->second.size() + platform::kJsonReadPadding);
        text.assign(it->second);
        return true;
    }
    // the file's bytes go to a buffer kept for the next text: only the descrambled text is new
    thread_local std::string bytes;
    thread_local std::string file;
    std::string error;
    if (const engine::ResourcePack::Entry* packed = Pack().Find(resourceName, ".bytes")) {
        std::string_view scrambled;
        if (Pack().Bytes(*packed, bytes, &scrambled, &error)) {
            DescrambleInto(scrambled, ConfigKey(), text);
            return true;
        }
        // the pack changed under the game: its loose file is the text
        engine::Debug::LogError("Configuration text \"" + resourceName + "\" cannot be read from " + error + "; its loose file is read instead");
        error.clear();
    }
    if (!ReadResource("Configs/" + resourceName, bytes, &file, &error, knownDepth_ > 0 ? KnownFolder() : -1)) {
        if (!error.empty()) engine::Debug::LogError("Configuration text \"" + resourceName + "\" cannot be read: " + error);
        return false;
    }
    // ".bytes" hold the scrambled UTF-16 units as they are; other texts are UTF-8
    if (EndsWith(file, ".bytes"))
        DescrambleInto(bytes, ConfigKey(), text);
    else
        text = engine::Utf16ToUtf8(XOR(ConfigKey(), engine::Utf8ToUtf16(bytes)));
    return true;
}

namespace {

bool IsTextExtension(std::string_view name, size_t* stem) {
    for (const auto& ext : TextExtensions())
        if (name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext) {
            *stem = name.size() - ext.size();
            return true;
        }
    return false;
}

// The texts under dir, named from prefix on ("Vehicles/..."): regular files with a text extension,
// links followed. A folder that cannot be read adds nothing (its texts are then asked one by one).
void ListFolder(const std::string& dir, const std::string& prefix, std::unordered_map<std::string, bool>& into,
                int depth) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        // the entry's path is made only for what needs it: most entries are plain texts
        const auto path = [&] { return dir + "/" + e->d_name; };
        bool file = e->d_type == DT_REG;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::stat(path().c_str(), &st) != 0) continue;
            file = S_ISREG(st.st_mode);
            folder = S_ISDIR(st.st_mode);
        }
        size_t stem = 0;
        if (file && IsTextExtension(name, &stem)) {
            std::string text;
            text.reserve(prefix.size() + stem);
            text.append(prefix).append(name.substr(0, stem));
            into.emplace(std::move(text), true);
        } else if (folder && depth < 8) {  // deep enough for any text's name, and no link loop
            ListFolder(path(), prefix + std::string(name) + "/", into, depth + 1);
        }
    }
    ::closedir(d);
}

}  // namespace

void ConfigText::ListTexts() {
    listed_ = true;
    // with a pack, its index is the listing; a text it lacks is looked for alone
    constexpr std::string_view kPacked = ".bytes";
    if (const auto& entries = Pack().Entries(); !entries.empty()) {
        for (const auto& e : entries)
            if (EndsWith(e.name, kPacked)) known_.emplace(e.name.substr(0, e.name.size() - kPacked.size()), true);
        return;
    }
    std::string dir = engine::Resources::root();
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    ListFolder(dir + "Configs", "", known_, 0);
}

bool ConfigText::Exists(const std::string& resourceName) {
    if (memoryTexts_) return memoryTexts_->count(resourceName) != 0;
    if (knownDepth_ == 0 && Pack().Find(resourceName, ".bytes")) return true;
    if (knownDepth_ > 0) {
        // one listing of the folder answers for every text there; any other name is asked alone
        if (!listed_) ListTexts();
        if (const auto it = known_.find(resourceName); it != known_.end()) return it->second;
    }
    const bool found = engine::Resources::Locate("Configs/" + resourceName, TextExtensions()).has_value();
    if (knownDepth_ > 0) known_.emplace(resourceName, found);
    return found;
}


// the pack is mapped only while texts are known: the session does not keep its bytes
ConfigText::KnownTexts::KnownTexts() {
    // texts kept in memory never go to the pack
    if (knownDepth_++ == 0 && !memoryTexts_) {
        Pack().Hold();
        packHeld_ = true;
    }
}

ConfigText::KnownTexts::~KnownTexts() {
    if (--knownDepth_ > 0) return;
    if (packHeld_) Pack().Release();
    packHeld_ = false;
    known_.clear();
    listed_ = false;
    CloseKnownFolder();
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
    // the parser's document keeps its own copy of every string: the text is needed only while it
    // is parsed, so one buffer serves every text
    thread_local std::string buffer;
    const std::string* text = nullptr;
    if (memoryTexts_) {
        // read where it is kept: the parser copies it only when it lacks room past its end
        lastReadText_ = name;
        if (readObserver) readObserver(name);
        if (const auto it = memoryTexts_->find(name); it != memoryTexts_->end()) text = &it->second;
    } else if (ReadTextInto(name, buffer)) {
        text = &buffer;
    }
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
