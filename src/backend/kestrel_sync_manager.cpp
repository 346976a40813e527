/*
 * Queues gameplay upload records on the device and posts them until the backend accepts them.
 * Static entry points build a task and pass it to the live instance, which keeps it in memory and
 * notes the change for the journal under a record id. Awake rebuilds the queue from the journal,
 * so it must run before Start purges old records and starts the upload loop. Races are merged per
 * day and activity is kept once per day and level; other records are listed by upload code. A
 * successful upload removes its records from memory and journal, a failed one leaves them for a
 * later pass.
 */
#include "backend/kestrel_sync_manager.h"

#include <algorithm>
#include <functional>

#include "analytics/analytic_utils.h"
#include "analytics/analytics_events.h"
#include "backend/login_manager.h"
#include "framework/game_manager.h"
#include "framework/local_storage.h"
#include "framework/utils.h"
#include "platform/crypto.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/save_worker.h"
#include "profile/player_data.h"

namespace {

using AnalyticsURL = KestrelAPI::EndPoints::AnalyticsURL;

// Fetches the store by name at each use, so the journal's batching check and the old-document
// migration look at the same store.
LocalStorage& Store() { return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME); }

// This text is the map key for races and activities and also part of their record ids. The purge
// and upload code turns it back into a number with std::stoll, so it must stay a plain decimal.
std::string DayText(int64_t dayStart) { return std::to_string(dayStart); }

template <class E>
std::string NameOf(E value, const platform::EnumTable<E>& table) {
    return std::string(platform::EnumToName(value, table));
}

// "x-y", each side as text
std::string Pair(const std::string& a, const std::string& b) { return a + "-" + b; }

}  // namespace

// ---- lifecycle

void KestrelSyncManager::Awake() {
    // The most recently awakened manager becomes the instance; OnDestroy allows for that when it
    // clears the pointer.
    _instance = this;
    OpenJournal();
}

std::string KestrelSyncManager::JournalPath() {
    return platform::Files::Join(platform::Files::ProductPath(AnalyticsEvents::APP_NAME), kJournalFile);
}

// Fills the queue from the journal, and once from the older single-document form if the store
// still holds one. The stored key is the sign that this move is still to be done.
void KestrelSyncManager::OpenJournal() {
    // the journal's lines wait while the store holds the profile change they belong with
    journal_ = std::make_unique<RecordJournal>(JournalPath(), [] { return Store().Batching(); });
    const std::vector<RecordJournal::Record> records = journal_->Open();
    const std::optional<std::string> older = Store().GetString(kStoreKey);
    // An absent or empty document means there is nothing to move, so the journal's records alone
    // become the queue and the journal file needs no rewrite.
    if (!older || older->empty()) {
        Load(DocumentOf(records));
        return;
    }
    // A queue stored as one document: its records go into the journal, then the document goes. A
    // kill in between finds both at the next start, and each record is kept once under its identity.
    if (const std::optional<platform::JsonDict> dict = Utils::GetDictionaryFromJSONString(*older)) Load(*dict);
    // Reading the in-memory queue back as records gives the old document's entries the same ids
    // the journal uses, which is what makes the comparison below possible. A document that did not
    // parse contributes nothing here.
    std::vector<RecordJournal::Record> merged = JournalRecords();
    // On a shared id the journal's value wins. If the document holds a race record for a day with
    // 3 races and the journal holds the same "r/" id with 5, the merged record has 5. Ids found
    // just in the journal are appended.
    for (const RecordJournal::Record& r : records) {
        const auto same = std::find_if(merged.begin(), merged.end(), [&](const auto& m) { return m.id == r.id; });
        if (same != merged.end())
            same->value = r.value;
        else
            merged.push_back(r);
    }
    // Load replaces the queue, so memory now holds the merged set and the rewrite below takes its
    // records from there.
    Load(DocumentOf(merged));
    journal_->Rewrite(JournalRecords());
    // The journal must be written out before the stored key is deleted. In the other order, a kill
    // between the two steps would leave the queue in neither place.
    journal_->SaveNow();
    Utils::Log("KestrelSyncManager moved " + std::to_string(merged.size()) + " stored upload record(s) into " +
               journal_->path());
    Store().DeleteKey(kStoreKey);
}

// The purge comes first so that the loop does not post records that are already obsolete. It may
// set isDirty, which the loop handles at the top of its pass.
void KestrelSyncManager::Start() {
    PurgeObsoleteTasks();
    StartRoutine(UpdateLoop());
    // The loop's first pass may have posted the race records already; the in-flight guard keeps
    // this call from posting them a second time.
    SyncRaceTasks();
    AddActivityTask();
}

void KestrelSyncManager::OnDestroy() {
    // Another manager may have taken over the pointer in its own Awake, and destroying this one
    // must not clear that.
    if (_instance == this) _instance = nullptr;
    // what the queue changed goes after the store's changes it belongs with
    platform::SaveWorker::Shared().EndFrame();
    // Released after EndFrame, since the journal has to exist while the frame's pending changes
    // are dealt with. From here on the null checks in Save and FromDictionary apply.
    journal_.reset();
}

// Runs on gaining and on losing focus, as the flag is ignored. A session left open across UTC
// midnight gets its record for the new day this way, and the checks in AddActivityTask absorb
// repeated calls.
void KestrelSyncManager::OnApplicationFocus(bool) { AddActivityTask(); }

// ---- queueing

