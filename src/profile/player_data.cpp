#include "profile/player_data.h"

#include "analytics/analytics_events.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"

namespace {
LocalStorage& Store() {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}
constexpr const char* kLevel = "l";
}  // namespace

platform::JsonDict PlayerData::NewProfile() {
    platform::JsonDict profile = platform::JsonDict::object();
    profile[kLevel] = 1;
    return profile;
}

void PlayerData::Init() {
    const auto saved = platform::TryParseDictionary(Store().GetStringOrDefault(LocalStoreKey::PlayerData));
    data_ = saved ? *saved : NewProfile();
    initialised_ = true;
}

int32_t PlayerData::CurrentPlayerLevel() {
    if (data_.is_null()) Init();
    try {
        const int32_t level = platform::DictReader(&data_).GetInt(kLevel);
        return level > 0 ? level : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

bool PlayerData::IsRegistered() {
    return !Nickname().empty();
}

std::string PlayerData::Nickname() {
    return Store().GetStringOrDefault(LocalStoreKey::PlayerNickname);
}

void PlayerData::SetNickname(const std::string& nickname) {
    Store().SetString(LocalStoreKey::PlayerNickname, nickname);
}

void PlayerData::Save() {
    if (data_.is_null()) Init();
    Store().SetString(LocalStoreKey::PlayerData, platform::SerializeJSON(data_));
}

std::optional<platform::JsonDict> PlayerData::ToDictionary() {
    if (data_.is_null()) Init();
    return platform::TryParseDictionary(platform::SerializeJSON(data_));
}

bool PlayerData::FromJSON(const platform::JsonDict& document) {
    if (!document.is_object()) return false;
    data_ = document;
    initialised_ = true;
    return true;
}

void PlayerData::ResetForTests() {
    initialised_ = false;
    data_ = platform::JsonDict();
}
