// The profile load: any text as the stored profile (inputs of even length) or as a downloaded one
// (odd length), so every kind of text reaches both. A stored profile always loads into a usable
// profile whose saved text loads again; a download is checked, then loaded or refused, and a loaded
// one saves a text that loads again to a profile saving the same text. The configuration is
// loaded once and the store is kept in memory: no input reads or writes a file.
#include <cstdlib>
#include <exception>
#include <string>

#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "fuzz_support.h"
#include "platform/json_node.h"
#include "profile/player_data.h"

namespace {

// A saved profile loads again; with `same`, to a profile that saves the same text (a new profile
// may not: loading one starts its first mission). The text last checked each way is not checked
// again: most inputs end in the same new profile.
void LoadsAgain(const std::string& saved, bool same) {
    static std::string checked[2];
    std::string& last = checked[same ? 1 : 0];
    if (saved == last) return;
    if (!PlayerData::FromJSON(platform::JSONNode::Parse(saved))) std::abort();
    if (same && PlayerData::ToJSON().ToString() != saved) std::abort();
    last = saved;
}

void AsStored(const std::string& text) {
    LocalStorage::GetLocalStorage("Zelvana").SetString(LocalStoreKey::PlayerData, text);
    PlayerData::Init();  // never throws
    if (!PlayerData::initialised()) std::abort();
    LoadsAgain(PlayerData::ToJSON().ToString(), false);
}

void AsDownload(const std::string& text) {
    platform::JSONNode json;
    try {
        json = platform::JSONNode::Parse(text);
    } catch (const std::exception&) {
        return;
    }
    // checked first; a refused one still goes through the plain load, which must not fail badly
    if (!PlayerData::FromDownloadedJSON(json) && !PlayerData::FromJSON(json)) return;
    LoadsAgain(PlayerData::ToJSON().ToString(), true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        zvfuzz::LoadConfigurationOnce();
        zvfuzz::UseMemoryStore();
        return true;
    }();
    (void)ready;
    const std::string text = zvfuzz::Text(data, size);
    if (size % 2 == 0)
        AsStored(text);
    else
        AsDownload(text);
    return 0;
}
