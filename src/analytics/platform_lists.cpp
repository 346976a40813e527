/*
 * Loads three platform lists, each from its own JSON document, and answers lookups on them. Every
 * manager names its document, has it read by AnalyticsDocuments and wraps each item in a model.
 * The static lookups go through ItemsOf, which takes a copy of the loaded list, and scan it from
 * the front. The onboarding pages are also sorted once loaded.
 */
#include "analytics/platform_lists.h"

#include <algorithm>
#include <exception>

#include "analytics/analytics_documents.h"
#include "framework/hv_constants.h"
#include "framework/util.h"

namespace Halvorn::Core {

namespace {
std::string PlatformDocument(const char* name) {
    return std::string(HVConstants::PlatformAppName) + "/jsons/" + name;
}

// Copies the vector but shares the models in it, so callers can walk the result without holding on
// to the config's own list. A list that did not load comes back empty, and the lookups then find
// nothing.
template <class Config>
std::vector<std::shared_ptr<typename Config::Items_t::value_type::element_type>> ItemsOf() {
    const auto& items = Config::Instance()->Items();
    if (!items) return {};
    return *items;
}
}  // namespace

// ---- file details

std::string FileDetailsManager::ResourceName() const {
    return PlatformDocument("filedetails");
}
std::shared_ptr<FileDetails> FileDetailsManager::ItemConverter(Doc item) const {
    return std::make_shared<FileDetails>(std::move(item));
}
std::optional<platform::JsonDict> FileDetailsManager::DeserializeFunc(const std::string& resourceName) const {
    return AnalyticsDocuments::Read(resourceName);
}
std::shared_ptr<FileDetails> FileDetailsManager::GetFileDetails(const std::string& fileName) {
    for (const auto& f : ItemsOf<FileDetailsManager>())
        if (f->FileName() == fileName) return f;
    return nullptr;
}

// ---- game map

std::string GameMapManager::ResourceName() const {
    return PlatformDocument("gamemap");
}
std::shared_ptr<GameMap> GameMapManager::ItemConverter(Doc item) const {
    return std::make_shared<GameMap>(std::move(item));
}
std::optional<platform::JsonDict> GameMapManager::DeserializeFunc(const std::string& resourceName) const {
    return AnalyticsDocuments::Read(resourceName);
}
std::vector<std::shared_ptr<GameMap>> GameMapManager::GetSubGames(const std::string& gameId) {
    std::vector<std::shared_ptr<GameMap>> out;
    // One entry links one game to one sub-game, so a game with several has several entries. With
    // A-x and A-y, asking for A returns both, and GetParentGameForSub("y") returns the second,
    // whose Id is A.
    for (const auto& g : ItemsOf<GameMapManager>())
        if (g->Id().value_or("") == gameId) out.push_back(g);
    return out;
}
std::shared_ptr<GameMap> GameMapManager::GetParentGameForSub(const std::string& gameId) {
    for (const auto& g : ItemsOf<GameMapManager>())
        if (g->SubGameId() == gameId) return g;
    return nullptr;
}

// ---- onboarding pages

engine::Color PageInfo::BGColor() const {
    return Kestrel::Util::GetColor(ColorHexCode());
}

int32_t PageInfo::SortOrder() const {
    // A page whose number cannot be read counts as 0, which places it before a page numbered 1
    // instead of failing the whole sort.
    try {
        return GetInt("sort");
    } catch (const std::exception&) {
        return 0;
    }
}

std::string PageInfoConfig::ResourceName() const {
    return PlatformDocument("onboarding");
}
std::shared_ptr<PageInfo> PageInfoConfig::ItemConverter(Doc item) const {
    return std::make_shared<PageInfo>(std::move(item));
}
std::optional<platform::JsonDict> PageInfoConfig::DeserializeFunc(const std::string& resourceName) const {
    return AnalyticsDocuments::Read(resourceName);
}
void PageInfoConfig::PostLoad() {
    if (!_Items) return;  // _Items directly: the load runs under the lock that Items() takes
    // Pages numbered 2, 0, 0 end as 0, 0, 2, the two zeros in document order.
    std::stable_sort(_Items->begin(), _Items->end(),
                     [](const auto& a, const auto& b) { return a->SortOrder() < b->SortOrder(); });
}
std::vector<std::shared_ptr<PageInfo>> PageInfoConfig::AllPages() {
    return ItemsOf<PageInfoConfig>();
}

}  // namespace Halvorn::Core
