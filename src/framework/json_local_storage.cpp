#include "framework/json_local_storage.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/log.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/save_worker.h"

using platform::Files;
using platform::JsonValue;

namespace {

// Conversions of a stored value, as the keys were written with one kind and may be read as another.
int64_t ToInt64(const JsonValue& v) {
    switch (v.type()) {
        case JsonValue::value_t::null: return 0;
        case JsonValue::value_t::boolean: return v.get<bool>() ? 1 : 0;
        case JsonValue::value_t::number_integer: return v.get<int64_t>();
        case JsonValue::value_t::number_unsigned: {
            const auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                throw platform::OverflowError("Value was either too large or too small for an Int64.");
            return static_cast<int64_t>(u);
        }
        case JsonValue::value_t::number_float: return platform::RoundToInt64(v.get<double>());
        case JsonValue::value_t::string: return platform::ParseInt64(v.get_ref<const std::string&>());
        default: throw platform::JsonCastError("A stored list or object is no number");
    }
}

int32_t ToInt32(const JsonValue& v) {
    if (v.is_number_float()) return platform::RoundToInt32(v.get<double>());
    if (v.is_string()) return platform::ParseInt32(v.get_ref<const std::string&>());
    return platform::CheckedInt32(ToInt64(v));
}

float ToFloat(const JsonValue& v) {
    if (v.is_number_float()) return static_cast<float>(v.get<double>());
    if (v.is_string()) return platform::ParseFloat(v.get_ref<const std::string&>());
    return static_cast<float>(ToInt64(v));
}

}  // namespace

std::string JSONLocalStorage::FILE_ROOT_PATH() { return Files::CachePath(); }

JSONLocalStorage::JSONLocalStorage(const std::string& productName) { Initialize(productName); }

std::string JSONLocalStorage::FilePath() const {
    return Files::Join(Files::Join(FILE_ROOT_PATH(), ProductName), FILENAME);
}

// ---- reads

const JsonValue* JSONLocalStorage::Get(const std::string& key) const {
    if (!DATA.is_object()) return nullptr;
    const auto it = DATA.find(key);
    return it == DATA.end() ? nullptr : &*it;
}

int32_t JSONLocalStorage::GetInt(const std::string& key) {
    const JsonValue* v = Get(key);
    return v ? ToInt32(*v) : DEFAULT_INT;
}

float JSONLocalStorage::GetFloat(const std::string& key) {
    const JsonValue* v = Get(key);
    return v ? ToFloat(*v) : DEFAULT_FLOAT;
}

int64_t JSONLocalStorage::GetLong(const std::string& key) {
    const JsonValue* v = Get(key);
    return v ? ToInt64(*v) : DEFAULT_LONG;
}

std::optional<std::string> JSONLocalStorage::GetString(const std::string& key) {
    const JsonValue* v = Get(key);
    if (!v) return std::nullopt;
    return platform::TextForm(*v);
}

bool JSONLocalStorage::HasKey(const std::string& key) { return Get(key) != nullptr; }

// ---- writes

void JSONLocalStorage::SetInt(const std::string& key, int32_t value) {
    DATA[key] = value;
    Save();
}

void JSONLocalStorage::SetLong(const std::string& key, int64_t value) {
    DATA[key] = value;
    Save();
}

void JSONLocalStorage::SetFloat(const std::string& key, float value) {
    DATA[key] = platform::JsonFloat(value);
    Save();
}

void JSONLocalStorage::SetString(const std::string& key, const std::string& value) {
    DATA[key] = value;
    Save();
}

void JSONLocalStorage::DeleteKey(const std::string& key) {
    if (!HasKey(key)) return;
    DATA.erase(key);
    Save();
}

void JSONLocalStorage::DeleteAll() {
    DATA = platform::JsonDict::object();
    Save();
    DeleteFiles();
}

void JSONLocalStorage::Save() {
    if (HoldWrite()) return;
    if (platform::SaveWorker::Deferring()) {
        // however many changes the frame makes, the file is written once, at its end
        frameChanged_ = true;
        platform::SaveWorker::JoinFrame();
        return;
    }
    WriteDataToFile();
}

JSONLocalStorage::~JSONLocalStorage() {
    FlushHeldWrite();
    if (frameWriter_ != 0) platform::SaveWorker::Shared().Unregister(frameWriter_);
}

void JSONLocalStorage::FlushHeldWrite() {
    // A store dropped inside a batch or a frame still writes what it held; its writes handed over
    // end before it does.
    const bool held = TakeHeldWrite();
    if (held || frameChanged_) WriteDataToFile();
    WaitForWrites();
}

void JSONLocalStorage::WaitForWrites() { platform::SaveWorker::Shared().Wait(); }

void JSONLocalStorage::HandOverFrame() {
    if (!frameChanged_ || Batching()) return;  // a batch still open writes at its end
    HandOverWrite();
}

