/*
 * Keeps one process-wide list of shared configurations, filled by registration and searched by
 * resource name in the order of adding.
 */
#include "framework/base_config.h"

namespace Kestrel::Core {

// Built on first use, so registrations during static initialisation also find it ready.
std::vector<std::shared_ptr<IBaseConfig>>& BaseConfigManager::Configurations() {
    static std::vector<std::shared_ptr<IBaseConfig>> configurations;
    return configurations;
}

void BaseConfigManager::AddConfiguration(const std::shared_ptr<IBaseConfig>& config) {
    auto& list = Configurations();
    // Compares identity, not names: for two objects sharing a name, lookup returns the earlier.
    for (const auto& c : list)
        if (c == config) return;
    list.push_back(config);
}

std::shared_ptr<IBaseConfig> BaseConfigManager::GetConfiguration(const std::string& resourceName) {
    for (const auto& c : Configurations())
        if (c->ResourceName() == resourceName) return c;
    return nullptr;
}

}  // namespace Kestrel::Core
