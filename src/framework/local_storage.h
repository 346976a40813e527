// The per-product key-value store: typed reads and writes over one dictionary per product, and the
// static facade that hands out the store of a product.
//
//   auto& store = LocalStorage::GetLocalStorage("Zelvana");
//   store.SetInt("n", 5);         // written to disk at once
//   store.GetString("n");         // "5"
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json_dict.h"

class LocalStorage {
public:
    static constexpr char SEPARATOR = ',';  // of string arrays and of the hashed values
    static constexpr int32_t DEFAULT_INT = 0;
    static constexpr int64_t DEFAULT_LONG = 0;
    static constexpr float DEFAULT_FLOAT = 0.0f;
    static constexpr const char* DEFAULT_STRING = "";

    virtual ~LocalStorage() = default;
    LocalStorage(const LocalStorage&) = delete;
    LocalStorage& operator=(const LocalStorage&) = delete;

    std::string ProductName;  // names the folder of the store's file

    // reads; a value stored as another kind is converted (a fraction to an integer halves to even,
    // a text is parsed) and a conversion that fails throws
    virtual int32_t GetInt(const std::string& key) = 0;    // 0 when absent
    virtual float GetFloat(const std::string& key) = 0;    // 0 when absent
    virtual int64_t GetLong(const std::string& key) = 0;   // 0 when absent
    virtual std::optional<std::string> GetString(const std::string& key) = 0;  // none when absent
    virtual std::optional<std::vector<std::string>> GetStringArray(const std::string& key);  // none for ""
    virtual bool GetBool(const std::string& key);  // only a stored 1 is true
    virtual int32_t GetIntOrDefault(const std::string& key);
    virtual int64_t GetLongOrDefault(const std::string& key);
    virtual float GetFloatOrDefault(const std::string& key, float defValue);
    virtual std::string GetStringOrDefault(const std::string& key);
    virtual bool GetBoolOrDefault(const std::string& key);

    // writes, each saved at once
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetLong(const std::string& key, int64_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetStringArray(const std::string& key, const std::vector<std::string>& values);  // joined by ","
    virtual void SetBool(const std::string& key, bool value);  // 1 or 0
    virtual void Increment(const std::string& key);
    virtual void Decrement(const std::string& key);

    // Held writes: from the outermost BeginBatch to its EndBatch every change stays in memory
    // (reads see it) and the store's file is written once, at the EndBatch, when anything changed.
    // So changes that belong together reach the disk together or not at all.
    //
    //   { LocalStorage::Batch together(store); store.SetInt("a", 1); store.SetInt("b", 2); }  // one write
    class Batch {
      public:
        explicit Batch(LocalStorage& store) : store_(store) { store_.BeginBatch(); }
        ~Batch() { store_.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        LocalStorage& store_;
    };
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();  // an unmatched call does nothing
    bool Batching() const { return batchDepth_ > 0; }

    // store
    virtual void Initialize(const std::string& productName) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void Save() = 0;
    virtual void SaveWithHash();  // base form: Save
    virtual void DeleteFiles();
    virtual bool ValidateStorage() = 0;
    virtual void DeleteKey(const std::string& key) = 0;  // no write when absent
    virtual void DeleteAll() = 0;
    virtual platform::JsonDict GetSerializedData() = 0;
    virtual platform::JsonDict GetSerializedDataForHash() = 0;
    // Migration: every entry but the ignored keys, as an int, else a float, else a text.
    virtual bool DeserializeData(const platform::JsonDict& dictionary);

    // debug rendering: { "k":1, "t":"v" }
    virtual std::string GetSerializedDataJSON();
    virtual std::string Description() const { return "LocalStorage (" + ProductName + ")"; }  // kind and place

    // facade
    static LocalStorage& GetLocalStorage(const std::string& productName);
    static LocalStorage& Instance();  // the platform store ("Halvorn")
    static void ResetForTests();

protected:
    LocalStorage() = default;

    // For Save: true when the write is held for the end of a batch (it then happens there).
    bool HoldWrite() {
        if (batchDepth_ == 0) return false;
        heldWrite_ = true;
        return true;
    }
    // Clears the held mark: true when a write was held (the caller then writes).
    bool TakeHeldWrite() {
        const bool held = heldWrite_;
        heldWrite_ = false;
        return held;
    }

    static inline std::unique_ptr<LocalStorage> _Instance;
    static inline std::unique_ptr<LocalStorage> _GameInstance;

private:
    int batchDepth_ = 0;
    bool heldWrite_ = false;
};
