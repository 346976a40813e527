/*
 * Desktop crash reporting records its calls in a log and answers the dependency check through the
 * main-thread queue, so the callback never runs inside the call that asked for it.
 * UseDefaultInstance alone turns reporting on, and it does not require the check to have run
 * first.
 */
#include "platform/services/crash_reporting_service.h"

#include "engine/main_thread_queue.h"

namespace platform {

// The switch has no default, so a compiler can warn when a new level lacks a case; a value outside
// the enumeration gets the final return.
const char* ToString(CrashLogLevel level) {
    switch (level) {
        case CrashLogLevel::Verbose:
            return "Verbose";
        case CrashLogLevel::Debug:
            return "Debug";
        case CrashLogLevel::Info:
            return "Info";
        case CrashLogLevel::Warning:
            return "Warning";
        case CrashLogLevel::Error:
            return "Error";
        case CrashLogLevel::Assert:
            return "Assert";
    }
    return "Info";
}

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

void DesktopCrashReportingService::SetLogLevel(CrashLogLevel level) {
    log_.Append("SetLogLevel", {{"level", ToString(level)}});
}

void DesktopCrashReportingService::CheckAndFixDependenciesAsync(DependencyCallback callback) {
    log_.Append("CheckAndFixDependenciesAsync");
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive, callback] {
        // The queued step may outlive the service, so the token is tested before log_ or anything
        // else behind this is touched.
        if (!alive.lock()) return;
        log_.Append("DependencyStatus", {{"status", ToString(DependencyStatus::Available)}});
        // Calling an empty std::function would throw, so a check without a callback is just
        // logged.
        if (callback) callback(DependencyStatus::Available);
    });
}

void DesktopCrashReportingService::UseDefaultInstance() {
    reporting_ = true;
    log_.Append("UseDefaultInstance");
}

}  // namespace platform
