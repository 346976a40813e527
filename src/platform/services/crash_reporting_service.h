// Crash reporting: log level, an asynchronous dependency check, then the default instance.
#pragma once

#include <functional>
#include <memory>

#include "platform/services/service_log.h"

namespace platform {

enum class CrashLogLevel { Verbose, Debug, Info, Warning, Error, Assert };
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther
};
const char* ToString(CrashLogLevel level);
const char* ToString(DependencyStatus status);

class CrashReportingService {
  public:
    using DependencyCallback = std::function<void(DependencyStatus)>;
    virtual ~CrashReportingService() = default;

    virtual void SetLogLevel(CrashLogLevel level) = 0;
    // Answers on the main thread, in a later frame's queue step.
    virtual void CheckAndFixDependenciesAsync(DependencyCallback callback) = 0;
    virtual void UseDefaultInstance() = 0;  // taking the default app instance starts reporting
    virtual bool isReporting() const = 0;
};

// Desktop: the dependencies are always available; calls are lines of "services/crash.jsonl".
class DesktopCrashReportingService : public CrashReportingService {
  public:
    void SetLogLevel(CrashLogLevel level) override;
    void CheckAndFixDependenciesAsync(DependencyCallback callback) override;
    void UseDefaultInstance() override;
    bool isReporting() const override { return reporting_; }

  private:
    ServiceLog log_{"crash.jsonl"};
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool reporting_ = false;
};

}  // namespace platform
