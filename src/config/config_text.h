// The configuration texts: built-in resources under "Configs/", XOR-scrambled with the configuration
// key, each read into one JSON document. A missing or unparsable text reads as an empty object, and
// says so on the error log: the load goes on, but whoever keeps data must know it was incomplete.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/config_rules.h"
#include "platform/json_node.h"

// DataManager derives from this struct, so the readers are DataManager's own statics.
struct ConfigText {
    // The descrambled text of "Configs/" + resourceName, or none when there is no such resource.
    static std::optional<std::string> ReadTextFromResource(const std::string& resourceName);
    // The same into text (its capacity reused, room left for the JSON reader); false when none.
    static bool ReadTextInto(const std::string& resourceName, std::string& text);
    // ReadTextInto for a reader that looks ahead: the text read last stays the one it was.
    static bool ReadTextAside(const std::string& resourceName, std::string& text);
    // Whether the resource exists (nothing is read or logged).
    static bool Exists(const std::string& resourceName);
    // While one is held, each name's existence is asked of the files once: the checks after a load
    // ask about the same texts many times, and nothing writes them meanwhile.
    class KnownTexts {
    public:
        KnownTexts();
        ~KnownTexts();
        KnownTexts(const KnownTexts&) = delete;
        KnownTexts& operator=(const KnownTexts&) = delete;
    };
    // Unit i of the result is input[i] ^ key[i % key length]; its own inverse.
    static std::u16string XOR(std::u16string_view key, std::u16string_view input);
    // Raw UTF-16LE bytes XORed with the key and turned into UTF-8 in one pass; the same text as
    // Utf16ToUtf8(XOR(key, units)), lone surrogates becoming U+FFFD.
    static std::string DescrambleUtf16Le(std::string_view bytes, std::u16string_view key);
    // The text as one JSON object; an empty object (and an error line naming the text) when the
    // text is missing or not a JSON object.
    static platform::JSONObject ReadConfigDocument(const std::string& name);
    // The text read as one document and handed to convert; every rule broken meanwhile names it.
    template <class Convert>
    static auto ConvertDocument(const std::string& name, Convert&& convert) {
        const ConfigRules::TextScope scope(name);
        const platform::JSONObject doc = ReadConfigDocument(name);
        const ConfigRules::DocumentScope document(doc);
        return convert(doc);
    }

    // Texts kept in memory as plain JSON (not scrambled), for the fuzz targets: while a table is
    // set every read and existence test goes to it alone. Not owned; null goes back to the resources.
    using MemoryTexts = std::unordered_map<std::string, std::string>;
    static void UseMemoryTexts(const MemoryTexts* texts) { memoryTexts_ = texts; }

    // Texts that were missing or broken since the last reset, in the order they were met.
    static const std::vector<std::string>& FailedTexts() { return failedTexts_; }
    static void ResetFailedTexts() { failedTexts_.clear(); }
    static void NoteFailedText(const std::string& name, const std::string& why);  // logs it too

    // Name of the text read last, so a failed load step can say which text broke it.
    static const std::string& lastReadText() { return lastReadText_; }
    static void ClearLastReadText() { lastReadText_.clear(); }

    // Told the name of every text read (the load benchmark lists what the game reads).
    static inline std::function<void(const std::string&)> readObserver;

private:
    static inline std::string lastReadText_;
    static inline std::vector<std::string> failedTexts_;
    static inline const MemoryTexts* memoryTexts_ = nullptr;
    static inline int knownDepth_ = 0;
    static inline bool packHeld_ = false;
    static inline bool listed_ = false;  // known_ holds every text of the folder
    static inline std::unordered_map<std::string, bool> known_;
    static void ListTexts();
};
