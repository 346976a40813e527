/*
 * Builds the richer operations of a store (lists, flags, counters, batches, migration) on the
 * typed reads and writes that a subclass supplies, and hands out the stores themselves. Everything
 * here reaches the data through virtual calls such as GetInt, SetString and Save, so a subclass
 * decides how values are kept. The facade holds two stores at most: the platform's, and that of
 * the product last asked for.
 */
#include "framework/local_storage.h"

#include <cstdint>

#include "framework/hv_constants.h"
#include "framework/local_storage_keys.h"
#include "framework/rot_secured_local_storage.h"
#include "framework/util.h"
#include "platform/files.h"
#include "platform/numbers.h"

// ---- reads

std::optional<std::vector<std::string>> LocalStorage::GetStringArray(const std::string& key) {
    const auto text = GetString(key);
    if (!text || text->empty()) return std::nullopt;
    // Starts with one empty part, so there is always one part more than separators: "a,,b" gives
    // "a", "" and "b", and "a," gives "a" and "".
    std::vector<std::string> parts(1);
    for (const char c : *text) {
        if (c == SEPARATOR)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool LocalStorage::GetBool(const std::string& key) { return GetInt(key) == 1; }

int32_t LocalStorage::GetIntOrDefault(const std::string& key) { return HasKey(key) ? GetInt(key) : DEFAULT_INT; }

int64_t LocalStorage::GetLongOrDefault(const std::string& key) { return HasKey(key) ? GetLong(key) : DEFAULT_LONG; }

float LocalStorage::GetFloatOrDefault(const std::string& key, float defValue) {
    return HasKey(key) ? GetFloat(key) : defValue;
}

std::string LocalStorage::GetStringOrDefault(const std::string& key) {
    if (!HasKey(key)) return DEFAULT_STRING;
    return GetString(key).value_or(DEFAULT_STRING);
}

bool LocalStorage::GetBoolOrDefault(const std::string& key) { return HasKey(key) && GetBool(key); }

// ---- writes

void LocalStorage::SetStringArray(const std::string& key, const std::vector<std::string>& values) {
    // Values are joined unescaped, so one that contains a comma reads back as several. An empty
    // list becomes "", which GetStringArray reports as none.
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) joined += SEPARATOR;
        joined += values[i];
    }
    SetString(key, joined);
}

void LocalStorage::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

// Counters wrap like the 32-bit arithmetic they were written for.
void LocalStorage::Increment(const std::string& key) {
    // The sum is taken in 64 bits because overflowing a signed 32-bit integer is undefined:
    // 2147483647 + 1 is 2147483648, which the cast turns into -2147483648.
    SetInt(key, static_cast<int32_t>(static_cast<int64_t>(GetIntOrDefault(key)) + 1));
}

void LocalStorage::Decrement(const std::string& key) {
    SetInt(key, static_cast<int32_t>(static_cast<int64_t>(GetIntOrDefault(key)) - 1));
}

void LocalStorage::SaveWithHash() { Save(); }

void LocalStorage::EndBatch() {
    if (batchDepth_ == 0) return;
    // With two nested batches the depth goes from 2 to 1 and nothing is written; the second call
    // reaches 0 and saves. The depth must drop before Save, or HoldWrite would hold the write
    // again.
    if (--batchDepth_ > 0 || !heldWrite_) return;
    heldWrite_ = false;
    Save();
}

void LocalStorage::DeleteFiles() {
    // A file of an older build; failures do not matter.
    try {
        const std::string path = platform::Files::Join(Kestrel::Util::PersistentDataPath(), "someFileName");
        if (platform::Files::Exists(path)) {
            Kestrel::Util::Log("deleting opponents file ");
            platform::Files::Delete(path);
        }
    } catch (...) {
    }
}

bool LocalStorage::DeserializeData(const platform::JsonDict& dictionary) {
    for (const auto& [key, value] : dictionary.items()) {
        if (Kestrel::Util::Contains(LocalStorageKeys::MIGRATION_KEYS_TO_IGNORE, key)) continue;
        const std::string text = platform::TextForm(value);
        const auto whole = platform::TryParseInt64(text);
        // The range test keeps the cast exact. 2147483647 is stored as an int, while 2147483648
        // goes on to the float branch.
        if (whole && *whole >= INT32_MIN && *whole <= INT32_MAX) {
            SetInt(key, static_cast<int32_t>(*whole));
        } else if (const auto fraction = platform::TryParseDouble(text)) {
            SetFloat(key, static_cast<float>(*fraction));
        } else {
            SetString(key, text);
        }
    }
    return true;
}

std::string LocalStorage::GetSerializedDataJSON() {
    const platform::JsonDict data = GetSerializedData();
    std::string out = "{ ";
    bool first = true;
    for (const auto& [key, value] : data.items()) {
        if (!first) out += ", ";
        first = false;
        const std::string text = platform::TextForm(value);
        // Only numbers stay bare; every other kind is quoted in its text form.
        out += "\"" + key + "\":" + (value.is_number() ? text : "\"" + text + "\"");
    }
    return out + " }";
}

// ---- facade

LocalStorage& LocalStorage::Instance() {
    if (!_Instance) _Instance = std::make_unique<ROTSecuredLocalStorage>(HVConstants::PlatformAppName);
    return *_Instance;
}

LocalStorage& LocalStorage::GetLocalStorage(const std::string& productName) {
    // The platform's name goes to Instance, so that product does not get a second store in the
    // game slot.
    if (productName == HVConstants::PlatformAppName) return Instance();
    // The slot holds one product, so asking for another destroys the previous store, and
    // references to it must not be used afterwards. Asking for A, B and A again builds three
    // stores.
    if (!_GameInstance || _GameInstance->ProductName != productName)
        _GameInstance = std::make_unique<ROTSecuredLocalStorage>(productName);  // the old one is on disk already
    return *_GameInstance;
}

void LocalStorage::ResetForTests() {
    _Instance.reset();
    _GameInstance.reset();
}
