/*
 * Keeps the file text of the JSON store turned by ROT47 and maintains a hash over the values of
 * IMPORTANT_KEYS. A setter or DeleteKey first lets the base class make the change, then rewrites
 * the hash if the key is in that list. ComputeHash reads the values back through GetString, so the
 * reverse order would hash the old value. Deserialize and FileText are the two ends of the file's
 * path and apply the same rotation, because it undoes itself.
 */
#include "framework/rot_secured_local_storage.h"

#include "framework/local_storage_keys.h"
#include "framework/util.h"
#include "platform/crypto.h"
#include "platform/device.h"

ROTSecuredLocalStorage::ROTSecuredLocalStorage(const std::string& productName)
    : JSONLocalStorage(DeferInitialize{}) {
    // A virtual call made while the base constructor runs would reach the base version, so the
    // start has to wait for this body.
    Initialize(productName);  // here the file is read through this class's Deserialize
}

void ROTSecuredLocalStorage::HashWhenImportant(const std::string& key) {
    if (Kestrel::Util::Contains(LocalStorageKeys::IMPORTANT_KEYS, key)) SaveWithHash();
}

void ROTSecuredLocalStorage::SetInt(const std::string& key, int32_t value) {
    JSONLocalStorage::SetInt(key, value);
    HashWhenImportant(key);
}

void ROTSecuredLocalStorage::SetLong(const std::string& key, int64_t value) {
    JSONLocalStorage::SetLong(key, value);
    HashWhenImportant(key);
}

void ROTSecuredLocalStorage::SetString(const std::string& key, const std::string& value) {
    JSONLocalStorage::SetString(key, value);
    HashWhenImportant(key);
}

void ROTSecuredLocalStorage::DeleteKey(const std::string& key) {
    JSONLocalStorage::DeleteKey(key);
    HashWhenImportant(key);
}

std::string ROTSecuredLocalStorage::ComputeHash() {
    std::string text;
    const auto& keys = LocalStorageKeys::IMPORTANT_KEYS;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) text += SEPARATOR;
        // A missing value counts as empty but keeps its separator: with three keys and only the
        // middle one set to b, this part of the text is ",b,".
        text += GetString(keys[i]).value_or("");
    }
    text += CB_RANDOM;
    text += platform::Device::DeviceUniqueIdentifier();
    return Kestrel::Util::SHA1Encode(text);
}

// Goes straight to the base SetString, so storing the hash cannot set off another round of
// hashing.
void ROTSecuredLocalStorage::SaveWithHash() { JSONLocalStorage::SetString(LocalStorageKeys::HASH_KEY, ComputeHash()); }

bool ROTSecuredLocalStorage::ValidateStorage() { return GetString(LocalStorageKeys::HASH_KEY) == ComputeHash(); }

void ROTSecuredLocalStorage::Deserialize(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        JSONLocalStorage::Deserialize(text);
        return;
    }
    JSONLocalStorage::Deserialize(Kestrel::Util::ROT47Str(*text));
}

std::string ROTSecuredLocalStorage::FileText(std::string json) { return Kestrel::Util::ROT47Str(json); }

std::string ROTSecuredLocalStorage::Encode(const std::string& text) {
    return platform::Base64Encode(Kestrel::Util::ROT47Str(text));
}

std::optional<std::string> ROTSecuredLocalStorage::Decode(const std::string& text) {
    const auto bytes = platform::Base64Decode(text);
    if (!bytes) return std::nullopt;
    return Kestrel::Util::ROT47Str(*bytes);
}
