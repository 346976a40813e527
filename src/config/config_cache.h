// A cache of configuration records read on first use and then kept under their id.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "config/config_text.h"

// Records are shared: every reader of an id gets the same object (and sees edits made to it).
template <class Record>
class ConfigCache {
public:
    using Pointer = std::shared_ptr<Record>;

    // The record under id; on first use read() makes it (a Record or a Pointer). An error thrown
    // by read() reaches the caller and nothing is cached for that id.
    template <class Read>
    Pointer Get(const std::string& id, Read&& read) {
        if (auto it = items_.find(id); it != items_.end()) return it->second;
        Pointer made;
        if constexpr (std::is_convertible_v<std::invoke_result_t<Read>, Pointer>)
            made = std::forward<Read>(read)();
        else
            made = std::make_shared<Record>(std::forward<Read>(read)());
        return items_.emplace(id, std::move(made)).first->second;
    }

    // The record under id, converted on first use from the whole document of the text textName.
    template <class Convert>
    Pointer GetFromText(const std::string& id, const std::string& textName, Convert&& convert) {
        return Get(id, [&] { return ConfigText::ConvertDocument(textName, convert); });
    }

    bool Contains(const std::string& id) const { return items_.count(id) != 0; }
    size_t size() const { return items_.size(); }
    const std::unordered_map<std::string, Pointer>& items() const { return items_; }

private:
    std::unordered_map<std::string, Pointer> items_;
};
