/*
 * Turns changes to records into JSON lines, gathers them in memory and hands them to the shared
 * save worker, which appends them or replaces the whole file. Opening goes the other way: the text
 * is replayed into live records, and the file is compacted if it held more lines than that.
 * Pending changes live in the journal's own strings, while text that failed to write is touched
 * only by the submitted jobs. Open belongs before the first change, because it discards whatever
 * is pending.
 */
#include "backend/record_journal.h"

#include <unordered_map>
#include <utility>

#include "engine/log.h"
#include "platform/files.h"
#include "platform/save_worker.h"

using platform::Files;
using platform::SaveWorker;

namespace {
constexpr const char* kPut = "put";
constexpr const char* kRemove = "remove";
constexpr const char* kRecord = "record";
}  // namespace

// The registered function collects this journal's changes; while held_ answers true they stay
// pending for a later flush. An empty held_ counts as not held.
RecordJournal::RecordJournal(std::string path, std::function<bool()> held)
    : path_(std::move(path)), held_(std::move(held)) {
    writer_ = SaveWorker::Shared().Register(SaveWorker::kJournalOrder, [this] {
        if (pending() && !(held_ && held_())) HandOver();
    });
}

RecordJournal::~RecordJournal() {
    // Comes first, since the registered function captures this. The pending changes then go out
    // even if held_ would still keep them back.
    SaveWorker::Shared().Unregister(writer_);
    if (pending()) HandOver();
    SaveWorker::Shared().Wait();
}

std::string RecordJournal::PutLine(const std::string& id, const platform::JsonValue& value) {
    platform::JsonDict line = platform::JsonDict::object();
    line[kPut] = id;
    line[kRecord] = value;
    return platform::SerializeJSON(line) + "\n";
}

std::string RecordJournal::RemoveLine(const std::string& id) {
    platform::JsonDict line = platform::JsonDict::object();
    line[kRemove] = id;
    return platform::SerializeJSON(line) + "\n";
}

// Walks the lines once, with the records in a list and their places in a map. Example: put A, put
// B, remove A, put A counts 4 lines and leaves B, then A with its new value, because a removed
// identity that is put again starts a fresh entry at the end.
RecordJournal::Replay RecordJournal::ReplayText(const std::string& text, const std::string& where) {
    Replay out;
    std::unordered_map<std::string, size_t> at;  // identity -> index in `records`
    // Runs parallel to out.records. A removed entry is only marked, since erasing it here would
    // shift the indexes held in the map.
    std::vector<bool> gone;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool complete = end != std::string::npos;
        // An unterminated last line is still tried and counts if it parses as a change; start then
        // lies past the end and stops the loop.
        if (!complete) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.empty()) continue;  // the separator after a failed append
        ++out.lines;
        const std::optional<platform::JsonDict> change = platform::TryParseDictionary(line);
        // After a failed parse these are default iterators, so the tests below check change before
        // comparing them with end().
        const auto put = change ? change->find(kPut) : platform::JsonDict::const_iterator();
        const auto removed = change ? change->find(kRemove) : platform::JsonDict::const_iterator();
        const bool isPut = change && put != change->end() && put->is_string() && change->contains(kRecord);
        const bool isRemove = change && !isPut && removed != change->end() && removed->is_string();
        if (!isPut && !isRemove) {
            ++out.skipped;
            engine::Debug::LogWarning("[RecordJournal] Skipped " +
                                      std::string(complete ? "a broken line" : "the torn last line") + " (line " +
                                      std::to_string(out.lines) + ") of " + where);
            continue;
        }
        const std::string id = isPut ? put->get<std::string>() : removed->get<std::string>();
        const auto known = at.find(id);
        if (isRemove) {
            if (known != at.end()) {
                gone[known->second] = true;
                at.erase(known);
            }
            continue;
        }
        if (known != at.end()) {
            out.records[known->second].value = change->at(kRecord);  // a later state of the same record
            continue;
        }
        at.emplace(id, out.records.size());
        out.records.push_back({id, change->at(kRecord)});
        gone.push_back(false);
    }
    std::vector<Record> live;
    live.reserve(out.records.size());
    for (size_t i = 0; i < out.records.size(); ++i)
        if (!gone[i]) live.push_back(std::move(out.records[i]));
    out.records = std::move(live);
    return out;
}

