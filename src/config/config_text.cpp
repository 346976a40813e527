#include "config/config_text.h"

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "framework/game_manager.h"
#include "platform/files.h"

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
    out.resize(units);  // one byte per unit for ASCII text, the usual case
    char* o = out.data();
    size_t written = 0;
    size_t i = 0;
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
    const std::optional<std::string> file = engine::Resources::Locate("Configs/" + resourceName, TextExtensions());
    if (!file) return std::nullopt;
    std::string error;
    const std::optional<std::string> bytes = platform::Files::ReadAllText(*file, &error);
    if (!bytes) {
        engine::Debug::LogError("Configuration text \"" + resourceName + "\" cannot be read: " + error);
        return std::nullopt;
    }
    // ".bytes" hold the scrambled UTF-16 units as they are; other texts are UTF-8
    if (EndsWith(*file, ".bytes")) return DescrambleUtf16Le(*bytes, ConfigKey());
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
    if (auto doc = platform::JSONNode::TryParseObject(*text, &error)) return std::move(*doc);
    NoteFailedText(name, "is not a JSON object (" + error + ")");
    return platform::JSONObject::Object();
}
