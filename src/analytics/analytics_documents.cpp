/*
 * Loads a JSON document in at most two attempts. The first takes the cached copy or the resource,
 * whichever the lookup yields. If that throws while a cached file exists, the second attempt reads
 * the resource alone. A parse that fails with a std::exception is logged and never reaches the
 * caller, who sees only a document or nullopt.
 */
#include "analytics/analytics_documents.h"

#include <exception>

#include "engine/application.h"
#include "engine/log.h"
#include "framework/util.h"
#include "platform/files.h"

std::optional<platform::JsonDict> AnalyticsDocuments::Read(const std::string& resourcePath) {
    // The cache folder is made owner-only where the game creates it, so no other user can place a
    // copy there for the lookup below to find.
    platform::Files::CachePath();
    try {
        if (auto doc = Kestrel::Util::DeSerializeJsonDocFromCacheOrResource(resourcePath)) return doc;
        engine::Debug::LogWarning("[Analytics] no document " + resourcePath);
        return std::nullopt;
    } catch (const std::exception& e) {
        // The exception does not tell which source failed, so the cached file's presence decides:
        // without one the built-in text was at fault, and reading it again would fail alike.
        const std::string cached =
            platform::Files::Join(engine::Application::temporaryCachePath(), resourcePath);
        if (!platform::Files::Exists(cached)) {
            engine::Debug::LogError("[Analytics] built-in document " + resourcePath +
                                    " is unreadable: " + e.what());
            return std::nullopt;
        }
        engine::Debug::LogError("[Analytics] cached copy of " + resourcePath + " is unreadable (" + e.what() +
                                "); using the built-in document");
    }
    try {
        if (auto doc = Kestrel::Util::DeSerializeJsonDocFromResource(resourcePath)) return doc;
    } catch (const std::exception& e) {
        engine::Debug::LogError("[Analytics] built-in document " + resourcePath +
                                " is unreadable: " + e.what());
        return std::nullopt;
    }
    engine::Debug::LogWarning("[Analytics] no document " + resourcePath);
    return std::nullopt;
}
