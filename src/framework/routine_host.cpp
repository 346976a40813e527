/*
 * Get builds the host on first use and hands out that same component until its handle reads
 * missing.
 */
#include "framework/routine_host.h"

#include "engine/game_object.h"
#include "engine/templates.h"

namespace Kestrel {

RoutineHost& RoutineHost::Get() {
    if (!_Instance) {
        engine::GameObject* go = engine::GameObject::Create("RoutineHost");
        engine::DontDestroyOnLoad(go);
        _Instance = go->AddComponent<RoutineHost>();
    }
    return *_Instance;
}

}  // namespace Kestrel
