// JSON-backed models of the in-house framework: typed readers over a shared dictionary, layered as
// the keyed-reader interface, the text-keyed base that holds the document, the base that turns
// arrays into models, and the concrete BaseModel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/enum_names.h"
#include "platform/errors.h"
#include "platform/json_dict.h"
#include "platform/numbers.h"

namespace Kestrel::Core {

// What every model answers: typed reads of a keyed document, keys of type TKey. The generic reads
// (Get<T>) are the kinds the callers use: a dictionary and a list of values.
template <class TRecord, class TKey = void>
class IBaseModel {
  public:
    virtual ~IBaseModel() = default;

    virtual void UpdateDoc(TRecord document) = 0;
    virtual int32_t GetInt(TKey key) const = 0;
    virtual int64_t GetLong(TKey key) const = 0;
    virtual float GetFloat(TKey key) const = 0;
    virtual double GetDouble(TKey key) const = 0;
    virtual bool GetBool(TKey key) const = 0;
    virtual std::optional<std::string> GetString(TKey key) const = 0;
    virtual std::string GetAsString(TKey key) const = 0;
    virtual bool HasKey(TKey key) const = 0;
    virtual std::vector<std::string> GetStringList(TKey key) const = 0;
    virtual const platform::JsonDict* GetDictionary(TKey key) const = 0;  // none unless a dictionary
    virtual const platform::JsonValue* GetList(TKey key) const = 0;       // none unless a list
    virtual void Set(TKey key, platform::JsonValue value) = 0;
    virtual const TRecord& GetRaw() const = 0;
};

// The text-keyed base: holds the document (a reference, shared with whoever else holds it) and
// implements what needs no reader of its own; the rest is left to the concrete model.
template <class TRecord>
class IBaseModel<TRecord, void> : public IBaseModel<TRecord, std::string_view> {
  public:
    IBaseModel() = default;
    explicit IBaseModel(TRecord document) { IBaseModel::UpdateDoc(std::move(document)); }

    // indexer: the stored value itself (a missing key is an error), and store or replace
    virtual const platform::JsonValue& operator[](std::string_view key) const = 0;
    virtual void SetValue(std::string_view key, platform::JsonValue value) = 0;

    void UpdateDoc(TRecord document) override { _Record = std::move(document); }  // no merge
    const TRecord& GetRaw() const override { return _Record; }
    virtual uint32_t GetUInt(std::string_view key) const = 0;

    // A member name (case-sensitive) or a number of E; an error for a name that is no member or a
    // value that is no text.
    template <class E>
    E GetEnum(std::string_view key, const platform::EnumTable<E>& table) const {
        const std::optional<std::string> text = this->GetString(key);
        if (!text)
            throw platform::JsonError("Value of '" + std::string(key) + "' is not an enumeration name");
        if (auto v = platform::EnumFromName(*text, table)) return *v;
        if (auto n = platform::TryParseInt64(*text)) return static_cast<E>(*n);
        throw platform::JsonError("'" + *text + "' is not a member name");
    }
    // The converter is always called, with none when the key holds no dictionary.
    template <class T>
    T GetModel(std::string_view key, const std::function<T(const platform::JsonDict*)>& converter) const {
        return converter(this->GetDictionary(key));
    }

  protected:
    TRecord _Record;
};

// Adds the reading of an array of the document as a list of models. TRecord is a handle on a
// dictionary (an element read as TRecord is an aliasing handle into the same document, so a model
// of an element reads and writes it in place); TRecordArray is the document's list of values.
template <class TRecord, class TRecordArray>
class IBaseModelExt : public IBaseModel<TRecord> {
  public:
    using IBaseModel<TRecord>::IBaseModel;

    // The array under a key; none when it is missing or holds another kind.
    virtual TRecordArray* GetRecordArray(std::string_view key) const = 0;

    // The array under a key as models, in array order: each element of the kind TElement (by default
    // a dictionary) through the converter, elements of other kinds skipped. None when the converter
    // is absent or the key holds no array.
    template <class U, class TElement = TRecord>
    std::optional<std::vector<std::shared_ptr<U>>> GetModelListFromArray(
        std::string_view key, const std::function<std::shared_ptr<U>(TElement)>& converter) const {
        if (!converter) return std::nullopt;
        TRecordArray* array = GetRecordArray(key);
        if (!array) return std::nullopt;
        std::vector<std::shared_ptr<U>> out;
        for (auto& element : *array) {
            if constexpr (std::is_same_v<TElement, TRecord>) {
                if (element.is_object()) out.push_back(converter(TRecord(this->_Record, &element)));
            } else if constexpr (std::is_same_v<TElement, std::string>) {
                if (element.is_string()) out.push_back(converter(element.template get<std::string>()));
            } else {
                static_assert(std::is_same_v<TElement, platform::JsonValue>,
                              "elements are dictionaries, texts or values");
                out.push_back(converter(element));
            }
        }
        return out;
    }
};

// The concrete model over a string-keyed dictionary. A model without a document answers every
// key as missing.
class BaseModel : public IBaseModelExt<std::shared_ptr<platform::JsonDict>, platform::JsonValue> {
  public:
    using Doc = std::shared_ptr<platform::JsonDict>;

    BaseModel() = default;
    explicit BaseModel(Doc document) : IBaseModelExt(std::move(document)) {}

    // readers
    int32_t GetInt(std::string_view key) const override { return Reader().GetInt(key); }
    int64_t GetLong(std::string_view key) const override { return Reader().GetLong(key); }
    uint32_t GetUInt(std::string_view key) const override { return Reader().GetUInt(key); }
    float GetFloat(std::string_view key) const override { return Reader().GetFloat(key); }
    double GetDouble(std::string_view key) const override { return Reader().GetDouble(key); }
    bool GetBool(std::string_view key) const override { return Reader().GetBool(key); }
    std::optional<std::string> GetString(std::string_view key) const override {
        return Reader().GetString(key);
    }
    std::string GetAsString(std::string_view key) const override { return Reader().GetAsString(key); }
    bool HasKey(std::string_view key) const override { return Reader().HasKey(key); }
    std::vector<std::string> GetStringList(std::string_view key) const override {
        return Reader().GetStringList(key);
    }
    const platform::JsonDict* GetDictionary(std::string_view key) const override {
        return Reader().GetDictionary(key);
    }
    const platform::JsonValue* GetList(std::string_view key) const override { return Reader().GetList(key); }
    platform::JsonValue* GetRecordArray(std::string_view key) const override;
    virtual std::optional<std::string> Id() const { return GetString("id"); }

    const platform::JsonValue& operator[](std::string_view key) const override;
    void SetValue(std::string_view key,
                  platform::JsonValue value) override;                   // creates the document when none
    void Set(std::string_view key, platform::JsonValue value) override;  // nothing without a document

    // Writes the document as JSON text under the key into the platform product's store.
    virtual void Save(const std::string& key) const;

  protected:
    platform::DictReader Reader() const { return platform::DictReader(_Record.get()); }
};

// Names of the framework's common keys.
class BaseSchema {
  public:
    static constexpr const char* Id = "id";
    static constexpr const char* CreatedTimeStamp = "cts";
    static constexpr const char* LastModifiedTimeStamp = "lts";
};

}  // namespace Kestrel::Core
