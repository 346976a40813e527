// The framework's JSON store with its file text scrambled: every UTF-16 unit exclusive-or the key's
// unit at the same position modulo the key's length. Obfuscation only, not protection.
#pragma once

#include <optional>
#include <string>

#include "framework/json_local_store.h"

namespace Kestrel::LocalStorage::Providers {

class SecuredJSONLocalStore : public JSONLocalStore {
  public:
    SecuredJSONLocalStore();  // the key is set before the first read

    const std::string ENCRYPTION_KEY;  // 15 characters, a setting

    void Deserialize(const std::optional<std::string>& text) override;  // unscrambles, then parses
    std::optional<std::string> Serialize(const std::optional<StoreDictionary>& data) override;

  private:
    std::string Scramble(const std::string& text) const;  // its own inverse
};

}  // namespace Kestrel::LocalStorage::Providers
