#include "config/config_text.h"

#include "engine/resources.h"
#include "engine/text.h"
#include "framework/game_manager.h"

std::optional<std::string> ConfigText::ReadTextFromResource(const std::string& resourceName) {
    lastReadText_ = resourceName;
    const std::optional<std::u16string> stored = engine::Resources::LoadText("Configs/" + resourceName);
    if (!stored) return std::nullopt;
    const std::u16string key = engine::Utf8ToUtf16(GameManager::ZV_CONFIG_TEST());
    return engine::Utf16ToUtf8(XOR(key, *stored));
}

std::u16string ConfigText::XOR(std::u16string_view key, std::u16string_view input) {
    std::u16string out(input);
    if (key.empty()) return out;  // the key is a build setting; an empty one must not divide by zero
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(out[i] ^ key[i % key.size()]);
    return out;
}

platform::JSONObject ConfigText::ReadConfigDocument(const std::string& name) {
    const std::optional<std::string> text = ReadTextFromResource(name);
    if (!text) return platform::JSONObject::Object();
    if (auto doc = platform::JSONNode::TryParseObject(*text)) return std::move(*doc);
    return platform::JSONObject::Object();
}