void KestrelSyncManager::AddTask(std::unique_ptr<KestrelSyncTask> task) {
    // A task without an endpoint has no upload code to be listed under, so it is dropped, as is a
    // null one.
    if (!task || !task->_URL) return;
    const std::string& code = task->_URL->URLCode;
    // Has to come before the move below, which leaves the local pointer empty while the id and the
    // dictionary are both read through it.
    Put(TaskRecordId(code, task->TaskId), task->ToDictionary());
    KestrelSyncTasks[code].push_back(std::move(task));
    Save();
}

// Keeps one record per UTC day. The level is used when the day's first race creates the record;
// later races that day just raise the count, whatever level they pass.
void KestrelSyncManager::AddRaceSyncTask(int32_t level) {
    const std::string day = DayText(Utils::CurrentUTCDayStartTimeStamp());
    auto it = RaceSyncTasks.find(day);
    if (it != RaceSyncTasks.end())
        it->second->IncrementRaceCount();
    else
        it = RaceSyncTasks.emplace(day, std::make_unique<KestrelSyncRaceTask>(level)).first;
    // The record id depends on the day alone, so each further race that day replaces the stored
    // value instead of adding a second record.
    Put(RaceRecordId(day), it->second->ToDictionary());
    Save();
}

// Ensures one activity record per UTC day and player level. Opening the game twice at level 7
// gives one record; reaching level 8 the same day gives a second.
void KestrelSyncManager::AddActivityTask() {
    const int32_t level = PlayerData::CurrentPlayerLevel();
    const int64_t dayStart = Utils::CurrentUTCDayStartTimeStamp();
    const std::string key = ActivityKey(dayStart, level);
    // A tracked key means the backend already took this day and level. The queued record is gone
    // by then, so without this check the next focus change would create it again.
    if (std::find(TrackedActivities.begin(), TrackedActivities.end(), key) != TrackedActivities.end()) return;
    auto task = std::make_unique<KestrelSyncActivityTask>(ActivitySyncData(level, dayStart, Utils::AppVersion()));
    ActivityList& list = ActivityTasks[DayText(dayStart)];
    // Covers the time before delivery, when the record is still queued and its key is not yet
    // tracked.
    const bool known = std::any_of(list.begin(), list.end(), [&](const auto& t) { return t->Level() == level; });
    if (!known) {
        Put(ActivityRecordId(DayText(dayStart), level), task->ToDictionary());
        list.push_back(std::move(task));
    }
    Save();
}

// ---- the stored document

void KestrelSyncManager::Save() {
    // There is no journal before Awake or after OnDestroy; the changes then stay in memory and the
    // flag is still cleared.
    if (journal_) journal_->Save();
    isDirty = false;
}

// Record ids start with a kind letter and a slash, and DocumentOf splits them by the same rule. A
// task "abc" with code "04" becomes "t/04/abc". Changing a letter or the order of the parts would
// make records in existing journals unreadable.
std::string KestrelSyncManager::TaskRecordId(const std::string& code, const std::string& taskId) {
    return "t/" + code + "/" + taskId;
}
// One id per day, matching the single race record a day has.
std::string KestrelSyncManager::RaceRecordId(const std::string& day) { return "r/" + day; }
// The level is part of the id because a day can hold one record for each level reached.
std::string KestrelSyncManager::ActivityRecordId(const std::string& day, int32_t level) {
    return "a/" + day + "/" + std::to_string(level);
}
// Wraps an ActivityKey, as in "x/1700006400_7". The key holds no slash, so DocumentOf can take
// everything after the first one.
std::string KestrelSyncManager::TrackedRecordId(const std::string& key) { return "x/" + key; }

// Lists the whole queue in journal form. The ids must match those given to Put and Remove
// elsewhere, or a later removal would miss the record that a rewrite had stored.
std::vector<RecordJournal::Record> KestrelSyncManager::JournalRecords() const {
    std::vector<RecordJournal::Record> out;
    for (const auto& [code, list] : KestrelSyncTasks)
        for (const auto& task : list) out.push_back({TaskRecordId(code, task->TaskId), task->ToDictionary()});
    for (const auto& [day, task] : RaceSyncTasks) out.push_back({RaceRecordId(day), task->ToDictionary()});
    for (const auto& [day, list] : ActivityTasks)
        for (const auto& task : list) out.push_back({ActivityRecordId(day, task->Level()), task->ToDictionary()});
    // The id alone carries the key; the value true is just a placeholder that DocumentOf does not
    // read.
    for (const std::string& key : TrackedActivities) out.push_back({TrackedRecordId(key), true});
    return out;
}

// The document form of journal records, for the one reader of stored queues.
platform::JsonDict KestrelSyncManager::DocumentOf(const std::vector<RecordJournal::Record>& records) {
    // Sorts records by kind into the layout Load expects, so that journal and stored document
    // share one parser. The level in an activity id and the task id in a "t" id are not read here:
    // the value holds the full envelope.
    platform::JsonDict doc = platform::JsonDict::object();
    for (const RecordJournal::Record& r : records) {
        // For "a/1700006400/7" the kind is "a", the rest is "1700006400/7" and the second slash
        // sits at index 10 of the rest, giving the day "1700006400". An id with no slash becomes
        // the kind as a whole with an empty rest, and ends in the error branch.
        const size_t slash = r.id.find('/');
        const std::string kind = r.id.substr(0, slash);
        const std::string rest = slash == std::string::npos ? std::string() : r.id.substr(slash + 1);
        const size_t second = rest.find('/');
        if (kind == "t" && second != std::string::npos) {
            doc[rest.substr(0, second)].push_back(r.value);
        } else if (kind == "r" && !rest.empty()) {
            doc[kRaceSyncTasksKey][rest] = r.value;
        } else if (kind == "a" && second != std::string::npos) {
            doc[kActivitySyncTasksKey][rest.substr(0, second)].push_back(r.value);
        } else if (kind == "x" && !rest.empty()) {
            doc[kTrackedActivitiesKey].push_back(rest);
        } else {
            // An unknown kind or a missing part costs just this record; the loop goes on with the
            // others.
            Utils::LogError("KestrelSyncManager skipped the journal record " + r.id);
        }
    }
    return doc;
}

