/*
 * Implements the model's lookups, changes and saving over its shared document. Changes are made in
 * place, so other holders of the same document see them.
 */
#include "framework/base_model.h"

#include "framework/local_storage.h"
#include "platform/errors.h"

namespace Kestrel::Core {

const platform::JsonValue& BaseModel::operator[](std::string_view key) const {
    if (const platform::JsonValue* v = Reader().Find(key)) return *v;
    throw platform::JsonError("The given key '" + std::string(key) + "' was not present in the document");
}

// Constness stops at the shared handle, so a const model can give out a writable pointer. It
// points into the document itself and must not outlive that element.
platform::JsonValue* BaseModel::GetRecordArray(std::string_view key) const {
    if (!_Record || !_Record->is_object()) return nullptr;
    const auto it = _Record->find(std::string(key));
    return it != _Record->end() && it->is_array() ? &*it : nullptr;
}

void BaseModel::SetValue(std::string_view key, platform::JsonValue value) {
    if (!_Record) _Record = std::make_shared<platform::JsonDict>(platform::JsonDict::object());
    (*_Record)[std::string(key)] = std::move(value);
}

void BaseModel::Set(std::string_view key, platform::JsonValue value) {
    if (!_Record) return;
    (*_Record)[std::string(key)] = std::move(value);
}

void BaseModel::Save(const std::string& key) const {
    // Without a document the text null is still written under the key.
    LocalStorage::Instance().SetString(key, _Record ? platform::SerializeJSON(*_Record) : std::string("null"));
}

}  // namespace Kestrel::Core
