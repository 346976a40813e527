/*
 * Keeps typed key-value pairs in memory as a list of XmlItem and mirrors them in one XML file. The
 * constructor loads the file; getters then read memory alone, while each setter or delete changes
 * memory and rewrites the whole file through Save. Values are held as text with a type name beside
 * them, and ValueOf turns them back on reading. Find is the common way to an entry, and the first
 * with a matching key counts.
 */
#include "framework/xml_local_store.h"

#include <utility>

#include "engine/log.h"
#include "framework/util.h"
#include "framework/xml_serializer.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace Kestrel::LocalStorage::Providers {

using platform::Files;

// ---- XmlStore

std::string XmlStore::ToXml() const {
    XmlElement items{"items", {}, {}, {}};
    for (const XmlItem& item : Items)
        items.children.push_back({"XmlItem", {}, {}, {{"key", item.Key}, {"value", item.ValueStr}, {"type", item.Type}}});
    return WriteXml(XmlElement{"XmlStore", {}, {std::move(items)}, {}});
}

XmlStore XmlStore::FromXml(const std::string& text) {
    const XmlElement root = ParseXml(text);
    if (root.name != "XmlStore") throw platform::FormatError("XML store: the root element is not XmlStore");
    XmlStore store;
    // A missing items element gives an empty store, and children with other names are skipped, so
    // the next save drops them.
    if (const XmlElement* items = root.Child("items")) {
        for (const XmlElement& n : items->children) {
            if (n.name != "XmlItem") continue;
            store.Items.push_back({n.Attribute("key"), n.Attribute("value"), n.Attribute("type")});
        }
    }
    return store;
}

// ---- XMLLocalStore

std::string XMLLocalStore::FILE_PATH() {
    return Files::Join(Util::PersistentDataPath(), "LocalStorage.xml");
}

XMLLocalStore::XMLLocalStore() {
    Initialize();
}

void XMLLocalStore::Initialize() {
    ReadDataFromFile();
}

void XMLLocalStore::ReadDataFromFile() {
    const std::string path = FILE_PATH();
    if (const int stale = Files::RemoveStaleTemporaries(path); stale > 0)
        engine::Debug::LogWarning("[XMLLocalStore] Removed " + std::to_string(stale) +
                                  " temporary file(s) left by an interrupted save");
    if (Files::Exists(path)) {
        std::string error;
        const auto text = Files::ReadAllText(path, &error);
        // An unreadable file must stop the load: starting with an empty store would let the next
        // Save overwrite what the file holds. An empty file is accepted as an empty store.
        if (!text) throw platform::Error("XML store: " + error);
        if (!text->empty()) _XML_STORE = XmlStore::FromXml(*text);
    }
    if (!_XML_STORE) _XML_STORE = XmlStore{};
}

void XMLLocalStore::WriteDataToFile() {
    std::string error;
    const XmlStore empty;
    // A failed write throws after memory has changed, so the new value can still be read although
    // it was not saved.
    if (!Files::WriteAllTextAtomic(FILE_PATH(), (_XML_STORE ? *_XML_STORE : empty).ToXml(), &error))
        throw platform::Error("XML store: " + error);
}

void XMLLocalStore::Save() {
    WriteDataToFile();
}

std::optional<StoreValue> XMLLocalStore::ValueOf(const XmlItem& item) {
    if (item.Type == TYPE_STRING) {
        // An empty string reads as no value: after SetString with one, HasKey is true but
        // GetString returns nothing.
        if (item.ValueStr.empty()) return std::nullopt;
        return item.ValueStr;
    }
    if (item.ValueStr.empty()) return std::nullopt;
    try {
        if (item.Type == TYPE_INT) return platform::ParseInt32(item.ValueStr);
        if (item.Type == TYPE_LONG) return platform::ParseInt64(item.ValueStr);
        if (item.Type == TYPE_FLOAT) return platform::ParseFloat(item.ValueStr);
    } catch (const platform::Error&) {
        return std::nullopt;  // a text that does not parse reads as no value
    }
    return std::nullopt;
}