// Writes the same layout that Load reads: code lists at the top level, next to the named keys for
// races, activities and tracked keys. Those named keys are left out when their container is empty.
std::string KestrelSyncManager::ToJSONString() const {
    platform::JsonDict doc = platform::JsonDict::object();
    for (const auto& [code, list] : KestrelSyncTasks) {
        platform::JsonValue array = platform::JsonValue::array();
        for (const auto& task : list) array.push_back(task->ToDictionary());
        doc[code] = std::move(array);
    }
    if (!RaceSyncTasks.empty()) {
        platform::JsonDict races = platform::JsonDict::object();
        for (const auto& [day, task] : RaceSyncTasks) races[day] = task->ToDictionary();
        doc[kRaceSyncTasksKey] = std::move(races);
    }
    if (!ActivityTasks.empty()) {
        platform::JsonDict days = platform::JsonDict::object();
        for (const auto& [day, list] : ActivityTasks) {
            // Load would drop an empty day anyway, so it is not written.
            if (list.empty()) continue;
            platform::JsonValue array = platform::JsonValue::array();
            for (const auto& task : list) array.push_back(task->ToDictionary());
            days[day] = std::move(array);
        }
        doc[kActivitySyncTasksKey] = std::move(days);
    }
    if (!TrackedActivities.empty()) doc[kTrackedActivitiesKey] = TrackedActivities;
    return Utils::GetStringFromDictionary(doc);
}

// Replaces the queue and the journal's records together. Load on its own leaves the journal alone,
// which lets OpenJournal use it while the journal's records are still being merged.
void KestrelSyncManager::FromDictionary(const platform::JsonDict& dict) {
    Load(dict);
    if (journal_) journal_->Rewrite(JournalRecords());
}

void KestrelSyncManager::Load(const platform::JsonDict& dict) {
    // Loading replaces and does not merge: whatever was queued before is discarded, even when the
    // document is empty.
    KestrelSyncTasks.clear();
    RaceSyncTasks.clear();
    ActivityTasks.clear();
    TrackedActivities.clear();
    // One broken entry costs only itself: the rest of the document is kept.
    const auto skip = [](const std::string& where, const std::exception& e) {
        Utils::LogError("KestrelSyncManager skipped a stored entry under " + where + ": " + e.what());
    };
    for (const auto& [key, value] : dict.items()) {
        if (key == kRaceSyncTasksKey) {
            // A value of the wrong shape is passed over as a whole, before the per-entry handling
            // below could iterate it.
            if (!value.is_object()) continue;
            for (const auto& [day, envelope] : value.items()) {
                try {
                    // The right side is evaluated before the map is indexed, so an envelope that
                    // throws leaves no null task behind under its day.
                    RaceSyncTasks[day] = std::make_unique<KestrelSyncRaceTask>(envelope);
                } catch (const std::exception& e) {
                    skip(key + "/" + day, e);
                }
            }
        } else if (key == kActivitySyncTasksKey) {
            if (!value.is_object()) continue;
            for (const auto& [day, array] : value.items()) {
                if (!array.is_array()) continue;
                // Collected aside and stored if something was readable. A day whose envelopes were
                // all broken thus leaves no empty list in the map.
                ActivityList list;
                for (const auto& envelope : array) {
                    try {
                        list.push_back(std::make_unique<KestrelSyncActivityTask>(envelope));
                    } catch (const std::exception& e) {
                        skip(key + "/" + day, e);
                    }
                }
                if (!list.empty()) ActivityTasks[day] = std::move(list);
            }
        } else if (key == kTrackedActivitiesKey) {
            if (!value.is_array()) continue;
            // Keys are taken as they come, without a check of their form; PurgeTrackedActivities
            // leaves those it cannot split in place.
            for (const auto& element : value) TrackedActivities.push_back(platform::TextForm(element));
        } else {
            // The queue never writes activity records into a code list, nor unknown codes.
            if (!AnalyticsURL::UrlWithCode(key) || key == AnalyticsURL::ActivityAnalyticsCode || !value.is_array()) {
                Utils::LogError("KestrelSyncManager skipped the stored list under " + key);
                continue;
            }
            // The list is built aside, so envelopes that throw are missing from it while the good
            // ones keep their order.
            TaskList list;
            for (const auto& envelope : value) {
                try {
                    list.push_back(KestrelSyncTask::Create(envelope, key));
                } catch (const std::exception& e) {
                    skip(key, e);
                }
            }
            KestrelSyncTasks[key] = std::move(list);
        }
    }
}

// ---- upkeep

std::string KestrelSyncManager::ActivityKey(int64_t dayStart, int32_t level) {
    // Day start 1700006400 and level 7 give "1700006400_7". PurgeTrackedActivities splits at the
    // first underscore, so this format and that parser have to change together.
    return DayText(dayStart) + "_" + std::to_string(level);
}

