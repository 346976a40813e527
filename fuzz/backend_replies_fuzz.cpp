// The backend's reply decoders: any text as a reply (dictionary, versions, last-update time,
// texts), as an access token (its expiry claim) and as a gzip reply to unpack.
#include <istream>
#include <sstream>

#include "backend/access_token.h"
#include "backend/api_replies.h"
#include "backend/gzip_stream.h"
#include "backend/www_request_executor.h"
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
    GZipReadBuffer gz(text, 1u << 20);
    std::istream packed(&gz);
    std::ostringstream unpacked;
    WWWRequestExecutor::CopyTo(packed, unpacked);
    return 0;
}