// The pointer leads into the Items vector and is good only until an entry is added or removed.
XmlItem* XMLLocalStore::Find(const std::string& key) {
    if (!_XML_STORE) return nullptr;
    for (auto& item : _XML_STORE->Items)
        if (item.Key == key) return &item;
    return nullptr;
}

namespace {

template <class V>
V ValueAs(const std::optional<StoreValue>& value, const char* kind) {
    // An entry without a usable value gives zero here, whereas a missing key gives the getter's
    // default. A value of another type throws: GetInt on an entry saved by SetLong does.
    if (!value) return V{};
    if (const V* v = std::get_if<V>(&*value)) return *v;
    throw InvalidCastError(std::string("The stored value is not ") + kind);
}

}  // namespace

int32_t XMLLocalStore::GetInt(const std::string& key) {
    const XmlItem* item = Find(key);
    return item ? ValueAs<int32_t>(ValueOf(*item), "an int") : DEFAULT_INT;
}

int64_t XMLLocalStore::GetLong(const std::string& key) {
    const XmlItem* item = Find(key);
    return item ? ValueAs<int64_t>(ValueOf(*item), "a long") : DEFAULT_LONG;
}

float XMLLocalStore::GetFloat(const std::string& key) {
    const XmlItem* item = Find(key);
    return item ? ValueAs<float>(ValueOf(*item), "a float") : DEFAULT_FLOAT;
}

// Unlike the number getters, this returns nothing for a value of another type instead of throwing.
std::optional<std::string> XMLLocalStore::GetString(const std::string& key) {
    const XmlItem* item = Find(key);
    if (!item) return std::nullopt;
    const auto value = ValueOf(*item);
    if (!value) return std::nullopt;
    if (const auto* s = std::get_if<std::string>(&*value)) return *s;
    return std::nullopt;
}

bool XMLLocalStore::HasKey(const std::string& key) {
    return Find(key) != nullptr;
}

void XMLLocalStore::Put(const std::string& key, std::string text, const char* type) {
    if (!_XML_STORE) _XML_STORE = XmlStore{};
    XmlItem* item = Find(key);
    // An existing entry is reused, keeping its place, and takes the new type along with the text,
    // so a key may change type.
    if (!item) item = &_XML_STORE->Items.emplace_back(XmlItem{key, {}, {}});
    item->ValueStr = std::move(text);
    item->Type = type;
    Save();
}

void XMLLocalStore::SetInt(const std::string& key, int32_t value) {
    Put(key, std::to_string(value), TYPE_INT);
}

void XMLLocalStore::SetLong(const std::string& key, int64_t value) {
    Put(key, std::to_string(value), TYPE_LONG);
}

void XMLLocalStore::SetFloat(const std::string& key, float value) {
    Put(key, platform::FormatFloat(value), TYPE_FLOAT);  // shortest text that reads back the same
}

void XMLLocalStore::SetString(const std::string& key, const std::string& value) {
    Put(key, value, TYPE_STRING);
}

void XMLLocalStore::DeleteKey(const std::string& key) {
    if (_XML_STORE) {
        auto& items = _XML_STORE->Items;
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->Key != key) continue;
            items.erase(it);
            // The loop must end here, because erase has invalidated the iterator. The file is
            // saved even if no key matched.
            break;
        }
    }
    Save();
}

void XMLLocalStore::DeleteAll() {
    if (_XML_STORE) _XML_STORE->Items.clear();
    Save();
}

StoreDictionary XMLLocalStore::GetSerializedData() {
    StoreDictionary out;
    if (!_XML_STORE) return out;
    for (const auto& item : _XML_STORE->Items) {
        // The first of several equal keys is kept, which agrees with Find.
        if (out.find(item.Key) != out.end()) continue;
        out[item.Key] = ValueOf(item).value_or(StoreValue{});
    }
    return out;
}

void XMLLocalStore::ResetForTests() {
    // The file stays as it is, but the next Put starts from an empty store and writes that over
    // it.
    _XML_STORE.reset();
}

}  // namespace Kestrel::LocalStorage::Providers
