// Records kept as a journal: one line per change, a record put under its identity or removed, so
// a save costs the change and not every record kept. Opening replays the lines and rewrites the
// file with only the live records (compaction). A line cut short by a kill is the last one, and is
// skipped with a log line; a record put twice under one identity is kept once.
//
//   RecordJournal journal(path, [] { return store.Batching(); });
//   auto records = journal.Open();     // in the order first put
//   journal.Put("t/01/ab12", envelope);
//   journal.Remove("t/01/ab12");
//   journal.Save();                    // at the frame's end inside a frame, else at once
//
// The lines go through the save worker after the game store's write of the same frame, and are
// held while `held` says the store holds its writes: a record never reaches the disk before the
// profile change it belongs with.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/json_dict.h"

class RecordJournal {
  public:
    struct Record {
        std::string id;
        platform::JsonValue value;
    };
    struct Replay {
        std::vector<Record> records;  // live, in the order first put
        size_t lines = 0;             // lines read
        size_t skipped = 0;           // lines that were no change (the torn last one, say)
    };

    RecordJournal(std::string path, std::function<bool()> held);
    ~RecordJournal();  // what is pending is written first
    RecordJournal(const RecordJournal&) = delete;
    RecordJournal& operator=(const RecordJournal&) = delete;

    const std::string& path() const { return path_; }

    // Reads the file (none is an empty journal) and rewrites it with the live records alone.
    std::vector<Record> Open();
    // The records a journal's text describes; skipped lines are logged.
    static Replay ReplayText(const std::string& text, const std::string& where);

    void Put(const std::string& id, const platform::JsonValue& value);
    void Remove(const std::string& id);
    // The whole file replaced by these records, at the next save (instead of the pending lines).
    void Rewrite(std::vector<Record> records);
    // Pending changes written: at the frame's end inside a frame, else now (waiting for it).
    void Save();
    // Pending changes written now, waiting for them, whether or not the store holds its writes.
    void SaveNow();
    bool pending() const { return !lines_.empty() || rewrite_; }

    static std::string PutLine(const std::string& id, const platform::JsonValue& value);
    static std::string RemoveLine(const std::string& id);

  private:
    void HandOver();  // the pending lines (or the rewrite) to the save worker

    std::string path_;
    std::function<bool()> held_;
    std::string lines_;  // changes not yet handed over
    bool rewrite_ = false;
    std::string rewriteText_;
    // On the worker only: lines whose append failed, tried again with the next save.
    struct Unwritten {
        std::string lines;
        bool whole = false;  // the lines are a whole file whose rewrite failed
    };
    std::shared_ptr<Unwritten> unwritten_ = std::make_shared<Unwritten>();
    int writer_ = 0;
};
