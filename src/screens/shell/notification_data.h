// One in-game banner, raised through the hub's notification slot.
#pragma once

#include <string>

namespace Utils {

class NotificationData {
public:
    NotificationData(std::string t, std::string m, std::string i)
        : title(std::move(t)), message(std::move(m)), Img(std::move(i)) {}

    std::string title;
    std::string message;
    std::string Img;  // texture resource path, extension included
};

}  // namespace Utils
