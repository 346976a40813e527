// The profile load: any text as the stored profile and as a downloaded one. A profile that loads
// must save a text that loads again to the same profile. The configuration is loaded once, and the
// store is kept in memory: no input writes a file.
#include <cstdlib>
#include <exception>

#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "fuzz_support.h"
#include "platform/json_node.h"
#include "profile/player_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        zvfuzz::LoadConfigurationOnce();
        zvfuzz::UseMemoryStore();
        return true;
    }();
    (void)ready;
    const std::string text = zvfuzz::Text(data, size);
    LocalStorage& store = LocalStorage::GetLocalStorage("Zelvana");

    // as the stored profile: Init never throws and always leaves a usable profile
    store.SetString(LocalStoreKey::PlayerData, text);
    PlayerData::Init();
    if (!PlayerData::initialised()) std::abort();
    const std::string saved = PlayerData::ToJSON().ToString();

    // as a download: checked, then loaded or refused
    platform::JSONNode json;
    try {
        json = platform::JSONNode::Parse(text);
    } catch (const std::exception&) {
        return 0;
    }
    PlayerData::CheckDownloadedProfile(json);
    if (PlayerData::FromDownloadedJSON(json) || PlayerData::FromJSON(json)) {
        const std::string again = PlayerData::ToJSON().ToString();
        if (!PlayerData::FromJSON(platform::JSONNode::Parse(again))) std::abort();
        if (PlayerData::ToJSON().ToString() != again) std::abort();
    }
    // the saved form of the stored profile loads as well
    if (!PlayerData::FromJSON(platform::JSONNode::Parse(saved))) std::abort();
    return 0;
}
