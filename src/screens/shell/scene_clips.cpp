#include "screens/shell/scene_clips.h"

#include <algorithm>

#include "config/data_manager.h"
#include "config/pickup_configs.h"
#include "engine/art_names.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "entities/game_constants.h"
#include "framework/action_manager.h"
#include "framework/util.h"

namespace SceneClips {

namespace {
// The menu's clips are decoded while the splash waits: asked for once the configuration that names
// them is loaded, seconds before the menu's load is requested.
void OnDataLoaded() { engine::SceneManager::PrepareScene(GameConstants::Scenes::MAIN_MENU); }
}  // namespace

std::vector<std::string> Of(const std::string& /*scene*/) {
    std::vector<std::string> paths;
    if (const DataManager* data = DataManager::Instance())
        for (const auto& [id, c] : data->GetAudioData())
            if (c && !c->filename.empty()) paths.push_back(Kestrel::Util::StripExtensions(c->filename));
    for (const engine::ArtName& a : engine::ArtNames::All())
        if (a.kind == engine::ArtKind::Clip) paths.push_back(a.name);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

void Install() {
    engine::Resources::SetSceneClips(Of);
    auto& loaded = ZVActionManager::GameInit::OnDataManagetInitComplete;
    loaded.Remove(&OnDataLoaded);
    loaded.Add(&OnDataLoaded);
}

}  // namespace SceneClips
