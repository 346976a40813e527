// JSON-backed models of the in-house framework: typed readers over a shared dictionary.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/enum_names.h"
#include "platform/json_dict.h"

namespace Kestrel::Core {

// A model holds a reference to its document: writes through Set are seen by every holder.
class BaseModel {
public:
    using Doc = std::shared_ptr<platform::JsonDict>;

    BaseModel() = default;
    explicit BaseModel(Doc document) { UpdateDoc(std::move(document)); }
    virtual ~BaseModel() = default;

    // document
    virtual void UpdateDoc(Doc document) { _Record = std::move(document); }
    const Doc& GetRaw() const { return _Record; }

    // readers; a model without a document answers every key as missing
    int32_t GetInt(std::string_view key) const { return Reader().GetInt(key); }
    int64_t GetLong(std::string_view key) const { return Reader().GetLong(key); }
    uint32_t GetUInt(std::string_view key) const { return Reader().GetUInt(key); }
    float GetFloat(std::string_view key) const { return Reader().GetFloat(key); }
    double GetDouble(std::string_view key) const { return Reader().GetDouble(key); }
    bool GetBool(std::string_view key) const { return Reader().GetBool(key); }
    std::optional<std::string> GetString(std::string_view key) const { return Reader().GetString(key); }
    std::string GetAsString(std::string_view key) const { return Reader().GetAsString(key); }
    bool HasKey(std::string_view key) const { return Reader().HasKey(key); }
    std::vector<std::string> GetStringList(std::string_view key) const { return Reader().GetStringList(key); }
    const platform::JsonDict* GetDictionary(std::string_view key) const { return Reader().GetDictionary(key); }
    const platform::JsonValue* GetList(std::string_view key) const { return Reader().GetList(key); }
    template <class E>
    E GetEnum(std::string_view key, const platform::EnumTable<E>& table) const {
        return Reader().GetEnum(key, table);
    }
    // The converter is always called, with none when the key holds no dictionary.
    template <class T>
    T GetModel(std::string_view key, const std::function<T(const platform::JsonDict*)>& converter) const {
        return converter(GetDictionary(key));
    }
    virtual std::optional<std::string> Id() const { return GetString("id"); }

    // The stored value itself; a missing key is an error.
    const platform::JsonValue& operator[](std::string_view key) const;
    // Stores or replaces (creates the document when there is none).
    void SetValue(std::string_view key, platform::JsonValue value);
    // Replaces or adds; does nothing without a document.
    void Set(std::string_view key, platform::JsonValue value);

    // Writes the document as JSON text under the key into the platform product's store.
    virtual void Save(const std::string& key) const;

    // The array under a key as models: each dictionary element through the converter, in order;
    // other elements skipped; none when the converter is absent or the value is not an array.
    template <class U>
    std::optional<std::vector<std::shared_ptr<U>>> GetModelListFromArray(
        std::string_view key, const std::function<std::shared_ptr<U>(Doc)>& converter) const {
        if (!converter || !_Record) return std::nullopt;
        auto it = _Record->find(std::string(key));
        if (it == _Record->end() || !it->is_array()) return std::nullopt;
        std::vector<std::shared_ptr<U>> out;
        for (auto& element : *it) {
            if (!element.is_object()) continue;
            // An aliasing handle: the item reads and writes the element inside this document.
            out.push_back(converter(Doc(_Record, &element)));
        }
        return out;
    }

protected:
    platform::DictReader Reader() const { return platform::DictReader(_Record.get()); }
    Doc _Record;
};

// Names of the framework's common keys.
class BaseSchema {
public:
    static constexpr const char* Id = "id";
    static constexpr const char* CreatedTimeStamp = "cts";
    static constexpr const char* LastModifiedTimeStamp = "lts";
};

}  // namespace Kestrel::Core
