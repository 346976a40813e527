/*
 * Applies one XOR step at both ends of the file text: Serialize runs it after the base class has
 * written the JSON, Deserialize before the base class parses it. Absent text skips the step and
 * stays absent.
 */
#include "framework/secured_json_local_store.h"

#include "engine/text.h"
#include "zv_settings.h"

namespace Kestrel::LocalStorage::Providers {

SecuredJSONLocalStore::SecuredJSONLocalStore()
    : JSONLocalStore(DeferInitialize{}), ENCRYPTION_KEY(zv::settings::kFrameworkStoreKey) {
    // Called from the body because virtual calls in the base constructor would not reach this
    // class's Deserialize.
    Initialize();
}

std::string SecuredJSONLocalStore::Scramble(const std::string& text) const {
    const std::u16string key = engine::Utf8ToUtf16(ENCRYPTION_KEY);
    // The loop takes its index modulo the key's length, so an empty key has to leave before it.
    if (key.empty()) return text;
    std::u16string units = engine::Utf8ToUtf16(text);
    // The key's units are ASCII, so a surrogate stays a surrogate and the UTF-8 form round-trips.
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(units[i] ^ key[i % key.size()]);
    return engine::Utf16ToUtf8(units);
}

void SecuredJSONLocalStore::Deserialize(const std::optional<std::string>& text) {
    if (!text) {
        JSONLocalStore::Deserialize(text);
        return;
    }
    JSONLocalStore::Deserialize(Scramble(*text));
}

std::optional<std::string> SecuredJSONLocalStore::Serialize(const std::optional<StoreDictionary>& data) {
    auto text = JSONLocalStore::Serialize(data);
    if (!text) return std::nullopt;
    return Scramble(*text);
}

}  // namespace Kestrel::LocalStorage::Providers
