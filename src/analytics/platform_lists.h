// The platform's three configuration lists: file details, the map of games to sub-games and the
// onboarding pages ("Halvorn/jsons/{filedetails,gamemap,onboarding}"). Nothing in the game reads them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "framework/base_config.h"

namespace Halvorn::Core {

// Each getter looks its key up when called and returns the text by value. An absent key reads as
// empty text, so callers cannot tell it from a key that is present but empty.
class FileDetails : public Kestrel::Core::BaseModel {
  public:
    using BaseModel::BaseModel;
    std::string FileName() const { return GetString("nm").value_or(""); }
    std::string FileType() const { return GetString("typ").value_or(""); }
    std::string FileUrl() const { return GetString("url").value_or(""); }
    std::string FileHash() const { return GetString("chksum").value_or(""); }  // SHA-1 of the file
};

// The class passes itself to the base as a template argument, which gives each list its own
// Instance().
class FileDetailsManager : public Kestrel::Core::BaseConfig<FileDetailsManager, FileDetails> {
  public:
    std::string ResourceName() const override;  // "Halvorn/jsons/filedetails"
    std::string RootKey() const override { return "filedetails"; }
    std::shared_ptr<FileDetails> ItemConverter(Doc item) const override;
    std::optional<platform::JsonDict> DeserializeFunc(const std::string& resourceName) const override;
    // Compares names exactly, and an empty name matches an entry that has none.
    static std::shared_ptr<FileDetails> GetFileDetails(const std::string& fileName);  // the first, or none
};

// One link between a game and a sub-game: the base's Id() holds the parent, SubGameId() the child.
class GameMap : public Kestrel::Core::BaseModel {
  public:
    using BaseModel::BaseModel;
    std::string SubGameId() const { return GetString("subgame").value_or(""); }
};

class GameMapManager : public Kestrel::Core::BaseConfig<GameMapManager, GameMap> {
  public:
    std::string ResourceName() const override;  // "Halvorn/jsons/gamemap"
    std::string RootKey() const override { return "gamemap"; }
    std::shared_ptr<GameMap> ItemConverter(Doc item) const override;
    std::optional<platform::JsonDict> DeserializeFunc(const std::string& resourceName) const override;
    // Entries are returned in document order; the vector is empty when none match.
    static std::vector<std::shared_ptr<GameMap>> GetSubGames(const std::string& gameId);
    // Returns the linking entry, so the parent's id is read from its Id().
    static std::shared_ptr<GameMap> GetParentGameForSub(const std::string& gameId);  // the first, or none
};

class PageInfo : public Kestrel::Core::BaseModel {
  public:
    using BaseModel::BaseModel;
    std::string Header() const { return GetString("h").value_or(""); }
    std::string Desc() const { return GetString("desc").value_or(""); }
    std::string ColorHexCode() const { return GetString("c").value_or(""); }
    // Converted from ColorHexCode() on every call, also when that text is empty.
    engine::Color BGColor() const;
    std::string Image() const { return GetString("img").value_or(""); }
    int32_t SortOrder() const;  // 0 when absent or unreadable
};

// The one list here whose order is changed after loading; AllPages relies on that and does not
// sort.
class PageInfoConfig : public Kestrel::Core::BaseConfig<PageInfoConfig, PageInfo> {
  public:
    std::string ResourceName() const override;  // "Halvorn/jsons/onboarding"
    std::string RootKey() const override { return "onboarding"; }
    std::shared_ptr<PageInfo> ItemConverter(Doc item) const override;
    std::optional<platform::JsonDict> DeserializeFunc(const std::string& resourceName) const override;
    void PostLoad() override;  // sorts the pages by ascending SortOrder, keeping equal ones in order
    // A copy of the list that shares its pages, empty when nothing was loaded.
    static std::vector<std::shared_ptr<PageInfo>> AllPages();
};

}  // namespace Halvorn::Core
