// The clips a scene can play, decoded ahead of it: the engine asks for them when the scene's load
// is requested and decodes them on its worker, so no frame of the scene decodes a sound.
#pragma once

#include <string>
#include <vector>

namespace SceneClips {

// Resource paths (no extension), sorted, each once: every clip of the audio table, which the
// audio manager of the menu and of the run play by sound id (a finished goal, a level-up, the
// run's effects), and every clip the code names (the chest reveal of both scenes, the music,
// which the sound backend streams rather than decodes). Before the configuration is loaded (the
// splash) only the clips the code names.
std::vector<std::string> Of(const std::string& scene);

// Makes the engine ask Of for each scene it loads, and for the menu's as soon as the configuration
// is loaded (during the splash).
void Install();

}  // namespace SceneClips
