/*
 * Opens developer screens from a table of builders by name; a builder adds the screen to a fresh
 * object, and enabling it opens its window.
 */
#include "engine/debug/debug_screen.h"

#include <map>
#include <utility>

#include "engine/debug/debug_gui.h"
#include "engine/engine.h"
#include "engine/templates.h"

namespace engine {

void DebugScreen::OnEnable() {
    if (Engine* e = Engine::Current()) e->GetSystem<DebugGUI>().Open(this);
}

void DebugScreen::OnDisable() {
    // With no engine or no interface there is nothing to close.
    if (Engine* e = Engine::Current())
        if (DebugGUI* gui = e->FindSystem<DebugGUI>()) gui->Close(this);
}

namespace {
// Constructed on first call, so registering during static initialization works.
std::map<std::string, DebugScreens::Builder>& ScreenTable() {
    static std::map<std::string, DebugScreens::Builder> table;
    return table;
}
}  // namespace

void DebugScreens::Register(const std::string& name, Builder build) {
    // A repeated name replaces the earlier builder.
    ScreenTable()[name] = std::move(build);
}

bool DebugScreens::Has(const std::string& name) {
    return ScreenTable().count(name) > 0;
}

std::vector<std::string> DebugScreens::Names() {
    std::vector<std::string> names;
    for (const auto& [name, build] : ScreenTable()) names.push_back(name);
    return names;
}

// Opening the same name twice makes two objects.
GameObject* DebugScreens::Open(const std::string& name) {
    const auto it = ScreenTable().find(name);
    if (it == ScreenTable().end()) return nullptr;
    GameObject* root = GameObject::Create(name);
    DontDestroyOnLoad(root);
    it->second(*root);
    return root;
}

}  // namespace engine