// Drops synced and aged records, then tidies the activity lists and tracked keys. Race records
// have no age limit here.
void KestrelSyncManager::PurgeObsoleteTasks() {
    const int64_t cutOff = Utils::CurrentUTCTimestamp() - kObsoleteAge;
    for (auto& [key, list] : KestrelSyncTasks) {
        const auto& code = key;  // clang before 16 cannot capture a structured binding
        const size_t before = list.size();
        std::erase_if(list, [&, cutOff](const auto& t) {
            // The limit is inclusive: a record exactly kObsoleteAge old is dropped.
            const bool old = t->IsSynced || t->TimeStamp <= cutOff;
            // The id is needed while the task still exists, so the journal removal happens inside
            // the test. std::erase_if tests each element once, so each dropped record is removed
            // once.
            if (old) Remove(TaskRecordId(code, t->TaskId));
            return old;
        });
        if (list.size() != before) isDirty = true;
    }
    // Activities go before tracked keys. A key is kept while a record of its day and level is
    // queued, so removing the delivered record first lets its key go in the same run instead of at
    // the next start.
    if (!ActivityTasks.empty()) PurgeActivityTasks();
    if (!TrackedActivities.empty()) PurgeTrackedActivities();
}

// Clears records of past days whose key shows they were delivered. Past records without a key are
// still owed to the backend and stay queued.
void KestrelSyncManager::PurgeActivityTasks() {
    const int64_t today = Utils::CurrentUTCDayStartTimeStamp();
    for (auto it = ActivityTasks.begin(); it != ActivityTasks.end();) {
        const int64_t day = std::stoll(it->first);
        if (day < today) {
            std::erase_if(it->second, [&](const auto& t) {
                const std::string key = ActivityKey(day, t->Level());
                const bool tracked =
                    std::find(TrackedActivities.begin(), TrackedActivities.end(), key) != TrackedActivities.end();
                if (tracked) Remove(ActivityRecordId(it->first, t->Level()));
                return tracked;
            });
        }
        // A day that has lost its last record goes with it. erase returns the following entry, so
        // the walk continues without touching the erased one.
        it = it->second.empty() ? ActivityTasks.erase(it) : std::next(it);
    }
}

void KestrelSyncManager::PurgeTrackedActivities() {
    const int64_t today = Utils::CurrentUTCDayStartTimeStamp();
    std::erase_if(TrackedActivities, [&](const std::string& key) {
        const size_t bar = key.find('_');
        // A key without an underscore, or with parts that are not numbers, is kept, since neither
        // its day nor its level can be judged.
        if (bar == std::string::npos) return false;
        const std::optional<int64_t> day = platform::TryParseInt64(key.substr(0, bar));
        const std::optional<int64_t> level = platform::TryParseInt64(key.substr(bar + 1));
        // Today's keys must stay: they are what stops AddActivityTask from queueing a delivered
        // level again.
        if (!day || !level || *day >= today) return false;
        // Records are made for today only, so a past day's key guards nothing once no record of
        // its level is queued; kept, a key a day would grow the save for good.
        const auto list = ActivityTasks.find(key.substr(0, bar));
        const bool dropped = list == ActivityTasks.end() ||
                             std::none_of(list->second.begin(), list->second.end(),
                                          [&](const auto& t) { return t->Level() == *level; });
        if (dropped) Remove(TrackedRecordId(key));
        return dropped;
    });
}

// Removes the record from memory and journal but does not save; callers decide when. A missing day
// or level changes nothing.
void KestrelSyncManager::RemoveActivityTask(const std::string& dayStart, int32_t level) {
    const auto it = ActivityTasks.find(dayStart);
    if (it == ActivityTasks.end()) return;
    std::erase_if(it->second, [&](const auto& t) {
        if (t->Level() != level) return false;
        Remove(ActivityRecordId(dayStart, level));
        return true;
    });
    // An empty day must not linger, because SyncActivityTasks takes an empty map as the sign that
    // there is nothing to do.
    if (it->second.empty()) ActivityTasks.erase(it);
}

// Marks a day and level as delivered. Repeating it has no effect, so the list holds no duplicates
// from here.
void KestrelSyncManager::TrackActivity(int64_t dayStart, int32_t level) {
    const std::string key = ActivityKey(dayStart, level);
    if (std::find(TrackedActivities.begin(), TrackedActivities.end(), key) != TrackedActivities.end()) return;
    TrackedActivities.push_back(key);
    Put(TrackedRecordId(key), true);
}

// ---- uploads

engine::Routine KestrelSyncManager::UpdateLoop() {
    while (true) {
        // Picks up changes that were flagged but not saved, such as those of the purge in Start.
        // It runs even when the player is logged out or in a race.
        if (isDirty) Save();
        if (!GameManager::IsGameRunning() && LoginManager::IsLoggedIn()) {
            // The callbacks are null because the result is not used here; the next pass sends the
            // profile afresh.
            if (KestrelAPI* api = KestrelAPI::Instance())
                if (const std::optional<platform::JsonDict> profile = PlayerData::ToDictionary())
                    api->PlayerSet(*profile, nullptr, nullptr);
            // Started as its own routine because it waits for a reply per batch. The loop can then
            // post races and activities and keep its interval.
            StartRoutine(SyncTasks());
            SyncRaceTasks();
            SyncActivityTasks();
        }
        co_await engine::Seconds(kSyncInterval);
    }
}