std::vector<RecordJournal::Record> RecordJournal::Open() {
    SaveWorker::Shared().Wait();  // the file as every save handed over left it
    lines_.clear();
    rewrite_ = false;
    if (const int stale = Files::RemoveStaleTemporaries(path_); stale > 0)
        engine::Debug::LogWarning("[RecordJournal] Removed " + std::to_string(stale) +
                                  " temporary file(s) left by an interrupted compaction of " + path_);
    std::string error;
    const std::optional<std::string> text = Files::ReadAllText(path_, &error);
    if (!text) {
        if (!error.empty()) engine::Debug::LogError("[RecordJournal] " + error + "; the journal starts empty");
        return {};
    }
    Replay replay = ReplayText(*text, path_);
    // Compacted at once: the file holds each live record once, and a torn line is gone.
    if (replay.records.size() != replay.lines) {
        // Rewrite gets a copy, as the records are still returned below. HandOver is called
        // directly, so held_ does not delay the compaction.
        Rewrite(replay.records);
        HandOver();
        SaveWorker::Shared().Wait();
    }
    return std::move(replay.records);
}

// Once a rewrite is pending, later changes extend its text; kept apart, they would not be part of
// the file that replaces the old one.
void RecordJournal::Put(const std::string& id, const platform::JsonValue& value) {
    if (rewrite_) {
        rewriteText_ += PutLine(id, value);
        return;
    }
    lines_ += PutLine(id, value);
}

void RecordJournal::Remove(const std::string& id) {
    if (rewrite_) {
        rewriteText_ += RemoveLine(id);
        return;
    }
    lines_ += RemoveLine(id);
}

// Pending lines are dropped, as the given records stand in for their effect. The flag is separate
// from the text so that an empty list still counts as pending and empties the file.
void RecordJournal::Rewrite(std::vector<Record> records) {
    lines_.clear();
    rewriteText_.clear();
    for (const Record& r : records) rewriteText_ += PutLine(r.id, r.value);
    rewrite_ = true;
}

void RecordJournal::Save() {
    if (!pending()) return;
    if (SaveWorker::Deferring() || (held_ && held_())) {
        // inside a frame, or while the store holds the profile change these belong with
        SaveWorker::JoinFrame();
        return;
    }
    // Outside a frame every save pending is handed over, the store's before these lines.
    SaveWorker::Shared().FlushAll();
}

void RecordJournal::SaveNow() {
    if (pending()) HandOver();
    SaveWorker::Shared().Wait();
}

void RecordJournal::HandOver() {
    const bool whole = rewrite_;
    std::string text = whole ? std::move(rewriteText_) : std::move(lines_);
    rewriteText_.clear();
    lines_.clear();
    rewrite_ = false;
    if (text.empty() && !whole) return;
    // The job owns its path and text and shares unwritten_, so it uses nothing of the journal
    // object itself.
    SaveWorker::Shared().Submit([path = path_, text = std::move(text), whole, unwritten = unwritten_] {
        std::string error;
        bool ok = false;
        // A new rewrite ignores the unwritten lines, as it holds the full state. If rewrite R
        // failed and lines L follow, the file written is R + L.
        if (whole || unwritten->whole) {
            // a rewrite, or lines after a rewrite that failed: the whole file goes again
            const std::string file = whole ? text : unwritten->lines + text;
            ok = Files::WriteAllTextAtomic(path, file, &error);
            if (!ok) {
                unwritten->lines = file;
                unwritten->whole = true;
            }
        } else {
            // After a failed append the file may end inside a line: the retry starts one of its own.
            const std::string out = unwritten->lines.empty() ? text : "\n" + unwritten->lines + text;
            // Part of the failed text may already be in the file. Repeating it gives the same
            // records, since the last change to an identity decides in the replay.
            ok = Files::AppendSynced(path, out, &error);
            // Kept without the separator, which the next retry adds anew.
            if (!ok) unwritten->lines += text;
        }
        if (ok) {
            unwritten->lines.clear();
            unwritten->whole = false;
            return;
        }
        engine::Debug::LogError("[RecordJournal] Could not write " + path + ": " + error +
                                "; the change is written with the next save");
    });
}
