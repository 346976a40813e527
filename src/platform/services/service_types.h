// Shared shapes of the outside services: parameter maps and the report slots they raise.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/json_dict.h"

namespace platform {

using TextMap = std::vector<std::pair<std::string, std::string>>;  // text to text, in order

// A text map as a JSON object, in order.
inline JsonDict ToJson(const TextMap& values) {
    JsonDict out = JsonDict::object();
    for (const auto& [key, value] : values) out[key] = value;
    return out;
}

// A service report with any number of handlers, main thread only. A raise reads the handler
// list once, so handlers added or removed meanwhile count from the next raise.
template <class... Args>
class ServiceEvent {
  public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        auto next = std::make_shared<std::vector<Entry>>(*handlers_);
        next->push_back(Entry{++lastId_, std::move(handler)});
        handlers_ = std::move(next);
        return lastId_;
    }
    void Remove(int id) {
        auto next = std::make_shared<std::vector<Entry>>(*handlers_);
        next->erase(std::remove_if(next->begin(), next->end(), [id](const Entry& e) { return e.id == id; }),
                    next->end());
        handlers_ = std::move(next);
    }
    void Invoke(Args... args) const {
        const auto snapshot = handlers_;
        for (const auto& e : *snapshot)
            if (e.handler) e.handler(args...);
    }
    size_t size() const { return handlers_->size(); }

  private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::shared_ptr<const std::vector<Entry>> handlers_ = std::make_shared<const std::vector<Entry>>();
    int lastId_ = 0;
};

}  // namespace platform