// Sends the code lists one batch at a time, waiting for each answer before the next. Delivered
// records are removed; after a failure the list waits for a later pass and the next code is tried.
engine::Routine KestrelSyncManager::SyncTasks() {
    // The loop starts this routine on each eligible pass, and a slow run can outlast
    // kSyncInterval. A second run would post the same records again.
    if (isSyncing) co_return;
    std::vector<std::string> codes;
    // The codes are copied because lists can be added or erased while the routine waits, which
    // would upset a walk over the map itself.
    for (const auto& [code, list] : KestrelSyncTasks) codes.push_back(code);
    isSyncing = true;
    for (size_t c = 0; c < codes.size(); ++c) {  // a code sent in part comes again at the end
        // A copy, not a reference: the push_back further down can reallocate codes while this
        // value is still in use.
        const std::string code = codes[c];
        // Races have their own queue, sent by SyncRaceTasks.
        if (code == AnalyticsURL::RaceAnalyticsCode) continue;
        const auto it = KestrelSyncTasks.find(code);
        const AnalyticsURL* url = AnalyticsURL::UrlWithCode(code);
        KestrelAPI* api = KestrelAPI::Instance();
        // Looked up afresh for each code, as the list or the API may have gone during an earlier
        // wait.
        if (it == KestrelSyncTasks.end() || !url || !api) continue;

        std::vector<const KestrelSyncTask*> sent;
        std::vector<const ISyncData*> records;
        std::vector<std::string> ids;
        for (const auto& task : it->second) {
            // With a cap of N and N + 1 records, the first batch takes N and the code is appended
            // to codes for the last one. With exactly N the list ends up empty and the code does
            // not return.
            if (sent.size() == kMaxRecordsPerUpload) break;
            sent.push_back(task.get());
            records.push_back(task->Data.get());
            // Filled in step with records, because the backend matches the ids to the records by
            // their order in the body.
            ids.push_back(task->TaskId);
        }
        // 0 waiting, 1 success, 2 failure; shared so a late answer never reaches a freed frame
        const auto reply = std::make_shared<int>(0);
        api->SyncTaskList(
            url->URLString, records, [reply] { *reply = 1; }, [reply](int32_t, const std::string&) { *reply = 2; },
            ids);
        std::function<bool()> answered = [reply] { return *reply != 0; };
        // Relies on the API answering through one of the two callbacks. Without an answer the
        // routine would stay here with isSyncing set, and later runs would return at once.
        co_await engine::Until(answered);

        if (*reply == 1) {
            // Searched for again because the map may have changed during the wait, which makes the
            // earlier iterator unfit for use.
            const auto list = KestrelSyncTasks.find(code);
            if (list != KestrelSyncTasks.end()) {
                // Removes just the tasks that were in this batch. Records queued during the wait
                // share the list but were not posted, so they stay.
                std::erase_if(list->second, [&](const auto& t) {
                    const bool delivered = std::find(sent.begin(), sent.end(), t.get()) != sent.end();
                    if (delivered) Remove(TaskRecordId(code, t->TaskId));
                    return delivered;
                });
                if (list->second.empty()) KestrelSyncTasks.erase(list);
                else if (sent.size() == kMaxRecordsPerUpload) codes.push_back(code);  // the rest next
            }
            // Saved after each batch, so a kill later in the run does not bring back the records
            // delivered so far.
            Save();
        } else {
            Utils::LogError("KestrelSyncManager SyncTasks CollatedTask FAILURE URL: " + code);
        }
    }
    isSyncing = false;
}

// Posts the day records and later subtracts what was posted. Start and the loop both call this,
// and the flag lets one upload run at a time.
void KestrelSyncManager::SyncRaceTasks() {
    if (RaceSyncTasks.empty() || !LoginManager::IsLoggedIn() || isSyncingRaces) return;
    KestrelAPI* api = KestrelAPI::Instance();
    if (!api) return;
    // The counts are copied because AddRaceSyncTask may raise the live ones before the reply
    // arrives.
    std::vector<std::pair<std::string, int32_t>> sent;  // day and the count posted for it
    std::vector<const ISyncData*> records;
    std::vector<std::string> ids;
    for (const auto& [day, task] : RaceSyncTasks) {
        if (records.size() == kMaxRecordsPerUpload) break;  // the rest at the next pass
        sent.emplace_back(day, task->Record().RacesPlayed);
        records.push_back(task->Data.get());
        ids.push_back(task->TaskId);
    }
    // Set before the call, so that a callback arriving at once can clear it. Set afterwards, it
    // would stay true and block later race uploads.
    isSyncingRaces = true;
    // The callbacks hold a raw this pointer and may come after the manager is gone. The weak
    // pointer lets them find out before they touch a member.
    const std::weak_ptr<int> life = life_;
    api->SyncTaskList(
        AnalyticsURL::RaceURL().URLString, records,
        [this, life, sent] {
            if (life.expired()) return;
            isSyncingRaces = false;
            // Races counted while the upload was in flight stay for the next one.
            for (const auto& [day, count] : sent) {
                const auto it = RaceSyncTasks.find(day);
                if (it == RaceSyncTasks.end()) continue;
                int32_t& races = it->second->Record().RacesPlayed;
                // If 5 races were posted and the count has reached 7, then 7 > 5 and 2 stay
                // queued. If it is still 5, the day is finished and removed.
                if (races > count) {
                    races -= count;
                    // The remainder needs a new id: under the old one the backend could take it
                    // for the record it already stored and drop it.
                    it->second->TaskId = platform::NewGuid();  // a new record: the sent one is stored
                    Put(RaceRecordId(day), it->second->ToDictionary());
                } else {
                    Remove(RaceRecordId(day));
                    RaceSyncTasks.erase(it);
                }
            }
            Save();
        },
        [this, life](int32_t code, const std::string& reason) {
            if (life.expired()) return;
            // Nothing is removed on failure, so the next pass can post these days again.
            isSyncingRaces = false;
            Utils::LogError("KestrelSyncManager SyncRaceTasks FAILURE code: " + std::to_string(code) + " " + reason);
        },
        ids);
}

