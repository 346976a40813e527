// The backend's reply decoders: any text as a reply (dictionary, versions, last-update time,
// texts) and as an access token (its expiry claim).
#include "backend/access_token.h"
#include "backend/api_replies.h"
#include "framework/utils.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zvfuzz::Setup();
    const std::string text = zvfuzz::Text(data, size);
    if (const auto reply = Utils::GetDictionaryFromJSONString(text)) {
        ApiReplies::LastUpdated(*reply);
        ApiReplies::AppVersionAtMost(*reply, "m");
        ApiReplies::AppVersionAtMost(*reply, "c");
        ApiReplies::TextOf(*reply, "a");
        ApiReplies::TextOf(*reply, "n");
    }
    if (const auto version = ApiReplies::ParseVersion(text)) ApiReplies::VersionAtMost(*version, *version);
    AccessToken token;
    token.token = text;
    token.ExpiryTime();
    return 0;
}
