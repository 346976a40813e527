// Configurations of the in-house framework: one lazily loaded, lock-guarded instance per class,
// read from a cached file or a built-in document, with the array under a root key as item models.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/base_model.h"
#include "framework/util.h"

namespace Kestrel::Core {

class IBaseConfig {
public:
    virtual ~IBaseConfig() = default;
    virtual std::string ResourceName() const = 0;
    virtual std::string RootKey() const = 0;
    virtual std::vector<std::shared_ptr<BaseModel>> ConfigItems() = 0;
    virtual const BaseModel::Doc& GetRaw() const = 0;  // the document
};

// The registry of every configuration that Instance has handed out.
class BaseConfigManager {
public:
    static std::vector<std::shared_ptr<IBaseConfig>>& Configurations();
    static void AddConfiguration(const std::shared_ptr<IBaseConfig>& config);  // once per object
    static std::shared_ptr<IBaseConfig> GetConfiguration(const std::string& resourceName);  // exact name
    static void ResetForTests() { Configurations().clear(); }
};

// T is the configuration class itself, U its item model.
template <class T, class U>
class BaseConfig : public BaseModel, public IBaseConfig {
public:
    using Items_t = std::vector<std::shared_ptr<U>>;

    // The one configuration of class T, created and loaded on first use. When the first load
    // fails the error reaches that caller and the half-loaded object is kept, unregistered.
    static std::shared_ptr<T> Instance() {
        if (_Instance) return _Instance;
        {
            // Recursive: the load runs converters, and a converter may read Items() or Instance().
            std::lock_guard<std::recursive_mutex> lock(_padLock_);
            if (!_Instance) {
                _Instance = std::make_shared<T>();
                _Instance->Load();
            }
        }
        BaseConfigManager::AddConfiguration(_Instance);
        return _Instance;
    }

    // items, built on first access (and tried again while the document has none). A converter that
    // asks for the items while they are being built gets none rather than building them again.
    const std::optional<Items_t>& Items() {
        if (!_Items) {
            std::lock_guard<std::recursive_mutex> lock(_padLock_);
            if (!_Items && !_buildingItems) LoadItems();
        }
        return _Items;
    }
    std::vector<std::shared_ptr<BaseModel>> ConfigItems() override {
        std::vector<std::shared_ptr<BaseModel>> out;
        if (const auto& items = Items())
            for (const auto& i : *items) out.push_back(i);
        return out;
    }
    const Doc& GetRaw() const override { return BaseModel::GetRaw(); }

    // supplied by each configuration class
    std::string ResourceName() const override = 0;
    std::string RootKey() const override = 0;
    virtual std::shared_ptr<U> ItemConverter(Doc item) const = 0;

    // loading and writing: the document of a resource name (a cached file, else the built-in
    // text), and a document written to a file (the base class never writes)
    virtual std::optional<platform::JsonDict> DeserializeFunc(const std::string& resourceName) const {
        return Util::DeSerializeJsonDocFromCacheOrResource(resourceName);
    }
    virtual bool SerializeFunc(const std::string& filePath, const platform::JsonDict* document) const {
        return Util::SerializeJsonDocToFile(filePath, document);
    }
    virtual void PreLoad() {}
    virtual void PostLoad() {}
    virtual void Load() {
        PreLoad();
        auto document = DeserializeFunc(ResourceName());
        UpdateDoc(document ? std::make_shared<platform::JsonDict>(std::move(*document)) : nullptr);
        LoadItems();
        PostLoad();
    }
    virtual void LoadItems() {
        std::lock_guard<std::recursive_mutex> lock(_padLock_);
        std::function<std::shared_ptr<U>(Doc)> convert = [this](Doc d) { return ItemConverter(std::move(d)); };
        struct Building {
            bool& flag;
            bool was;
            explicit Building(bool& f) : flag(f), was(f) { flag = true; }
            ~Building() { flag = was; }
        } building(_buildingItems);
        _Items = GetModelListFromArray<U>(RootKey(), convert);
    }
    virtual void Reload() { Load(); }
    virtual void Clear() {
        UpdateDoc(nullptr);
        _Items.reset();
        _Instance.reset();
    }
    virtual void Refresh() {
        Clear();
        Load();
    }

    // editing (the framework's; the game reads only)
    virtual void Add(platform::JsonDict rawItem) {
        if (!Items()) return;
        platform::JsonValue* array = RootArray();
        if (!array) return;
        array->push_back(std::move(rawItem));
        LoadItems();  // the array may have moved: rebuild the views onto it
    }
    virtual void Remove(const U* item) {
        if (!Items() || !item) return;
        platform::JsonValue* array = RootArray();
        if (!array) return;
        for (size_t i = 0; i < _Items->size(); ++i) {
            if ((*_Items)[i].get() != item) continue;
            // Items and array elements are parallel while every element is an object.
            size_t element = 0, seen = 0;
            for (; element < array->size(); ++element) {
                if (!(*array)[element].is_object()) continue;
                if (seen++ == i) break;
            }
            if (element < array->size()) array->erase(array->begin() + static_cast<std::ptrdiff_t>(element));
            LoadItems();
            return;
        }
    }
    using BaseModel::Save;  // the model's keyed save stays beside the configuration's own
    virtual void Save() {}

    static void ResetForTests() { _Instance.reset(); }

protected:
    std::optional<Items_t> _Items;
    bool _buildingItems = false;

private:
    platform::JsonValue* RootArray() {
        if (RootKey().empty()) return nullptr;
        return GetRecordArray(RootKey());
    }
    static inline std::recursive_mutex _padLock_;
    static inline std::shared_ptr<T> _Instance;
};

}  // namespace Kestrel::Core