// Posts undelivered activity records and discards queued ones whose key shows they were already
// taken. Delivery turns a record into a tracked key, which prevents a second one for that day and
// level.
void KestrelSyncManager::SyncActivityTasks() {
    if (ActivityTasks.empty() || !LoginManager::IsLoggedIn() || isSyncingActivities) return;
    KestrelAPI* api = KestrelAPI::Instance();
    if (!api) return;
    // Gathered first and removed later, because RemoveActivityTask can erase the very lists the
    // loop below is walking.
    std::vector<std::pair<std::string, int32_t>> done, sent;  // day text and level
    std::vector<const ISyncData*> records;
    std::vector<std::string> ids;
    for (const auto& [day, list] : ActivityTasks) {
        const int64_t dayStart = std::stoll(day);
        for (const auto& task : list) {
            const std::string key = ActivityKey(dayStart, task->Level());
            if (std::find(TrackedActivities.begin(), TrackedActivities.end(), key) != TrackedActivities.end())
                done.emplace_back(day, task->Level());
            else if (records.size() < kMaxRecordsPerUpload)  // the rest at the next pass
                sent.emplace_back(day, task->Level()), records.push_back(task->Data.get()), ids.push_back(task->TaskId);
        }
    }
    // With nothing to post there will be no callback, so the flag is not raised and the delivered
    // leftovers are removed right away.
    if (records.empty()) {
        for (const auto& [day, level] : done) RemoveActivityTask(day, level);
        return;
    }
    // Raised before posting for the same reason as the race flag: the callback may clear it at
    // once.
    isSyncingActivities = true;
    const std::weak_ptr<int> life = life_;
    // the body is written before anything below is removed
    api->SyncTaskList(
        AnalyticsURL::ActivityURL().URLString, records,
        [this, life, sent] {
            if (life.expired()) return;
            isSyncingActivities = false;
            for (const auto& [day, level] : sent) {
                // The key is added along with the removal and before the save. A record removed
                // without its key would be created again by the next AddActivityTask that day.
                TrackActivity(std::stoll(day), level);
                RemoveActivityTask(day, level);
            }
            Save();
        },
        [this, life](int32_t code, const std::string& reason) {
            if (life.expired()) return;
            isSyncingActivities = false;
            Utils::LogError("KestrelSyncManager SyncActivityTasks FAILURE code: " + std::to_string(code) + " " +
                            reason);
        },
        ids);
    // Removed whether or not the upload succeeds, since these records were delivered earlier and
    // are not part of it.
    for (const auto& [day, level] : done) RemoveActivityTask(day, level);
}

// ---- entry points

void KestrelSyncManager::Queue(std::unique_ptr<KestrelSyncTask> task) {
    // Without a live manager the record is logged and lost; it is not held for a later one. The
    // entry points still send their analytics events in that case.
    if (KestrelSyncManager* queue = Instance())
        queue->AddTask(std::move(task));
    else
        Utils::LogError("KestrelSyncManager: no queue for an upload record");
}

// Maps a reason code to an event name by range, or to an empty string when none fits.
std::string KestrelSyncManager::ItemEventName(int32_t reason) {
    static const std::pair<int32_t, const char*> ranges[] = {
        {11000, "GemsGained"}, {12000, "GemsSpent"}, {21000, "CoinsGained"},
        {22000, "CoinsSpent"}, {31000, "KeysGained"}, {32000, "KeysSpent"},
    };
    for (const auto& [start, name] : ranges)
        if (reason >= start && reason <= start + 51) return name;
    return {};
}

void KestrelSyncManager::AddItemSyncTask(ResourceChangeReason reason, int32_t amount) {
    // Zero and negative amounts leave neither a record nor an event; spending is told apart by the
    // reason, not by the sign.
    if (amount <= 0) return;
    const auto code = static_cast<int32_t>(reason);
    Queue(std::make_unique<KestrelSyncItemTask>(code, amount));
    const std::string name = ItemEventName(code);
    // A reason outside the ranges is still queued for the backend; just the analytics event is
    // skipped.
    if (!name.empty()) AnalyticUtils::TrackEvent(name, {{"Reason", std::string(ResourceChangeReasonName(reason))}});
}

void KestrelSyncManager::AddLevelSyncTask(int32_t newLevel, int32_t racesPlayed, int32_t totalRacesPlayed,
                                          int32_t maxDistance, int64_t highScore, int32_t coins, int32_t totalCoins,
                                          int32_t gems, int32_t totalGems, int32_t daysTaken, int64_t minutesPlayed,
                                          int64_t time, const SyncVehicle& vehicle) {
    LevelSyncData::VehicleSyncData v(vehicle.Id, vehicle.MainWeaponQuality, vehicle.SideWeaponQuality,
                                     vehicle.TurretQuality, vehicle.ArmorQuality);
    Queue(std::make_unique<KestrelSyncLevelTask>(LevelSyncData(newLevel, racesPlayed, totalRacesPlayed, maxDistance,
                                                               highScore, coins, totalCoins, gems, totalGems,
                                                               daysTaken, minutesPlayed, time, std::move(v))));
    // Reaching level 8 after 3 days is reported as "8-3".
    AnalyticUtils::TrackEvent("LevelUp", {{"Level-DaysTaken", Pair(std::to_string(newLevel), std::to_string(daysTaken))}});
    // Gives the new level its own activity record for today. AddActivityTask reads the current
    // player level and not newLevel, so the profile has to be updated before this call.
    if (KestrelSyncManager* queue = Instance()) queue->AddActivityTask();
}

