/*
 * Reads the sound setting only at enable; a later switch does not start it.
 */
#include "screens/shell/sound_fx_enable.h"

#include "engine/audio/audio_source.h"
#include "profile/settings_manager.h"

namespace UI {

void SoundFXEnable::OnEnable() {
    if (src && Managers::SettingsManager::Sound) src->Play();
}

}  // namespace UI
