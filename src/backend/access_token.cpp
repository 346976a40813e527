/*
 * Keeps a token string in the local store, cut in two and wrapped in random pads, and reads the
 * expiry time out of the token itself. The stored text is pad, head, pad, tail; two offsets and
 * two lengths stored beside it let ReadStored join head and tail again. Constructing from a string
 * writes all five values together, and they fit only each other, so a change to the layout must
 * touch both the writer and ReadStored.
 */
#include "backend/access_token.h"

#include <string_view>

#include "analytics/analytics_events.h"
#include "engine/random.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "platform/crypto.h"
#include "platform/json_dict.h"

namespace {
LocalStorage& Store() {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}
constexpr std::string_view kPadChars = "abcdefghijklmnopqrstuvwxyz0123456789";

// Standard or URL-safe alphabet, with or without the trailing "=".
std::optional<std::string> DecodeSegment(std::string segment) {
    // The decoder is handed one form only: "YW+/YQ==" becomes "YW-_YQ".
    for (char& c : segment) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    while (!segment.empty() && segment.back() == '=') segment.pop_back();
    return platform::Base64UrlDecode(segment);
}
}  // namespace

AccessToken::AccessToken() : token(ReadStored()) {}

AccessToken::AccessToken(std::string t) : token(std::move(t)) {
    __abcdef(token);
}

std::string AccessToken::ToString() {
    // An object made before a token was stored picks it up here; once filled, token is returned
    // without another look at the store.
    if (token.empty()) token = ReadStored();
    return token;
}

std::string AccessToken::__ghijkl() {
    const int32_t length = engine::Random::Range(5, 10);
    std::string pad;
    for (int32_t i = 0; i < length; ++i)
        pad +=
            kPadChars[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(kPadChars.size())))];
    return pad;
}

void AccessToken::__abcdef(const std::string& t) {
    const auto n = static_cast<int32_t>(t.size());
    // Tokens shorter than 6 characters have no split point in [2, n/2): split them in the middle
    // (k = n/2, 0 for an empty one), which still reads back unchanged.
    const int32_t k = n / 2 > 2 ? engine::Random::Range(2, n / 2) : n / 2;
    LocalStorage& store = Store();
    const std::string pad1 = __ghijkl();
    store.SetInt(LocalStoreKey::KestrelAPIAuthIdx1, static_cast<int32_t>(pad1.size()));
    store.SetInt(LocalStoreKey::KestrelAPIAuthLen1, k);
    const std::string pad2 = __ghijkl();
    // The tail starts after both pads and the head. For 8 characters with k = 3 and pads of 5 and
    // 7, the text is 20 long: head at 5 for 3, tail at 15 for 5.
    store.SetInt(LocalStoreKey::KestrelAPIAuthIdx2, k + static_cast<int32_t>(pad1.size() + pad2.size()));
    store.SetInt(LocalStoreKey::KestrelAPIAuthLen2, n - k);
    store.SetString(LocalStoreKey::KestrelAPIAuthorizationToken,
                    pad1 + t.substr(0, static_cast<size_t>(k)) + pad2 + t.substr(static_cast<size_t>(k)));
}

std::string AccessToken::ReadStored() {
    LocalStorage& store = Store();
    const std::string padded = store.GetStringOrDefault(LocalStoreKey::KestrelAPIAuthorizationToken);
    if (padded.empty()) return "";
    const int32_t idx1 = store.GetIntOrDefault(LocalStoreKey::KestrelAPIAuthIdx1);
    const int32_t len1 = store.GetIntOrDefault(LocalStoreKey::KestrelAPIAuthLen1);
    const int32_t idx2 = store.GetIntOrDefault(LocalStoreKey::KestrelAPIAuthIdx2);
    const int32_t len2 = store.GetIntOrDefault(LocalStoreKey::KestrelAPIAuthLen2);
    // A damaged stored form reads as no token (a login replaces it) rather than throwing.
    const auto fits = [&](int32_t at, int32_t len) {
        // Negatives are ruled out before the casts would turn them into huge sizes. In a text of
        // 20, 5 characters at 15 fit, 6 do not.
        return at >= 0 && len >= 0 && static_cast<size_t>(at) + static_cast<size_t>(len) <= padded.size();
    };
    if (!fits(idx1, len1) || !fits(idx2, len2)) return "";
    return padded.substr(static_cast<size_t>(idx1), static_cast<size_t>(len1)) +
           padded.substr(static_cast<size_t>(idx2), static_cast<size_t>(len2));
}

int64_t AccessToken::ExpiryTime() const {
    if (token.empty()) return 0;
    const size_t first = token.find('.');
    if (first == std::string::npos) return 0;
    // In "h.p.s" the dots are at 1 and 3, giving 1 character from 2; without a second dot the
    // payload runs to the end.
    const size_t second = token.find('.', first + 1);
    const std::string payload =
        token.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (payload.empty()) return 0;
    const auto bytes = DecodeSegment(payload);
    if (!bytes) return 0;
    const auto claims = platform::TryParseDictionary(*bytes);
    if (!claims) return 0;
    try {
        return platform::DictReader(&*claims).GetLong("exp");
    } catch (const std::exception&) {
        return 0;  // an "exp" that is not a whole number
    }
}