void KestrelSyncManager::AddMissionSyncTask(int32_t missionId, MissionState state, MissionGoalProgressState goal1State,
                                            int32_t goal1Races, MissionGoalProgressState goal2State, int32_t goal2Races,
                                            MissionGoalProgressState goal3State, int32_t goal3Races,
                                            int64_t startTime) {
    // Queued for whatever state is passed, while the events below are limited to finished
    // missions.
    Queue(std::make_unique<KestrelSyncMissionTask>(MissionSyncData(
        PlayerData::CurrentPlayerLevel(), missionId, static_cast<int32_t>(state), static_cast<int32_t>(goal1State),
        goal1Races, static_cast<int32_t>(goal2State), goal2Races, static_cast<int32_t>(goal3State), goal3Races,
        startTime)));
    if (state == MissionState::Skipped)
        AnalyticsEvents::Instance()->LogEconomyEvent(AnalyticsEvents::EconomyType::Sink, "mission_skip", std::nullopt,
                                                     std::nullopt, std::nullopt);
    // Mission 12 is reported as "12-complete" or "12-skipped"; other states send no event.
    if (state == MissionState::Complete || state == MissionState::Skipped)
        AnalyticUtils::TrackEvent(
            "MissionDone",
            {{"Mission-Status", Pair(std::to_string(missionId), state == MissionState::Complete ? "complete" : "skipped")}});
}

void KestrelSyncManager::AddAchievementSyncTask(const SyncAchievement& achievement) {
    const int32_t level = PlayerData::CurrentPlayerLevel();
    // The backend record carries the short id, while the analytics event below uses the full one.
    Queue(std::make_unique<KestrelSyncAchievementTask>(
        AchievementSyncData(level, achievement.ShortId, achievement.RankIndex, Utils::CurrentUTCTimestamp())));
    AnalyticUtils::TrackEvent("AchievementDone", {{"Ach-PlrLvl", Pair(achievement.Id, std::to_string(level))}});
}

void KestrelSyncManager::AddVehicleSyncTask(const SyncVehicle& vehicle) {
    const int32_t level = PlayerData::CurrentPlayerLevel();
    // The wallet is read at the moment of the call, so the totals sent depend on whether the
    // caller has already applied the purchase.
    const SyncWallet wallet = SyncProfile::Wallet();
    Queue(std::make_unique<KestrelSyncVehicleTask>(VehicleSyncData(level, vehicle.Id, vehicle.costInGold,
                                                                   vehicle.price, wallet.Gold, wallet.TotalGold,
                                                                   wallet.Gems, wallet.TotalGems)));
    AnalyticUtils::TrackEvent("VehicleBuy", {{"Vehicle-PlrLvl", Pair(vehicle.Name, std::to_string(level))}});
}

void KestrelSyncManager::AddDroneSyncTask(const SyncDrone& drone, DroneAction action, DroneActionMethod method,
                                          int32_t cost) {
    Queue(std::make_unique<KestrelSyncDroneTask>(DroneSyncData(PlayerData::CurrentPlayerLevel(),
                                                               static_cast<int32_t>(action), drone.Id, drone.Quality,
                                                               static_cast<int32_t>(method), cost)));
    if (method == DroneActionMethod::Gems) AnalyticsEvents::pc = static_cast<float>(cost);
    if (method == DroneActionMethod::Coins) AnalyticsEvents::gc = static_cast<float>(cost);
    AnalyticsEvents::Instance()->LogEconomyEvent(AnalyticsEvents::EconomyType::Sink, "upgrade", "drone", drone.Name,
                                                 std::to_string(drone.Level));
    AnalyticUtils::TrackEvent(action == DroneAction::Evolution ? "DroneEvolved" : "DroneUpgraded",
                              {{"Drone", drone.Name}});
}

// The entry point for a started race: it supplies the current level to the overload that does the
// counting. The event is sent even when there is no queue.
void KestrelSyncManager::AddRaceSyncTask() {
    const int32_t level = PlayerData::CurrentPlayerLevel();
    if (KestrelSyncManager* queue = Instance())
        queue->AddRaceSyncTask(level);
    else
        Utils::LogError("KestrelSyncManager: no queue for a race");
    AnalyticUtils::TrackEvent("RaceStarted", {{"PlayerLevel", std::to_string(level)}});
}

void KestrelSyncManager::AddReviveSyncTask(ReviveMethod method, int32_t value) {
    Queue(std::make_unique<KestrelSyncReviveTask>(
        ReviveSyncData(PlayerData::CurrentPlayerLevel(), static_cast<int32_t>(method), value)));
    if (method == ReviveMethod::Gems) AnalyticsEvents::pc = static_cast<float>(value);
    AnalyticsEvents* events = AnalyticsEvents::Instance();
    events->isRevived = true;
    // Raised before the economy event, so the number logged there includes this revive.
    ++events->times_revived;
    // Methods other than Gems are logged as "Ad" here, while the event below uses the method's own
    // name.
    events->LogEconomyEvent(AnalyticsEvents::EconomyType::Sink, "revive", method == ReviveMethod::Gems ? "Gems" : "Ad",
                            std::to_string(events->times_revived), std::nullopt);
    AnalyticUtils::TrackEvent("ReviveSuccess",
                              {{"Method-Value", Pair(NameOf(method, ReviveMethodNames()), std::to_string(value))}});
}

