// The store file decode: any bytes as the file's text, every key read back with every typed
// getter, and a decoded store written and decoded again to the same content.
#include <cstdlib>
#include <exception>

#include "framework/json_local_storage.h"
#include "framework/local_storage.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zvfuzz::Setup();
    auto& store = static_cast<JSONLocalStorage&>(LocalStorage::GetLocalStorage("Zelvana"));
    store.Deserialize(zvfuzz::Text(data, size));
    if (store.DATA.is_null()) return 0;  // not an object: the store starts empty
    if (!store.DATA.is_object()) std::abort();
    std::vector<std::string> keys;
    for (const auto& [key, value] : store.DATA.items()) keys.push_back(key);
    for (const std::string& key : keys) {
        const auto read = [](auto get) {
            try {
                get();
            } catch (const std::exception&) {  // a value of another kind: the documented errors
            }
        };
        read([&] { store.GetInt(key); });
        read([&] { store.GetLong(key); });
        read([&] { store.GetFloat(key); });
        read([&] { store.GetString(key); });
        read([&] { store.GetBool(key); });
        read([&] { store.GetStringArray(key); });
        if (!store.HasKey(key)) std::abort();
    }
    const auto text = store.Serialize(store.DATA);
    if (!text) std::abort();
    const platform::JsonDict before = store.DATA;
    store.Deserialize(*text);
    if (store.DATA != before) std::abort();  // what is written reads back the same
    return 0;
}
