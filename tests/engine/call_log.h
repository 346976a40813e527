// A behaviour that records its lifecycle calls with the frame they ran in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/time.h"

namespace zvtest {

// Turns the callbacks the engine makes on a behaviour into text lines that a test can compare as
// one ordered list. A Recorder override writes its line before it runs the test's hook, if one is
// set, so the line is there even when the hook throws, and whatever the hook causes is listed
// after it. Recorders that share a log also show the order between objects.
struct CallLog {
    std::vector<std::string> lines;
    void Add(const std::string& who, const std::string& what) {
        lines.push_back(std::to_string(engine::Time::frameCount()) + " " + who + "." + what);
    }
    std::vector<std::string> Frame(int64_t f) const {
        std::vector<std::string> out;
        // The trailing space keeps frame 1 apart from frame 12: "1 " is no prefix of "12
        // a.Update".
        std::string prefix = std::to_string(f) + " ";
        for (auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
        return out;
    }
    void Clear() { lines.clear(); }
};

class Recorder : public engine::Behaviour {
public:
    Recorder(CallLog* log, std::string id) : log_(log), id_(std::move(id)) {}
    std::function<void(Recorder&)> onUpdate, onStart, onAwake, onEnable, onLate;
    std::function<void(Recorder&, engine::Collider&)> onTrigger;

    void Awake() override { log_->Add(id_, "Awake"); if (onAwake) onAwake(*this); }
    void OnEnable() override { log_->Add(id_, "OnEnable"); if (onEnable) onEnable(*this); }
    void Start() override { log_->Add(id_, "Start"); if (onStart) onStart(*this); }
    void Update() override { log_->Add(id_, "Update"); if (onUpdate) onUpdate(*this); }
    void LateUpdate() override { log_->Add(id_, "LateUpdate"); if (onLate) onLate(*this); }
    void OnDisable() override { log_->Add(id_, "OnDisable"); }
    void OnDestroy() override { log_->Add(id_, "OnDestroy"); }
    void OnTriggerEnter(engine::Collider& other) override {
        log_->Add(id_, "Enter:" + other.gameObject()->name());
        if (onTrigger) onTrigger(*this, other);
    }
    void OnTriggerExit(engine::Collider& other) override { log_->Add(id_, "Exit:" + other.gameObject()->name()); }

    // Borrowed, so the log must outlive the recorder, which writes to it as late as OnDestroy.
    CallLog* log_;
    std::string id_;
};

}  // namespace zvtest
