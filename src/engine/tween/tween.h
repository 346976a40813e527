// The value-tween library: tweens of any value or of a transform or widget, with easings, loops,
// sequences and completion callbacks, run by the engine after the Update pass.
//
//   auto pulse = Tweens::Scale(button->transform(), {1.15f, 1.15f, 1.15f}, 1.0f);
//   pulse->SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
//   auto seq = Tweens::NewSequence();
//   seq->Append(Tweens::Scale(cover, end, 0.3f)).AppendCallback(filled).AppendInterval(0.1f);
//   Tweens::Kill(button->gameObject());   // every tween of that target
//
// A tween plays as soon as it is made, on scaled engine time (Time::deltaTime) unless SetUpdate
// says Unscaled or Manual (Manual tweens move only through ManualUpdate). Its start value is read
// when its delay is over. After its last loop it sets the end value, runs OnComplete and is killed
// (released): every query of a killed tween reads 0 or false. A tween whose target is destroyed
// is killed without callbacks. Callbacks may create and kill tweens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/tween/ease.h"

namespace engine {

class Object;
class Panel;
class Transform;
class Widget;

enum class LoopType { Restart, Yoyo };
enum class UpdateType { Normal, Unscaled, Manual };

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // settings (chainable)
    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& SetDelay(float seconds) {
        delay_ = seconds < 0 ? 0 : seconds;
        return *this;
    }
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: without end
    // Manual tweens advance by the scaled step of ManualUpdate, or the unscaled one when independent.
    Tween& SetUpdate(UpdateType type, bool timeScaleIndependent = false) {
        update_ = type;
        independent_ = timeScaleIndependent || type == UpdateType::Unscaled;
        return *this;
    }
    Tween& SetTarget(const Object* target);
    Tween& SetAutoKill(bool on) {
        autoKill_ = on;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    Tween& OnKill(std::function<void()> fn) {
        onKill_ = std::move(fn);
        return *this;
    }

    // control
    void Play() { playing_ = active_; }
    void Pause() { playing_ = false; }
    void Kill(bool complete = false);
    void Complete();  // jumps to the end of the last loop
    void Restart();   // back to the start, delay included, and plays
    void ManualUpdate(float deltaTime, float unscaledDeltaTime);

    // queries
    bool IsActive() const { return active_; }
    bool IsPlaying() const { return active_ && playing_; }
    bool IsComplete() const { return active_ && complete_; }
    float Duration(bool includeLoops = true) const;  // without the delay; infinite loops give one loop
    float Elapsed(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;  // 0..1; 0 once killed
    int CompletedLoops() const;
    const Object* target() const { return target_; }
    Ease ease() const { return ease_; }
    LoopType loopType() const { return loopType_; }
    UpdateType updateType() const { return update_; }

  protected:
    explicit Tween(float duration) : duration_(duration < 0 ? 0 : duration) {}
    // Reads start values; called once, when the delay is over.
    virtual void Startup() {}
    // Shows the tween at a time within one loop (0..duration), eased by the subclass as it likes.
    virtual void ApplyAt(float loopTime, int loopIndex) = 0;
    // The loop changed (sequences rewind their parts here).
    virtual void OnLoopChanged(int /*previous*/, int /*next*/) {}
    // Back to the start values, as before the first loop.
    virtual void Rewind();
    // Killed: parts go with it.
    virtual void OnKilled() {}
    float Eased(float loopTime) const;  // ease applied to the share of one loop
    float duration_;

  private:
    friend class Sequence;
    friend class TweenSystem;
    void Advance(float dt);
    void Goto(double totalTime);  // delay included
    bool TargetGone() const;
    void Finish();
    void ResetState();

    Ease ease_ = Ease::OutQuad;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    UpdateType update_ = UpdateType::Normal;
    bool independent_ = false;
    const Object* target_ = nullptr;
    std::shared_ptr<bool> targetAlive_;
    bool autoKill_ = true;
    std::function<void()> onComplete_;
    std::function<void()> onKill_;

    double elapsed_ = 0;  // since the tween began, delay included
    int lastLoop_ = -1;
    bool started_ = false;
    bool complete_ = false;
    bool active_ = true;
    bool playing_ = true;
    bool nested_ = false;  // part of a sequence, which moves it
};

// Tweens, callbacks and intervals one after another.
class Sequence : public Tween {
  public:
    Sequence() : Tween(0) {}
    Sequence& Append(std::shared_ptr<Tween> t);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& AppendInterval(float seconds);

  protected:
    void ApplyAt(float loopTime, int loopIndex) override;
    void OnLoopChanged(int previous, int next) override;
    void Rewind() override;
    void OnKilled() override;

  private:
    void RewindParts();
    struct Item {
        float start = 0;
        std::shared_ptr<Tween> tween;
        float span = 0;
        std::function<void()> callback;
        bool fired = false;
    };
    std::vector<Item> items_;
    float lastTime_ = -1;
};

// The engine's running tweens; one per engine.
class TweenSystem : public EngineSystem {
  public:
    // Room for a busy screen from the start: a steady frame's tweens join the list, never grow it.
    static constexpr size_t kRoom = 64;
    TweenSystem() { tweens_.reserve(kRoom); }
    void AfterUpdate() override;
    void Add(std::shared_ptr<Tween> t) { tweens_.push_back(std::move(t)); }
    void ManualUpdate(float deltaTime, float unscaledDeltaTime);
    int Kill(const Object* target, bool complete);
    void KillAll(bool complete);
    bool IsTweening(const Object* target) const;
    size_t activeCount() const;

  private:
    void Run(const std::shared_ptr<Tween>& t, float dt);
    std::vector<std::shared_ptr<Tween>> tweens_;
};

// Making and finding tweens (of the current engine).
class Tweens {
  public:
    // values
    static std::shared_ptr<Tween> To(std::function<float()> getter, std::function<void(float)> setter,
                                     float end, float duration);
    static std::shared_ptr<Tween> To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                     Vector3 end, float duration);
    static std::shared_ptr<Tween> To(std::function<Color()> getter, std::function<void(Color)> setter,
                                     Color end, float duration);
    static std::shared_ptr<Sequence> NewSequence();

    // transforms (target: the transform's object)
    static std::shared_ptr<Tween> Scale(Transform& t, Vector3 end, float duration);
    static std::shared_ptr<Tween> LocalMove(Transform& t, Vector3 end, float duration);
    static std::shared_ptr<Tween> LocalMoveX(Transform& t, float endX, float duration);
    // Local rotation about z, the shorter way round.
    static std::shared_ptr<Tween> LocalRotate(Transform& t, Vector3 endEuler, float duration);
    // Scale swings around its value by punch and comes back: vibrato swings, elasticity 0..1 of backswing.
    static std::shared_ptr<Tween> PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                                             float elasticity = 1);
    // Rotation shakes by up to strength degrees per axis (randomness 0..180), fading out when asked.
    static std::shared_ptr<Tween> ShakeRotation(Transform& t, float duration, Vector3 strength,
                                                int vibrato = 10, float randomness = 90, bool fadeOut = true);

    // widgets (target: the widget or panel)
    static std::shared_ptr<Tween> ColorTo(Widget& w, Color end, float duration);
    static std::shared_ptr<Tween> Fade(Widget& w, float endAlpha, float duration);
    static std::shared_ptr<Tween> Fade(Panel& p, float endAlpha, float duration);

    // control
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const Transform& t, bool complete = false);
    static void KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    static void ManualUpdate(float deltaTime, float unscaledDeltaTime);  // every Manual tween
};

}  // namespace engine
