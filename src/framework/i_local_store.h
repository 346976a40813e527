// The framework's abstract typed key-value store and its stored values; the providers in
// json_local_store.h and xml_local_store.h implement it. The game keeps its data in LocalStorage.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/errors.h"
#include "platform/json_dict.h"

namespace Kestrel {

// A value as a store holds it: the kind it was set with, or what the JSON reader made of it (whole
// numbers int64, other numbers double; lists and objects stay JSON).
using StoreValue =
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, platform::JsonValue>;
using StoreDictionary = nlohmann::ordered_map<std::string, StoreValue>;  // in insertion order

// A stored value read as a kind it cannot be (a float read with GetInt on the XML provider).
class InvalidCastError : public platform::Error {
  public:
    using Error::Error;
};

// The value's own text form: "5", "2.5", "True", the text itself, JSON for lists and objects, "" for null.
std::string StoreValueText(const StoreValue& value);

class ILocalStore {
  public:
    static constexpr int32_t DEFAULT_INT = 0;
    static constexpr int64_t DEFAULT_LONG = 0;
    static constexpr float DEFAULT_FLOAT = 0.0f;
    static constexpr const char* DEFAULT_STRING = "";
    static constexpr const char* TYPE_INT = "int";
    static constexpr const char* TYPE_LONG = "long";
    static constexpr const char* TYPE_FLOAT = "float";
    static constexpr const char* TYPE_STRING = "string";

    virtual ~ILocalStore() = default;
    ILocalStore(const ILocalStore&) = delete;
    ILocalStore& operator=(const ILocalStore&) = delete;

    virtual char SEPARATOR() const { return ','; }

    // reads
    virtual int32_t GetInt(const std::string& key) = 0;
    virtual int64_t GetLong(const std::string& key) = 0;
    virtual float GetFloat(const std::string& key) = 0;
    virtual std::optional<std::string> GetString(const std::string& key) = 0;
    virtual std::optional<std::vector<std::string>> GetStringArray(const std::string& key);  // none for ""
    virtual bool GetBool(const std::string& key);  // only a stored 1 is true
    virtual int32_t GetIntOrDefault(const std::string& key);
    virtual int64_t GetLongOrDefault(const std::string& key);
    virtual float GetFloatOrDefault(const std::string& key);
    virtual std::string GetStringOrDefault(const std::string& key);
    virtual bool GetBoolOrDefault(const std::string& key);

    // writes, each saved at once
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetLong(const std::string& key, int64_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetStringArray(const std::string& key, const std::vector<std::string>& values);
    virtual void SetBool(const std::string& key, bool value);
    virtual void Increment(const std::string& key);
    virtual void Decrement(const std::string& key);

    // store
    virtual void Initialize() = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void Save() = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual StoreDictionary GetSerializedData() = 0;
    // Each entry by its text form: an int, else a float, else a text; every entry saves once.
    virtual bool DeserializeData(const StoreDictionary& dictionary);

    // debug text: { "a":5, "b":"x" } (nothing escaped)
    std::string GetSerializedDataJSON();
    static std::string GetSerializedDataJSON(const StoreDictionary& dictionary);

  protected:
    ILocalStore() = default;
};

}  // namespace Kestrel
