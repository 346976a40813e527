// The stored upload queue: any text as the queue's document. What a queue makes of it, it must
// write back in a form that reads back the same.
#include <cstdlib>
#include <exception>
#include <memory>

#include "backend/kestrel_sync_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "fuzz_support.h"
#include "platform/json_dict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zvfuzz::LoadConfigurationOnce();
    static KestrelSyncManager* queue =
        engine::GameObject::Create("__KestrelSyncManager__")->AddComponent<KestrelSyncManager>();
    std::optional<platform::JsonDict> doc;
    try {
        doc = platform::DeSerializeJSON(zvfuzz::Text(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    if (!doc) return 0;
    queue->KestrelSyncTasks.clear();
    queue->RaceSyncTasks.clear();
    queue->ActivityTasks.clear();
    queue->TrackedActivities.clear();
    queue->FromDictionary(*doc);
    const std::string written = queue->ToJSONString();
    queue->KestrelSyncTasks.clear();
    queue->RaceSyncTasks.clear();
    queue->ActivityTasks.clear();
    queue->TrackedActivities.clear();
    queue->FromDictionary(platform::ParseJson(written));
    if (queue->ToJSONString() != written) std::abort();
    return 0;
}
