/*
 * Keeps the bounty state in static members and stores it as one JSON text in local storage. Init
 * reads the text at start, the Update methods replace single parts in memory, and Save writes
 * everything out. Init has to run before Save, which otherwise writes nothing.
 */
#include "profile/bounty_data.h"

#include <utility>

#include "analytics/analytics_events.h"
#include "engine/log.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"

namespace DataSchema {
namespace {
LocalStorage& Store() {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}
// Keys of the stored text, used for both reading and writing; changing one makes that part of
// existing saves unreadable.
constexpr const char* kList = "blsd";
constexpr const char* kResetTime = "rwrt";
constexpr const char* kGhosts = "bsd";
constexpr const char* kGuests = "gsd";
}  // namespace

// A null list becomes an empty map, so ToJSON can dereference it unchecked. A given map is shared,
// not copied: later changes through the caller's pointer appear in the next save.
BountyListSaveData::BountyListSaveData(const bool reset_, const int32_t size_, std::shared_ptr<BountyStateMap> list_)
    : reset(reset_), size(size_), list(list_ ? std::move(list_) : std::make_shared<BountyStateMap>()) {}

platform::JSONNode BountyListSaveData::ToJSON() const {
    platform::JSONNode js;
    js.Set("reset", reset);
    js.Set("size", size);
    platform::JSONNode entries = platform::JSONNode::Object();
    for (const auto& [id, state] : *list) entries.Set(id, state);
    js.Set("list", std::move(entries));
    return js;
}

void BountyListSaveData::FromJSON(const platform::JSONNode& js) {
    reset = js.GetBool("reset");
    size = js.GetInt("size");
    // A new map replaces the old one, so anyone still holding the earlier pointer no longer shares
    // its entries with this object.
    list = std::make_shared<BountyStateMap>();
    const platform::JSONNode entries = js.GetObject("list");
    for (const std::string& id : entries.Keys()) (*list)[id] = entries.GetInt(id);
}

void BountyData::Init() {
    const std::optional<std::string> text = Store().GetString(LocalStoreKey::BountData);
    if (text && !text->empty()) FromJSON(platform::JSONNode::Parse(*text));
    // Set last, so a load that ends early leaves the flag false and the stored text is not
    // overwritten. Finding no text counts as read too, which lets the first Save create it.
    initialised = true;
}

void BountyData::FromJSON(const platform::JSONNode& js) {
    // A missing list leaves the value already in memory, and so does an empty ghost array below.
    // The reset time and the guests are replaced on each load.
    if (js.HasKey(kList)) {
        BountyListSaveData list;
        list.FromJSON(js.GetObject(kList));
        bountyListSavedData = std::move(list);
    }
    rankWeeklyResetTime = js.GetLong(kResetTime);
    const std::vector<platform::JSONNode> ghosts = js.GetArray(kGhosts);
    if (!ghosts.empty()) {
        std::vector<PlayerRanking> rankings(ghosts.size());
        for (size_t i = 0; i < ghosts.size(); ++i) rankings[i].FromJSON(ghosts[i]);
        ghostSaveData = std::move(rankings);
    }
    GuestSaveData guests;
    guests.FromJSON(js.GetObject(kGuests));
    guestSaveData = std::move(guests);
}

platform::JSONNode BountyData::ToJSON() {
    platform::JSONNode js;
    // Parts that were never set are left out of the object, so they stay unset when it is read
    // back.
    if (bountyListSavedData) js.Set(kList, bountyListSavedData->ToJSON());
    js.Set(kResetTime, rankWeeklyResetTime);
    if (ghostSaveData) {
        platform::JSONNode ghosts = platform::JSONNode::Array();
        for (const PlayerRanking& r : *ghostSaveData) ghosts.Add(r.ToJSON());
        js.Set(kGhosts, std::move(ghosts));
    }
    if (guestSaveData) js.Set(kGuests, guestSaveData->ToJSON());
    return js;
}

void BountyData::Save() {
    if (!initialised) {
        // Limits the warning to once per run, however often Save is called too early.
        static bool told = false;
        if (!std::exchange(told, true))
            engine::Debug::LogWarning(
                "BountyData: not saved, the stored bounty save was never read this run");
        return;
    }
    Store().SetString(LocalStoreKey::BountData, ToJSON().ToString());
}

void BountyData::UpdateBountyListSaveData(const bool reset, const int32_t size, std::shared_ptr<BountyStateMap> list) {
    // Changes memory only, and the map stays shared with the caller.
    bountyListSavedData = BountyListSaveData(reset, size, std::move(list));
}

void BountyData::UpdateGuestSaveData(std::vector<GuestStat> stats, const int32_t index, std::vector<int32_t> picks) {
    guestSaveData = GuestSaveData(std::move(stats), index, std::move(picks));
}

void BountyData::ResetForTests() {
    // Save refuses again until the next Init.
    initialised = false;
    bountyListSavedData.reset();
    rankWeeklyResetTime = 0;
    ghostSaveData.reset();
    guestSaveData.reset();
}

}  // namespace DataSchema