void JSONLocalStorage::HandOverWrite() {
    frameChanged_ = false;
    if (DATA.is_null()) return;
    const bool refused = writesRefused_;
    platform::SaveWorker::Shared().Submit(
        [this, snapshot = DATA, refused] { WriteSnapshot(snapshot, refused); });
}

platform::JsonDict JSONLocalStorage::GetSerializedData() { return DATA; }

platform::JsonDict JSONLocalStorage::GetSerializedDataForHash() { return DATA; }

// ---- file

void JSONLocalStorage::Initialize(const std::string& productName) {
    WaitForWrites();  // a write still running belongs to the file read below
    if (frameWriter_ == 0)
        frameWriter_ = platform::SaveWorker::Shared().Register(platform::SaveWorker::kStoreOrder,
                                                               [this] { HandOverFrame(); });
    frameChanged_ = false;
    ProductName = productName;
    writesRefused_ = false;
    refusalLogged_ = false;
    onDisk_.reset();
    Files::ProductPath(ProductName);  // owner-only
    // Only an interrupted write leaves a temporary behind; nothing will ever rename it in.
    if (const int stale = Files::RemoveStaleTemporaries(FilePath()); stale > 0)
        engine::Debug::LogWarning("[JSONLocalStorage] Removed " + std::to_string(stale) +
                                  " temporary file(s) left by an interrupted save");
    ReadDataFromFile();
    if (DATA.is_null()) DATA = platform::JsonDict::object();
}

void JSONLocalStorage::ReadDataFromFile() {
    std::string error;
    const std::optional<std::string> text = Files::ReadAllText(FilePath(), &error);
    if (!text && !error.empty()) {
        engine::Debug::LogError("[JSONLocalStorage] Error in ReadDataFromFile - " + error);
        KeepAside(error);
    }
    Deserialize(text);
    if (text && !text->empty() && DATA.is_null()) {
        engine::Debug::LogError("[JSONLocalStorage] Error in ReadDataFromFile - the file does not hold a JSON object");
        KeepAside("not a JSON object");
        return;
    }
    if (text) onDisk_ = *text;
}

void JSONLocalStorage::Deserialize(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        DATA = platform::JsonDict::object();
        return;
    }
    auto parsed = platform::TryParseDictionary(*text);
    DATA = parsed ? std::move(*parsed) : JsonValue(nullptr);
}

std::optional<std::string> JSONLocalStorage::Serialize(const platform::JsonDict& dictionary) {
    if (dictionary.is_null()) return std::nullopt;
    return platform::SerializeJSON(dictionary);
}

void JSONLocalStorage::WriteDataToFile() {
    HandOverWrite();
    WaitForWrites();
}

void JSONLocalStorage::WriteSnapshot(const platform::JsonDict& snapshot, bool refused) {
    if (refused) {
        // The unreadable file could not be moved aside: writing now would destroy it.
        if (!refusalLogged_)
            engine::Debug::LogError("[JSONLocalStorage] Not saved: the unreadable store file " + FilePath() +
                                    " is kept as it is, and nothing is written to it during this run");
        refusalLogged_ = true;
        return;
    }
    std::string error;
    try {
        const auto text = Serialize(snapshot);
        if (!text) return;
        // Saves come often and each costs a synced replacement: bytes the file holds already are
        // not written again.
        if (FileHolds(*text)) return;
        onDisk_.reset();
        if (Files::WriteAllTextAtomic(FilePath(), *text, &error)) {
            onDisk_ = *text;
            return;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The change stays in memory and goes out with the next successful save.
    engine::Debug::LogError("[JSONLocalStorage] Error in WriteDataToFile - " + error);
}

bool JSONLocalStorage::FileHolds(const std::string& text) const {
    // A write that failed part-way (its rename not yet flushed, say) leaves onDisk_ unknown, so the
    // next save writes again; a file removed or changed behind the store's back is written again too.
    if (!onDisk_ || *onDisk_ != text) return false;
    const std::optional<std::string> current = Files::ReadAllText(FilePath());
    return current && *current == text;
}

void JSONLocalStorage::KeepAside(const std::string& reason) {
    const std::string path = FilePath();
    const std::string stem = path + ".unreadable-" + std::to_string(platform::Clock::UtcNowSeconds());
    std::string aside = stem;
    for (int n = 1; Files::Exists(aside); ++n) aside = stem + "-" + std::to_string(n);
    std::string error;
    if (Files::Rename(path, aside, &error)) {
        engine::Debug::LogWarning("[JSONLocalStorage] The unreadable store file (" + reason + ") was kept as " + aside);
    } else {
        writesRefused_ = true;
        engine::Debug::LogError("[JSONLocalStorage] Could not keep the unreadable store file aside (" + error +
                                "): " + path + "; it stays in place and this run writes no store file");
    }
}
