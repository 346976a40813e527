// The backend's bearer token, kept in the game store in a padded form, with its expiry read from
// the token's own "exp" claim (used only to schedule the next login, never to grant anything).
#pragma once

#include <cstdint>
#include <string>

class AccessToken {
  public:
    AccessToken();                        // the token of the local store
    explicit AccessToken(std::string t);  // keeps t and writes its stored form

    std::string ToString();      // reads the store first while the token is empty
    int64_t ExpiryTime() const;  // UTC seconds; 0 when it cannot be read

    // stored form
    static void __abcdef(const std::string& t);  // pads, splits and stores t
    static std::string __ghijkl();               // one random pad of 5 to 9 of a-z0-9
    static std::string ReadStored();

    std::string token;
};
