// The framework's JSON key-value store: one dictionary shared by every JSON provider, mirrored in
// "AdsProvider.json" and replaced whole (atomically) after every change. The game does not use it.
#pragma once

#include <optional>
#include <string>

#include "framework/i_local_store.h"

namespace Kestrel::LocalStorage::Providers {

class JSONLocalStore : public ILocalStore {
  public:
    // The desktop has no separate persistent data folder: the file sits in the cache folder.
    static std::string FILE_PATH();
    static inline std::optional<StoreDictionary>
        DATA;  // shared with SecuredJSONLocalStore; none until the first store

    JSONLocalStore();  // reads the file into DATA

    // ILocalStore
    int32_t GetInt(const std::string& key) override;  // numbers rounded half to even, texts parsed
    int64_t GetLong(const std::string& key) override;
    float GetFloat(const std::string& key) override;
    std::optional<std::string> GetString(const std::string& key) override;  // the text form
    void SetInt(const std::string& key, int32_t value) override;
    void SetLong(const std::string& key, int64_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void Initialize() override;
    bool HasKey(const std::string& key) override;
    void Save() override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    StoreDictionary GetSerializedData() override;

    // file
    virtual void ReadDataFromFile();
    virtual void Deserialize(const std::optional<std::string>& text);  // DATA none unless an object
    virtual void WriteDataToFile();                                    // errors are logged, not raised
    virtual std::optional<std::string> Serialize(
        const std::optional<StoreDictionary>& data);              // none for none
    virtual const StoreValue* Get(const std::string& key) const;  // null when missing or stored null

    static void ResetForTests();  // forgets DATA

  protected:
    struct DeferInitialize {};
    explicit JSONLocalStore(DeferInitialize) {}  // a subclass initialises once its own state is set

  private:
    // A file that is not a JSON object is kept aside, so the next save cannot overwrite it.
    static void KeepAside(const std::string& path);
};

}  // namespace Kestrel::LocalStorage::Providers
