// The store that keeps a string-keyed dictionary and mirrors it in one JSON text file per product,
// replaced atomically after a change. Inside an engine frame the changes of the whole frame are
// written once, at its end; the write itself (serialising, syncing, renaming) runs on the save
// worker (platform/save_worker.h), in order with every other save. The generation a write
// replaces stays beside the file as its backup, and a file that does not read is replaced by it.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/local_storage.h"
#include "platform/json_dict.h"
#include "platform/json_node.h"

class JSONLocalStorage : public LocalStorage {
public:
    static constexpr const char* FILENAME = "e91e9171-5352-4e90-8369-edc2ada14307";  // of every store
    static constexpr const char* BACKUP_SUFFIX = ".backup";  // the generation before the file's
    static constexpr const char* ASIDE_MARK = ".unreadable-";  // files that did not read, kept aside
    static constexpr size_t KEPT_ASIDE = 3;                     // the newest ones kept
    static std::string FILE_ROOT_PATH();  // the platform's temporary cache folder

    explicit JSONLocalStorage(const std::string& productName);
    ~JSONLocalStorage() override;

    platform::JsonDict DATA;  // an object; null only while a file is being read

    // LocalStorage
    int32_t GetInt(const std::string& key) override;
    float GetFloat(const std::string& key) override;
    int64_t GetLong(const std::string& key) override;
    std::optional<std::string> GetString(const std::string& key) override;
    void SetInt(const std::string& key, int32_t value) override;
    void SetLong(const std::string& key, int64_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void Initialize(const std::string& productName) override;
    bool HasKey(const std::string& key) override;
    void Save() override;
    bool ValidateStorage() override { return true; }
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    platform::JsonDict GetSerializedData() override;
    platform::JsonDict GetSerializedDataForHash() override;
    std::string Description() const override { return "JSONLocalStorage (" + FilePath() + ")"; }

    // file
    std::string FilePath() const;    // <cache>/<product>/<FILENAME>
    std::string BackupPath() const;  // the file's path and BACKUP_SUFFIX
    virtual void ReadDataFromFile();
    virtual void Deserialize(const std::optional<std::string>& text);  // null DATA unless an object
    // Hands the file's new text over to the save worker and waits for it.
    virtual void WriteDataToFile();
    virtual std::optional<std::string> Serialize(const platform::JsonDict& dictionary);  // none for null
    // The file's bytes for the dictionary's JSON text (Serialize is FileText of SerializeJSON).
    virtual std::string FileText(std::string json) { return json; }
    const platform::JsonValue* Get(const std::string& key) const;  // none when absent

protected:
    // Writes a change held by an unfinished batch; each subclass that writes its own form calls it
    // from its destructor, while it is still itself.
    void FlushHeldWrite();
    // Waits for this store's writes handed over so far.
    static void WaitForWrites();

    struct DeferInitialize {};
    JSONLocalStorage(DeferInitialize) {}  // a subclass initialises once its overrides are in place

    // The unreadable file could not be moved aside, so this run leaves the file alone.
    bool writesRefused() const { return writesRefused_; }

private:
    // The file's text when it reads as the store's object (DATA then holds it); else none, with
    // the fault (empty when the file is missing).
    std::optional<std::string> ReadStoreFile(const std::string& path, std::string& fault);
    // An unreadable or broken file is moved aside so the next save cannot overwrite it; when the
    // store file itself cannot be moved, this run writes nothing (`refuseWrites`).
    void KeepAside(const std::string& path, const std::string& reason, bool refuseWrites = true);
    void DropOldAside();  // all but the newest KEPT_ASIDE
    static bool Present(const std::string& path);
    // Whether the file already holds exactly these bytes, safely: the bytes this store last read
    // from it or wrote to it completely, and the file still holds them.
    bool FileHolds(const std::string& text) const;

    // Hands DATA's JSON text over to the save worker, which writes it. The text is written into
    // buffers kept for the next hand-overs, so one whose text has room in them allocates nothing.
    void HandOverWrite();
    struct Snapshot {
        std::string json;  // SerializeJSON of DATA
        bool refused = false;
    };
    // On the worker: the write of one text of the dictionary.
    void WriteSnapshot(const Snapshot& snapshot);
    platform::JsonValue& Slot(const std::string& key);  // the key's value, a null one added when absent
    void HandOverFrame();  // the frame's end: a change marked during the frame is handed over

    int frameWriter_ = 0;         // the registration with the save worker
    bool frameChanged_ = false;   // a change of this frame waits for the frame's end
    bool writesRefused_ = false;
    bool refusalLogged_ = false;
    bool backupLogged_ = false;  // a backup that could not be kept is told once a run
    std::optional<std::string> onDisk_;  // the file's bytes as last read or fully written; none when unknown
    platform::JsonTextBuffer handOverText_;  // on the main thread
    std::mutex snapshotsMutex_;
    std::vector<std::unique_ptr<Snapshot>> freeSnapshots_;  // written already; the last one freed on top
    size_t snapshotRoom_ = 0;  // the capacity every buffer is given: the longest text's and a quarter
    static constexpr int kSpareSnapshots = 3;  // made at the first hand-over, for a worker that is behind
};
