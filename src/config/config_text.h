// The configuration texts: built-in resources under "Configs/", XOR-scrambled with the configuration
// key, each read into one JSON document (a missing or unparsable text reads as an empty object).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json_node.h"

// DataManager derives from this struct, so the readers are DataManager's own statics.
struct ConfigText {
    // The descrambled text of "Configs/" + resourceName, or none when there is no such resource.
    static std::optional<std::string> ReadTextFromResource(const std::string& resourceName);
    // Unit i of the result is input[i] ^ key[i % key length]; its own inverse.
    static std::u16string XOR(std::u16string_view key, std::u16string_view input);
    // The text as one JSON object; an empty object when the text is missing or not a JSON object.
    static platform::JSONObject ReadConfigDocument(const std::string& name);

    // Name of the text read last, so a failed load step can say which text broke it.
    static const std::string& lastReadText() { return lastReadText_; }
    static void ClearLastReadText() { lastReadText_.clear(); }

private:
    static inline std::string lastReadText_;
};
