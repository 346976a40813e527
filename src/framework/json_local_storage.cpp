#include "framework/json_local_storage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <vector>

#include "engine/log.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/json_node.h"
#include "platform/numbers.h"
#include "platform/save_worker.h"

using platform::Files;
using platform::JsonValue;

namespace {

constexpr const char* kEmptyFile = "the file is empty";  // nothing in it to keep aside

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

JsonValue& JSONLocalStorage::Slot(const std::string& key) {
    const auto it = DATA.find(key);
    return it != DATA.end() ? *it : DATA[key];
}

void JSONLocalStorage::SetInt(const std::string& key, int32_t value) {
    Slot(key) = value;
    Save();
}

void JSONLocalStorage::SetLong(const std::string& key, int64_t value) {
    Slot(key) = value;
    Save();
}

void JSONLocalStorage::SetFloat(const std::string& key, float value) {
    Slot(key) = platform::JsonFloat(value);
    Save();
}

void JSONLocalStorage::SetString(const std::string& key, const std::string& value) {
    JsonValue& slot = Slot(key);
    if (!slot.is_string()) slot = std::string();
    platform::AssignKeepingRoom(slot.get_ref<std::string&>(), value);  // in the text's own capacity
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
    const std::string& json = handOverText_.Write(DATA);
    Snapshot* snapshot = nullptr;
    {
        std::lock_guard<std::mutex> lock(snapshotsMutex_);
        if (freeSnapshots_.empty() && snapshotRoom_ == 0)
            for (int i = 0; i < kSpareSnapshots; ++i) freeSnapshots_.push_back(std::make_unique<Snapshot>());
        if (!freeSnapshots_.empty()) {
            snapshot = freeSnapshots_.back().release();
            freeSnapshots_.pop_back();
        }
        if (json.size() > snapshotRoom_) {
            // The texts outgrew the buffers: each gets the new room, the free ones now and those
            // being written when their write ends, so a later hand-over finds room in any of them.
            snapshotRoom_ = json.size() + json.size() / 4;
            for (auto& spare : freeSnapshots_) spare->json.reserve(snapshotRoom_);
        }
        if (!snapshot) snapshot = new Snapshot();  // the worker is behind: one more buffer from now on
        if (snapshot->json.capacity() < snapshotRoom_) snapshot->json.reserve(snapshotRoom_);
    }
    snapshot->json = json;
    snapshot->refused = writesRefused_;
    platform::SaveWorker::Shared().Submit([this, snapshot] {
        std::unique_ptr<Snapshot> owned(snapshot);
        WriteSnapshot(*owned);
        std::lock_guard<std::mutex> lock(snapshotsMutex_);
        if (owned->json.capacity() < snapshotRoom_) owned->json.reserve(snapshotRoom_);
        freeSnapshots_.push_back(std::move(owned));
    });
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
    backupLogged_ = false;
    onDisk_.reset();
    Files::ProductPath(ProductName);  // owner-only
    // Only an interrupted write leaves a temporary behind; nothing will ever rename it in.
    const int stale = Files::RemoveStaleTemporaries(FilePath()) + Files::RemoveStaleTemporaries(BackupPath());
    if (stale > 0)
        engine::Debug::LogWarning("[JSONLocalStorage] Removed " + std::to_string(stale) +
                                  " temporary file(s) left by an interrupted save");
    ReadDataFromFile();
    if (DATA.is_null()) DATA = platform::JsonDict::object();
}

std::string JSONLocalStorage::BackupPath() const {
    return FilePath() + BACKUP_SUFFIX;
}

std::optional<std::string> JSONLocalStorage::ReadStoreFile(const std::string& path, std::string& fault) {
    fault.clear();
    std::string error;
    std::optional<std::string> text = Files::ReadAllText(path, &error);
    if (!text) {
        fault = error;  // empty when the file is missing
        return std::nullopt;
    }
    // The store never writes an empty file (an empty store is "{}"): an empty one was cut short.
    if (text->empty()) {
        fault = kEmptyFile;
        return std::nullopt;
    }
    Deserialize(text);
    if (DATA.is_null()) {
        fault = "the file does not hold a JSON object";
        return std::nullopt;
    }
    return text;
}

void JSONLocalStorage::ReadDataFromFile() {
    // The file, else its backup (the generation before the last write), else an empty store.
    std::string fault;
    if (const auto text = ReadStoreFile(FilePath(), fault)) {
        onDisk_ = *text;
        return;
    }
    const bool damaged = !fault.empty();
    if (damaged) {
        engine::Debug::LogError("[JSONLocalStorage] Error in ReadDataFromFile - " + fault);
        if (fault != kEmptyFile) KeepAside(FilePath(), fault);
    }
    std::string backupFault;
    if (const auto text = ReadStoreFile(BackupPath(), backupFault)) {
        engine::Debug::LogWarning("[JSONLocalStorage] The store was restored from its backup " +
                                  BackupPath() + (damaged ? "" : " (the store file was missing)"));
        if (writesRefused_) return;  // the damaged file stays in place; this run writes nothing
        std::string error;
        if (Files::WriteAllTextAtomic(FilePath(), *text, &error))
            onDisk_ = *text;
        else  // the next save writes it
            engine::Debug::LogError("[JSONLocalStorage] Error in WriteDataToFile - " + error);
        return;
    }
    if (!backupFault.empty()) {
        engine::Debug::LogError("[JSONLocalStorage] The backup " + BackupPath() + " does not read either - " +
                                backupFault);
        if (backupFault != kEmptyFile) KeepAside(BackupPath(), backupFault, false);
    }
    if (damaged || !backupFault.empty())
        engine::Debug::LogWarning("[JSONLocalStorage] No backup of the store reads: the store starts empty");
    DATA = platform::JsonDict::object();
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
    return FileText(platform::SerializeJSON(dictionary));
}

void JSONLocalStorage::WriteDataToFile() {
    HandOverWrite();
    WaitForWrites();
}

void JSONLocalStorage::WriteSnapshot(const Snapshot& snapshot) {
    if (snapshot.refused) {
        // The unreadable file could not be moved aside: writing now would destroy it.
        if (!refusalLogged_)
            engine::Debug::LogError("[JSONLocalStorage] Not saved: the unreadable store file " + FilePath() +
                                    " is kept as it is, and nothing is written to it during this run");
        refusalLogged_ = true;
        return;
    }
    std::string error;
    try {
        const std::optional<std::string> text = FileText(snapshot.json);
        // Saves come often and each costs a synced replacement: bytes the file holds already are
        // not written again.
        if (FileHolds(*text)) return;
        // The generation being replaced is kept beside it, on disk before the new one replaces it,
        // so a file damaged later still has one to fall back on. Without it the save goes on.
        if (onDisk_) {
            std::string backupError;
            if (!Files::KeepPrevious(FilePath(), BackupPath(), *onDisk_, &backupError) && !backupLogged_) {
                backupLogged_ = true;
                engine::Debug::LogWarning(
                    "[JSONLocalStorage] The store's previous generation could not be kept (" + backupError +
                    "); saving without it");
            }
        }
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

void JSONLocalStorage::KeepAside(const std::string& path, const std::string& reason, bool refuseWrites) {
    // A name of its own that sorts after every one taken in the same second, even after the oldest
    // of them were dropped.
    const std::string stem = path + ASIDE_MARK + std::to_string(platform::Clock::UtcNowSeconds());
    const std::string stemName = stem.substr(stem.find_last_of('/') + 1);
    int64_t next = Present(stem) ? 1 : 0;
    for (const std::string& name : Files::List(stem.substr(0, stem.find_last_of('/')))) {
        if (!name.starts_with(stemName + "-")) continue;
        next = std::max<int64_t>(next, std::strtoll(name.c_str() + stemName.size() + 1, nullptr, 10) + 1);
    }
    const std::string aside = next == 0 ? stem : stem + "-" + std::to_string(next);
    std::string error;
    if (Files::Rename(path, aside, &error)) {
        engine::Debug::LogWarning("[JSONLocalStorage] The unreadable store file (" + reason + ") was kept as " + aside);
        DropOldAside();
    } else if (refuseWrites) {
        writesRefused_ = true;
        engine::Debug::LogError("[JSONLocalStorage] Could not keep the unreadable store file aside (" + error +
                                "): " + path + "; it stays in place and this run writes no store file");
    } else {
        engine::Debug::LogError("[JSONLocalStorage] Could not keep the unreadable store file aside (" +
                                error + "): " + path);
    }
}

bool JSONLocalStorage::Present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;  // whatever it is, a link included
}

void JSONLocalStorage::DropOldAside() {
    // Names are <file or backup>.unreadable-<seconds>[-<n>]: ordered by the time, then by n.
    struct Aside {
        int64_t seconds;
        int64_t n;
        std::string name;
    };
    const std::string folder = Files::Join(FILE_ROOT_PATH(), ProductName);
    std::vector<Aside> kept;
    for (const std::string& name : Files::List(folder)) {
        if (!name.starts_with(FILENAME)) continue;
        const size_t mark = name.find(ASIDE_MARK);
        if (mark == std::string::npos) continue;
        const char* p = name.c_str() + mark + std::char_traits<char>::length(ASIDE_MARK);
        char* end = nullptr;
        Aside a{std::strtoll(p, &end, 10), 0, name};
        if (end == p) continue;
        if (*end == '-') a.n = std::strtoll(end + 1, nullptr, 10);
        kept.push_back(std::move(a));
    }
    if (kept.size() <= KEPT_ASIDE) return;
    std::sort(kept.begin(), kept.end(), [](const Aside& a, const Aside& b) {
        return std::tie(a.seconds, a.n, a.name) < std::tie(b.seconds, b.n, b.name);
    });
    for (size_t i = 0; i + KEPT_ASIDE < kept.size(); ++i) {
        std::string error;
        if (!Files::Delete(Files::Join(folder, kept[i].name), &error))
            engine::Debug::LogWarning("[JSONLocalStorage] " + error);
    }
}
