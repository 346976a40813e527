// The store actually created: a JSON store whose file text passes through ROT47, with an integrity
// hash written on request under "hash_key" (nothing checks it).
#pragma once

#include <optional>
#include <string>

#include "framework/json_local_storage.h"
#include "zv_settings.h"

class ROTSecuredLocalStorage : public JSONLocalStorage {
public:
    static constexpr const char* CB_RANDOM = zv::settings::kStoreHashSalt;  // salt of the hash, a setting

    explicit ROTSecuredLocalStorage(const std::string& productName);
    ~ROTSecuredLocalStorage() override { FlushHeldWrite(); }

    void SetInt(const std::string& key, int32_t value) override;
    void SetLong(const std::string& key, int64_t value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    // SHA-1 of the important values joined by ",", the salt and the device's unique identifier.
    void SaveWithHash() override;
    bool ValidateStorage() override;  // whether "hash_key" holds the hash computed now
    void Deserialize(const std::optional<std::string>& text) override;
    std::string FileText(std::string json) override;
    std::string Description() const override { return "ROTSecuredLocalStorage (" + FilePath() + ")"; }

    std::string ComputeHash();

    // ROT47 over the UTF-8 bytes, then Base64; and back (none when not Base64)
    static std::string Encode(const std::string& text);
    static std::optional<std::string> Decode(const std::string& text);

private:
    void HashWhenImportant(const std::string& key);
};