void KestrelSyncManager::AddAdSyncTask(AdEventSource source) {
    // The source goes to the backend as its number and to analytics as its name, so renumbering
    // the enum changes what the backend receives.
    Queue(std::make_unique<KestrelSyncAdTask>(AdSyncData(PlayerData::CurrentPlayerLevel(), static_cast<int32_t>(source))));
    AnalyticUtils::TrackEvent("VideoAdViewed", {{"AdSource", NameOf(source, AdEventSourceNames())}});
}

void KestrelSyncManager::AddDailyRewardSyncTask(DailyRewardType rewardType, int32_t amount, int32_t day) {
    Queue(std::make_unique<KestrelSyncDailyRewardTask>(
        DailyRewardSyncData(PlayerData::CurrentPlayerLevel(), static_cast<int32_t>(rewardType), amount, day)));
    if (rewardType == DailyRewardType::Coins) AnalyticsEvents::gc = static_cast<float>(amount);
    if (rewardType == DailyRewardType::Gems) AnalyticsEvents::pc = static_cast<float>(amount);
    AnalyticsEvents::Instance()->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "daily_reward",
                                                 std::to_string(day), std::nullopt, std::nullopt);
    AnalyticUtils::TrackEvent("DailyRewardCollected", {{"Day", std::to_string(day)}});
}

void KestrelSyncManager::AddDailyChallengeSyncTask(int32_t challengeId) {
    Queue(std::make_unique<KestrelSyncDailyChallengeTask>(
        DailyChallengeSyncData(PlayerData::CurrentPlayerLevel(), challengeId, SyncProfile::FirstLaunch())));
    AnalyticsEvents::Instance()->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "daily_challenge",
                                                 std::to_string(challengeId), std::nullopt, std::nullopt);
    AnalyticUtils::TrackEvent("DailyChallengeCompleted", {{"Streak", std::to_string(challengeId)}});
}

void KestrelSyncManager::AddGachaSyncTask(ChestType chestType, CaseRewardType rewardItem, int32_t amount,
                                          GachaChestSource source) {
    // The spin counts are read here, so they include the current opening just if the caller has
    // already counted it.
    Queue(std::make_unique<KestrelSyncGachaTask>(GachaSyncData(
        PlayerData::CurrentPlayerLevel(), static_cast<int32_t>(chestType), SyncProfile::SpinCount(chestType),
        SyncProfile::TotalSpins(), static_cast<int32_t>(rewardItem), amount, static_cast<int32_t>(source),
        SyncProfile::FirstLaunch())));
    const auto item = static_cast<int32_t>(rewardItem);
    if (item >= 0 && item <= 3) AnalyticsEvents::gc = static_cast<float>(amount);
    if (rewardItem == CaseRewardType::Gem) AnalyticsEvents::pc = static_cast<float>(amount);
    const std::string chest = NameOf(chestType, ChestTypeNames());
    const std::string reward = NameOf(rewardItem, CaseRewardTypeNames());
    const std::string from = NameOf(source, GachaChestSourceNames());
    AnalyticsEvents::Instance()->LogEconomyEvent(AnalyticsEvents::EconomyType::Source, "chest", "gacha_chest", reward,
                                                 from);
    // The pairs run in different orders: chest then reward in the first, source then chest in the
    // second.
    AnalyticUtils::TrackEvent("GachaChestOpened", {{"ChestType-Reward", Pair(chest, reward)},
                                                   {"Source-ChestType", Pair(from, chest)}});
}

void KestrelSyncManager::AddVehiclePartUpgradeTask(const std::string& vehicleId, VehiclePart part,
                                                   CurrencyType currency, int32_t cost, const SyncPartState& item) {
    if (currency == CurrencyType::coins) AnalyticsEvents::gc = static_cast<float>(cost);
    if (currency == CurrencyType::gems) AnalyticsEvents::pc = static_cast<float>(cost);
    static const char* const letters[] = {"m", "s", "t", "a"};
    const auto index = static_cast<int32_t>(part);
    // The letter is picked by the enum's numeric value, so the array must follow the enum's order.
    // A value outside 0 to 3 falls back to "m" instead of reading past the array.
    const std::string letter = index >= 0 && index <= 3 ? letters[index] : "m";
    Queue(std::make_unique<KestrelSyncVehiclePartTask>(
        VehiclePartSyncData(PlayerData::CurrentPlayerLevel(), vehicleId, letter, item.Quality,
                            currency == CurrencyType::coins ? "c" : "g", cost)));
    const std::string partName = NameOf(part, VehiclePartNames());
    AnalyticsEvents::Instance()->LogEconomyEvent(AnalyticsEvents::EconomyType::Sink, "upgrade",
                                                 SyncProfile::Vehicle().Name, partName, std::to_string(item.Level));
    AnalyticUtils::TrackEvent("VehiclePartUpgrade",
                              {{"Vehicle-Part-Level", vehicleId + "-" + partName + "-" + std::to_string(item.Level)}});
}
