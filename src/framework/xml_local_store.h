// The framework's XML key-value store: a list of (key, value text, type name) items in
// "LocalStorage.xml", rewritten whole (atomically) after every change. The game does not use it.
//
//   <XmlStore>
//     <items>
//       <XmlItem key="best" value="12" type="int" />
//     </items>
//   </XmlStore>
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/i_local_store.h"

namespace Kestrel::LocalStorage::Providers {

struct XmlItem {
    std::string Key;
    std::string ValueStr;  // the value as text
    std::string Type;      // one of ILocalStore's TYPE_ names
};

struct XmlStore {
    std::vector<XmlItem> Items;

    // the store's XML text, and back (FormatError for text that is not such a store)
    std::string ToXml() const;
    static XmlStore FromXml(const std::string& text);
};

class XMLLocalStore : public ILocalStore {
  public:
    // The desktop has no separate persistent data folder: the file sits in the cache folder.
    static std::string FILE_PATH();
    static inline std::optional<XmlStore> _XML_STORE;  // shared; none until the first store

    XMLLocalStore();  // reads the file; a file that is not a store is an error

    // ILocalStore; a value must be read as the kind it was stored with (else InvalidCastError)
    int32_t GetInt(const std::string& key) override;
    int64_t GetLong(const std::string& key) override;
    float GetFloat(const std::string& key) override;
    std::optional<std::string> GetString(const std::string& key) override;  // none unless a text
    void SetInt(const std::string& key, int32_t value) override;
    void SetLong(const std::string& key, int64_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void Initialize() override;
    bool HasKey(const std::string& key) override;
    void Save() override;
    void DeleteKey(const std::string& key) override;  // saves also when nothing was removed
    void DeleteAll() override;
    StoreDictionary GetSerializedData() override;  // the first item of each key wins

    // file
    void ReadDataFromFile();
    void WriteDataToFile();  // a failed write is an error

    // An item's value by its type; none for another type, an empty text or one that does not parse.
    static std::optional<StoreValue> ValueOf(const XmlItem& item);

    static void ResetForTests();  // forgets _XML_STORE

  private:
    XmlItem* Find(const std::string& key);
    void Put(const std::string& key, std::string text, const char* type);
};

}  // namespace Kestrel::LocalStorage::Providers
