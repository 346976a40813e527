// Saves with a long offline upload queue: a frame that saves the profile and queues one upload
// record (as a mission goal's reward does), with 10,000 records already queued beside the same
// save with none. Two figures per case: the frame's own time (what the player waits for) and the
// time until the save is on the disk (synced, on the save worker). Done when the 10,000 case is
// within 2 x the empty one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "analytics/analytics_events.h"
#include "backend/kestrel_sync_manager.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "framework/local_storage.h"
#include "platform/save_worker.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string MakeCache() {
    std::string cache = (std::filesystem::temp_directory_path() / "zv-save-bench-XXXXXX").string();
    if (!::mkdtemp(cache.data())) std::abort();
    return cache;
}

// A profile text of the size the game saves after a few weeks of play.
std::string ProfileText() {
    std::string text = "{";
    for (int i = 0; i < 400; ++i) text += "\"key" + std::to_string(i) + "\":" + std::to_string(i * 37) + ",";
    return text + "\"end\":0}";
}

// Runs the save in a behaviour's update when asked, as the game's saves come.
class Saver : public engine::Behaviour {
  public:
    void Update() override {
        if (!due) return;
        due = false;
        LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME).SetString("kestrel-player-data", profile);
        KestrelSyncManager::Instance()->AddTask(std::make_unique<KestrelSyncItemTask>(ItemSyncData(1, 21030, 250)));
    }
    bool due = false;
    std::string profile = ProfileText();
};

void BM_SaveWithQueuedRecords(benchmark::State& state) {
    const auto queued = static_cast<int>(state.range(0));
    engine::Debug::SetEchoToStderr(false);
    const std::string cache = MakeCache();
    engine::Application::SetTemporaryCachePath(cache);
    LocalStorage::ResetForTests();
    KestrelSyncManager::ResetForTests();
    double frameSeconds = 0, durableSeconds = 0;
    {
        engine::Engine eng;
        auto* queue = engine::GameObject::Create("__KestrelSyncManager__")->AddComponent<KestrelSyncManager>();
        auto* saver = engine::GameObject::Create("saver")->AddComponent<Saver>();
        eng.Step(1.0 / 60);
        // the offline queue, stored once
        platform::JsonDict doc = platform::JsonDict::object();
        platform::JsonValue list = platform::JsonValue::array();
        for (int i = 0; i < queued; ++i) list.push_back(KestrelSyncItemTask(ItemSyncData(1, 21030, i + 1)).ToDictionary());
        if (queued > 0) doc["01"] = std::move(list);
        queue->FromDictionary(doc);
        queue->Save();
        platform::SaveWorker::Shared().FlushAll();

        for (auto _ : state) {
            saver->due = true;
            const auto start = Clock::now();
            eng.Step(1.0 / 60);
            const auto framed = Clock::now();
            platform::SaveWorker::Shared().Wait();
            const auto durable = Clock::now();
            frameSeconds += std::chrono::duration<double>(framed - start).count();
            durableSeconds += std::chrono::duration<double>(durable - start).count();
            state.SetIterationTime(std::chrono::duration<double>(durable - start).count());
            // the queue stays at its length; the journal's extra lines cost nothing until it opens
            queue->KestrelSyncTasks["01"].pop_back();
            if (queue->KestrelSyncTasks["01"].empty()) queue->KestrelSyncTasks.erase("01");
        }
        if (static_cast<int>(queue->JournalRecords().size()) < queued) state.SkipWithError("the queue lost records");
    }
    LocalStorage::ResetForTests();
    KestrelSyncManager::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(cache, ec);
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = frameSeconds / n * 1e6;
    state.counters["on_disk_us"] = durableSeconds / n * 1e6;
    state.counters["queued"] = queued;
}
BENCHMARK(BM_SaveWithQueuedRecords)->Arg(0)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
